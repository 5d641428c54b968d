"""How one query word matches the icons of the index, and how a query's words
are written as the index writes them.

A word matches an icon at the best of these levels:
  - the word is one the vocabulary gives the icon for ("rain": `weather-rainy`);
  - a whole word of its slug ("car" in `car-side`; a plural "s" may follow);
  - a whole word of one of its aliases or of the project's vocabulary for it;
  - a word of its slug with the same stem ("waving" and `hand-wave`);
  - a word of an alias or of the vocabulary with the same stem;
  - a word that the vocabulary says the query word means ("slash": "off");
  - the start of a word of its slug;
  - the start of a word of an alias or of the vocabulary;
  - the start of a word of one of its categories.
"""

from bisect import bisect_left

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Sequence

    from tessivar_kit import _index
    from tessivar_kit._spelling import Spelling

__all__ = ["LEVELS", "POINTS", "WordMatch", "compounds_as_written", "is_phrase", "position", "starts_a_word"]

(
    NAMED,
    WHOLE_SLUG_WORD,
    WHOLE_WORD,
    STEM_SLUG_WORD,
    STEM_WORD,
    MEANT_WORD,
    SLUG_WORD_PREFIX,
    WORD_PREFIX,
    CATEGORY_WORD,
) = LEVELS = range(9)
WIDEST = CATEGORY_WORD
LEVEL_NAMES = (
    "NAMED",
    "WHOLE_SLUG_WORD",
    "WHOLE_WORD",
    "STEM_SLUG_WORD",
    "STEM_WORD",
    "MEANT_WORD",
    "SLUG_WORD_PREFIX",
    "WORD_PREFIX",
    "CATEGORY_WORD",
)
# What a match at each level adds to an icon's score, before it is weighed
# by how rare the word is; each level's more than the next one's, so that
# one word ranks by its level alone.
POINTS = (24, 16, 12, 11, 9, 8, 7, 5, 2)
# Below this many candidates, checking each against a word's text is cheaper
# than collecting every icon the word matches.
FEW_CANDIDATES = 24


class WordMatch:
    """The icons one query word matches, level by level."""

    __slots__ = (
        "_end",
        "_first",
        "_heads",
        "_index",
        "_levels",
        "_meant",
        "_named",
        "_points",
        "_sets",
        "_stemmed",
        "_whole",
        "in_order",
        "word",
    )

    def __init__(self, index: "_index.SearchIndex", word: str, stemmed: "Sequence[int]" = ()) -> None:
        words = index.words
        first = bisect_left(words, word)
        end = bisect_left(words, word + "\x7f", first)
        whole = [first] if first < end and words[first] == word else []
        plural = position(words, word + "s") if len(word) >= 3 else None
        if plural is not None:
            whole.append(plural)
        meant_at = position(index.vocabulary, word)
        self.word = word
        self._index = index
        self._whole, self._first, self._end = whole, first, end
        self._stemmed = list(stemmed)
        self._named = index.vocabulary_icons.of(meant_at) if meant_at is not None else ()
        self._meant = list(index.meanings.of(meant_at)) if meant_at is not None else []
        self._sets: list[set[int]] = []
        self._levels: dict[int, int] | None = None
        self._heads: frozenset[str] | None = None
        self._points: dict[int, int] | None = None
        # The icons it matches at each level exactly, in the order a query of
        # this word alone ranks them; filled in by the search.
        self.in_order: dict[int, list[int]] = {}

    def size(self) -> int:
        """About how many icons the word matches, known without collecting them: its weight is the rarer, the fewer."""
        index, first, end = self._index, self._first, self._end
        return (
            index.slug_word_icons.size(first, end)
            + index.alias_word_icons.size(first, end)
            + index.category_word_icons.size(first, end)
        )

    def weight(self, icons: int) -> int:
        """How much the word counts beside others: the number of bits of the icons there are per icon it matches."""
        return (icons // max(1, self.size())).bit_length()

    def points(self, icons: int) -> dict[int, int]:
        """What the word adds to the score of each icon it matches: its level's points times its weight."""
        if self._points is None:
            weight = self.weight(icons)
            self._points = {rank: POINTS[level] * weight for rank, level in self.levels().items()}
        return self._points

    def upto(self, level: int) -> set[int]:
        """The icons the word matches at `level` or better."""
        sets = self._sets
        if len(sets) <= level:
            # Searches in other threads may share this match: each extends a
            # copy of its sets and puts it in place whole.
            sets = list(sets)
            while len(sets) <= level:
                found = set(sets[-1]) if sets else set()
                found.update(*self.sources(len(sets)))
                sets.append(found)
            self._sets = sets
        return sets[level]

    def levels(self) -> dict[int, int]:
        """Every icon the word matches, with its best level."""
        if self._levels is None:
            found: dict[int, int] = {}
            for level in reversed(LEVELS):
                for source in self.sources(level):
                    found.update(dict.fromkeys(source, level))
            self._levels = found
        return self._levels

    def sources(self, level: int) -> "list[Sequence[int]]":
        """The lists of the icons the word matches at `level` exactly (and maybe better)."""
        index, first, end = self._index, self._first, self._end
        if level == NAMED:
            return [self._named]
        if level == WHOLE_SLUG_WORD:
            return [index.slug_word_icons.of(number) for number in self._whole]
        if level == WHOLE_WORD:
            return [index.alias_word_icons.of(number) for number in self._whole]
        if level == STEM_SLUG_WORD:
            return [index.slug_word_icons.of(number) for number in self._stemmed]
        if level == STEM_WORD:
            return [index.alias_word_icons.of(number) for number in self._stemmed]
        if level == MEANT_WORD:
            return [
                lists.of(number) for number in self._meant for lists in (index.slug_word_icons, index.alias_word_icons)
            ]
        if level == SLUG_WORD_PREFIX:
            return [index.slug_word_icons.spanning(first, end)]
        if level == WORD_PREFIX:
            return [index.alias_word_icons.spanning(first, end)]
        return [index.category_word_icons.spanning(first, end)]

    def covered(self) -> "set[int]":
        """The numbers of the index's words that the word matches, at any level but a category's, and of the
        words of a phrase, which the query has."""
        covered = {*range(self._first, self._end), *self._whole, *self._stemmed, *self._meant}
        if is_phrase(self.word):
            words = self._index.words
            covered.update(at for part in self.word.split("-") if (at := position(words, part)) is not None)
        return covered

    def heads(self) -> frozenset[str]:
        """The words of slugs the word matches whole or by its stem, and the first word of the vocabulary's first
        icon for it: an icon whose slug starts with one is about it."""
        if self._heads is None:
            words = self._index.words
            heads = [words[number] for number in [*self._whole, *self._stemmed]]
            # The vocabulary's first icon for the word is what it names most.
            heads += [self._index.slugs[rank].partition("-")[0] for rank in self._named[:1]]
            self._heads = frozenset(heads)
        return self._heads

    def matches(self, rank: int, level: int, candidates: int) -> bool:
        """Whether the word matches the icon at `level` or better, by its
        words when there are few candidates to check and the sets are not
        collected yet."""
        if self._levels is not None:
            found = self._levels.get(rank)
            return found is not None and found <= level
        if len(self._sets) > level or candidates >= FEW_CANDIDATES:
            return rank in self.upto(level)
        slug_words, alias_words, category_words = self._index.icon_words(rank)
        numbers = slug_words + alias_words
        if rank in self._named:
            return True
        checks = [
            (WHOLE_SLUG_WORD, slug_words, self._whole),
            (WHOLE_WORD, numbers, self._whole),
            (STEM_SLUG_WORD, slug_words, self._stemmed),
            (STEM_WORD, numbers, self._stemmed),
            (MEANT_WORD, numbers, self._meant),
        ]
        for at, own, wanted in checks:
            if at > level:
                return False
            if wanted and any(number in wanted for number in own):
                return True
        if level >= SLUG_WORD_PREFIX and any(
            self._first <= number < self._end for number in (slug_words if level == SLUG_WORD_PREFIX else numbers)
        ):
            return True
        return level >= CATEGORY_WORD and any(self._first <= number < self._end for number in category_words)


def compounds_as_written(index: "_index.SearchIndex", words: list[str], spelling: "Spelling") -> list[str]:
    """The words with compounds written as the index writes them.

    Neighbouring words that are a phrase of the vocabulary, in a query of
    other words too, are one word written with hyphens ("magnifying glass
    with a minus": "magnifying-glass", which means `magnify`), the longest
    phrase first; the query that is the phrase alone is found as a whole.
    Two neighbouring words of letters that are one word of the index are
    joined ("qr code": "qrcode"), unless the two as a phrase name an icon or
    an alias already. A word of letters that starts no word of the index,
    shares no stem with one, is no common English word and no typo of a word
    of the index is split into two whole words of it, where it can be
    ("signin": "sign in").
    """
    found: list[str] = []
    at = 0
    while at < len(words):
        phrase = _phrase_at(index, words, at)
        if phrase:
            found.append(phrase)
            at += phrase.count("-") + 1
            continue
        word = words[at]
        if at + 1 < len(words) and _is_compound(index, word, words[at + 1]):
            found.append(word + words[at + 1])
            at += 2
            continue
        if (
            not starts_a_word(index, word)
            and not spelling.stemmed(word)
            and not spelling.is_real(word)
            and spelling.correction(word) is None
        ):
            found += _halves(index, word)
        else:
            found.append(word)
        at += 1
    return found


def _phrase_at(index: "_index.SearchIndex", words: list[str], at: int) -> str | None:
    """The longest phrase of the vocabulary that the words from `at` on start with, but not all the words."""
    for length in range(min(index.longest_phrase, len(words) - 1, len(words) - at), 1, -1):
        phrase = "-".join(words[at : at + length])
        if position(index.vocabulary, phrase) is not None:
            return phrase
    return None


def is_phrase(word: str) -> bool:
    """Whether a query word is a phrase of the vocabulary that `compounds_as_written` made of several."""
    return "-" in word


def _is_compound(index: "_index.SearchIndex", first: str, second: str) -> bool:
    """Whether the index has the two words, both of letters, as one, and not as a phrase."""
    phrase = f"{first}-{second}"
    return (
        first.isalpha()
        and second.isalpha()
        and position(index.words, first + second) is not None
        and phrase not in index.rank_of
        and position(index.aliases, phrase) is None
        and position(index.vocabulary, phrase) is None
    )


def _halves(index: "_index.SearchIndex", word: str) -> list[str]:
    """The word as two whole words of the index, the first as long as can be, or the word itself."""
    if len(word) > 2 * index.longest_word or not word.isalpha():
        return [word]
    shortest = index.shortest_half
    for cut in range(len(word) - shortest, shortest - 1, -1):
        if position(index.words, word[:cut]) is not None and position(index.words, word[cut:]) is not None:
            return [word[:cut], word[cut:]]
    return [word]


def position(entries: "Sequence[str]", text: str) -> int | None:
    """Where `text` stands in the sorted `entries`, or None."""
    at = bisect_left(entries, text)
    return at if at < len(entries) and entries[at] == text else None


def starts_a_word(index: "_index.SearchIndex", word: str) -> bool:
    at = bisect_left(index.words, word)
    return at < len(index.words) and index.words[at].startswith(word)
