"""The search index: tables that the build generates from the catalogue's
search terms and the project's vocabulary (tools/catalogue-generator/
search_index.hpp describes its sections), read at the first search without
parsing its tables.

The index ships beside this module as `search.index`. A development run
from the source tree (`PYTHONPATH=kit`) names the one in its build tree
through the environment variable TESSIVAR_KIT_INDEX.

The file names its own sections and carries its typo thresholds, so the
generator is the one place that decides them; the kit checks every
section's checksum and every number it will use as a position before
trusting it.
"""

import os

import tessivar
from tessivar_kit import _section_file

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Sequence

INDEX_VARIABLE = "TESSIVAR_KIT_INDEX"
INDEX_NAME = "search.index"
KIND = b"TVSI"
FORMAT = 3
# The sections the gallery page leaves out: it compares a query word with
# every word instead of looking it up by its deletion variants.
TYPO_SECTIONS = ("typo_keys", "typo_words")


class IndexUnavailable(RuntimeError):
    """The search index is missing, unreadable, damaged or does not belong to this tessivar."""


class Lists:
    """A list of lists of icon ranks (or other numbers), packed as starts and entries."""

    __slots__ = ("entries", "starts")

    def __init__(self, starts: "Sequence[int]", entries: "Sequence[int]") -> None:
        self.starts = starts
        self.entries = entries

    def __len__(self) -> int:
        return len(self.starts) - 1

    def of(self, number: int) -> "Sequence[int]":
        return self.entries[self.starts[number] : self.starts[number + 1]]

    def spanning(self, first: int, end: int) -> "Sequence[int]":
        """The entries of lists first to end - 1, back to back."""
        return self.entries[self.starts[first] : self.starts[end]]

    def size(self, first: int, end: int) -> int:
        """How many entries lists first to end - 1 hold together."""
        return self.starts[end] - self.starts[first]


class SearchIndex:
    """The tables of one index file. Icons are numbered by rank (see the generator)."""

    def __init__(self, data: bytes, path: str) -> None:
        self.path = path
        try:
            self._read(data)
        except _section_file.Damaged as error:
            raise self.damaged(str(error)) from None
        except (ValueError, TypeError, IndexError, KeyError) as error:
            # A damaged file can break any step of the reading: a length that
            # is no multiple of its numbers' size, bytes that are no UTF-8, a
            # missing name, a number that is no number.
            raise self.damaged(f"{type(error).__name__}: {error}") from None

    def damaged(self, what: str) -> IndexUnavailable:
        return IndexUnavailable(f"{self.path}: the search index is damaged ({what}); reinstall tessivar")

    def _read(self, data: bytes) -> None:
        view = memoryview(data)
        try:
            table = _section_file.SectionTable(data, len(data), KIND, FORMAT)
        except _section_file.NotASectionFile:
            raise IndexUnavailable(f"{self.path}: not a tessivar search index") from None
        except _section_file.OtherFormat as error:
            raise IndexUnavailable(
                f"{self.path}: search index format {error.found}, not {FORMAT}; reinstall tessivar"
            ) from None
        by_name = {name: table.view(view, name, type_) for name, (_, _, type_, _) in table.sections.items()}
        self._typo_tables_start = min(table.sections[name][0] for name in TYPO_SECTIONS)
        self.sections = {name: (offset, length) for name, (offset, length, _, _) in table.sections.items()}
        self._data = data

        def typed(name: str, type_: int) -> memoryview:
            if table.sections[name][2] != type_:
                raise self.damaged(f"section {name} is of type {table.sections[name][2]}, not {type_}")
            return by_name[name]

        def text(name: str) -> list[str]:
            section = typed(name, _section_file.TEXT)
            return str(section, "utf-8").split("\n") if section else []

        def u16(name: str) -> "Sequence[int]":
            return _section_file.integers(typed(name, _section_file.U16), "H")

        def u32(name: str) -> "Sequence[int]":
            return _section_file.integers(typed(name, _section_file.U32), "I")

        def lists(starts: str, entries: str, count: int) -> Lists:
            found = Lists(u32(starts), u16(entries))
            if len(found.starts) != count + 1:
                raise self.damaged(f"{starts} holds {len(found.starts)} entries, not {count + 1}")
            return found

        self.parameters = dict(line.partition(" ")[::2] for line in text("parameters"))
        self.slugs = text("slugs")
        self.authors = text("authors")
        self.aliases = text("aliases")
        self.categories = text("categories")
        self.vocabulary = text("vocabulary")
        self.words = text("words")
        self.stems = text("stems")
        self.stem_order = u16("stem_order")
        # Only a word that may be a typo is looked up among the common
        # English words, so they are split into a list when first needed.
        self._real_words_text = typed("real_words", _section_file.TEXT)
        self._real_words: list[str] | None = None
        icons, words = len(self.slugs), len(self.words)
        self.author_of = u16("author_of")
        self.deprecated = frozenset(u16("deprecated"))
        self.base_of = u16("base_of")
        self.natural_order = u16("natural_order")
        self.variant_count = u16("variant_count")
        self.twin_count = u16("twin_count")
        self.alias_icons = lists("alias_icon_starts", "alias_icons", len(self.aliases))
        self.icon_aliases = lists("icon_alias_starts", "icon_aliases", icons)
        self.category_icons = lists("category_icon_starts", "category_icons", len(self.categories))
        self.icon_categories = lists("icon_category_starts", "icon_categories", icons)
        self.vocabulary_icons = lists("vocabulary_icon_starts", "vocabulary_icons", len(self.vocabulary))
        self.meanings = lists("meaning_starts", "meanings", len(self.vocabulary))
        self.slug_word_icons = lists("slug_word_starts", "slug_word_icons", words)
        self.alias_word_icons = lists("alias_word_starts", "alias_word_icons", words)
        self.category_word_icons = lists("category_word_starts", "category_word_icons", words)
        self.first_word_icons = lists("first_word_starts", "first_word_icons", words)
        self._typo_keys = u32("typo_keys")
        self._typo_words = u16("typo_words")
        self._typo_words_bytes: memoryview | None = by_name["typo_words"]
        if len(self.stems) != words or len(self.stem_order) != words:
            raise self.damaged(f"stems and stem_order do not hold one entry for each of the {words} words")
        for name, per_icon in [
            ("author_of", self.author_of),
            ("base_of", self.base_of),
            ("natural_order", self.natural_order),
            ("variant_count", self.variant_count),
            ("twin_count", self.twin_count),
        ]:
            if len(per_icon) != icons:
                raise self.damaged(f"{name} holds {len(per_icon)} entries, not {icons}")
        # Every number that is looked up as a position must lie within what
        # it points into.
        for name, limit in [
            ("author_of", len(self.authors)),
            ("deprecated", icons),
            ("base_of", icons),
            ("natural_order", icons),
            ("alias_icons", icons),
            ("icon_aliases", len(self.aliases)),
            ("category_icons", icons),
            ("icon_categories", len(self.categories)),
            ("vocabulary_icons", icons),
            ("meanings", words),
            ("stem_order", words),
            ("slug_word_icons", icons),
            ("alias_word_icons", icons),
            ("category_word_icons", icons),
            ("first_word_icons", icons),
        ]:
            if not _section_file.all_below(by_name[name], limit):
                raise self.damaged(f"{name} points past the {limit} entries it numbers")
        self.rank_of = dict(zip(self.slugs, range(icons), strict=True))
        self.shortest_typo_word = int(self.parameters["shortest_typo_word"])
        self.two_typos_from = int(self.parameters["two_typos_from"])
        self.longest_word = int(self.parameters["longest_word"])
        self.longest_phrase = int(self.parameters["longest_phrase"])
        self.shortest_half = int(self.parameters["shortest_half"])
        self.style_words = frozenset(self.parameters["style_words"].split())
        self._icons: list[tessivar.Icon | None] = [None] * icons
        self._natural_positions: list[int] | None = None
        self._icons_by_author: list[list[int]] | None = None
        self._author_prefixes: dict[str, set[int]] | None = None
        self._icon_words: dict[int, tuple[list[int], list[int], list[int]]] = {}
        self._word_numbers: dict[str, int] | None = None
        self._vocabulary_of: dict[int, list[str]] = {}
        self._longest_name: int | None = None

    def typo_tables(self) -> "tuple[Sequence[int], Sequence[int]]":
        """The CRC-32 of each word's deletion variants, ascending, and each one's word number.

        The word numbers are checked at their first use rather than at
        loading, since most searches need no correction.
        """
        # Read once: another thread may finish the check and clear it meanwhile.
        unchecked = self._typo_words_bytes
        if unchecked is not None:
            if not _section_file.all_below(unchecked, len(self.words)):
                raise self.damaged(f"typo_words points past the {len(self.words)} entries it numbers")
            self._typo_words_bytes = None
        return self._typo_keys, self._typo_words

    def without_typo_tables(self) -> bytes:
        """The file up to its typo tables, which come last."""
        return self._data[: self._typo_tables_start]

    def contract(self) -> dict[str, object]:
        """What a reader of the file's bytes must know: where each section lies, and the typo thresholds."""
        return {"format": FORMAT, "sections": self.sections, "parameters": self.parameters}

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

    def author_prefixes(self) -> dict[str, set[int]]:
        """Every start of every word of an author's name, with the authors whose name has it."""
        if self._author_prefixes is None:
            prefixes: dict[str, set[int]] = {}
            for author, name in enumerate(self.authors):
                for word in words_of(name):
                    for end in range(1, len(word) + 1):
                        prefixes.setdefault(word[:end], set()).add(author)
            self._author_prefixes = prefixes
        return self._author_prefixes

    def icon_words(self, rank: int) -> tuple[list[int], list[int], list[int]]:
        """The word numbers of the icon's slug, of its aliases and vocabulary words, and of its categories."""
        found = self._icon_words.get(rank)
        if found is None:
            if self._word_numbers is None:
                by_icon: dict[int, list[str]] = {}
                for number, phrase in enumerate(self.vocabulary):
                    for meant in self.vocabulary_icons.of(number):
                        by_icon.setdefault(meant, []).append(phrase)
                # In this order, so that another thread that finds the word
                # numbers made finds the vocabulary made too.
                self._vocabulary_of = by_icon
                self._word_numbers = {word: at for at, word in enumerate(self.words)}
            # A word the table lacks (only a damaged index can lack one)
            # gets a number no word has, so it matches nothing.
            number_of = self._word_numbers.get
            aliases = [self.aliases[alias] for alias in self.icon_aliases.of(rank)]
            aliases += self._vocabulary_of.get(rank, [])
            found = self._icon_words[rank] = (
                [number_of(word, -1) for word in words_of(self.slugs[rank])],
                [number_of(word, -1) for alias in aliases for word in words_of(alias)],
                [
                    number_of(word, -1)
                    for category in self.icon_categories.of(rank)
                    for word in words_of(self.categories[category])
                ],
            )
        return found

    @property
    def real_words(self) -> list[str]:
        """The common English words, sorted: none of them is taken for a typo."""
        found = self._real_words
        if found is None:
            section = self._real_words_text
            try:
                found = self._real_words = str(section, "utf-8").split("\n") if section else []
            except UnicodeDecodeError as error:
                raise self.damaged(f"UnicodeDecodeError: {error}") from None
        return found

    def slug_words(self, ranks: "Sequence[int]") -> "list[list[int]]":
        """The word numbers of each icon's slug, as `icon_words` gives them."""
        known = self._icon_words
        for rank in ranks:
            if rank not in known:
                self.icon_words(rank)
        return [known[rank][0] for rank in ranks]

    def longest_name(self) -> int:
        """The length of the longest slug or alias."""
        if self._longest_name is None:
            self._longest_name = max(*map(len, self.slugs), *map(len, self.aliases))
        return self._longest_name

    def icon(self, rank: int) -> tessivar.Icon:
        """The module's constant for the icon of this rank."""
        found = self._icons[rank]
        if found is None:
            # Read as tessivar_kit._lookup.constant does; this module is below it.
            found = getattr(tessivar, self.slugs[rank].upper().replace("-", "_"), None)
            if type(found) is not tessivar.Icon:
                raise IndexUnavailable(
                    f"{self.path}: the search index names {self.slugs[rank]!r}, which tessivar "
                    "does not have; reinstall tessivar"
                )
            self._icons[rank] = found
        return found


def words_of(text: str) -> list[str]:
    """The lower-case ASCII words of `text`, as the index holds them: its runs
    of letters and digits, accents dropped."""
    if not text.isascii():
        import unicodedata

        text = "".join(
            character if character.isascii() else "" if unicodedata.category(character)[0] == "M" else " "
            for character in unicodedata.normalize("NFKD", text)
        )
    return text.lower().translate(_SEPARATORS).split()


# Every ASCII character other than a letter or digit separates words.
_SEPARATORS = {code: " " for code in range(128) if not chr(code).isalnum()}


_loaded: SearchIndex | None = None


def index_path() -> str:
    return os.environ.get(INDEX_VARIABLE) or os.path.join(os.path.dirname(__file__), INDEX_NAME)


def load() -> SearchIndex:
    """The search index, read from its file on the first call."""
    global _loaded
    if _loaded is None:
        path = index_path()
        data = _read_regular_file(path)
        index = SearchIndex(data, path)
        if len(index.slugs) != len(tessivar.__all__) - 2:
            raise IndexUnavailable(
                f"{path}: the search index lists {len(index.slugs)} icons, but tessivar has "
                f"{len(tessivar.__all__) - 2}; reinstall tessivar"
            )
        _loaded = index
    return _loaded


def _read_regular_file(path: str) -> bytes:
    """The bytes of the file at `path`, which must be a regular file.

    It is opened without waiting, so a FIFO or a device named by mistake is
    refused instead of blocking the first search.
    """
    import stat

    try:
        descriptor = os.open(path, os.O_RDONLY | getattr(os, "O_NONBLOCK", 0) | getattr(os, "O_CLOEXEC", 0))
    except (OSError, ValueError) as error:
        raise IndexUnavailable(f"cannot read the search index {path}: {_reason(error)}; reinstall tessivar") from None
    try:
        if not stat.S_ISREG(os.fstat(descriptor).st_mode):
            raise IndexUnavailable(f"cannot read the search index {path}: it is not a regular file")
        with open(descriptor, "rb", closefd=False) as file:
            return file.read()
    except OSError as error:
        raise IndexUnavailable(f"cannot read the search index {path}: {_reason(error)}; reinstall tessivar") from None
    finally:
        os.close(descriptor)


def _reason(error: Exception) -> str:
    return error.strerror if isinstance(error, OSError) and error.strerror else str(error)
