"""Finding the icons a project uses, in its templates and Python code, and checking them.

A reference is a slug written where the kit takes one: `icon("cog")` and
`sprite.use("cog")` in Jinja, `{% icon "cog" %}` in Django, and in Python
`render`, `data_uri`, `png`, `qt.icon`, `mpl.marker`, `get_icon` and the
methods of a `Renderer` or a `Sprite` given a literal slug, the default of
an `IconField`, or the constant `tessivar.COG`. An icon
named by a variable is a dynamic reference: counted and listed, never
guessed.
"""

import ast
import dataclasses
import itertools
import os
import pathlib
import re

import tessivar
from tessivar_kit._lookup import UnknownIcon, find

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Callable, Iterable, Iterator
    from typing import Any

__all__ = ["Reference", "Unreadable", "read", "references"]

TEMPLATE_SUFFIXES = frozenset({".html", ".htm", ".jinja", ".jinja2", ".j2", ".djhtml", ".tpl", ".txt", ".xml"})
# Directories that hold no project code of its own.
_SKIPPED_DIRECTORIES = frozenset({"__pycache__", "node_modules", "site-packages"})
# No template or module is anywhere near this; a file beyond it is something else.
LARGEST_FILE = 128 << 20

# A slug is a literal only where the argument ends with it: "weather-" ~ kind
# is an expression. An expression is shown up to its first comma or bracket,
# and no further than this, so that a long line costs one pass.
_LONGEST_EXPRESSION = 200
_STRING = r"""(?:"([^"\n]*)"|'([^'\n]*)')"""
_EXPRESSION = r"([^\s,)][^,)\n]{0," + str(_LONGEST_EXPRESSION) + "})"
_CALL_ARGUMENT = r"\s*\(\s*(?:" + _STRING + r"(?=\s*[,)])|" + _EXPRESSION + ")"
# {% icon SLUG ... %} in Django; icon(SLUG, ...) in Jinja; NAME.use(SLUG, ...) in Jinja, for a sprite's NAME.
_DJANGO_TAG = re.compile(
    r"\{%-?\s*icon\s+(?:" + _STRING + r"(?=\s|-?%\})|([^\s%]{1," + str(_LONGEST_EXPRESSION) + "}))"
)
_JINJA_CALL = re.compile(r"(?<![\w.])icon" + _CALL_ARGUMENT)
# Found from the call on, its owner read backwards from there: a pattern
# that started at the name would be tried at every word of the text.
_USE_CALL = re.compile(r"\.\s*use" + _CALL_ARGUMENT)
_LONGEST_NAME = 100
# The names Jinja and Django templates give their sprites.
_JINJA_SPRITE = re.compile(r"\{%-?\s*set\s+(\w+)\s*=\s*icon_sprite\s*\(")
_DJANGO_SPRITE = re.compile(r"\{%-?\s*icon_sprite\b[^%]{0,200}\bas\s+(\w+)\s*-?%\}")
# What templates hide from the engine: comments, and raw and verbatim blocks.
_HIDDEN_START = re.compile(r"\{#|\{%-?\s*(raw|verbatim|comment)\b[^%]{0,200}%\}")
_HIDDEN_END = {name: re.compile(r"\{%-?\s*end" + name + r"\s*-?%\}") for name in ("raw", "verbatim", "comment")}
# The line breaks of Python source, as its parser counts lines.
_PYTHON_LINE_BREAK = re.compile(r"\r\n?|\n")
_PYTHON_FUNCTIONS = frozenset({"render", "data_uri", "png"})
# The kit's modules for other libraries, and their functions that take an icon first.
_ADAPTER_FUNCTIONS = {"qt": "icon", "mpl": "marker"}
_FIELD = ("django", "IconField")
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


class Unreadable(Exception):
    """A file that is skipped: it cannot be read, or is no file to read; the message says why."""


def files_under(
    paths: "Iterable[pathlib.Path]", skipped: "Callable[[pathlib.Path, str], None]"
) -> "Iterator[pathlib.Path]":
    """Python files and templates under `paths`, in a fixed order; a file named is taken whatever its suffix.

    `skipped` is told of each directory that cannot be listed, with why.
    """

    def unlisted(error: OSError) -> None:
        skipped(pathlib.Path(error.filename), f"cannot list it: {error.strerror or error}")

    for path in paths:
        if not path.is_dir():
            yield path
            continue
        found: list[pathlib.Path] = []
        for directory, subdirectories, names in os.walk(path, onerror=unlisted):
            subdirectories[:] = [
                name
                for name in subdirectories
                if not name.startswith(".")
                and name not in _SKIPPED_DIRECTORIES
                and not os.path.exists(os.path.join(directory, name, "pyvenv.cfg"))
            ]
            found.extend(pathlib.Path(directory, name) for name in names if _is_python(name) or _is_template(name))
        # By parts, as paths compare, without comparing paths.
        yield from sorted(found, key=lambda path: path.parts)


def _is_python(name: str | pathlib.Path) -> bool:
    return os.path.splitext(name)[1] == ".py"


def _is_template(name: str) -> bool:
    return os.path.splitext(name)[1].lower() in TEMPLATE_SUFFIXES


def read(path: pathlib.Path) -> str:
    """The text of the regular file at `path`, as UTF-8 or as its byte order mark says; Unreadable if there is none.

    A FIFO, a device or a socket is never read: it could block, or never end.
    """
    import stat

    try:
        # Opened without waiting, so that a FIFO without a writer cannot block the check.
        descriptor = os.open(path, os.O_RDONLY | getattr(os, "O_NONBLOCK", 0) | getattr(os, "O_BINARY", 0))
    except OSError as error:
        raise Unreadable(f"cannot read it: {error.strerror or error}") from None
    with open(descriptor, "rb") as file:
        try:
            if not stat.S_ISREG(os.fstat(descriptor).st_mode):
                raise Unreadable("not a regular file")
            data = file.read(LARGEST_FILE + 1)
        except OSError as error:
            raise Unreadable(f"cannot read it: {error.strerror or error}") from None
    if len(data) > LARGEST_FILE:
        raise Unreadable(f"larger than {LARGEST_FILE >> 20} MB")
    return _decoded(data)


def _decoded(data: bytes) -> str:
    import codecs

    for mark, encoding in (
        (codecs.BOM_UTF32_LE, "utf-32"),
        (codecs.BOM_UTF32_BE, "utf-32"),
        (codecs.BOM_UTF8, "utf-8-sig"),
        (codecs.BOM_UTF16_LE, "utf-16"),
        (codecs.BOM_UTF16_BE, "utf-16"),
    ):
        if data.startswith(mark):
            return data.decode(encoding, errors="replace")
    return data.decode("utf-8", errors="replace")


def references(files: "Iterable[tuple[pathlib.Path, str]]") -> list[Reference]:
    """Every reference in `files` (path and text), in file order, then place."""
    files = [(path, text if _is_python(path) else _visible(text)) for path, text in files]
    sprite_names = {"sprite"}
    for path, text in files:
        if not _is_python(path):
            sprite_names.update(_JINJA_SPRITE.findall(text) + _DJANGO_SPRITE.findall(text))
    found: list[Reference] = []
    for path, text in files:
        if _is_python(path):
            found.extend(_python_references(path, text))
            continue
        uses = (use for use in _USE_CALL.finditer(text) if _owner(text, use.start()) in sprite_names)
        line_starts = list(itertools.accumulate((len(line) + 1 for line in text.split("\n")), initial=0))
        found.extend(
            sorted(
                (
                    *_template_references(path, line_starts, _DJANGO_TAG.finditer(text)),
                    *_template_references(path, line_starts, _JINJA_CALL.finditer(text)),
                    *_template_references(path, line_starts, uses),
                ),
                key=lambda reference: (reference.line, reference.column),
            )
        )
    return found


def _owner(text: str, end: int) -> str:
    """The name that ends at `end`, spaces aside; "" if there is none, or it is an attribute (a.sprite)."""
    after = end
    while end and after - end < _LONGEST_NAME and text[end - 1].isspace():
        end -= 1
    start = end
    while start and end - start < _LONGEST_NAME and (text[start - 1].isalnum() or text[start - 1] == "_"):
        start -= 1
    if start and (text[start - 1] == "." or text[start - 1].isalnum() or text[start - 1] == "_"):
        return ""
    return text[start:end]


def _visible(text: str) -> str:
    """The template with what its engine never reads (comments, raw and verbatim blocks) blanked, lines kept."""
    parts: list[str] = []
    position = 0
    while True:
        start = _HIDDEN_START.search(text, position)
        if start is None:
            break
        if start.group(1) is None:
            end_at = text.find("#}", start.end())
            end = -1 if end_at < 0 else end_at + 2
        else:
            closing = _HIDDEN_END[start.group(1)].search(text, start.end())
            end = -1 if closing is None else closing.end()
        # An unclosed one hides the rest of the file, as it does from the engine.
        end = len(text) if end < 0 else end
        parts.append(text[position : start.start()])
        hidden = text[start.start() : end]
        parts.append("\n".join(" " * len(line) for line in hidden.split("\n")))
        position = end
    parts.append(text[position:])
    return "".join(parts)


def _template_references(
    path: pathlib.Path, line_starts: list[int], matches: "Iterable[re.Match[str]]"
) -> "Iterator[Reference]":
    """References at the slug or expression of each match: its last three groups."""
    from bisect import bisect_right

    for match in matches:
        first = match.re.groups - 2
        double, single, expression = match.group(first, first + 1, first + 2)
        slug = double if double is not None else single
        start = match.start(first + (0 if double is not None else 1 if single is not None else 2))
        if slug is not None:
            start -= 1  # the quote
        line = bisect_right(line_starts, start)
        column = start - line_starts[line - 1] + 1
        if slug is None:
            yield Reference(path, line, column, expression.rstrip(), "dynamic")
        else:
            yield Reference(path, line, column, slug, "slug")


def _python_references(path: pathlib.Path, text: str) -> list[Reference]:
    try:
        tree = ast.parse(text, filename=str(path))
    except (SyntaxError, ValueError) as error:
        line = getattr(error, "lineno", None) or 1
        return [Reference(path, line, getattr(error, "offset", None) or 1, f"not Python: {error}", "unread")]
    except (RecursionError, MemoryError):
        return [Reference(path, 1, 1, "nested too deeply for the parser", "unread")]
    visitor = _PythonReferences(path, _PYTHON_LINE_BREAK.split(text))
    visitor.visit_all(tree)
    return sorted(visitor.found, key=lambda reference: (reference.line, reference.column))


class _PythonReferences:
    """The kit's functions and objects as a module imports and names them, and the references made through them.

    The tree is walked with a stack of its own, in the order of the source:
    a long expression nests deeper than Python's recursion limit allows.
    """

    def __init__(self, path: pathlib.Path, lines: list[str]) -> None:
        self.path = path
        self.lines = lines
        self.found: list[Reference] = []
        self.kit_modules: set[str] = set()  # names bound to tessivar_kit
        self.icon_modules: set[str] = set()  # names bound to tessivar
        self.functions: set[str] = set()  # render, data_uri, get_icon as imported
        self.factories: set[str] = set()  # Sprite and Renderer as imported
        self.objects: set[str] = set()  # names, dotted ones too (self.icons), bound to a Sprite or a Renderer
        self.adapters: dict[str, str] = {}  # names bound to tessivar_kit.qt, .mpl or .django, and which
        self.fields: set[str] = set()  # IconField as imported
        self._wide_characters: dict[int, tuple[list[int], list[int]]] = {}

    def visit_all(self, tree: ast.AST) -> None:
        handlers: dict[type[ast.AST], Callable[[Any], None]] = {
            ast.Import: self.visit_Import,
            ast.ImportFrom: self.visit_ImportFrom,
            ast.Assign: self.visit_Assign,
            ast.AnnAssign: self.visit_Assign,
            ast.NamedExpr: self.visit_Assign,
            ast.Attribute: self.visit_Attribute,
            ast.Call: self.visit_Call,
        }
        pending = [tree]
        while pending:
            node = pending.pop()
            handler = handlers.get(type(node))
            if handler is not None:
                handler(node)
            children = list(ast.iter_child_nodes(node))
            children.reverse()
            pending.extend(children)

    def visit_Import(self, node: ast.Import) -> None:
        for alias in node.names:
            module, _, adapter = alias.name.partition(".")
            if alias.name == "tessivar_kit" or (module == "tessivar_kit" and alias.asname is None):
                self.kit_modules.add(alias.asname or module)
            elif module == "tessivar_kit" and alias.asname is not None:
                self.adapters[alias.asname] = adapter
            elif alias.name == "tessivar":
                self.icon_modules.add(alias.asname or alias.name)

    def visit_ImportFrom(self, node: ast.ImportFrom) -> None:
        for alias in node.names:
            name = alias.asname or alias.name
            if node.module == "tessivar_kit" and alias.name in _PYTHON_FUNCTIONS:
                self.functions.add(name)
            elif node.module == "tessivar_kit" and (alias.name in _ADAPTER_FUNCTIONS or alias.name == _FIELD[0]):
                self.adapters[name] = alias.name
            elif node.module == f"tessivar_kit.{_FIELD[0]}" and alias.name == _FIELD[1]:
                self.fields.add(name)
            elif (node.module or "").startswith("tessivar_kit.") and _ADAPTER_FUNCTIONS.get(
                (node.module or "").partition(".")[2]
            ) == alias.name:
                self.functions.add(name)
            elif node.module == "tessivar_kit" and alias.name in ("Sprite", "Renderer"):
                self.factories.add(name)
            elif node.module == "tessivar":
                if alias.name == "get_icon":
                    self.functions.add(name)
                elif alias.name.isupper():
                    self._reference(alias, alias.name, "constant")

    def visit_Assign(self, node: ast.Assign | ast.AnnAssign | ast.NamedExpr) -> None:
        # icons = Renderer(), icons: Renderer = Renderer(), self.icons = Renderer(), (icons := Renderer())
        if isinstance(node.value, ast.Call) and self._makes_kit_object(node.value.func):
            targets = node.targets if isinstance(node, ast.Assign) else [node.target]
            self.objects.update(name for name in map(_dotted_name, targets) if name is not None)

    def visit_Attribute(self, node: ast.Attribute) -> None:
        if isinstance(node.value, ast.Name) and node.value.id in self.icon_modules and node.attr.isupper():
            self._reference(node, node.attr, "constant")

    def visit_Call(self, node: ast.Call) -> None:
        argument: ast.expr | None = None
        if self._takes_an_icon(node.func) and node.args:
            argument = node.args[0]
        elif self._adapter_attribute(node.func) == _FIELD:
            argument = next((keyword.value for keyword in node.keywords if keyword.arg == "default"), None)
            # A blank default names no icon.
            if isinstance(argument, ast.Constant) and argument.value in ("", None):
                argument = None
        if argument is not None:
            if isinstance(argument, ast.Constant) and isinstance(argument.value, str):
                self._reference(argument, argument.value, "slug")
            elif not (
                isinstance(argument, ast.Attribute)
                and isinstance(argument.value, ast.Name)
                and argument.value.id in self.icon_modules
            ):
                self._reference(argument, _expression_text(argument), "dynamic")

    def _adapter_attribute(self, function: ast.expr) -> tuple[str, str] | None:
        """(adapter, name) for IconField, qt.icon, tessivar_kit.mpl.marker and the like, as imported."""
        if isinstance(function, ast.Name) and function.id in self.fields:
            return _FIELD
        if not isinstance(function, ast.Attribute):
            return None
        owner = function.value
        if isinstance(owner, ast.Name) and owner.id in self.adapters:
            return self.adapters[owner.id], function.attr
        if (
            isinstance(owner, ast.Attribute)
            and isinstance(owner.value, ast.Name)
            and owner.value.id in self.kit_modules
            and (owner.attr in _ADAPTER_FUNCTIONS or owner.attr == _FIELD[0])
        ):
            return owner.attr, function.attr
        return None

    def _takes_an_icon(self, function: ast.expr) -> bool:
        if isinstance(function, ast.Name):
            return function.id in self.functions
        if not isinstance(function, ast.Attribute):
            return False
        adapter = self._adapter_attribute(function)
        if adapter is not None:
            return _ADAPTER_FUNCTIONS.get(adapter[0]) == adapter[1]
        owner = function.value
        if isinstance(owner, ast.Name):
            if owner.id in self.kit_modules:
                return function.attr in _PYTHON_FUNCTIONS
            if owner.id in self.icon_modules:
                return function.attr == "get_icon"
        if isinstance(owner, (ast.Name, ast.Attribute)):
            return _dotted_name(owner) in self.objects and function.attr in _PYTHON_METHODS
        # Sprite().use("cog"), renderer.sprite().use("cog")
        return isinstance(owner, ast.Call) and self._makes_kit_object(owner.func) and function.attr in _PYTHON_METHODS

    def _makes_kit_object(self, function: ast.expr) -> bool:
        if isinstance(function, ast.Name):
            return function.id in self.factories
        if isinstance(function, ast.Attribute):
            if isinstance(function.value, ast.Name) and function.value.id in self.kit_modules:
                return function.attr in ("Sprite", "Renderer")
            return function.attr == "sprite" and _dotted_name(function.value) in self.objects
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


def _dotted_name(node: ast.expr) -> str | None:
    """`icons` or `self.icons` for a name or an attribute of names; None for anything else."""
    parts = []
    while isinstance(node, ast.Attribute):
        parts.append(node.attr)
        node = node.value
    if not isinstance(node, ast.Name):
        return None
    parts.append(node.id)
    return ".".join(reversed(parts))


def _expression_text(node: ast.expr) -> str:
    try:
        return ast.unparse(node)
    except RecursionError:
        return "(an expression too deeply nested to show)"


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
