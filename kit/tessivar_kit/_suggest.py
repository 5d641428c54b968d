"""Slugs close to a text, for "did you mean": the message of an unknown icon,
the command's notes and `tessivar_kit.suggest`."""

from bisect import insort

from tessivar_kit import _index
from tessivar_kit._index import words_of
from tessivar_kit._matching import (
    SLUG_WORD_PREFIX,
    WHOLE_SLUG_WORD,
    WHOLE_WORD,
    WORD_PREFIX,
    WordMatch,
    starts_a_word,
)
from tessivar_kit._spelling import Spelling, distance

__all__ = ["did_you_mean", "suggest"]

# Longer texts are no name of an icon; they are not compared at all.
LONGEST_TEXT = 1000
# "did you mean" offers no slug further than this from the text, counted in
# edits per letter.
SUGGESTION_EDITS_PER_LETTER = 1 / 2
SUGGESTION_CANDIDATES = 40
# How many close slugs an unknown icon's message offers.
SUGGESTIONS_SHOWN = 3
# What `suggest` drops from a pasted file name.
FILE_EXTENSIONS = frozenset(["svg", "png", "jpg", "jpeg", "gif", "webp", "ico", "pdf"])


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
    if len(name) > LONGEST_TEXT:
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
    spelling = Spelling(index)
    matched = []
    for word in distinct:
        used = word if starts_a_word(index, word) else spelling.correction(word)
        if used is not None:
            match = WordMatch(index, used)
            # A word of one or two letters starts too many words to narrow
            # anything down; as a whole word it still counts.
            levels = [WHOLE_SLUG_WORD, WHOLE_WORD] + ([SLUG_WORD_PREFIX, WORD_PREFIX] if len(used) >= 3 else [])
            found: set[int] = set()
            for level in levels:
                found.update(*match.sources(level))
            matched.append(found)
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
        apart = bound + 1
        for name in [index.slugs[rank], *(index.aliases[alias] for alias in index.icon_aliases.of(rank))]:
            apart = min(apart, distance(target, name, apart - 1))
        if apart <= bound:
            insort(closest, (apart, place))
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
