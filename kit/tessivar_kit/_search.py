"""Finding icons by what they show, and finding your way around the catalogue.

    >>> search("gear")[0]
    < Icon object for slug cog >

Every word of a query must match a word of the icon's slug, one of its
aliases ("person" and "user" for `account`) or one of its categories
("Weather"), by prefix. A word of four letters or more that matches
nothing may match with one typo, or two from eight letters on. Results come
best first: the icon whose slug is the query, then those with the query as
an alias, then by how each word matches: a whole slug word, a slug-word
prefix, a whole alias word, an alias-word prefix, a category word. On equal
terms an icon that is nobody's variant comes before variants, and shorter
slugs come first. Authors match only through `author:NAME` words.
"""

import tessivar
from tessivar_kit import _index
from tessivar_kit._render import render

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Iterable, Sequence

__all__ = [
    "SearchResult", "aliases_of", "base_of", "categories", "categories_of", "search", "suggest", "variants_of",
]

# How a query word can match an icon, best first; an icon matches the query
# at the worst level of its words' best matches.
(
    WHOLE_SLUG_WORD, SLUG_WORD_PREFIX, WHOLE_ALIAS_WORD, ALIAS_WORD_PREFIX, CATEGORY_WORD,
) = LEVELS = range(5)

AUTHOR_PREFIX = "author:"
SHORTEST_TYPO_WORD = 4
TWO_TYPOS_FROM = 8
# "did you mean" offers no slug further than this from the text, counted in
# edits per letter.
SUGGESTION_EDITS_PER_LETTER = 1 / 2
SUGGESTION_CANDIDATES = 40
# How many close slugs an unknown icon's message offers.
SUGGESTIONS_SHOWN = 3

# Every ASCII character other than a letter or digit separates words.
_SEPARATORS = {code: " " for code in range(128) if not chr(code).isalnum()}


class SearchResult(list[tessivar.Icon]):
    """The icons `search` found, best first; a notebook shows them as a grid."""

    __slots__ = ("query",)

    def __init__(self, icons: "Iterable[tessivar.Icon]" = (), query: str = "") -> None:
        super().__init__(icons)
        self.query = query

    def _repr_html_(self) -> str:
        from html import escape

        cells = []
        for icon in self:
            cells.append(
                '<figure style="margin:0;padding:8px;text-align:center;min-width:0">'
                f"{render(icon, size=36)}"
                '<figcaption style="font:12px monospace;overflow-wrap:anywhere">'
                f"{escape(icon.slug)}{' (deprecated)' if icon.deprecated else ''}</figcaption></figure>"
            )
        found = f"{len(self)} icon{'' if len(self) == 1 else 's'} for {self.query!r}"
        return (
            f'<div><p style="margin:0 0 4px">{escape(found)}</p>'
            '<div style="display:grid;grid-template-columns:repeat(auto-fill,minmax(110px,1fr));gap:4px">'
            + "".join(cells) + "</div></div>"
        )


def search(
    query: str, *, limit: int = 20, deprecated: bool = False, category: str | None = None
) -> SearchResult:
    """The icons that match every word of `query`, best first, at most `limit` of them.

    Deprecated icons are left out unless `deprecated` is true; `category`
    keeps only the icons of that category (see `categories()`, any case).
    A query without a word of letters or digits, an unknown category and a
    `limit` below 1 are a `ValueError`.
    """
    if type(limit) is not int:
        raise TypeError(f"limit must be an int, not {type(limit).__name__}")
    if limit < 1:
        raise ValueError(f"limit must be at least 1, not {limit}")
    words, author_words = _parse(query)
    index = _index.load()
    required = []
    if category is not None:
        required.append(set(index.category_icons.of(_category_number(index, category))))
    for words_of_author in author_words:
        required.append(_icons_by(index, words_of_author))
    excluded = frozenset() if deprecated else index.deprecated
    return SearchResult((index.icon(rank) for rank in _ranked(index, words, required, excluded, limit)), query)


def suggest(text: str, n: int = 5) -> list[str]:
    """Up to `n` slugs closest to `text`, closest first, for "did you mean".

    Any text is taken, in any case and with `_` for `-`; a text nothing
    comes close to gives an empty list.
    """
    if not isinstance(text, str):
        raise TypeError(f"text must be a str, not {type(text).__name__}")
    if type(n) is not int:
        raise TypeError(f"n must be an int, not {type(n).__name__}")
    if n < 1:
        raise ValueError(f"n must be at least 1, not {n}")
    words = _words(text)
    if not words:
        return []
    from bisect import insort

    index = _index.load()
    target = "-".join(words)
    # Candidates: the icons with every word in their slug or as an alias
    # word, then those with all words but one, then those with any, each
    # group best ranked first.
    matches = [_WordMatch(index, word).upto(ALIAS_WORD_PREFIX) for word in dict.fromkeys(words)]
    all_but_one: set[int] = set()
    if len(matches) > 1:
        for left in range(len(matches)):
            all_but_one |= set.intersection(*matches[:left], *matches[left + 1:])
    groups = [set.intersection(*matches), all_but_one, set().union(*matches)]
    candidates: list[int] = []
    for group in groups:
        candidates += sorted(group.difference(candidates))[:SUGGESTION_CANDIDATES - len(candidates)]
    exact = index.rank_of.get(target)
    if exact is not None:
        candidates.insert(0, exact)
    # The n closest so far, as (distance, place among the candidates); once
    # there are n, a candidate must come closer than the last to count, so
    # the distances of most candidates stop early.
    ordered = list(dict.fromkeys(candidates))
    closest: list[tuple[int, int]] = []
    widest = max(2, int(len(target) * SUGGESTION_EDITS_PER_LETTER))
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
    """"; did you mean 'a', 'b' or 'c'?" with the slugs closest to `text`, or "" if none is close."""
    try:
        close = [repr(slug) for slug in suggest(text, SUGGESTIONS_SHOWN)]
    except _index.IndexUnavailable:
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
    return [index.icon(ranked) for ranked in index.natural_order[first:first + index.variant_count[rank]]]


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


def _words(text: str) -> list[str]:
    """The lower-case ASCII words of `text`: its runs of letters and digits, accents dropped."""
    if not text.isascii():
        import unicodedata

        text = "".join(
            character if character.isascii() else "" if unicodedata.category(character)[0] == "M" else " "
            for character in unicodedata.normalize("NFKD", text)
        )
    return text.lower().translate(_SEPARATORS).split()


def _parse(query: object) -> tuple[list[str], list[list[str]]]:
    """The query's words, and the words of each of its `author:` words."""
    if not isinstance(query, str):
        raise TypeError(f"query must be a str, not {type(query).__name__}")
    words: list[str] = []
    author_words: list[list[str]] = []
    for token in query.split():
        if token[:len(AUTHOR_PREFIX)].lower() == AUTHOR_PREFIX:
            found = _words(token[len(AUTHOR_PREFIX):])
            if found:
                author_words.append(found)
        else:
            words.extend(_words(token))
    if not words and not author_words:
        if not query.strip():
            raise ValueError("the query is empty")
        raise ValueError(f"the query {query!r} has no word of letters or digits to search for")
    return words, author_words


class _WordMatch:
    """The icons one query word matches, level by level, each set holding those of the levels before."""

    __slots__ = ("_sources", "_sets")

    def __init__(self, index: "_index.SearchIndex", word: str) -> None:
        from bisect import bisect_left

        words = index.words
        first = bisect_left(words, word)
        end = bisect_left(words, word + "\x7f", first)
        sources: list[list[Sequence[int]]]
        if first < end:
            whole = words[first] == word
            sources = [
                [index.slug_word_icons.of(first)] if whole else [],
                [index.slug_word_icons.spanning(first, end)],
                [index.alias_word_icons.of(first)] if whole else [],
                [index.alias_word_icons.spanning(first, end)],
                [index.category_word_icons.spanning(first, end)],
            ]
        else:
            close = _close_words(index, word)
            sources = [
                [index.slug_word_icons.of(number) for number in close],
                [],
                [index.alias_word_icons.of(number) for number in close],
                [],
                [index.category_word_icons.of(number) for number in close],
            ]
        self._sources = sources
        self._sets: list[set[int]] = []

    def upto(self, level: int) -> set[int]:
        while len(self._sets) <= level:
            found = set(self._sets[-1]) if self._sets else set()
            found.update(*self._sources[len(self._sets)])
            self._sets.append(found)
        return self._sets[level]


def _ranked(
    index: "_index.SearchIndex", words: list[str], required: list[set[int]], excluded: frozenset[int], limit: int
) -> list[int]:
    """The ranks of the best `limit` icons for the query, best first."""
    found: list[int] = []
    seen: set[int] = set()

    def take(ranks: "Iterable[int]") -> bool:
        """Adds the icons not yet found, by rank; whether there are enough now."""
        new = set(ranks) - seen - excluded
        for subset in required:
            new &= subset
        found.extend(sorted(new))
        seen.update(new)
        return len(found) >= limit

    if not words:
        take(set.intersection(*required))
        return found[:limit]
    joined = "-".join(words)
    exact = index.rank_of.get(joined)
    if exact is not None and take((exact,)):
        return found[:limit]
    alias = _position(index.aliases, joined)
    if alias is not None and take(index.alias_icons.of(alias)):
        return found[:limit]
    matches = [_WordMatch(index, word) for word in dict.fromkeys(words)]
    for level in LEVELS:
        if take(set.intersection(*(match.upto(level) for match in matches))):
            break
    return found[:limit]


def _position(entries: list[str], text: str) -> int | None:
    """Where `text` stands in the sorted `entries`, or None."""
    from bisect import bisect_left

    at = bisect_left(entries, text)
    return at if at < len(entries) and entries[at] == text else None


def _close_words(index: "_index.SearchIndex", word: str) -> list[int]:
    """The numbers of the index's words closest to `word` within its allowed typos."""
    if len(word) < SHORTEST_TYPO_WORD:
        return []
    from binascii import crc32
    from bisect import bisect_left

    typos = 1 if len(word) < TWO_TYPOS_FROM else 2
    keys, numbers = index.typo_keys, index.typo_words
    candidates = set()
    for variant in _deletion_variants(word, typos):
        key = crc32(variant.encode())
        at = bisect_left(keys, key)
        while at < len(keys) and keys[at] == key:
            candidates.add(numbers[at])
            at += 1
    closest: list[int] = []
    best = typos
    for number in sorted(candidates):
        distance = _distance(word, index.words[number], best)
        if distance < best:
            best, closest = distance, [number]
        elif distance == best:
            closest.append(number)
    return closest


def _deletion_variants(word: str, deletions: int) -> set[str]:
    """Everything left of `word` after deleting up to `deletions` of its letters, the word included."""
    variants = frontier = {word}
    for _ in range(deletions):
        frontier = {variant[:at] + variant[at + 1:] for variant in frontier for at in range(len(variant))}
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
    before: list[int] = []
    previous = list(range(len(second) + 1))
    for i, letter in enumerate(first, 1):
        current = [i]
        for j, other in enumerate(second, 1):
            value = min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (letter != other))
            if i > 1 and j > 1 and letter == second[j - 2] and first[i - 2] == other and letter != other:
                value = min(value, before[j - 2] + 1)
            current.append(value)
        if min(current) > limit:
            return limit + 1
        before, previous = previous, current
    return min(previous[-1], limit + 1)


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
    by_author = index.icons_by_author()
    found: set[int] = set()
    for number, name in enumerate(index.authors):
        name_words = _words(name)
        if all(any(name_word.startswith(word) for name_word in name_words) for word in words):
            found.update(by_author[number])
    return found
