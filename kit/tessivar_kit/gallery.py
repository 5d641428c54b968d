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
from tessivar_kit._search import LONGEST_QUERY

TEMPLATE = pathlib.Path(__file__).with_name("gallery.html")
# The page's search, a file of its own that another page can load as well.
SEARCH_SCRIPT = pathlib.Path(__file__).with_name("search.js")
PATH_START = ' d="'
PATH_END = '"/>'


def icon_count() -> int:
    """How many icons the gallery shows: every icon of the installed tessivar."""
    return len(_index.load().slugs)


def page() -> str:
    """The gallery page, with every icon of the installed tessivar."""
    data = page_data()
    # "<" never appears raw, so nothing inside can end the script element.
    text = json.dumps(data, separators=(",", ":")).replace("<", "\\u003c")
    script = search_script()
    if "</script" in script.lower():
        raise RuntimeError(f"{SEARCH_SCRIPT.name} would end the script element it is inlined into")
    template = TEMPLATE.read_text(encoding="utf-8")
    count = len(data["paths"])  # type: ignore[arg-type]
    for name, value in [
        ("__SEARCH_SCRIPT__", script),
        ("__COUNT__", count),
        ("__LONGEST_QUERY__", LONGEST_QUERY),
        ("__DATA__", text),
    ]:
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
    return {
        # The page finds words within a typo or two of a query word by
        # comparing it with every word, so it leaves out the typo tables at
        # the end of the index.
        "index": base64.b64encode(index.without_typo_tables()).decode("ascii"),
        # Where each section lies and the rules' constants, so that the page
        # spells none of them itself.
        "contract": search_contract(index),
        "svg": layout,
        "paths": paths,
        "versions": [icon.version for icon in icons],
    }


def search_script() -> str:
    """The page's search, as JavaScript: it defines `tessivarSearch`, whose `open(bytes, contract)` reads
    the index (`page_data()["index"]`, decoded) and gives `search(query, options)`. The icon picker of
    tessivar_kit.django loads the same file.

    It comes without its comments and indentation (see `compact_script`)."""
    return compact_script(SEARCH_SCRIPT.read_text(encoding="utf-8"))


def compact_script(text: str) -> str:
    """JavaScript of the kit's own without its comments and indentation, which
    no reader of a page needs: every line of the kit's scripts is a whole
    statement or part of one, with no string or template literal spanning
    lines, so what is left runs the same."""
    lines = (line.strip() for line in text.splitlines())
    return "".join(line + "\n" for line in lines if line and not line.startswith("//"))


def search_contract(index: "_index.SearchIndex") -> dict[str, object]:
    """What search.js needs besides the index's bytes: where each section lies
    and every constant of the search's rules, all from the kit."""
    from tessivar_kit import _matching, _search, _spelling

    return {
        **index.contract(),
        "longestQuery": _search.LONGEST_QUERY,
        "authorPrefix": _search.AUTHOR_PREFIX,
        "stopWords": sorted(_search.STOP_WORDS),
        "mostWords": _search.MOST_WORDS,
        "mostCorrections": _spelling.MOST_CORRECTIONS,
        "mostStemmed": _spelling.MOST_STEMMED,
        "shortestStemmed": _spelling.SHORTEST_STEMMED,
        "stemmer": _spelling.STEMMER,
        "levels": {name.lower(): getattr(_matching, name) for name in _matching.LEVEL_NAMES},
        "points": list(_matching.POINTS),
    }


def _svg_layout(icon: tessivar.Icon) -> list[str]:
    """What an icon's SVG text holds around its slug and path: [head, middle, tail]."""
    svg, slug = icon.svg, icon.slug
    path_start = svg.index(PATH_START) + len(PATH_START)
    path_end = svg.rindex(PATH_END)
    head, middle = svg[:path_start].split(slug)
    return [head, middle, svg[path_end:]]
