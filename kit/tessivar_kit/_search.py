"""Finding icons by what they show, what they are for and what a button
that bears them says.

    >>> search("gear")[0]
    < Icon object for slug cog >

Each word of a query matches icons by their slug, their aliases ("person"
and "user" for `account`), the project's vocabulary for them ("kebab" for
`dots-vertical`, "slash" for the `-off` icons) and their categories, at one
of the levels of `_matching`. No word is required: icons that match more of
the query's words come first, then those whose words match better, each
word weighed by how rare it is (a sum of points in the manner of BM25F, with
coordination; the start of a longer word counts towards how many words an
icon matches only for a word that no icon matches better). Filler words
("a", "with", "the") only break ties. Then an icon whose slug starts with a
word the query matched whole, or with the first word of the vocabulary's
first icon for a word, comes before one that merely has it (`car-side`
before `plane-car`), and then rank order: an icon's style twins right after
it, icons that are nobody's variant before variants, shorter slugs first.

A word that starts no word of the index is first matched by its stem
("recycling": `recycle`); one that shares no stem and is no common English
word is corrected to the closest word within one typo from four letters on,
or two from eight letters on, the commoner word on a tie. Compounds are
written as the index writes them: "qr code" is searched for as "qrcode",
"signin", which matches nothing, as "sign in", and a phrase of the
vocabulary in a longer query as one word ("magnifying glass with a minus").
Before all of this come the icons the vocabulary gives for the whole query,
then the icon whose slug is the query, then (when no slug is the query)
those that have it as an alias, each followed by its style twins. Authors
match only through `author:NAME` words.
"""

import tessivar
from tessivar_kit import _index
from tessivar_kit._index import words_of
from tessivar_kit._matching import (
    CATEGORY_WORD,
    LEVELS,
    MEANT_WORD,
    WHOLE_SLUG_WORD,
    WHOLE_WORD,
    WIDEST,
    WordMatch,
    compounds_as_written,
    is_phrase,
    position,
    starts_a_word,
)
from tessivar_kit._spelling import Spelling

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Callable, Iterable, Iterator

__all__ = ["SearchResult", "search"]

AUTHOR_PREFIX = "author:"
# A query is text typed into a search box; a longer one is refused rather
# than searched word by word.
LONGEST_QUERY = 1000
# Words that say how the others relate rather than what to find, words that
# say which way a thing points or where it is ("arrow pointing up", "arrow
# going back", "a plus inside a square", "a sun behind a cloud"),
# words that say it is a picture or how it is drawn ("play button", "warning
# sign", "filled heart"), the people and the time a button's label speaks
# of ("Call us", "Assign to me", "Update now"), verbs whose object the icon
# shows rather than them ("Get directions", "Change language", "Show
# notifications", "Pick a colour", "Start recording", "Connect wallet",
# "Mark as done", "Move to trash", "Toggle the sidebar"), and the words with
# which one says what an icon is for and who or when it is for ("shows that
# the phone is charging", "means the document is locked", "used to reload
# the data", "lets the user sign out", "when you are offline", "add an item
# to the cart"); they only break ties, as "in" does for `zoom-in` in "zoom
# in". "at", "on", "off", "up" and "out" are no filler: they name icons or
# what they show.
STOP_WORDS = frozenset(
    [
        "a",
        "allows",
        "an",
        "and",
        "are",
        "as",
        "be",
        "behind",
        "button",
        "by",
        "change",
        "changes",
        "choose",
        "comes",
        "coming",
        "connect",
        "facing",
        "filled",
        "for",
        "from",
        "get",
        "give",
        "go",
        "goes",
        "going",
        "has",
        "have",
        "how",
        "icon",
        "in",
        "indicate",
        "indicates",
        "indicating",
        "inside",
        "into",
        "is",
        "it",
        "item",
        "items",
        "its",
        "keep",
        "let",
        "lets",
        "logo",
        "make",
        "mark",
        "me",
        "means",
        "move",
        "my",
        "now",
        "of",
        "or",
        "our",
        "pick",
        "pointing",
        "represents",
        "see",
        "show",
        "showing",
        "shown",
        "shows",
        "sign",
        "solid",
        "someone",
        "something",
        "start",
        "symbol",
        "tell",
        "tells",
        "that",
        "the",
        "their",
        "they",
        "this",
        "to",
        "toggle",
        "us",
        "use",
        "used",
        "using",
        "was",
        "we",
        "what",
        "when",
        "where",
        "which",
        "with",
        "within",
        "you",
        "your",
    ]
)
# A query's words beyond this many (filler words aside) are left out: no
# label or description needs more, and each costs a pass over its icons.
MOST_WORDS = 8
# Ordering fewer icons than this by a key per icon is cheaper than by sets.
FEW_TO_ORDER = 12
# How many words' matches are kept for later queries; when there are more,
# it starts again. A few megabytes at most, when every one is a word's first
# letter or two, which match nearly every icon.
MOST_MATCHES_KEPT = 64

_MATCHES: "dict[tuple[str | int, ...], WordMatch]" = {}
_matches_of: "_index.SearchIndex | None" = None


class SearchResult(list[tessivar.Icon]):
    """The icons `search` found, best first; a notebook shows them as a grid.

    Besides the icons it says how the query was understood:
    `corrected` is the query's words as searched for when a typo was
    corrected or a compound joined or split (else None), `left_out` the
    words of the query (all but filler words) that the first icon does not
    match, separated by spaces (else None), and `hidden_deprecated` how many
    deprecated icons `deprecated=True` would add.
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
        """How many deprecated icons match the query but are not in the result: those `deprecated=True` would add."""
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

        from tessivar_kit._render import render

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
    """The icons that match words of `query`, best first, at most `limit` of them.

    Deprecated icons are left out unless `deprecated` is true; `category`
    keeps only the icons of that category (see `categories()`, any case).
    Icons that match more of the query's words come first; the result says
    which words its first icon does not match. A query without a word of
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
    ranks = understood.ranked(limit)
    found = SearchResult(map(index.icon, ranks), query)
    found.corrected = understood.corrected()
    found.left_out = understood.left_out(ranks[0]) if ranks else None
    if not deprecated:
        found._hidden_deprecated = understood.count_hidden_deprecated
    return found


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

    def hidden(self, ranks: "set[int] | None") -> int:
        """How many of `ranks` (None: all icons) only `deprecated` keeps out."""
        hidden = set(self.excluded) if ranks is None else ranks & self.excluded
        if self.required is not None:
            hidden &= self.required
        return len(hidden)


class _Query:
    """A query's words as understood against the index: matched by stem or
    corrected where they match nothing as written, and matched against the
    icons."""

    def __init__(self, index: "_index.SearchIndex", words: list[str], allowed: _Allowed) -> None:
        self.index = index
        self.allowed = allowed
        self.written = words
        spelling = Spelling(index)
        self.typed = words = compounds_as_written(index, words, spelling)
        fillers = {word for word in words if word in STOP_WORDS}
        # A query of filler words alone means them.
        if len(fillers) == len(set(words)):
            fillers = set()
        # Each distinct typed word, and the word searched for in its place:
        # itself, a correction, or None if nothing can match it.
        self.used: dict[str, str | None] = {}
        self.stemmed: dict[str, list[int]] = {}
        meaningful = 0
        for word in dict.fromkeys(words):
            if word in fillers:
                self.used[word] = word if starts_a_word(index, word) else None
                continue
            meaningful += 1
            if meaningful > MOST_WORDS:
                self.used[word] = None
                continue
            if is_phrase(word):
                self.used[word] = word
                continue
            stemmed = spelling.stemmed(word)
            if stemmed or starts_a_word(index, word):
                self.used[word] = word
                self.stemmed[word] = stemmed
            else:
                self.used[word] = spelling.correction(word)
        self.fillers = fillers
        self.words = list(dict.fromkeys(used for word, used in self.used.items() if used and word not in fillers))
        self.filler_words = [used for word, used in self.used.items() if used and word in fillers]
        self.matches: dict[str, WordMatch] = {}

    def corrected(self) -> str | None:
        """The query's words as searched for, if any was corrected, joined or split."""
        # A phrase of the vocabulary is one word here, written as typed.
        searched = " ".join(self._searched()).replace("-", " ")
        return None if searched == " ".join(self.written) else searched

    def left_out(self, first: int) -> str | None:
        """The query's words, filler words aside, that the first icon does not match, or None."""
        missed = [
            word
            for word, used in self.used.items()
            if word not in self.fillers and (used is None or not self.match(used).matches(first, WIDEST, 0))
        ]
        return " ".join(missed).replace("-", " ") if missed else None

    def match(self, word: str) -> WordMatch:
        found = self.matches.get(word)
        if found is None:
            found = self.matches[word] = _word_match(self.index, word, self.stemmed.get(word, []))
        return found

    def ranked(self, limit: int) -> list[int]:
        """The ranks of the best `limit` icons, best first."""
        index, allowed = self.index, self.allowed
        if not self.typed:
            return sorted(allowed.keep(set(range(len(index.slugs)))))[:limit]
        if not self.words:
            return []
        found: list[int] = []
        seen: set[int] = set()

        def take_in_order(ranks: "Iterable[int]") -> bool:
            """Adds each icon not yet found, followed by its style twins; whether there are enough now."""
            for rank in ranks:
                for twin in range(rank, min(rank + 1 + index.twin_count[rank], len(index.slugs))):
                    if twin not in seen and allowed.allows(twin):
                        seen.add(twin)
                        found.append(twin)
            return len(found) >= limit

        for phrase in self._phrases():
            meant = position(index.vocabulary, phrase)
            exact = index.rank_of.get(phrase)
            alias = position(index.aliases, phrase) if exact is None else None
            if meant is None and exact is None and alias is None:
                continue
            if meant is not None and take_in_order(index.vocabulary_icons.of(meant)):
                return found[:limit]
            if exact is not None and take_in_order((exact,)):
                return found[:limit]
            if alias is not None and take_in_order(index.alias_icons.of(alias)):
                return found[:limit]
            break

        matches = [self.match(word) for word in self.words]
        if len(matches) == 1 and not self.filler_words:
            # One word: its levels are its scores, taken best first until
            # there are enough. Without filler words the order within a
            # level is the word's own, so it is kept with its matches.
            match = matches[0]
            excluded, required = allowed.excluded, allowed.required
            # Made only for a level not yet kept in order.
            first_order: Callable[[set[int]], list[int]] | None = None
            for level in LEVELS:
                in_order = match.in_order.get(level)
                if in_order is None:
                    first_order = first_order or self._order(matches)
                    better = match.upto(level - 1) if level else set()
                    in_order = match.in_order[level] = first_order(match.upto(level) - better)
                for rank in in_order:
                    if rank not in seen and rank not in excluded and (required is None or rank in required):
                        seen.add(rank)
                        found.append(rank)
                        if len(found) >= limit:
                            return found
            return found
        order = self._order(matches)
        if len(matches) == 1:
            match = matches[0]
            for level in LEVELS:
                new = allowed.keep(match.upto(level) - seen)
                found.extend(order(new))
                seen.update(new)
                if len(found) >= limit:
                    break
            return found[:limit]
        from itertools import groupby, repeat

        # The index's words that a word of the query matches (at any level but
        # a category's), and the style words, which change no slug's meaning.
        covered = {at for word in index.style_words if (at := position(index.words, word)) is not None}
        for match in matches:
            covered.update(match.covered())

        is_covered = covered.__contains__

        def fewest_uncovered(ordered: list[int]) -> list[int]:
            """The icons by how many words of their slug, style words aside, no word of the query matches, in their
            order among equals."""
            counts = [len(words) - sum(map(is_covered, words)) for words in index.slug_words(ordered)]
            if not any(counts):
                return ordered
            by_count = dict(zip(ordered, counts, strict=True))
            return sorted(ordered, key=by_count.__getitem__)

        # What each word adds to the score of each icon it matches.
        gets = [match.points(len(index.slugs)).get for match in matches]

        def scored(members: list[int]) -> dict[int, int]:
            """Each icon's score; for two and three words, the commonest cases, without a sum per icon."""
            if len(gets) == 2:
                first, second = gets
                return {rank: first(rank, 0) + second(rank, 0) for rank in members}
            if len(gets) == 3:
                first, second, third = gets
                return {rank: first(rank, 0) + second(rank, 0) + third(rank, 0) for rank in members}
            totals = map(sum, zip(*(map(get, members, repeat(0)) for get in gets), strict=True))
            return dict(zip(members, totals, strict=True))

        def take(group: set[int]) -> bool:
            """Adds the best of icons that match equally many words, by score; whether there are enough now."""
            members = list(allowed.keep(group - seen))
            seen.update(members)
            scores = scored(members)
            # Only as many runs of equal scores as are needed get ordered
            # among themselves.
            for _, run in groupby(sorted(members, key=scores.__getitem__, reverse=True), scores.__getitem__):
                found.extend(fewest_uncovered(order(set(run))))
                if len(found) >= limit:
                    return True
            return False

        # A category says little about an icon: a word that only its
        # category matches adds to its score but not to the words it matches.
        # Nor does the start of a longer word, for a word that some icon has
        # whole, by its stem or by its meaning: "car" in "crossed out car" is
        # no match for `card-off`.
        matched = [match.upto(MEANT_WORD) or match.upto(CATEGORY_WORD - 1) for match in matches]

        def by_words_matched() -> "Iterator[set[int]]":
            """The icons that match all the words, then those that match one fewer, and so on, each group made
            only when the ones before were not enough."""
            # Icons that match every word are found without counting.
            yield set.intersection(*matched)
            if len(matched) == 2:
                yield matched[0] ^ matched[1]
                return
            from collections import Counter
            from itertools import chain

            counts = Counter(chain.from_iterable(matched))
            for count in sorted(set(counts.values()) - {len(matched)}, reverse=True):
                yield {rank for rank, times in counts.items() if times == count}

        for group in by_words_matched():
            if take(group):
                return found[:limit]
        # Last, the icons that only a category matches.
        take(set().union(*(match.upto(WIDEST) for match in matches)).difference(*matched))
        return found[:limit]

    def _searched(self) -> list[str]:
        """The query's words in order, each as searched for: itself, or the word in its place."""
        return [self.used.get(word) or word for word in self.typed]

    def _phrases(self) -> list[str]:
        """The query as one phrase: as written; led by its first word, a filler word such as a label's verb, with
        the other filler words left out ("show the password": "show-password"); and without its filler words,
        unless they tell icons apart; each also with a plural "s"."""
        searched = self._searched()
        every = "-".join(searched)
        phrases = [every, every + "s"]
        if self.typed[0] in self.fillers:
            led = "-".join(dict.fromkeys([searched[0], *self.words]))
            if led not in phrases:
                phrases += [led, led + "s"]
        meaningful = "-".join(self.words)
        if meaningful and meaningful not in phrases and not self._fillers_tell_apart():
            phrases += [meaningful, meaningful + "s"]
        return phrases

    def _fillers_tell_apart(self) -> bool:
        """Whether some icon that matches every word of the query but its filler words has a filler word in its
        slug: then the filler words tell the icons apart, and the query without them is no phrase to find first
        ("tag with a check" is `tag-check`, not `tag`)."""
        if not self.filler_words:
            return False
        every = set.intersection(*(self.match(word).upto(MEANT_WORD) for word in self.words))
        return any(not every.isdisjoint(self.match(word).upto(WHOLE_SLUG_WORD)) for word in self.filler_words)

    def _order(self, matches: list[WordMatch]) -> "Callable[[set[int]], list[int]]":
        """How icons of equal score are ordered: more filler words matched,
        then a slug that starts with a word matched whole, then rank order
        (or each icon on its own when the query names a style)."""
        index = self.index
        slugs = index.slugs
        heads = frozenset().union(*(match.heads() for match in matches))
        head_numbers = {number for word in heads if (number := position(index.words, word)) is not None}
        # A filler word counts only where it is a whole word: as a prefix it
        # would match nearly anything.
        fillers = [self.match(word).upto(WHOLE_WORD) for word in self.filler_words]
        own = index.style_words.intersection(self.words)
        base_of = index.base_of

        def key(rank: int) -> "tuple[int | str, ...]":
            slug = slugs[rank]
            head = slug.partition("-")[0] not in heads
            filler = -sum(rank in whole for whole in fillers)
            if own:
                return (filler, head, base_of[rank] != rank, len(slug), slug)
            return (filler, head, rank)

        def ordered(ranks: set[int]) -> list[int]:
            if len(ranks) < FEW_TO_ORDER or own or any(not ranks.isdisjoint(whole) for whole in fillers):
                return sorted(ranks, key=key)
            # Many icons and no filler word among them: the icons whose slug
            # starts with a head word, then the rest, each in rank order.
            headed: set[int] = set()
            for number in head_numbers:
                headed |= ranks.intersection(index.first_word_icons.of(number))
            return sorted(headed) + sorted(ranks - headed)

        return ordered

    def count_hidden_deprecated(self) -> int:
        """How many deprecated icons the options let through match a word of the query."""
        if not self.typed:
            return self.allowed.hidden(None)
        matched: set[int] = set()
        for word in self.words:
            matched |= self.match(word).upto(WIDEST)
        return self.allowed.hidden(matched)


def _word_match(index: "_index.SearchIndex", word: str, stemmed: list[int]) -> WordMatch:
    """The word's matches, kept for the next queries that have the word: a
    match is the same for every query, and collecting its icons is most of
    what a short query costs."""
    global _matches_of
    if _matches_of is not index:
        _MATCHES.clear()
        _matches_of = index
    key: tuple[str | int, ...] = (word, *stemmed)
    found = _MATCHES.get(key)
    if found is None:
        if len(_MATCHES) >= MOST_MATCHES_KEPT:
            _MATCHES.clear()
        found = _MATCHES[key] = WordMatch(index, word, stemmed)
    return found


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
