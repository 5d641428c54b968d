"""Finding icons with tessivar_kit: search, suggest, the catalogue's structure and the notebook view."""

import os
import re
import subprocess
import sys

import pytest

import tessivar
import tessivar_kit
from catalogue_reference import reference_catalogue, reference_natural_order, reference_search_terms
from parsed_html import ParsedHTML
from search_cases import QUALITY, RANKED_QUERIES


def slugs(icons):
    return [icon.slug for icon in icons]


@pytest.mark.parametrize("query, expected", QUALITY, ids=[query for query, _ in QUALITY])
def test_quality(query, expected):
    top = slugs(tessivar_kit.search(query, limit=3))
    assert any(slug == expected or slug.startswith(expected + "-") for slug in top), top


# --- An independent model of the ranking, straight from search-terms.tsv ---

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


class ReferenceRanking:
    def __init__(self):
        self.icons = reference_catalogue()
        self.terms = reference_search_terms()
        self.fields = {}
        for icon in self.icons:
            terms = self.terms[icon.slug]
            self.fields[icon.slug] = (
                icon.slug.split("-"),
                [word for alias in terms.aliases for word in alias.split("-")],
                [word for category in terms.categories for word in words_of(category)],
            )
        self.vocabulary = sorted({word for fields in self.fields.values() for field in fields for word in field})

    def close_words(self, word):
        if len(word) < 4:
            return set()
        typos = 1 if len(word) < 8 else 2
        distances = {other: optimal_alignment_distance(word, other) for other in self.vocabulary}
        best = min(distances.values())
        return {other for other, distance in distances.items() if distance == best <= typos}

    def level(self, word, slug, close):
        slug_words, alias_words, category_words = self.fields[slug]
        if close is not None:
            levels = [level for level, field in [(0, slug_words), (2, alias_words), (4, category_words)]
                      if close & set(field)]
        else:
            levels = [level for level, found in [
                (0, word in slug_words), (1, any(w.startswith(word) for w in slug_words)),
                (2, word in alias_words), (3, any(w.startswith(word) for w in alias_words)),
                (4, any(w.startswith(word) for w in category_words)),
            ] if found]
        return min(levels, default=None)

    def search(self, query, deprecated=False, category=None):
        words, authors = [], []
        for token in query.split():
            if token.lower().startswith("author:"):
                authors.append(words_of(token[7:]))
            else:
                words += words_of(token)
        close = {word: None if any(w.startswith(word) for w in self.vocabulary) else self.close_words(word)
                 for word in words}
        joined = "-".join(words)
        ranked = []
        for icon in self.icons:
            terms = self.terms[icon.slug]
            if (icon.deprecated and not deprecated) or (category and category not in terms.categories):
                continue
            author_words = words_of(icon.author)
            if not all(all(any(a.startswith(w) for a in author_words) for w in author) for author in authors):
                continue
            levels = [self.level(word, icon.slug, close[word]) for word in words]
            if None in levels:
                continue
            tier = -2 if icon.slug == joined else -1 if joined in terms.aliases else max(levels, default=0)
            ranked.append((tier, terms.base != icon.slug, len(icon.slug), icon.slug))
        return [slug for *_, slug in sorted(ranked)]


@pytest.fixture(scope="module")
def reference():
    return ReferenceRanking()


@pytest.mark.parametrize("query, options", RANKED_QUERIES, ids=[query for query, _ in RANKED_QUERIES])
def test_ranking_follows_the_rules(reference, query, options):
    """Exact slug, exact alias, then by the weakest word's match; then bases, shorter slugs, slugs."""
    expected = reference.search(query, **options)
    assert expected, "the table should only hold queries that find something"
    assert slugs(tessivar_kit.search(query, limit=40, **options)) == expected[:40]


@pytest.mark.parametrize("query, earlier, later", [
    ("house", "home", "hoop-house"),           # an exact alias before a slug word
    ("car", "train-car-box", "card"),           # a whole slug word before a prefix
    ("account", "account", "account-outline"),  # a base before its variants
    ("lamp", "lamp-outline", "lamps"),
    ("cal", "calendar", "call-made"),           # shorter slugs first
    ("ten", "tennis", "timer-10"),              # a slug-word prefix before an alias word
])
def test_ranking_examples(query, earlier, later):
    found = slugs(tessivar_kit.search(query, limit=10_000))
    assert found.index(earlier) < found.index(later)


def test_deprecated_icons_only_when_asked():
    deprecated = {icon.slug for icon in reference_catalogue() if icon.deprecated}
    assert not deprecated & set(slugs(tessivar_kit.search("a", limit=10_000)))
    assert "xmpp" in slugs(tessivar_kit.search("xmpp", deprecated=True))
    assert tessivar_kit.search("xmpp") == []


def test_authors_match_only_through_author_words(reference):
    by_google = {icon.slug for icon in reference_catalogue() if icon.author == "Google"}
    assert set(slugs(tessivar_kit.search("author:google", limit=10_000, deprecated=True))) == by_google
    # Without "author:", only icons with the word in their slug, aliases or categories.
    found = slugs(tessivar_kit.search("google", limit=10_000, deprecated=True))
    assert found and all(any(word.startswith("google") for field in reference.fields[slug] for word in field)
                         for slug in found)
    assert len(found) < len(by_google) / 10


def test_category_filter_takes_any_case():
    weather = set(slugs(tessivar_kit.search("a", category="weather", limit=10_000)))
    terms = reference_search_terms()
    assert weather and all("Weather" in terms[slug].categories for slug in weather)


def test_a_result_is_a_list_of_the_module_constants():
    found = tessivar_kit.search("rocket", limit=5)
    assert isinstance(found, list) and len(found) == 5
    assert found[0] is tessivar.ROCKET
    assert all(icon is getattr(tessivar, icon.slug.upper().replace("-", "_")) for icon in found)


@pytest.mark.parametrize("arguments, error, message", [
    (("",), ValueError, "the query is empty"),
    (("   ",), ValueError, "the query is empty"),
    (("?! --",), ValueError, "no word of letters or digits"),
    (("author:",), ValueError, "no word of letters or digits"),
    ((b"user",), TypeError, "query must be a str, not bytes"),
    (("user", 0), ValueError, "limit must be at least 1"),
    (("user", True), TypeError, "limit must be an int, not bool"),
    (("user", 20, False, 3), TypeError, "category must be a str or None"),
    (("user", 20, False, "Wether"), ValueError, "unknown category 'Wether'; the categories are: Account / User, "),
])
def test_bad_arguments(arguments, error, message):
    query, *rest = arguments
    options = dict(zip(["limit", "deprecated", "category"], rest))
    with pytest.raises(error, match=re.escape(message)):
        tessivar_kit.search(query, **options)


@pytest.mark.parametrize("text, expected", [
    ("acount", ["account"]),
    ("ACCOUNT_OUTLINE", ["account-outline"]),
    ("acount-outlin", ["account-outline"]),
    ("zodiac-virgoo", ["zodiac-virgo"]),
    ("user", ["account"]),
    ("hous", ["home"]),
    ("zzzzzzzz", []),
    ("", []),
])
def test_suggest(text, expected):
    assert tessivar_kit.suggest(text)[:len(expected)] == expected
    assert len(tessivar_kit.suggest(text, 2)) <= 2


def test_suggest_refuses_bad_arguments():
    with pytest.raises(ValueError, match="n must be at least 1"):
        tessivar_kit.suggest("account", 0)
    with pytest.raises(TypeError):
        tessivar_kit.suggest(None)


def test_every_icon_has_its_aliases_categories_base_and_variants():
    terms = reference_search_terms()
    order = reference_natural_order()
    position = {slug: at for at, slug in enumerate(order)}
    for icon in reference_catalogue():
        constant = getattr(tessivar, icon.constant_name)
        expected = terms[icon.slug]
        assert tessivar_kit.aliases_of(constant) == list(expected.aliases)
        assert tessivar_kit.categories_of(icon.slug) == list(expected.categories)
        assert tessivar_kit.base_of(constant) is getattr(tessivar, expected.base.upper().replace("-", "_"))
        variants = slugs(tessivar_kit.variants_of(constant))
        assert variants == list(order[position[icon.slug] + 1:position[icon.slug] + 1 + len(variants)])
        assert all(terms[variant].base in [icon.slug, *variants] for variant in variants)
    assert slugs(tessivar_kit.variants_of("home-group")) == ["home-group-minus", "home-group-plus", "home-group-remove"]
    assert "home-group-minus" in slugs(tessivar_kit.variants_of("home"))
    assert tessivar_kit.categories() == sorted({c for t in terms.values() for c in t.categories})


@pytest.mark.parametrize("icon, error", [("no-such-icon", LookupError), ("ACCOUNT", LookupError), (3, TypeError)])
def test_navigation_refuses_what_is_no_icon(icon, error):
    for navigate in (tessivar_kit.aliases_of, tessivar_kit.categories_of, tessivar_kit.base_of,
                     tessivar_kit.variants_of):
        with pytest.raises(error):
            navigate(icon)


def test_a_result_shows_as_a_grid_in_notebooks():
    found = tessivar_kit.search("xmpp <b>", deprecated=True)
    markup = found._repr_html_()
    parsed = ParsedHTML(markup, text_of=("figcaption",))
    assert "<b>" not in markup and "&#x27;xmpp &lt;b&gt;&#x27;" in markup
    assert parsed.tags.count("figure") == len(found) > 0
    assert parsed.texts["figcaption"] == [icon.slug + (" (deprecated)" if icon.deprecated else "") for icon in found]
    assert [attributes["d"] for tag, attributes in parsed.elements if tag == "path"] == [
        icon.svg.split(' d="')[1].split('"')[0] for icon in found]
    assert 'id="qev-' not in markup  # shown twice, the icons' own ids would repeat


def test_importing_the_kit_is_cheap_and_leaves_the_index_unread():
    code = (
        "import sys, tessivar\n"
        "before = set(sys.modules)\n"
        "import tessivar_kit\n"
        "print(sorted(set(sys.modules) - before))\n"
        "tessivar_kit.search('user')\n"
        "print(tessivar_kit._index._loaded is not None)\n"
    )
    result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True)
    loaded = ["tessivar_kit", "tessivar_kit._icons", "tessivar_kit._render", "tessivar_kit._version"]
    assert result.stdout.splitlines() == [str(loaded), "True"]


@pytest.mark.parametrize("damage, message", [
    (lambda path: None, "cannot read the search index"),
    (lambda path: path.write_bytes(b"# not an index\n"), "not a tessivar search index"),
    (lambda path: path.write_bytes(b"#\0\0\0" + bytes([2, 0, 0, 0, 26, 0, 0, 0])), "format 2, not 1"),
])
def test_a_missing_or_damaged_index_is_a_clear_error(tmp_path, damage, message):
    path = tmp_path / "search.index"
    damage(path)
    code = "import tessivar_kit\nprint(tessivar_kit.UnknownIcon('acount'))\ntessivar_kit.search('user')"
    result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                            env={**os.environ, "TESSIVAR_KIT_INDEX": str(path)})
    assert result.returncode == 1
    assert result.stdout == "unknown icon 'acount'\n"  # without suggestions, but still said
    assert result.stderr.splitlines()[-1].startswith("tessivar_kit._index.IndexUnavailable: ")
    assert message in result.stderr.splitlines()[-1]
