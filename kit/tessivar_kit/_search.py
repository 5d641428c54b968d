"""Finding icons by what they show, and finding your way around the catalogue.

    >>> search("gear")[0]
    < Icon object for slug cog >

Every word of a query must match, by prefix, a word of the icon's slug, of
one of its aliases ("person" and "user" for `account`), of the project's
vocabulary for it ("kebab" for `dots-vertical`) or of one of its categories
("Weather"), or be a word the vocabulary says stands for a whole word of
its slug or aliases ("delete" for "remove"). A word that starts no word of
the index is corrected first: to the closest word within one typo from four
letters on, or two from eight letters on, the commoner word on a tie.
Compounds are written as the index writes them: "qr code" is searched for
as "qrcode", and "signin", which matches nothing, as "sign in".

Results come best first: the icons the vocabulary gives for the whole query,
then the icon whose slug is the query, then (when no slug is the query)
those that have it as an alias, each followed by its style twins
(`heart-outline` after `heart`). Then icons by how their weakest word
matches: a whole slug word, a whole word of an alias or of the vocabulary,
the start of a slug word, the start of a word of an alias or of the
vocabulary, a word it stands for, the start of a category word. On equal
terms, icons whose words match better altogether come first, then rank
order: an icon's style twins right after it, icons that are nobody's
variant before variants, shorter slugs first. Authors match only through
`author:NAME` words.
"""

from bisect import bisect_left, insort

import tessivar
from tessivar_kit import _index
from tessivar_kit._index import words_of
from tessivar_kit._render import render

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Callable, Iterable, Sequence

__all__ = [
    "SearchResult",
    "aliases_of",
    "base_of",
    "categories",
    "categories_of",
    "search",
    "suggest",
    "variants_of",
]

# How a query word can match an icon, best first; an icon matches the query
# at the worst level of its words' best matches.
WHOLE_SLUG_WORD, WHOLE_WORD, SLUG_WORD_PREFIX, WORD_PREFIX, MEANT_WORD, CATEGORY_WORD = LEVELS = range(6)
WIDEST = CATEGORY_WORD

AUTHOR_PREFIX = "author:"
# A query is text typed into a search box; a longer one is refused rather
# than searched word by word.
LONGEST_QUERY = 1000
# Corrections cost far more than exact words, so a query gets only this many.
MOST_CORRECTIONS = 4
# "did you mean" offers no slug further than this from the text, counted in
# edits per letter.
SUGGESTION_EDITS_PER_LETTER = 1 / 2
SUGGESTION_CANDIDATES = 40
# How many close slugs an unknown icon's message offers.
SUGGESTIONS_SHOWN = 3
# A word is split in two only where neither half is a lone letter.
SHORTEST_HALF = 2
# What `suggest` drops from a pasted file name.
FILE_EXTENSIONS = frozenset(["svg", "png", "jpg", "jpeg", "gif", "webp", "ico", "pdf"])
# Below this many candidates, checking each against a word's text is cheaper
# than collecting every icon the word matches.
FEW_CANDIDATES = 24


class SearchResult(list[tessivar.Icon]):
    """The icons `search` found, best first; a notebook shows them as a grid.

    Besides the icons it says how the query was understood:
    `corrected` is the query's words as searched for when a typo was
    corrected or a compound joined or split (else None), `left_out` the word left out when no icon matched
    every word (else None), and `hidden_deprecated` how many deprecated
    icons match the query but were left out because `deprecated` was false.
    """

    __slots__ = ("_hidden_deprecated", "corrected", "left_out", "query")

    def __init__(self, icons: "Iterable[tessivar.Icon]" = (), query: str = "") -> None:
        super().__init__(icons)
        self.query = query
        self.corrected: str | None = None
        self.left_out: str | None = None
        self._hidden_deprecated: int | Callable[[], int] = 0

    @property
    def hidden_deprecated(self) -> int:
        """How many deprecated icons match the query but are not in the result."""
        # Counted when first asked for: it needs every match of every word,
        # which the search itself mostly does without.
        if not isinstance(self._hidden_deprecated, int):
            self._hidden_deprecated = self._hidden_deprecated()
        return self._hidden_deprecated

    def notes(self) -> list[str]:
        """One line for each thing the result should tell its reader, as the command and the gallery say them."""
        notes = []
        if self.corrected is not None:
            notes.append(f"showing results for {self.corrected!r}")
        if self.left_out is not None:
            notes.append(f"no icon matches every word; showing icons that match all but {self.left_out!r}")
        hidden = self.hidden_deprecated
        if hidden:
            notes.append(
                f"{hidden} deprecated icon{'' if hidden == 1 else 's'} match{'es' if hidden == 1 else ''}: "
                "add --deprecated"
            )
        return notes

    def _repr_html_(self) -> str:
        from html import escape

        cells = [
            '<figure style="margin:0;padding:8px;text-align:center;min-width:0">'
            f"{render(icon, size=36)}"
            '<figcaption style="font:12px monospace;overflow-wrap:anywhere">'
            f"{escape(icon.slug)}{' (deprecated)' if icon.deprecated else ''}</figcaption></figure>"
            for icon in self
        ]
        found = f"{len(self)} icon{'' if len(self) == 1 else 's'} for {self.query!r}"
        notes = [note.replace("add --deprecated", "pass deprecated=True") for note in self.notes()]
        return (
            f'<div><p style="margin:0 0 4px">{escape("; ".join([found, *notes]))}</p>'
            '<div style="display:grid;grid-template-columns:repeat(auto-fill,minmax(110px,1fr));gap:4px">'
            + "".join(cells)
            + "</div></div>"
        )


def search(query: str, *, limit: int = 20, deprecated: bool = False, category: str | None = None) -> SearchResult:
    """The icons that match every word of `query`, best first, at most `limit` of them.

    Deprecated icons are left out unless `deprecated` is true; `category`
    keeps only the icons of that category (see `categories()`, any case).
    When no icon matches every word, the result holds the best matches of
    all words but one, and says which it left out. A query without a word of
    letters or digits or longer than 1000 characters, an unknown category
    and a `limit` below 1 are a `ValueError`.
    """
    if type(limit) is not int:
        raise TypeError(f"limit must be an int, not {type(limit).__name__}")
    if limit < 1:
        raise ValueError(f"limit must be at least 1, not {limit}")
    words, author_words = _parse(query)
    index = _index.load()
    allowed = _Allowed(index, deprecated, category, author_words)
    understood = _Query(index, words, allowed)
    found = SearchResult((index.icon(rank) for rank in understood.ranked(limit)), query)
    found.corrected = understood.corrected()
    found.left_out = understood.left_out
    if not deprecated:
        found._hidden_deprecated = understood.count_hidden_deprecated
    return found


def suggest(text: str, n: int = 5) -> list[str]:
    """Up to `n` slugs closest to `text`, closest first, for "did you mean".

    Any text is taken, in any case and with `_` for `-`, and as it is pasted:
    a path or file name (`icons/cog.svg`) or a constant with its module
    (`tessivar.COG`). A text nothing comes close to gives an empty list.
    """
    if not isinstance(text, str):
        raise TypeError(f"text must be a str, not {type(text).__name__}")
    text = str.__str__(text)
    if type(n) is not int:
        raise TypeError(f"n must be an int, not {type(n).__name__}")
    if n < 1:
        raise ValueError(f"n must be at least 1, not {n}")
    name = _pasted_name(text)
    if len(name) > LONGEST_QUERY:
        return []
    words = words_of(name)
    if not words:
        return []
    index = _index.load()
    target = "-".join(words)
    widest = max(2, int(len(target) * SUGGESTION_EDITS_PER_LETTER))
    if len(target) - index.longest_name() > widest:
        return []
    # Candidates: the icons with every word in their slug or aliases, then
    # those with all words but one, then those with any, each group best
    # ranked first.
    distinct = list(dict.fromkeys(words))
    corrections = _Corrections(index)
    matched = []
    for word in distinct:
        used = word if _starts_a_word(index, word) else corrections.of(word)
        if used is not None:
            # A word of one or two letters starts too many words to narrow
            # anything down; as a whole word it still counts.
            matched.append(_WordMatch(index, used).upto(WHOLE_WORD if len(used) < 3 else WORD_PREFIX))
    from collections import Counter
    from itertools import chain

    counts = Counter(chain.from_iterable(matched))
    groups: list[list[int]] = [[], [], []]
    for rank, count in counts.items():
        groups[0 if count == len(distinct) else 1 if count == len(distinct) - 1 else 2].append(rank)
    candidates: list[int] = []
    for group in groups:
        candidates += sorted(group)[: SUGGESTION_CANDIDATES - len(candidates)]
    exact = index.rank_of.get(target)
    if exact is not None:
        candidates.insert(0, exact)
    # The n closest so far, as (distance, place among the candidates); once
    # there are n, a candidate must come closer than the last to count, so
    # the distances of most candidates stop early.
    ordered = list(dict.fromkeys(candidates))
    closest: list[tuple[int, int]] = []
    for place, rank in enumerate(ordered):
        bound = widest if len(closest) < n else closest[-1][0] - 1
        if bound < 0:
            break
        distance = bound + 1
        for name in [index.slugs[rank], *(index.aliases[alias] for alias in index.icon_aliases.of(rank))]:
            distance = min(distance, _distance(target, name, distance - 1))
        if distance <= bound:
            insort(closest, (distance, place))
            del closest[n:]
    return [index.slugs[ordered[place]] for _, place in closest]


def did_you_mean(text: str) -> str:
    """ "; did you mean 'a', 'b' or 'c'?" with the slugs closest to `text`, or "" if none is close.

    It never fails, since it makes the message of another error: without an
    index, or for what is no text, it offers nothing.
    """
    try:
        close = [repr(slug) for slug in suggest(text, SUGGESTIONS_SHOWN)]
    except (_index.IndexUnavailable, TypeError):
        return ""
    if not close:
        return ""
    listed = close[0] if len(close) == 1 else ", ".join(close[:-1]) + " or " + close[-1]
    return f"; did you mean {listed}?"


def categories() -> list[str]:
    """Every category, in alphabetical order."""
    return list(_index.load().categories)


def aliases_of(icon: tessivar.Icon | str) -> list[str]:
    """The icon's other names, such as ["person", "user"] for `account`."""
    index, rank = _find(icon)
    return [index.aliases[alias] for alias in index.icon_aliases.of(rank)]


def categories_of(icon: tessivar.Icon | str) -> list[str]:
    """The categories the icon belongs to, such as ["Account / User", "Home Automation"]."""
    index, rank = _find(icon)
    return [index.categories[number] for number in index.icon_categories.of(rank)]


def base_of(icon: tessivar.Icon | str) -> tessivar.Icon:
    """The icon this one is a variant of (`account` for `account-outline`), or the icon itself."""
    index, rank = _find(icon)
    return index.icon(index.base_of[rank])


def variants_of(icon: tessivar.Icon | str) -> list[tessivar.Icon]:
    """The icons that are variants of this one, directly or through another variant.

    They come in natural order: each variant followed by its own variants,
    by slug.
    """
    index, rank = _find(icon)
    first = index.natural_position(rank) + 1
    return [index.icon(ranked) for ranked in index.natural_order[first : first + index.variant_count[rank]]]


def _find(icon: object) -> "tuple[_index.SearchIndex, int]":
    if type(icon) is tessivar.Icon:
        slug = icon.slug
    elif isinstance(icon, str):
        slug = icon
    else:
        raise TypeError(f"icon must be a tessivar.Icon or a slug (str), not {type(icon).__name__}")
    index = _index.load()
    rank = index.rank_of.get(slug)
    if rank is None:
        from tessivar_kit._icons import UnknownIcon

        raise UnknownIcon(slug)
    return index, rank


def _parse(query: object) -> tuple[list[str], list[str]]:
    """The query's words, and the words of its `author:` words."""
    if not isinstance(query, str):
        raise TypeError(f"query must be a str, not {type(query).__name__}")
    # A str subclass's own methods have no say in how the query is read.
    query = str.__str__(query)
    if len(query) > LONGEST_QUERY:
        raise ValueError(f"the query is {len(query)} characters long; a query has at most {LONGEST_QUERY}")
    words: list[str] = []
    author_words: list[str] = []
    for token in query.split():
        if token[: len(AUTHOR_PREFIX)].lower() == AUTHOR_PREFIX:
            author_words += words_of(token[len(AUTHOR_PREFIX) :])
        else:
            words += words_of(token)
    if not words and not author_words:
        if not query.strip():
            raise ValueError("the query is empty")
        raise ValueError(f"the query {query!r} has no word of letters or digits to search for")
    return words, author_words


def _pasted_name(text: str) -> str:
    """What names the icon in a pasted text: the last part of a path or of
    a dotted name, without a file extension ("cog" for "icons/cog.svg",
    "COG" for "tessivar.COG")."""
    name = text[max(text.rfind("/"), text.rfind("\\")) + 1 :].strip()
    stem, _, extension = name.rpartition(".")
    if stem.strip() and extension.strip().lower() in FILE_EXTENSIONS:
        name = stem
    last = name.rpartition(".")[2]
    return last if last.strip() else name


class _Allowed:
    """Which icons the options and the `author:` words let through."""

    __slots__ = ("excluded", "required")

    def __init__(
        self, index: "_index.SearchIndex", deprecated: bool, category: object, author_words: list[str]
    ) -> None:
        self.excluded: frozenset[int] = frozenset() if deprecated else index.deprecated
        self.required: set[int] | None = None
        if category is not None:
            self.required = set(index.category_icons.of(_category_number(index, category)))
        if author_words:
            by_author = _icons_by(index, author_words)
            self.required = by_author if self.required is None else self.required & by_author

    def keep(self, ranks: set[int]) -> set[int]:
        ranks -= self.excluded
        if self.required is not None:
            ranks &= self.required
        return ranks

    def allows(self, rank: int) -> bool:
        return rank not in self.excluded and (self.required is None or rank in self.required)


class _Query:
    """A query's words as understood against the index: corrected where they
    match nothing, and matched against the icons."""

    def __init__(self, index: "_index.SearchIndex", words: list[str], allowed: _Allowed) -> None:
        self.index = index
        self.allowed = allowed
        self.written = words
        corrections = _Corrections(index)
        self.typed = words = _compounds_as_written(index, words, corrections)
        # Each distinct typed word, and the word searched for in its place:
        # itself, a correction, or None if nothing can match it.
        self.used: dict[str, str | None] = {}
        unmatched = 0
        for word in dict.fromkeys(words):
            used = word if _starts_a_word(index, word) else corrections.of(word)
            self.used[word] = used
            if used is None:
                unmatched += 1
                if unmatched > 1:
                    # No icon can match all words but one, whatever the rest.
                    break
        self.unmatched = unmatched
        self.matches: dict[str, _WordMatch] = {}
        self.left_out: str | None = None

    def corrected(self) -> str | None:
        """The query's words as searched for, if any was corrected, joined or split."""
        searched = [self.used.get(word) or word for word in self.typed]
        return None if searched == self.written else " ".join(searched)

    def match(self, word: str) -> "_WordMatch":
        found = self.matches.get(word)
        if found is None:
            found = self.matches[word] = _WordMatch(self.index, word)
        return found

    def ranked(self, limit: int) -> list[int]:
        """The ranks of the best `limit` icons, best first; of all words but one if none matches them all."""
        if self.unmatched > 1:
            return []
        if not self.typed:
            return sorted(self.allowed.keep(set(range(len(self.index.slugs)))))[:limit]
        words = [self.used[word] for word in self.typed]
        left_out: str | None = None
        if self.unmatched == 0:
            found = self._ranked([word for word in words if word is not None], limit)
            if found or len(set(words)) < 2:
                return found
            left_out = self._word_to_leave_out()
            if left_out is None:
                return []
        rest = [word for word in words if word is not None and word != left_out]
        found = self._ranked(rest, limit) if rest else []
        if found:
            self.left_out = next(typed for typed, used in self.used.items() if used == left_out)
        return found

    def _ranked(self, words: list[str], limit: int) -> list[int]:
        index, allowed = self.index, self.allowed
        found: list[int] = []
        seen: set[int] = set()

        # A query that names a style asks for icons in that style, so each
        # stands on its own rather than behind its plain icon.
        own_order = _own_order(index) if index.style_words.intersection(words) else None
        matches = sorted((self.match(word) for word in dict.fromkeys(words)), key=_WordMatch.size)

        def take(ranks: "Iterable[int]", level: int) -> bool:
            """Adds the icons not yet found, those whose words match better
            in all first, then in order; whether there are enough now."""
            new = allowed.keep(set(ranks) - seen)
            ordered = sorted(new, key=own_order)
            if len(matches) > 1:
                ordered.sort(key=lambda rank: sum(match.level_of(rank, level) for match in matches))
            found.extend(ordered)
            seen.update(new)
            return len(found) >= limit

        def take_in_order(ranks: "Iterable[int]") -> bool:
            """Adds each icon not yet found, followed by its style twins; whether there are enough now."""
            for rank in ranks:
                for twin in range(rank, min(rank + 1 + index.twin_count[rank], len(index.slugs))):
                    if twin not in seen and allowed.allows(twin):
                        seen.add(twin)
                        found.append(twin)
            return len(found) >= limit

        joined = "-".join(words)
        for phrase in (joined, joined + "s"):
            meant = _position(index.vocabulary, phrase)
            exact = index.rank_of.get(phrase)
            alias = _position(index.aliases, phrase) if exact is None else None
            if meant is None and exact is None and alias is None:
                continue
            if meant is not None and take_in_order(index.vocabulary_icons.of(meant)):
                return found[:limit]
            if exact is not None and take_in_order((exact,)):
                return found[:limit]
            if alias is not None and take_in_order(index.alias_icons.of(alias)):
                return found[:limit]
            break
        for level in LEVELS:
            if take(_all_of(matches, level), level):
                break
        return found[:limit]

    def _word_to_leave_out(self) -> str | None:
        """The word (as searched for) that the best icon matching all words but one does not match, or None."""
        words = list(dict.fromkeys(word for word in self.used.values() if word is not None))
        matches = sorted((self.match(word) for word in words), key=_WordMatch.size)
        # An icon that misses at most one word matches one of the two
        # smallest sets; each icon maps to the word it misses (None: none yet).
        first, second = (self.allowed.keep(set(match.upto(WIDEST))) for match in matches[:2])
        missing: dict[int, _WordMatch | None] = dict.fromkeys(first - second, matches[1])
        missing.update((rank, matches[0]) for rank in second - first)
        missing.update((rank, None) for rank in first & second)
        for match in matches[2:]:
            if not missing:
                return None
            for rank in list(missing):
                if not match.matches(rank, WIDEST, len(missing)):
                    if missing[rank] is None:
                        missing[rank] = match
                    else:
                        del missing[rank]
        for level in LEVELS:
            best: tuple[int, _WordMatch] | None = None
            for rank, missed in missing.items():
                if (
                    missed is not None
                    and (best is None or rank < best[0])
                    and all(match.matches(rank, level, len(missing)) for match in matches if match is not missed)
                ):
                    best = rank, missed
            if best is not None:
                return best[1].word
        return None

    def count_hidden_deprecated(self) -> int:
        """How many deprecated icons that the options let through match every word."""
        if self.unmatched:
            return 0
        candidates = set(self.allowed.excluded)
        if self.allowed.required is not None:
            candidates &= self.allowed.required
        for word in dict.fromkeys(word for word in self.used.values() if word is not None):
            match = self.match(word)
            candidates = {rank for rank in candidates if match.matches(rank, WIDEST, len(candidates))}
        return len(candidates)


def _own_order(index: "_index.SearchIndex") -> "Callable[[int], tuple[bool, int, str]]":
    """The order of icons without their style twins beside them: icons that
    are nobody's variant first, then shorter slugs, then by slug."""
    base_of, slugs = index.base_of, index.slugs
    return lambda rank: (base_of[rank] != rank, len(slugs[rank]), slugs[rank])


def _all_of(matches: "list[_WordMatch]", level: int) -> set[int]:
    """The icons every word matches at `level` or better, smallest sets first."""
    found = set(matches[0].upto(level))
    for match in matches[1:]:
        if not found:
            break
        if len(found) < FEW_CANDIDATES:
            found = {rank for rank in found if match.matches(rank, level, len(found))}
        else:
            found &= match.upto(level)
    return found


class _WordMatch:
    """The icons one query word matches, level by level, each set holding those of the levels before."""

    __slots__ = ("_end", "_first", "_index", "_meant", "_sets", "_whole", "word")

    def __init__(self, index: "_index.SearchIndex", word: str) -> None:
        words = index.words
        first = bisect_left(words, word)
        end = bisect_left(words, word + "\x7f", first)
        whole = [first] if first < end and words[first] == word else []
        plural = _position(words, word + "s") if len(word) >= 3 else None
        if plural is not None:
            whole.append(plural)
        meant_at = _position(index.vocabulary, word)
        self.word = word
        self._index = index
        self._whole, self._first, self._end = whole, first, end
        self._meant = list(index.meanings.of(meant_at)) if meant_at is not None else []
        self._sets: list[set[int]] = []

    def size(self) -> int:
        """About how many icons the word matches, known without collecting them."""
        index, first, end = self._index, self._first, self._end
        return (
            index.slug_word_icons.size(first, end)
            + index.alias_word_icons.size(first, end)
            + index.category_word_icons.size(first, end)
        )

    def upto(self, level: int) -> set[int]:
        while len(self._sets) <= level:
            found = set(self._sets[-1]) if self._sets else set()
            found.update(*self._sources(len(self._sets)))
            self._sets.append(found)
        return self._sets[level]

    def _sources(self, level: int) -> "list[Sequence[int]]":
        """The lists of the icons the word matches at `level` exactly."""
        index, first, end = self._index, self._first, self._end
        if level == WHOLE_SLUG_WORD:
            return [index.slug_word_icons.of(number) for number in self._whole]
        if level == WHOLE_WORD:
            return [index.alias_word_icons.of(number) for number in self._whole]
        if level == SLUG_WORD_PREFIX:
            return [index.slug_word_icons.spanning(first, end)]
        if level == WORD_PREFIX:
            return [index.alias_word_icons.spanning(first, end)]
        if level == MEANT_WORD:
            return [
                lists.of(number) for number in self._meant for lists in (index.slug_word_icons, index.alias_word_icons)
            ]
        return [index.category_word_icons.spanning(first, end)]

    def level_of(self, rank: int, most: int) -> int:
        """The best level, `most` or better, at which the word matches an icon it matches at `most`."""
        return next((level for level in range(most) if self.matches(rank, level, 0)), most)

    def matches(self, rank: int, level: int, candidates: int) -> bool:
        """Whether the word matches the icon at `level` or better, by its
        words when there are few candidates to check and the sets are not
        collected yet."""
        if len(self._sets) > level or candidates >= FEW_CANDIDATES:
            return rank in self.upto(level)
        slug_words, alias_words, category_words = self._index.icon_words(rank)
        numbers = slug_words + alias_words
        if any(number in self._whole for number in (slug_words if level == WHOLE_SLUG_WORD else numbers)):
            return True
        if level >= SLUG_WORD_PREFIX and any(
            self._first <= number < self._end for number in (slug_words if level == SLUG_WORD_PREFIX else numbers)
        ):
            return True
        if level >= MEANT_WORD and any(number in self._meant for number in numbers):
            return True
        return level >= CATEGORY_WORD and any(self._first <= number < self._end for number in category_words)


def _compounds_as_written(index: "_index.SearchIndex", words: list[str], corrections: "_Corrections") -> list[str]:
    """The words with compounds written as the index writes them.

    Two neighbouring words of letters that are one word of the index are
    joined ("qr code": "qrcode"), unless the two as a phrase name an icon or
    an alias already. A word of letters that starts no word of the index and
    is no typo of one is split into two whole words of it, where it can be
    ("signin": "sign in").
    """
    found: list[str] = []
    at = 0
    while at < len(words):
        word = words[at]
        if at + 1 < len(words) and _is_compound(index, word, words[at + 1]):
            found.append(word + words[at + 1])
            at += 2
            continue
        if not _starts_a_word(index, word) and corrections.of(word) is None:
            found += _halves(index, word)
        else:
            found.append(word)
        at += 1
    return found


def _is_compound(index: "_index.SearchIndex", first: str, second: str) -> bool:
    """Whether the index has the two words, both of letters, as one, and not as a phrase."""
    phrase = f"{first}-{second}"
    return (
        first.isalpha()
        and second.isalpha()
        and _position(index.words, first + second) is not None
        and phrase not in index.rank_of
        and _position(index.aliases, phrase) is None
        and _position(index.vocabulary, phrase) is None
    )


def _halves(index: "_index.SearchIndex", word: str) -> list[str]:
    """The word as two whole words of the index, the first as long as can be, or the word itself."""
    if len(word) > 2 * index.longest_word or not word.isalpha():
        return [word]
    for cut in range(len(word) - SHORTEST_HALF, SHORTEST_HALF - 1, -1):
        if _position(index.words, word[:cut]) is not None and _position(index.words, word[cut:]) is not None:
            return [word[:cut], word[cut:]]
    return [word]


def _position(entries: list[str], text: str) -> int | None:
    """Where `text` stands in the sorted `entries`, or None."""

    at = bisect_left(entries, text)
    return at if at < len(entries) and entries[at] == text else None


def _starts_a_word(index: "_index.SearchIndex", word: str) -> bool:

    at = bisect_left(index.words, word)
    return at < len(index.words) and index.words[at].startswith(word)


class _Corrections:
    """The corrections of one query's words, as many as a query may have."""

    __slots__ = ("_found", "_index", "_left")

    def __init__(self, index: "_index.SearchIndex") -> None:
        self._index = index
        self._left = MOST_CORRECTIONS
        self._found: dict[str, str | None] = {}

    def of(self, word: str) -> str | None:
        """The word of the index closest to `word` within its allowed typos, or None."""
        if word not in self._found:
            self._found[word] = self._closest(word)
        return self._found[word]

    def _closest(self, word: str) -> str | None:
        index = self._index
        if len(word) < index.shortest_typo_word or not self._left:
            return None
        typos = 1 if len(word) < index.two_typos_from else 2
        # A word longer than any word of the index by more than its typos can
        # come close to none, however it is spelt.
        if len(word) - typos > index.longest_word:
            return None
        self._left -= 1
        best: tuple[int, int, int] | None = None
        for deletions in range(1, typos + 1):
            for number in _typo_candidates(index, word, deletions):
                distance = _distance(word, index.words[number], typos)
                if distance > typos:
                    continue
                # Closer first, then the word more icons have, then alphabetical.
                key = (distance, -_frequency(index, number), number)
                if best is None or key < best:
                    best = key
            if best is not None and best[0] <= deletions:
                break
        return None if best is None else index.words[best[2]]


def _frequency(index: "_index.SearchIndex", number: int) -> int:
    """How many icons have the word in their slug, aliases or vocabulary words, counted per field."""
    return index.slug_word_icons.size(number, number + 1) + index.alias_word_icons.size(number, number + 1)


def _typo_candidates(index: "_index.SearchIndex", word: str, deletions: int) -> set[int]:
    """The numbers of the index's words keyed by a deletion variant of `word`."""
    from binascii import crc32

    keys, numbers = index.typo_tables()
    candidates = set()
    for variant in _deletion_variants(word, deletions):
        key = crc32(variant.encode())
        at = bisect_left(keys, key)
        while at < len(keys) and keys[at] == key:
            candidates.add(numbers[at])
            at += 1
    return candidates


def _deletion_variants(word: str, deletions: int) -> set[str]:
    """Everything left of `word` after deleting up to `deletions` of its letters, the word included."""
    variants = frontier = {word}
    for _ in range(deletions):
        frontier = {variant[:at] + variant[at + 1 :] for variant in frontier for at in range(len(variant))}
        variants = variants | frontier
    return variants


def _distance(first: str, second: str, limit: int) -> int:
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


def _category_number(index: "_index.SearchIndex", category: object) -> int:
    if not isinstance(category, str):
        raise TypeError(f"category must be a str or None, not {type(category).__name__}")
    wanted = category.casefold()
    for number, name in enumerate(index.categories):
        if name.casefold() == wanted:
            return number
    raise ValueError(f"unknown category {category!r}; the categories are: {', '.join(index.categories)}")


def _icons_by(index: "_index.SearchIndex", words: list[str]) -> set[int]:
    """The ranks of the icons by authors with a name word starting with each of `words`."""
    prefixes = index.author_prefixes()
    authors: set[int] | None = None
    for word in dict.fromkeys(words):
        named = prefixes.get(word, set())
        authors = named if authors is None else authors & named
        if not authors:
            return set()
    by_author = index.icons_by_author()
    return {rank for author in authors or () for rank in by_author[author]}
