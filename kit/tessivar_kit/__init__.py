"""Companions to the tessivar icons: finding them by what they show.

    >>> from tessivar_kit import search
    >>> search("gear")[0]
    < Icon object for slug cog >

Importing this package costs little: it imports `tessivar` and nothing
else that the interpreter has not already loaded at start-up. The search
index is read at the first search.
"""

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
