"""The search index: tables that the build generates from the catalogue's
search terms (tools/catalogue-generator/search_index.hpp describes the
layout), read at the first search without parsing any text.

The index ships beside this module as `search.index`. A development run
from the source tree (`PYTHONPATH=kit`) names the one in its build tree
through the environment variable TESSIVAR_KIT_INDEX.
"""

import os
import sys

import tessivar
from tessivar_kit._icons import constant

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Sequence
    from typing import Literal

INDEX_VARIABLE = "TESSIVAR_KIT_INDEX"
INDEX_NAME = "search.index"
FORMAT = 1

# Section numbers, in the order the generator writes them.
(
    SLUGS, AUTHORS, AUTHOR_OF, DEPRECATED, BASE_OF, NATURAL_ORDER, VARIANT_COUNT,
    ALIASES, ALIAS_ICON_STARTS, ALIAS_ICONS, ICON_ALIAS_STARTS, ICON_ALIASES,
    CATEGORIES, CATEGORY_ICON_STARTS, CATEGORY_ICONS, ICON_CATEGORY_STARTS, ICON_CATEGORIES,
    WORDS, SLUG_WORD_STARTS, SLUG_WORD_ICONS, ALIAS_WORD_STARTS, ALIAS_WORD_ICONS,
    CATEGORY_WORD_STARTS, CATEGORY_WORD_ICONS, TYPO_KEYS, TYPO_WORDS,
) = range(26)
SECTION_COUNT = TYPO_WORDS + 1


class IndexUnavailable(RuntimeError):
    """The search index is missing, unreadable or does not belong to this tessivar."""


class Lists:
    """A list of lists of icon ranks (or other numbers), packed as starts and entries."""

    __slots__ = ("starts", "entries")

    def __init__(self, starts: "Sequence[int]", entries: "Sequence[int]") -> None:
        self.starts = starts
        self.entries = entries

    def of(self, number: int) -> "Sequence[int]":
        return self.entries[self.starts[number]:self.starts[number + 1]]

    def spanning(self, first: int, end: int) -> "Sequence[int]":
        """The entries of lists first to end - 1, back to back."""
        return self.entries[self.starts[first]:self.starts[end]]


class SearchIndex:
    """The tables of one index file. Icons are numbered by rank (see the generator)."""

    def __init__(self, data: bytes, path: str) -> None:
        view = memoryview(data)
        table = (data.find(b"\0") // 4 + 1) * 4
        if table == 0 or len(data) < table + 8:
            raise IndexUnavailable(f"{path}: not a tessivar search index")
        header = _integers(view[table:table + 8], "I")
        if header[0] != FORMAT or header[1] != SECTION_COUNT:
            raise IndexUnavailable(f"{path}: search index format {header[0]}, not {FORMAT}; reinstall tessivar")
        entries = _integers(view[table + 8:table + 8 + 8 * SECTION_COUNT], "I")
        sections = []
        for number in range(SECTION_COUNT):
            offset, length = entries[2 * number], entries[2 * number + 1]
            if offset % 4 or offset + length > len(data):
                raise IndexUnavailable(f"{path}: the search index is damaged; reinstall tessivar")
            sections.append(view[offset:offset + length])

        def text(number: int) -> list[str]:
            return str(sections[number], "utf-8").split("\n")

        def u16(number: int) -> "Sequence[int]":
            return _integers(sections[number], "H")

        def lists(starts: int, entries: int) -> Lists:
            return Lists(_integers(sections[starts], "I"), u16(entries))

        self.slugs = text(SLUGS)
        self.authors = text(AUTHORS)
        self.author_of = u16(AUTHOR_OF)
        self.deprecated = frozenset(u16(DEPRECATED))
        self.base_of = u16(BASE_OF)
        self.natural_order = u16(NATURAL_ORDER)
        self.variant_count = u16(VARIANT_COUNT)
        self.aliases = text(ALIASES)
        self.alias_icons = lists(ALIAS_ICON_STARTS, ALIAS_ICONS)
        self.icon_aliases = lists(ICON_ALIAS_STARTS, ICON_ALIASES)
        self.categories = text(CATEGORIES)
        self.category_icons = lists(CATEGORY_ICON_STARTS, CATEGORY_ICONS)
        self.icon_categories = lists(ICON_CATEGORY_STARTS, ICON_CATEGORIES)
        self.words = text(WORDS)
        self.slug_word_icons = lists(SLUG_WORD_STARTS, SLUG_WORD_ICONS)
        self.alias_word_icons = lists(ALIAS_WORD_STARTS, ALIAS_WORD_ICONS)
        self.category_word_icons = lists(CATEGORY_WORD_STARTS, CATEGORY_WORD_ICONS)
        self.typo_keys = _integers(sections[TYPO_KEYS], "I")
        self.typo_words = u16(TYPO_WORDS)
        self.rank_of = {slug: rank for rank, slug in enumerate(self.slugs)}
        self._data = data
        self._typo_tables_start = entries[2 * TYPO_KEYS]
        self._icons: list[tessivar.Icon | None] = [None] * len(self.slugs)
        self._natural_positions: list[int] | None = None
        self._icons_by_author: list[list[int]] | None = None

    def without_typo_tables(self) -> bytes:
        """The file up to its typo tables, which come last."""
        return self._data[:self._typo_tables_start]

    def natural_position(self, rank: int) -> int:
        """Where the icon stands in the natural order."""
        if self._natural_positions is None:
            positions = [0] * len(self.slugs)
            for position, ranked in enumerate(self.natural_order):
                positions[ranked] = position
            self._natural_positions = positions
        return self._natural_positions[rank]

    def icons_by_author(self) -> list[list[int]]:
        """For each author, the ranks of their icons, ascending."""
        if self._icons_by_author is None:
            by_author: list[list[int]] = [[] for _ in self.authors]
            for rank, author in enumerate(self.author_of):
                by_author[author].append(rank)
            self._icons_by_author = by_author
        return self._icons_by_author

    def icon(self, rank: int) -> tessivar.Icon:
        """The module's constant for the icon of this rank."""
        found = self._icons[rank]
        if found is None:
            found = constant(self.slugs[rank])
            if found is None:
                raise IndexUnavailable(f"the search index names {self.slugs[rank]!r}, which tessivar does not have; "
                                  "reinstall tessivar")
            self._icons[rank] = found
        return found


def _integers(view: memoryview, code: "Literal['H', 'I']") -> "Sequence[int]":
    """The little-endian integers of `view`, as unsigned shorts ("H") or ints ("I")."""
    if sys.byteorder == "little":
        return view.cast(code)
    import struct

    return struct.unpack(f"<{len(view) // struct.calcsize(code)}{code}", view)


_loaded: SearchIndex | None = None


def index_path() -> str:
    return os.environ.get(INDEX_VARIABLE) or os.path.join(os.path.dirname(__file__), INDEX_NAME)


def load() -> SearchIndex:
    """The search index, read from its file on the first call."""
    global _loaded
    if _loaded is None:
        path = index_path()
        try:
            with open(path, "rb") as file:
                data = file.read()
        except OSError as error:
            raise IndexUnavailable(f"cannot read the search index {path}: {error.strerror}; reinstall tessivar") from None
        index = SearchIndex(data, path)
        if len(index.slugs) != len(tessivar.__all__) - 2:
            raise IndexUnavailable(f"{path}: the search index lists {len(index.slugs)} icons, but tessivar has "
                                   f"{len(tessivar.__all__) - 2}; reinstall tessivar")
        _loaded = index
    return _loaded
