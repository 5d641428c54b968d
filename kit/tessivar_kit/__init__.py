"""Put tessivar's icons on a page, and find the right one.

>>> from tessivar_kit import render, search
>>> render("rocket", size=32, class_="btn-icon", title="Launch")
'<svg ... width="32" height="32" fill="currentColor" class="btn-icon" role="img"><title>Launch</title><path .../></svg>'
>>> search("gear")[0]
< Icon object for slug cog >

`render` gives one `<svg>` element as text that Jinja2, Django, MarkupSafe
and htmltools insert as it is; `data_uri` gives the same document as a
`data:` URI for CSS and `<img>`, and `png` as a PNG image (with the
`png` extra). A `Renderer` holds a project's defaults
and what an unknown icon does; a `Sprite` draws each icon of a page once,
in a sheet that every use refers to. `tessivar_kit.jinja` and the Django
app (`"tessivar_kit"` in `INSTALLED_APPS`, then `{% load tessivar_icons %}`)
make them available to templates. `search`, `suggest` and the functions
ending in `_of` find icons by what they show and by how the catalogue
relates them. `tessivar_kit.qt`, `tessivar_kit.mpl` and
`tessivar_kit.django` put icons into Qt applications, matplotlib's plots
and Django's forms.

Inside IPython and Jupyter, importing the package (or `%load_ext
tessivar_kit`) makes a bare `tessivar.Icon` display as its picture.

Importing this package costs little: it imports `tessivar` and nothing
else that the interpreter has not already loaded at start-up. The search
functions load on first use, and the search index at the first search.
"""

import sys as _sys

from tessivar_kit._lookup import UnknownIcon
from tessivar_kit._render import IconMarkup, Renderer, UnknownIconWarning, data_uri, render
from tessivar_kit._version import __version__

if "IPython" in _sys.modules:
    from tessivar_kit._notebook import register_in_running_shell as _register_in_running_shell

    _register_in_running_shell()

TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Literal

    from tessivar_kit._catalogue import aliases_of, base_of, categories, categories_of, variants_of
    from tessivar_kit._png import png
    from tessivar_kit._render import Sprite
    from tessivar_kit._search import SearchResult, search
    from tessivar_kit._suggest import suggest

    BUILD: Literal["native", "pure"]
    """Which build of the module is installed: "native" (C++) or "pure" (pure Python)."""

# Each name loads its module on first use.
_LAZY_NAMES = {
    "SearchResult": "_search",
    "search": "_search",
    "suggest": "_suggest",
    "aliases_of": "_catalogue",
    "base_of": "_catalogue",
    "categories": "_catalogue",
    "categories_of": "_catalogue",
    "variants_of": "_catalogue",
    "png": "_png",
}
# Written out, as type checkers and editors read it without running anything.
__all__ = [
    "BUILD",
    "IconMarkup",
    "Renderer",
    "Sprite",
    "UnknownIcon",
    "UnknownIconWarning",
    "__version__",
    "data_uri",
    "png",
    "render",
    "SearchResult",
    "aliases_of",
    "base_of",
    "categories",
    "categories_of",
    "search",
    "suggest",
    "variants_of",
]


def load_ipython_extension(ipython: object) -> None:
    """`%load_ext tessivar_kit`: IPython then displays a `tessivar.Icon` as its picture."""
    from tessivar_kit._notebook import register

    register(ipython)


def __getattr__(name: str) -> object:
    value: object
    if name in _LAZY_NAMES:
        from importlib import import_module

        value = getattr(import_module(f"tessivar_kit.{_LAZY_NAMES[name]}"), name)
    elif name == "Sprite":
        from tessivar_kit._render import Sprite

        value = Sprite
    elif name == "BUILD":
        from tessivar_kit._lookup import build

        value = build()
    else:
        raise AttributeError(f"module {__name__!r} has no attribute {name!r}")
    globals()[name] = value
    return value
