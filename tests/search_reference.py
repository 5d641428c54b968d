"""An independent model of tessivar_kit.search, straight from the generator's
input files: slow, brute force, and written from the rules rather than from
the kit's code."""

from __future__ import annotations

import re

from catalogue_reference import (
    reference_catalogue,
    reference_corrected_terms,
    reference_vocabulary,
    style_twin_of,
)

SHORTEST_TYPO_WORD = 4
TWO_TYPOS_FROM = 8
MOST_CORRECTIONS = 4
LEVELS = range(6)
WIDEST = LEVELS[-1]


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
        self.frequency = dict.fromkeys(self.index_words, 0)
        for slug_words, alias_words, _ in self.fields.values():
            for word in {*slug_words}:
                self.frequency[word] += 1
            for word in {*alias_words}:
                self.frequency[word] += 1
        self.rank = {slug: rank for rank, slug in enumerate(sorted(self.terms, key=self.rank_key))}
        self.twins = {
            slug: sorted(
                (other for other in self.terms if other != slug and self.head(other) == slug), key=self.rank.__getitem__
            )
            for slug in self.terms
        }

    def head(self, slug):
        twin = style_twin_of(slug, self.terms)
        return slug if twin is None else self.head(twin[0])

    def rank_key(self, slug):
        """Groups of an icon and its style twins, by the plain icon: nobody's variant first, shorter slugs first."""
        head = self.head(slug)
        return (self.terms[head].base != head, len(head), head, slug != head, len(slug), slug)

    def own_key(self, slug):
        return (self.terms[slug].base != slug, len(slug), slug)

    def correction(self, word, budget):
        """The word itself if it starts an index word, else its closest index word, else None."""
        if word not in self.corrections:
            self.corrections[word] = self.closest(word, budget)
        return self.corrections[word]

    def closest(self, word, budget):
        if any(other.startswith(word) for other in self.index_words):
            return word
        typos = 1 if len(word) < TWO_TYPOS_FROM else 2
        longest = max(map(len, self.index_words))
        if len(word) < SHORTEST_TYPO_WORD or not budget[0] or len(word) - typos > longest:
            return None
        budget[0] -= 1
        close = [
            (optimal_alignment_distance(word, other), -self.frequency[other], other)
            for other in self.index_words
            if len(other) >= SHORTEST_TYPO_WORD - 1
        ]
        best = min((entry for entry in close if entry[0] <= typos), default=None)
        return None if best is None else best[2]

    def compounds(self, words, budget):
        """Two neighbouring words of letters that are one index word, and are
        no slug, alias or vocabulary phrase together, become that word; a word
        of letters that matches nothing, not even with typos, becomes two
        whole index words if it is them written together (the longest first
        word wins)."""
        words = list(words)
        found = []
        while words:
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
            if word.isalpha() and self.correction(word, budget) is None:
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
        means = self.vocabulary.get(word, ((), ()))[1]
        checks = [
            whole & set(slug_words),
            whole & set(alias_words),
            any(w.startswith(word) for w in slug_words),
            any(w.startswith(word) for w in alias_words),
            set(means) & {*slug_words, *alias_words},
            any(w.startswith(word) for w in category_words),
        ]
        return next((level for level, found in zip(LEVELS, checks, strict=True) if found), None)

    def ranked(self, words, allowed):
        found = []

        def take(slug):
            if allowed(slug) and slug not in found:
                found.append(slug)

        joined = "-".join(words)
        for phrase in (joined, joined + "s"):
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
        distinct = list(dict.fromkeys(words))
        key = self.own_key if {"outline", "variant", "thick", "thin", "bold"} & set(words) else self.rank.__getitem__
        by_level = []
        for slug in self.terms:
            levels = [self.level(word, slug) for word in distinct]
            if None not in levels:
                by_level.append((max(levels), sum(levels), key(slug), slug))
        for *_, slug in sorted(by_level):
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
        self.corrections = {}
        if not words:
            said["hidden_deprecated"] = sum(
                not deprecated and icon.deprecated and passes(slug) for slug, icon in self.icons.items()
            )
            return [slug for slug in sorted(self.terms, key=self.rank.__getitem__) if allowed(slug)], said
        used, budget = {}, [MOST_CORRECTIONS]
        written, words = words, self.compounds(words, budget)
        for word in dict.fromkeys(words):
            used[word] = self.correction(word, budget)
            if list(used.values()).count(None) > 1:
                break
        searched = [used.get(word, word) for word in words]
        shown = [new or word for word, new in zip(words, searched, strict=True)]
        if shown != written:
            said["corrected"] = " ".join(shown)
        if None in used.values():
            if list(used.values()).count(None) > 1:
                return [], said
            rest = [word for word in searched if word is not None]
            found = self.ranked(rest, allowed) if rest else []
            if found:
                said["left_out"] = next(word for word, new in used.items() if new is None)
            return found, said
        distinct = list(dict.fromkeys(searched))
        said["hidden_deprecated"] = sum(
            not deprecated
            and icon.deprecated
            and passes(slug)
            and all(self.level(word, slug) is not None for word in distinct)
            for slug, icon in self.icons.items()
        )
        found = self.ranked(searched, allowed)
        if found or len(distinct) < 2:
            return found, said
        # The best icon matching all words but one, by its weakest word's
        # level and then by rank, decides which word is left out.
        best = None
        for slug in self.terms:
            if not allowed(slug):
                continue
            levels = {word: self.level(word, slug) for word in distinct}
            missed = [word for word, level in levels.items() if level is None]
            if len(missed) == 1:
                entry = (max(level for level in levels.values() if level is not None), self.rank[slug], missed[0])
                best = min(best or entry, entry)
        if best is None:
            return [], said
        found = self.ranked([word for word in searched if word != best[2]], allowed)
        if found:
            said["left_out"] = next(word for word, new in used.items() if new == best[2])
        return found, said
