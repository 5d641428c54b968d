"""Companions to the tessivar icons: finding them by what they show.

    >>> from tessivar_kit import search
    >>> search("gear")[0]
    < Icon object for slug cog >

Importing this package costs little: it imports `tessivar` and nothing
else that the interpreter has not already loaded at start-up. The search
functions load on first use, and the search index at the first search.
"""

import tessivar

TYPE_CHECKING = False
if TYPE_CHECKING:
    from tessivar_kit._search import (
        SearchResult,
        aliases_of,
        base_of,
        categories,
        categories_of,
        search,
        suggest,
        variants_of,
    )

__all__ = [
    "SearchResult", "aliases_of", "base_of", "categories", "categories_of", "search", "suggest", "variants_of",
]
_SEARCH_NAMES = frozenset(__all__)


def __getattr__(name: str) -> object:
    if name not in _SEARCH_NAMES:
        raise AttributeError(f"module {__name__!r} has no attribute {name!r}")
    from tessivar_kit import _search

    value: object = getattr(_search, name)
    globals()[name] = value
    return value
