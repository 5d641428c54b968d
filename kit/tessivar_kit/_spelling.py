"""What a query word that is no word of the index stands for: the index's
words it shares a stem with ("recycling" for "recycle"), or the word it is a
typo of ("acount" for "account").

Stems are Snowball's English stems: the generator writes those of the
index's words into the index, and query words are stemmed here with the
snowballstemmer package, as the gallery page's search.js stems them. A word
of the index's list of common English words is never taken for a typo of
another: "crack" is not "track" misspelt.
"""

from bisect import bisect_left

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Sequence

    from tessivar_kit import _index

__all__ = ["STEMMER", "Spelling", "distance", "stem"]

# Named for the gallery page, which must stem the same way.
STEMMER = "snowball english"
# Corrections and stems cost far more than exact words, so a query gets only
# this many of each.
MOST_CORRECTIONS = 4
MOST_STEMMED = 8
# Shorter words are matched as they are written: their stems say little.
SHORTEST_STEMMED = 4

_stems: dict[str, str] = {}


def stem(word: str) -> str:
    """The word's Snowball English stem ("recycl" for "recycling")."""
    found = _stems.get(word)
    if found is None:
        from snowballstemmer.english_stemmer import EnglishStemmer  # type: ignore[import-untyped]

        found = _stems[word] = EnglishStemmer().stemWord(word)
    return found


class Spelling:
    """The stems and corrections of one query's words, as many as a query may have."""

    __slots__ = ("_corrected", "_corrections_left", "_index", "_stemmed", "_stems_left")

    def __init__(self, index: "_index.SearchIndex") -> None:
        self._index = index
        self._corrections_left = MOST_CORRECTIONS
        self._stems_left = MOST_STEMMED
        self._corrected: dict[str, str | None] = {}
        self._stemmed: dict[str, list[int]] = {}

    def is_real(self, word: str) -> bool:
        """Whether the word is a common English word that the index might otherwise take for a typo, or for two of
        its words run together."""
        return _position(self._index.real_words, word) is not None

    def stemmed(self, word: str) -> list[int]:
        """The numbers of the index's words that share the word's stem, if the word is none of them."""
        found = self._stemmed.get(word)
        if found is None:
            found = self._stemmed[word] = self._same_stem(word)
        return found

    def _same_stem(self, word: str) -> list[int]:
        index = self._index
        if len(word) < SHORTEST_STEMMED or not word.isalpha() or not self._stems_left:
            return []
        if _position(index.words, word) is not None or _position(index.words, word + "s") is not None:
            return []
        self._stems_left -= 1
        # The index holds its words' stems, made by the generator's own
        # stemmer, which the tests hold to this one.
        stemmed = stem(word)
        stems, order = index.stems, index.stem_order
        at = bisect_left(order, stemmed, key=stems.__getitem__)
        found = []
        while at < len(order) and stems[order[at]] == stemmed:
            found.append(order[at])
            at += 1
        return found

    def correction(self, word: str) -> str | None:
        """The word of the index closest to `word` within its allowed typos, or None."""
        if word not in self._corrected:
            self._corrected[word] = self._closest(word)
        return self._corrected[word]

    def _closest(self, word: str) -> str | None:
        index = self._index
        if len(word) < index.shortest_typo_word or not self._corrections_left or self.is_real(word):
            return None
        typos = 1 if len(word) < index.two_typos_from else 2
        # A word longer than any word of the index by more than its typos can
        # come close to none, however it is spelt.
        if len(word) - typos > index.longest_word:
            return None
        self._corrections_left -= 1
        best: tuple[int, int, int] | None = None
        for deletions in range(1, typos + 1):
            for number in _typo_candidates(index, word, deletions):
                found = distance(word, index.words[number], typos)
                if found > typos:
                    continue
                # Closer first, then the word more icons have, then alphabetical.
                key = (found, -_frequency(index, number), number)
                if best is None or key < best:
                    best = key
            if best is not None and best[0] <= deletions:
                break
        return None if best is None else index.words[best[2]]


def _position(entries: "Sequence[str]", text: str) -> int | None:
    at = bisect_left(entries, text)
    return at if at < len(entries) and entries[at] == text else None


def _frequency(index: "_index.SearchIndex", number: int) -> int:
    """How many icons have the word in their slug, aliases or vocabulary words, counted per field."""
    return index.slug_word_icons.size(number, number + 1) + index.alias_word_icons.size(number, number + 1)


def _typo_candidates(index: "_index.SearchIndex", word: str, deletions: int) -> set[int]:
    """The numbers of the index's words keyed by a deletion variant of `word`."""
    from binascii import crc32

    keys, numbers = index.typo_tables()
    candidates = set()
    for variant in deletion_variants(word, deletions):
        key = crc32(variant.encode())
        at = bisect_left(keys, key)
        while at < len(keys) and keys[at] == key:
            candidates.add(numbers[at])
            at += 1
    return candidates


def deletion_variants(word: str, deletions: int) -> set[str]:
    """Everything left of `word` after deleting up to `deletions` of its letters, the word included."""
    variants = frontier = {word}
    for _ in range(deletions):
        frontier = {variant[:at] + variant[at + 1 :] for variant in frontier for at in range(len(variant))}
        variants = variants | frontier
    return variants


def distance(first: str, second: str, limit: int) -> int:
    """The optimal string alignment distance (edits, with a swap of neighbours
    as one), or limit + 1 if it is more than `limit`."""
    # Equal letters at either end are matched by some closest alignment, so
    # only what lies between them needs comparing.
    start, first_end, second_end = 0, len(first), len(second)
    while start < first_end and start < second_end and first[start] == second[start]:
        start += 1
    while first_end > start and second_end > start and first[first_end - 1] == second[second_end - 1]:
        first_end -= 1
        second_end -= 1
    first, second = first[start:first_end], second[start:second_end]
    if abs(len(first) - len(second)) > limit:
        return limit + 1
    if not first or not second:
        return len(first) + len(second)
    # Cells further than `limit` from the diagonal cost more than `limit`
    # already, so each row computes only the band around it.
    beyond = limit + 1
    length = len(second)
    before: list[int] = []
    previous = [j if j <= limit else beyond for j in range(length + 1)]
    for i, letter in enumerate(first, 1):
        current = [beyond] * (length + 1)
        current[0] = lowest = i if i <= limit else beyond
        for j in range(max(1, i - limit), min(length, i + limit) + 1):
            other = second[j - 1]
            value = min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (letter != other))
            if i > 1 and j > 1 and letter == second[j - 2] and first[i - 2] == other and letter != other:
                value = min(value, before[j - 2] + 1)
            current[j] = value
            lowest = min(lowest, value)
        if lowest > limit:
            return beyond
        before, previous = previous, current
    return min(previous[-1], beyond)
