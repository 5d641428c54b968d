"""The gallery: one self-contained HTML page that shows and searches every icon.

`tessivar gallery` writes it. The page searches with the same index as
`search` (carried inside it) and ranks the same way; cards come in natural
order, each base icon followed by its variants.
"""

import base64
import json
import pathlib

import tessivar
from tessivar_kit import _index

TEMPLATE = pathlib.Path(__file__).with_name("gallery.html")
PATH_START = ' d="'
PATH_END = '"/>'


def icon_count() -> int:
    """How many icons the gallery shows: every icon of the installed tessivar."""
    return len(_index.load().slugs)


# Where the page's search begins and ends in its script: what the picker of
# tessivar_kit.django runs too.
SEARCH_START = "const index = (() => {"
SEARCH_END = "// --- The page"


def page() -> str:
    """The gallery page, with every icon of the installed tessivar."""
    from tessivar_kit import _search

    data = page_data()
    # "<" never appears raw, so nothing inside can end the script element.
    text = json.dumps(data, separators=(",", ":")).replace("<", "\\u003c")
    template = TEMPLATE.read_text(encoding="utf-8")
    count = len(data["paths"])  # type: ignore[arg-type]
    for name, value in [("__COUNT__", count), ("__LONGEST_QUERY__", _search.LONGEST_QUERY), ("__DATA__", text)]:
        template = template.replace(name, str(value))
    return template


def page_data() -> dict[str, object]:
    """What the page's script reads: the search index and what it needs beside it, and each icon's path."""
    index = _index.load()
    icons = [index.icon(rank) for rank in range(len(index.slugs))]
    # A slug that long occurs nowhere else in its SVG text.
    layout = _svg_layout(max(icons, key=lambda icon: len(icon.slug)))
    paths = []
    for icon in icons:
        svg, slug = icon.svg, icon.slug
        head, middle, tail = layout
        path = svg[len(head) + len(slug) + len(middle) : len(svg) - len(tail)]
        if svg != head + slug + middle + path + tail:
            raise RuntimeError(f"the SVG text of {slug!r} is not laid out as the gallery expects")
        paths.append(path)
    from tessivar_kit import _search

    return {
        # The page finds words within a typo or two of a query word by
        # comparing it with every word, so it leaves out the typo tables at
        # the end of the index.
        "index": base64.b64encode(index.without_typo_tables()).decode("ascii"),
        # Where each section lies and the thresholds the index was built
        # with, so that the page spells none of them itself.
        "contract": {
            **index.contract(),
            "longestQuery": _search.LONGEST_QUERY,
            "mostCorrections": _search.MOST_CORRECTIONS,
            "shortestHalf": _search.SHORTEST_HALF,
        },
        "svg": layout,
        "paths": paths,
        "versions": [icon.version for icon in icons],
    }


def search_script() -> str:
    """The page's search, as JavaScript: given `data` (what `page_data` holds) in
    scope, it reads the index and defines `index`, `count` and `search(query, options)`."""
    script = TEMPLATE.read_text(encoding="utf-8")
    start = script.index(SEARCH_START)
    return script[start : script.index(SEARCH_END, start)]


def _svg_layout(icon: tessivar.Icon) -> list[str]:
    """What an icon's SVG text holds around its slug and path: [head, middle, tail]."""
    svg, slug = icon.svg, icon.slug
    path_start = svg.index(PATH_START) + len(PATH_START)
    path_end = svg.rindex(PATH_END)
    head, middle = svg[:path_start].split(slug)
    return [head, middle, svg[path_end:]]
