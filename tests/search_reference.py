"""An independent model of tessivar_kit.search, straight from the generator's
input files: slow, brute force, and written from the rules rather than from
the kit's code."""

from __future__ import annotations

import functools
import pathlib
import re

from snowballstemmer import stemmer

from catalogue_reference import (
    reference_catalogue,
    reference_corrected_terms,
    reference_vocabulary,
    style_twin_of,
)

SHORTEST_TYPO_WORD = 4
TWO_TYPOS_FROM = 8
MOST_CORRECTIONS = 4
MOST_STEMMED = 8
SHORTEST_STEMMED = 4
MOST_WORDS = 8
STOP_WORDS = {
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
}
# Named by the vocabulary for the word, a whole word of the slug, of an alias
# (or vocabulary word), a word of the slug or of an alias with the word's
# stem, a word the word means, the start of a slug word, of an alias word, of
# a category word; each worth more than the next.
POINTS = (24, 16, 12, 11, 9, 8, 7, 5, 2)
LEVELS = range(len(POINTS))
WHOLE_SLUG_WORD = 1
WHOLE_WORD = 2
MEANT_WORD = 5
CATEGORY_WORD = 8
STYLE_WORDS = {"outline", "variant", "thick", "thin", "bold"}
ENGLISH_WORDS = pathlib.Path(__file__).resolve().parents[1] / "tools" / "catalogue-generator" / "english-words.txt"


def words_of(text):
    return re.findall(r"[a-z0-9]+", text.lower())


def optimal_alignment_distance(first, second):
    rows = [list(range(len(second) + 1))] + [[i] + [0] * len(second) for i in range(1, len(first) + 1)]
    for i in range(1, len(first) + 1):
        for j in range(1, len(second) + 1):
            cost = first[i - 1] != second[j - 1]
            rows[i][j] = min(rows[i - 1][j] + 1, rows[i][j - 1] + 1, rows[i - 1][j - 1] + cost)
            if i > 1 and j > 1 and first[i - 1] == second[j - 2] and first[i - 2] == second[j - 1]:
                rows[i][j] = min(rows[i][j], rows[i - 2][j - 2] + 1)
    return rows[-1][-1]


@functools.cache
def stem(word):
    return stemmer("english").stemWord(word)


class ReferenceSearch:
    def __init__(self):
        self.icons = {icon.slug: icon for icon in reference_catalogue()}
        self.terms = reference_corrected_terms()
        self.vocabulary = reference_vocabulary()
        named_by: dict[str, list[str]] = {}
        for phrase, (icons, _) in self.vocabulary.items():
            for slug in icons:
                named_by.setdefault(slug, []).append(phrase)
        # Each icon's words: of its slug, of its aliases and vocabulary words, of its categories.
        self.fields = {
            slug: (
                words_of(slug),
                [word for alias in [*terms.aliases, *named_by.get(slug, [])] for word in words_of(alias)],
                [word for category in terms.categories for word in words_of(category)],
            )
            for slug, terms in self.terms.items()
        }
        self.index_words = sorted(
            {word for fields in self.fields.values() for field in fields for word in field}
            | {word for phrase in self.vocabulary for word in words_of(phrase)}
        )
        self.known_words = set(self.index_words)
        self.english = {
            line for line in ENGLISH_WORDS.read_text(encoding="ascii").splitlines() if not line.startswith("#")
        }
        # How many icons have each word, counted once per field.
        self.holders = dict.fromkeys(self.index_words, 0)
        self.frequency = dict.fromkeys(self.index_words, 0)
        for slug_words, alias_words, category_words in self.fields.values():
            for field in (slug_words, alias_words, category_words):
                for word in {*field}:
                    self.holders[word] += 1
            for word in {*slug_words}:
                self.frequency[word] += 1
            for word in {*alias_words}:
                self.frequency[word] += 1
        self.rank = {slug: rank for rank, slug in enumerate(sorted(self.terms, key=self.rank_key))}
        # Each icon's style twins: the icons whose plain icon it is.
        self.twins: dict[str, list[str]] = {slug: [] for slug in self.terms}
        for slug in sorted(self.terms, key=self.rank.__getitem__):
            head = self.head(slug)
            if head != slug:
                self.twins[head].append(slug)

    def head(self, slug):
        twin = style_twin_of(slug, self.terms)
        return slug if twin is None else self.head(twin[0])

    def rank_key(self, slug):
        """Groups of an icon and its style twins, by the plain icon: nobody's variant first, shorter slugs first."""
        head = self.head(slug)
        return (self.terms[head].base != head, len(head), head, slug != head, len(slug), slug)

    def own_key(self, slug):
        return (self.terms[slug].base != slug, len(slug), slug)

    def starts_a_word(self, word):
        return any(other.startswith(word) for other in self.index_words)

    def stemmed(self, word):
        """The index's words with the word's stem, for a word of letters that is no index word (nor its plural)."""
        if word not in self.stems:
            found = []
            if (
                len(word) >= SHORTEST_STEMMED
                and word.isalpha()
                and self.budget["stems"]
                and word not in self.known_words
                and word + "s" not in self.known_words
            ):
                self.budget["stems"] -= 1
                found = [other for other in self.index_words if other != word and stem(other) == stem(word)]
            self.stems[word] = found
        return self.stems[word]

    def correction(self, word):
        """The closest index word within the word's typos, or None; a common English word is no typo."""
        if word not in self.corrections:
            self.corrections[word] = self.closest(word)
        return self.corrections[word]

    def closest(self, word):
        typos = 1 if len(word) < TWO_TYPOS_FROM else 2
        longest = max(map(len, self.index_words))
        if len(word) < SHORTEST_TYPO_WORD or not self.budget["corrections"] or word in self.english:
            return None
        if len(word) - typos > longest:
            return None
        self.budget["corrections"] -= 1
        close = [
            (optimal_alignment_distance(word, other), -self.frequency[other], other)
            for other in self.index_words
            if len(other) >= SHORTEST_TYPO_WORD - 1
        ]
        best = min((entry for entry in close if entry[0] <= typos), default=None)
        return None if best is None else best[2]

    def compounds(self, words):
        """Neighbouring words that are a vocabulary phrase, but not the whole
        query, become that phrase, the longest first; two neighbouring words
        of letters that are one index word, and are no slug, alias or
        vocabulary phrase together, become that word; a word of letters that
        matches nothing, not even by its stem or with typos, and is no
        English word, becomes two whole index words if it is them written
        together (the longest first word wins)."""
        phrases = [phrase for phrase in self.vocabulary if "-" in phrase]
        whole = len(words)
        words = list(words)
        found = []
        while words:
            joined = [
                phrase
                for phrase in phrases
                if phrase.count("-") + 1 < whole and "-".join(words[: phrase.count("-") + 1]) == phrase
            ]
            if joined:
                longest = max(joined, key=lambda phrase: phrase.count("-"))
                found.append(longest)
                del words[: longest.count("-") + 1]
                continue
            word = words.pop(0)
            phrase = f"{word}-{words[0]}" if words else None
            if (
                phrase is not None
                and word.isalpha()
                and words[0].isalpha()
                and word + words[0] in self.known_words
                and phrase not in self.terms
                and phrase not in self.vocabulary
                and not any(phrase in terms.aliases for terms in self.terms.values())
            ):
                found.append(word + words.pop(0))
                continue
            if (
                not self.starts_a_word(word)
                and not self.stemmed(word)
                and word not in self.english
                and self.correction(word) is None
                and word.isalpha()
            ):
                cuts = [
                    cut
                    for cut in range(2, len(word) - 1)
                    if word[:cut] in self.known_words and word[cut:] in self.known_words
                ]
                if cuts:
                    found += [word[: max(cuts)], word[max(cuts) :]]
                    continue
            found.append(word)
        return found

    def level(self, word, slug):
        slug_words, alias_words, category_words = self.fields[slug]
        whole = {word, word + "s"} if len(word) >= 3 else {word}
        stemmed = set(self.stems.get(word, ()))
        named, means = self.vocabulary.get(word, ((), ()))
        checks = [
            slug in named,
            whole & set(slug_words),
            whole & set(alias_words),
            stemmed & set(slug_words),
            stemmed & set(alias_words),
            set(means) & {*slug_words, *alias_words},
            any(w.startswith(word) for w in slug_words),
            any(w.startswith(word) for w in alias_words),
            any(w.startswith(word) for w in category_words),
        ]
        return next((level for level, found in zip(LEVELS, checks, strict=True) if found), None)

    def covers(self, word, other):
        """Whether `word` matches the index word `other` at any level but a category's, or is a phrase with it."""
        return (
            other in word.split("-")
            or other.startswith(word)
            or other in ({word, word + "s"} if len(word) >= 3 else {word})
            or other in self.stems.get(word, ())
            or other in self.vocabulary.get(word, ((), ()))[1]
        )

    def weight(self, word):
        size = sum(count for other, count in self.holders.items() if other.startswith(word))
        return (len(self.terms) // max(1, size)).bit_length()

    def ranked(self, words, fillers, phrases, allowed):
        found = []

        def take(slug):
            if allowed(slug) and slug not in found:
                found.append(slug)

        for phrase in phrases:
            aliases = {slug for slug, terms in self.terms.items() if phrase in terms.aliases}
            if phrase not in self.vocabulary and phrase not in self.terms and not aliases:
                continue
            first = list(self.vocabulary.get(phrase, ((), ()))[0])
            if phrase in self.terms:
                first.append(phrase)
            else:
                first += sorted(
                    (slug for slug in aliases if phrase not in self.terms[slug].general), key=self.rank.__getitem__
                )
            for slug in first:
                for icon in [slug, *(self.twins[slug] if self.head(slug) == slug else [])]:
                    take(icon)
            break
        weights = {word: self.weight(word) for word in words}
        heads = {
            other
            for word in words
            for other in [word, word + "s" if len(word) >= 3 else word, *self.stems.get(word, ())]
            if other in self.known_words
        } | {words_of(self.vocabulary[word][0][0])[0] for word in words if self.vocabulary.get(word, ((),))[0]}
        own = STYLE_WORDS & set(words)
        scored = []
        levels_of = {slug: {word: self.level(word, slug) for word in words} for slug in self.terms}
        # A category match adds to the score, not to the words matched; nor
        # does a prefix match, for a word that some icon matches better.
        counted = {
            word: MEANT_WORD
            if any(levels[word] is not None and levels[word] <= MEANT_WORD for levels in levels_of.values())
            else CATEGORY_WORD - 1
            for word in words
        }
        for slug, levels in levels_of.items():
            matched = [word for word, level in levels.items() if level is not None]
            if not matched:
                continue
            score = sum(POINTS[levels[word]] * weights[word] for word in matched)
            coordination = sum(levels[word] <= counted[word] for word in matched)
            uncovered = 0
            if len(words) > 1:
                uncovered = sum(
                    part not in STYLE_WORDS and not any(self.covers(word, part) for word in words)
                    for part in words_of(slug)
                )
            whole_fillers = sum(
                (level := self.level(word, slug)) is not None and level <= WHOLE_WORD for word in fillers
            )
            order = self.own_key(slug) if own else (self.rank[slug],)
            scored.append(
                ((-coordination, -score, uncovered, -whole_fillers, words_of(slug)[0] not in heads, *order), slug)
            )
        for _, slug in sorted(scored):
            take(slug)
        return found

    def search(self, query, deprecated=False, category=None):
        """The slugs `search` finds, all of them, with what the result says."""
        words, authors = [], []
        for token in query.split():
            if token[:7].lower() == "author:":
                authors += words_of(token[7:])
            else:
                words += words_of(token)

        def passes(slug):
            name = words_of(self.icons[slug].author)
            return (category is None or category in self.terms[slug].categories) and all(
                any(part.startswith(word) for part in name) for word in authors
            )

        def allowed(slug):
            return passes(slug) and (deprecated or not self.icons[slug].deprecated)

        said = {"corrected": None, "left_out": None, "hidden_deprecated": 0}
        self.corrections, self.stems = {}, {}
        self.budget = {"corrections": MOST_CORRECTIONS, "stems": MOST_STEMMED}
        if not words:
            said["hidden_deprecated"] = sum(
                not deprecated and icon.deprecated and passes(slug) for slug, icon in self.icons.items()
            )
            return [slug for slug in sorted(self.terms, key=self.rank.__getitem__) if allowed(slug)], said
        written, words = words, self.compounds(words)
        fillers = {word for word in words if word in STOP_WORDS}
        if fillers == set(words):
            fillers = set()
        used = {}
        for word in dict.fromkeys(words):
            if word in fillers:
                used[word] = word if self.starts_a_word(word) else None
            elif len([other for other in used if other not in fillers]) >= MOST_WORDS:
                used[word] = None
            elif "-" in word or self.stemmed(word) or self.starts_a_word(word):
                used[word] = word
            else:
                used[word] = self.correction(word)
        searched = [used[word] or word for word in words]
        if " ".join(searched).replace("-", " ") != " ".join(written):
            said["corrected"] = " ".join(searched).replace("-", " ")
        meaningful = list(dict.fromkeys(new for word, new in used.items() if new and word not in fillers))
        filler_words = [new for word, new in used.items() if new and word in fillers]
        if not meaningful:
            return [], said
        said["hidden_deprecated"] = sum(
            not deprecated
            and icon.deprecated
            and passes(slug)
            and any(self.level(word, slug) is not None for word in meaningful)
            for slug, icon in self.icons.items()
        )
        every, essential = "-".join(searched), "-".join(meaningful)
        phrases = [every, every + "s"]
        # Led by a first word that is a filler word, without the other filler words.
        led = "-".join(dict.fromkeys([searched[0], *meaningful]))
        if words[0] in fillers and led not in phrases:
            phrases += [led, led + "s"]
        # Without its filler words, unless they tell apart icons that match
        # the other words: some such icon has one in its slug.
        if essential not in phrases and not any(
            all((level := self.level(word, slug)) is not None and level <= MEANT_WORD for word in meaningful)
            and any((level := self.level(word, slug)) is not None and level <= WHOLE_SLUG_WORD for word in filler_words)
            for slug in self.terms
        ):
            phrases += [essential, essential + "s"]
        found = self.ranked(meaningful, filler_words, phrases, allowed)
        if found:
            missed = [
                word
                for word, new in used.items()
                if word not in fillers and (new is None or self.level(new, found[0]) is None)
            ]
            said["left_out"] = " ".join(missed).replace("-", " ") or None
        return found, said
