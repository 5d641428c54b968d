"""Finding the icons a project uses, in its templates and Python code, and checking them.

A reference is a slug written where the kit takes one: `icon("cog")` and
`sprite.use("cog")` in Jinja, `{% icon "cog" %}` in Django, and in Python
`render`, `data_uri`, `get_icon` and the methods of a `Renderer` or a
`Sprite` given a literal slug, or the constant `tessivar.COG`. An icon
named by a variable is a dynamic reference: counted and listed, never
guessed.
"""

import ast
import dataclasses
import os
import pathlib
import re

import tessivar
from tessivar_kit._lookup import UnknownIcon, find

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Iterable, Iterator

__all__ = ["Reference", "references"]

TEMPLATE_SUFFIXES = frozenset({".html", ".htm", ".jinja", ".jinja2", ".j2", ".djhtml", ".tpl", ".txt", ".xml"})
# Directories that hold no project code of its own.
_SKIPPED_DIRECTORIES = frozenset({"__pycache__", "node_modules", "site-packages"})

_STRING = r"""(?:"([^"\n]*)"|'([^'\n]*)')"""
# {% icon SLUG ... %} in Django; icon(SLUG, ...) in Jinja; SPRITE.use(SLUG, ...) in Jinja.
_DJANGO_TAG = re.compile(r"\{%-?\s*icon\s+(?:" + _STRING + r"|([^\s%]+))")
_JINJA_CALL = re.compile(r"(?<![\w.])icon\(\s*(?:" + _STRING + r"|([^\s,)]+))")
# The names Jinja and Django templates give their sprites.
_JINJA_SPRITE = re.compile(r"\{%-?\s*set\s+(\w+)\s*=\s*icon_sprite\(")
_DJANGO_SPRITE = re.compile(r"\{%-?\s*icon_sprite\b[^%]*\bas\s+(\w+)\s*-?%\}")
_PYTHON_FUNCTIONS = frozenset({"render", "data_uri"})
_PYTHON_METHODS = frozenset({"render", "data_uri", "use"})


@dataclasses.dataclass(frozen=True)
class Reference:
    """An icon named at a place in a file: a slug, a constant's name, or the expression of a dynamic one."""

    path: pathlib.Path
    line: int
    column: int
    text: str
    kind: str  # "slug", "constant", "dynamic", or "unread" for a file that could not be parsed

    @property
    def place(self) -> str:
        return f"{self.path}:{self.line}:{self.column}"

    def icon(self) -> tessivar.Icon | None:
        """The icon named; None for a dynamic reference; UnknownIcon if there is none."""
        if self.kind in ("dynamic", "unread"):
            return None
        if self.kind == "constant":
            found = getattr(tessivar, self.text, None)
            if type(found) is not tessivar.Icon:
                raise UnknownIcon(self.text.lower().replace("_", "-"))
            return found
        return find(self.text)


def files_under(paths: "Iterable[pathlib.Path]") -> "Iterator[pathlib.Path]":
    """Python files and templates under `paths`, in a fixed order; a file named is taken whatever its suffix."""
    for path in paths:
        if not path.is_dir():
            yield path
            continue
        found: list[pathlib.Path] = []
        for directory, subdirectories, names in os.walk(path):
            subdirectories[:] = [
                name
                for name in subdirectories
                if not name.startswith(".")
                and name not in _SKIPPED_DIRECTORIES
                and not os.path.exists(os.path.join(directory, name, "pyvenv.cfg"))
            ]
            found.extend(
                pathlib.Path(directory, name)
                for name in names
                if os.path.splitext(name)[1] == ".py" or os.path.splitext(name)[1] in TEMPLATE_SUFFIXES
            )
        yield from sorted(found)


def references(files: "Iterable[tuple[pathlib.Path, str]]") -> list[Reference]:
    """Every reference in `files` (path and text), in file order, then place."""
    files = list(files)
    sprite_names = {"sprite"}
    for path, text in files:
        if path.suffix != ".py":
            sprite_names.update(_JINJA_SPRITE.findall(text) + _DJANGO_SPRITE.findall(text))
    sprite_use = re.compile(
        r"(?<![\w.])(?:" + "|".join(sorted(sprite_names)) + r")\.use\(\s*(?:" + _STRING + r"|([^\s,)]+))"
    )
    found: list[Reference] = []
    for path, text in files:
        if path.suffix == ".py":
            found.extend(_python_references(path, text))
        else:
            found.extend(
                sorted(
                    (
                        reference
                        for pattern in (_DJANGO_TAG, _JINJA_CALL, sprite_use)
                        for reference in _template_references(path, text, pattern)
                    ),
                    key=lambda reference: (reference.line, reference.column),
                )
            )
    return found


def _template_references(path: pathlib.Path, text: str, pattern: "re.Pattern[str]") -> "Iterator[Reference]":
    from bisect import bisect_right

    # Where each line starts, so that a file with many references is read once, not once a reference.
    line_starts = [0, *(newline.end() for newline in re.finditer("\n", text))]
    for match in pattern.finditer(text):
        double, single, expression = match.groups()
        slug = double if double is not None else single
        start = (
            match.start(1) - 1 if double is not None else match.start(2) - 1 if single is not None else match.start(3)
        )
        line = bisect_right(line_starts, start)
        column = start - line_starts[line - 1] + 1
        if slug is None:
            yield Reference(path, line, column, expression, "dynamic")
        else:
            yield Reference(path, line, column, slug, "slug")


def _python_references(path: pathlib.Path, text: str) -> list[Reference]:
    try:
        tree = ast.parse(text, filename=str(path))
    except (SyntaxError, ValueError) as error:
        line = getattr(error, "lineno", None) or 1
        return [Reference(path, line, getattr(error, "offset", None) or 1, f"not Python: {error}", "unread")]
    lines = text.splitlines()
    visitor = _PythonReferences(path, lines)
    visitor.visit(tree)
    return sorted(visitor.found, key=lambda reference: (reference.line, reference.column))


class _PythonReferences(ast.NodeVisitor):
    """The kit's functions and objects as a module imports and names them, and the references made through them."""

    def __init__(self, path: pathlib.Path, lines: list[str]) -> None:
        self.path = path
        self.lines = lines
        self.found: list[Reference] = []
        self.kit_modules: set[str] = set()  # names bound to tessivar_kit
        self.icon_modules: set[str] = set()  # names bound to tessivar
        self.functions: set[str] = set()  # render, data_uri, get_icon as imported
        self.factories: set[str] = set()  # Sprite and Renderer as imported
        self.objects: set[str] = set()  # names bound to a Sprite or a Renderer
        self._wide_characters: dict[int, tuple[list[int], list[int]]] = {}

    def visit_Import(self, node: ast.Import) -> None:
        for alias in node.names:
            if alias.name == "tessivar_kit":
                self.kit_modules.add(alias.asname or alias.name)
            elif alias.name == "tessivar":
                self.icon_modules.add(alias.asname or alias.name)

    def visit_ImportFrom(self, node: ast.ImportFrom) -> None:
        for alias in node.names:
            name = alias.asname or alias.name
            if node.module == "tessivar_kit" and alias.name in _PYTHON_FUNCTIONS:
                self.functions.add(name)
            elif node.module == "tessivar_kit" and alias.name in ("Sprite", "Renderer"):
                self.factories.add(name)
            elif node.module == "tessivar":
                if alias.name == "get_icon":
                    self.functions.add(name)
                elif alias.name.isupper():
                    self._reference(alias, alias.name, "constant")

    def visit_Assign(self, node: ast.Assign) -> None:
        if isinstance(node.value, ast.Call) and self._makes_kit_object(node.value.func):
            self.objects.update(target.id for target in node.targets if isinstance(target, ast.Name))
        self.generic_visit(node)

    def visit_Attribute(self, node: ast.Attribute) -> None:
        if isinstance(node.value, ast.Name) and node.value.id in self.icon_modules and node.attr.isupper():
            self._reference(node, node.attr, "constant")
        self.generic_visit(node)

    def visit_Call(self, node: ast.Call) -> None:
        if self._takes_an_icon(node.func) and node.args:
            argument = node.args[0]
            if isinstance(argument, ast.Constant) and isinstance(argument.value, str):
                self._reference(argument, argument.value, "slug")
            elif not (
                isinstance(argument, ast.Attribute)
                and isinstance(argument.value, ast.Name)
                and argument.value.id in self.icon_modules
            ):
                self._reference(argument, ast.unparse(argument), "dynamic")
        self.generic_visit(node)

    def _takes_an_icon(self, function: ast.expr) -> bool:
        if isinstance(function, ast.Name):
            return function.id in self.functions
        if not isinstance(function, ast.Attribute):
            return False
        owner = function.value
        if isinstance(owner, ast.Name):
            if owner.id in self.kit_modules:
                return function.attr in _PYTHON_FUNCTIONS
            if owner.id in self.icon_modules:
                return function.attr == "get_icon"
            return owner.id in self.objects and function.attr in _PYTHON_METHODS
        # Sprite().use("cog"), renderer.sprite().use("cog")
        return isinstance(owner, ast.Call) and self._makes_kit_object(owner.func) and function.attr in _PYTHON_METHODS

    def _makes_kit_object(self, function: ast.expr) -> bool:
        if isinstance(function, ast.Name):
            return function.id in self.factories
        if isinstance(function, ast.Attribute) and isinstance(function.value, ast.Name):
            owner = function.value.id
            return (owner in self.kit_modules and function.attr in ("Sprite", "Renderer")) or (
                owner in self.objects and function.attr == "sprite"
            )
        return False

    def _reference(self, node: ast.expr | ast.alias, text: str, kind: str) -> None:
        from bisect import bisect_right

        # col_offset counts UTF-8 bytes; editors count characters.
        wide = self._wide_characters.get(node.lineno)
        if wide is None:
            line = self.lines[node.lineno - 1] if node.lineno <= len(self.lines) else ""
            wide = self._wide_characters[node.lineno] = _wide_characters(line)
        ends, extra = wide
        before = bisect_right(ends, node.col_offset)
        column = node.col_offset - (extra[before - 1] if before else 0) + 1
        self.found.append(Reference(self.path, node.lineno, column, text, kind))


def _wide_characters(line: str) -> tuple[list[int], list[int]]:
    """Where in the line's UTF-8 form each character of more than one byte
    ends, and how many bytes more than characters the line has up to there."""
    ends: list[int] = []
    extra: list[int] = []
    if line.isascii():
        return ends, extra
    position = more = 0
    for character in line:
        size = len(character.encode(errors="surrogatepass"))
        position += size
        if size > 1:
            more += size - 1
            ends.append(position)
            extra.append(more)
    return ends, extra
