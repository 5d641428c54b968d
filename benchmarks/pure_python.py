"""The pure-Python equivalent of tessivar, generated as a benchmark fixture.

What a user could write instead of the extension module: a generated .py file
with an Icon class using __slots__, one module constant per icon, a dict for
lookup and a get_icon that returns a new object. It is made from the same
icons.tsv, written to a temporary directory and byte-compiled, and is never
part of the package.
"""

from __future__ import annotations

import pathlib
import py_compile

MODULE_NAME = "tessivar_pure"

PRELUDE = '''\
"""Pure-Python icon catalogue (benchmark fixture)."""
import sys as _sys

__all__ = ["get_icon", "Icon"]


class Icon:
    __slots__ = ("svg", "slug", "version", "deprecated", "author")

    def __init__(self, svg, slug, version, deprecated, author):
        self.svg = svg
        self.slug = slug
        self.version = version
        self.deprecated = deprecated
        self.author = author

    def __repr__(self):
        return f"< Icon object for slug {self.slug} >"


def get_icon(slug):
    icon = _BY_SLUG.get(slug)
    if icon is None:
        return None
    if icon.deprecated:
        notice = DeprecationWarning(f"The icon '{slug}' is deprecated.")
        _sys.excepthook(DeprecationWarning, notice, None)
    return Icon(icon.svg, icon.slug, icon.version, icon.deprecated, icon.author)

'''


def svg_text(slug: str, path: str) -> str:
    return f'<svg xmlns="http://www.w3.org/2000/svg" id="qev-{slug}" viewBox="0 0 24 24"><path d="{path}"/></svg>'


def write_module(tsv: pathlib.Path, directory: pathlib.Path) -> pathlib.Path:
    """Writes and byte-compiles the module; returns the path of the .py file."""
    lines = tsv.read_text(encoding="utf-8").splitlines()[1:]
    rows = sorted((line.split("\t") for line in lines), key=lambda row: (row[0] + ".svg").encode())
    out = [PRELUDE]
    names = []
    for slug, version, deprecated, author, path in rows:
        name = slug.upper().replace("-", "_")
        names.append(name)
        out.append(f"{name} = Icon({svg_text(slug, path)!r}, {slug!r}, {version!r}, {deprecated == '1'}, {author!r})\n")
    out.append("__all__ += [\n" + "".join(f"    {name!r},\n" for name in names) + "]\n")
    out.append(
        "_BY_SLUG = {\n" + "".join(f"    {row[0]!r}: {name},\n" for row, name in zip(rows, names, strict=True)) + "}\n"
    )
    source = directory / f"{MODULE_NAME}.py"
    source.write_text("".join(out), encoding="utf-8")
    py_compile.compile(str(source), doraise=True)
    return source
