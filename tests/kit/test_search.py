"""Finding icons with tessivar_kit: search, suggest, the catalogue's structure and the notebook view."""

import re
import subprocess
import sys

import pytest
from hypothesis import given, strategies

import tessivar
import tessivar_kit
from catalogue_reference import reference_catalogue, reference_corrected_terms, reference_natural_order
from fuzz_budget import fuzz
from parsed_html import ParsedHTML
from search_cases import FIRST_RESULTS, QUALITY, RANKED_QUERIES
from search_reference import ReferenceSearch
from tessivar_kit._index import words_of


def slugs(icons):
    return [icon.slug for icon in icons]


@pytest.mark.parametrize("query, expected", QUALITY, ids=[query for query, _ in QUALITY])
def test_quality(query, expected):
    top = slugs(tessivar_kit.search(query, limit=3))
    assert any(slug == expected or slug.startswith(expected + "-") for slug in top), top


@pytest.mark.parametrize("query, first", FIRST_RESULTS, ids=[query for query, _ in FIRST_RESULTS])
def test_the_icon_meant_comes_first(query, first):
    assert slugs(tessivar_kit.search(query, limit=len(first))) == first


@pytest.fixture(scope="module")
def reference():
    return ReferenceSearch()


@pytest.mark.parametrize("query, options", RANKED_QUERIES, ids=[query for query, _ in RANKED_QUERIES])
def test_ranking_follows_the_rules(reference, query, options):
    """Vocabulary, exact slug, exact alias, each with its twins; then by how
    many words match, their weighed levels, filler words, the slug's first
    word and rank; saying what was corrected, left out and hidden."""
    expected, said = reference.search(query, **options)
    found = tessivar_kit.search(query, limit=40, **options)
    assert slugs(found) == expected[:40]
    assert (found.corrected, found.left_out, found.hidden_deprecated) == (
        said["corrected"],
        said["left_out"],
        said["hidden_deprecated"],
    )


@pytest.mark.parametrize(
    "query, earlier, later",
    [
        ("house", "home", "hoop-house"),  # an exact alias before a slug word
        ("car", "train-car-box", "card"),  # a whole slug word before a prefix
        ("back", "bench-back", "backburger"),  # a whole word before a prefix
        ("person", "account-child", "bag-personal"),  # a whole alias word before a slug-word prefix
        ("account", "account-outline", "account-alert"),  # a style twin before meaning-changing variants
        ("heart", "heart-off", "hand-heart"),  # a slug that starts with the word before one that merely has it
        ("car", "car-side", "plane-car"),
        ("tag", "tag-multiple", "code-tags"),
        ("weather sun", "weather-sunny", "sun-wireless"),  # the rarer word matters more, but all words count
        ("cal", "calendar", "call-made"),  # shorter slugs first
        ("image", "image-text", "multimedia"),  # a general alias names no icon
        ("delete", "delete-forever", "account-remove"),  # a word before the words it means
    ],
)
def test_ranking_examples(query, earlier, later):
    found = slugs(tessivar_kit.search(query, limit=10_000))
    assert found.index(earlier) < found.index(later)


@pytest.mark.parametrize(
    "query, left_out, first",
    [
        ("delete zzzzqq", "zzzzqq", "delete"),  # a word that matches nothing
        ("zzzzqq delete", "zzzzqq", "delete"),
        ("heart fooqux", "fooqux", "heart"),
        ("rocket weather", "weather", "rocket"),  # each matches, but nothing both: the best icon decides
    ],
)
def test_all_words_but_one_rather_than_nothing(query, left_out, first):
    found = tessivar_kit.search(query)
    assert (found.left_out, slugs(found)[0]) == (left_out, first)
    assert "all but" in found.notes()[0] and repr(left_out) in found.notes()[0]


def test_words_that_match_nothing_are_left_out_and_alone_find_nothing():
    found = tessivar_kit.search("zzzzqq delete qqqqzz")
    assert (found.left_out, slugs(found)[0]) == ("zzzzqq qqqqzz", "delete")
    found = tessivar_kit.search("zzzzqq qqqqzz")
    assert found == [] and found.left_out is None and found.hidden_deprecated == 0


@pytest.mark.parametrize("query, hidden", [("github", 1), ("twitter", 1), ("author:google", None), ("cog", 0)])
def test_a_result_counts_the_deprecated_icons_it_hides(query, hidden):
    if hidden is None:
        hidden = sum(icon.deprecated and icon.author == "Google" for icon in reference_catalogue())
    found = tessivar_kit.search(query)
    assert found.hidden_deprecated == hidden > 0 or found.hidden_deprecated == hidden == 0
    assert tessivar_kit.search(query, deprecated=True).hidden_deprecated == 0
    note = f"{hidden} deprecated icon{'s match' if hidden > 1 else ' matches'}: add --deprecated"
    assert (note in found.notes()) == (hidden > 0)


@pytest.mark.parametrize(
    "query, options",
    [
        ("github zzzzqq", {}),  # a word left out
        ("twitter zzzzqq", {}),
        ("githbu", {}),  # a word corrected
        ("github logo", {}),
        ("logo", {}),
        ("chat", {}),  # deprecated icons among others
        ("chat xmpp", {}),
        ("social", {"category": "Social Media"}),
        ("author:google arrow", {}),
        ("zzzzqq qqqqzz", {}),
    ],
)
def test_hidden_deprecated_icons_are_those_deprecated_true_adds(query, options):
    hidden = tessivar_kit.search(query, limit=10_000, **options)
    shown = tessivar_kit.search(query, limit=10_000, deprecated=True, **options)
    added = set(slugs(shown)) - set(slugs(hidden))
    assert hidden.hidden_deprecated == len(added) == sum(icon.deprecated for icon in shown)
    assert all(getattr(tessivar, slug.upper().replace("-", "_")).deprecated for slug in added)


def test_a_corrected_query_says_what_was_searched_for():
    found = tessivar_kit.search("acount outlin")
    assert found.corrected == "account outlin" and found.notes()[0] == "showing results for 'account outlin'"
    assert tessivar_kit.search("account").corrected is None


@pytest.mark.parametrize(
    "query, expected",
    [
        ("spinner", "loading"),  # a word of the vocabulary is never corrected into another
        ("notifcation", "bell"),  # a corrected word matches by prefix
        ("delte", "delete"),  # a tie goes to the commoner word
    ],
)
def test_corrections(query, expected):
    assert tessivar_kit.search(query)[0].slug == expected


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
    assert found and all(
        any(word.startswith("google") for field in reference.fields[slug] for word in field) for slug in found
    )
    assert len(found) < len(by_google) / 10


def test_category_filter_takes_any_case():
    weather = set(slugs(tessivar_kit.search("a", category="weather", limit=10_000)))
    terms = reference_corrected_terms()
    assert weather and all("Weather" in terms[slug].categories for slug in weather)


def test_a_result_is_a_list_of_the_module_constants():
    found = tessivar_kit.search("rocket", limit=5)
    assert isinstance(found, list) and len(found) == 5
    assert found[0] is tessivar.ROCKET
    assert all(icon is getattr(tessivar, icon.slug.upper().replace("-", "_")) for icon in found)


@pytest.mark.parametrize(
    "arguments, error, message",
    [
        (("",), ValueError, "the query is empty"),
        (("   ",), ValueError, "the query is empty"),
        (("?! --",), ValueError, "no word of letters or digits"),
        (("author:",), ValueError, "no word of letters or digits"),
        ((b"user",), TypeError, "query must be a str, not bytes"),
        (("user", 0), ValueError, "limit must be at least 1"),
        (("user", True), TypeError, "limit must be an int, not bool"),
        (("user", 20, False, 3), TypeError, "category must be a str or None"),
        (("user", 20, False, "Wether"), ValueError, "unknown category 'Wether'; the categories are: Account / User, "),
        (("a " * 501,), ValueError, "the query is 1002 characters long; a query has at most 1000"),
    ],
)
def test_bad_arguments(arguments, error, message):
    query, *rest = arguments
    options = dict(zip(["limit", "deprecated", "category"], rest, strict=False))
    with pytest.raises(error, match=re.escape(message)):
        tessivar_kit.search(query, **options)


@pytest.mark.parametrize(
    "text, expected",
    [
        ("acount", ["account"]),
        ("ACCOUNT_OUTLINE", ["account-outline"]),
        ("acount-outlin", ["account-outline"]),
        ("zodiac-virgoo", ["zodiac-virgo"]),
        ("user", ["account"]),
        ("hous", ["home"]),
        ("zzzzzzzz", []),
        ("", []),
        # What people paste: a file name, a path, a constant, with its module.
        ("cog.svg", ["cog"]),
        ("home.svg", ["home"]),
        ("icons/cog.svg", ["cog"]),
        ("C:\\icons\\cog.png", ["cog"]),
        ("COG", ["cog"]),
        ("tessivar.COG", ["cog"]),
        ("tessivar.ACCOUNT_OUTLINE", ["account-outline"]),
    ],
)
def test_suggest(text, expected):
    assert tessivar_kit.suggest(text)[: len(expected)] == expected
    assert len(tessivar_kit.suggest(text, 2)) <= 2


def test_suggest_refuses_bad_arguments():
    with pytest.raises(ValueError, match="n must be at least 1"):
        tessivar_kit.suggest("account", 0)
    with pytest.raises(TypeError):
        tessivar_kit.suggest(None)


def test_every_icon_has_its_aliases_categories_base_and_variants():
    terms = reference_corrected_terms()
    order = reference_natural_order()
    position = {slug: at for at, slug in enumerate(order)}
    for icon in reference_catalogue():
        constant = getattr(tessivar, icon.constant_name)
        expected = terms[icon.slug]
        assert tessivar_kit.aliases_of(constant) == list(expected.aliases)
        assert tessivar_kit.categories_of(icon.slug) == list(expected.categories)
        assert tessivar_kit.base_of(constant) is getattr(tessivar, expected.base.upper().replace("-", "_"))
        variants = slugs(tessivar_kit.variants_of(constant))
        assert variants == list(order[position[icon.slug] + 1 : position[icon.slug] + 1 + len(variants)])
        assert all(terms[variant].base in [icon.slug, *variants] for variant in variants)
    assert slugs(tessivar_kit.variants_of("home-group")) == ["home-group-minus", "home-group-plus", "home-group-remove"]
    assert "home-group-minus" in slugs(tessivar_kit.variants_of("home"))
    assert tessivar_kit.categories() == sorted({c for t in terms.values() for c in t.categories})


@pytest.mark.parametrize("icon, error", [("no-such-icon", LookupError), ("ACCOUNT", LookupError), (3, TypeError)])
def test_navigation_refuses_what_is_no_icon(icon, error):
    for navigate in (
        tessivar_kit.aliases_of,
        tessivar_kit.categories_of,
        tessivar_kit.base_of,
        tessivar_kit.variants_of,
    ):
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
        icon.svg.split(' d="')[1].split('"')[0] for icon in found
    ]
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
    loaded = ["tessivar_kit", "tessivar_kit._lookup", "tessivar_kit._render", "tessivar_kit._version"]
    assert result.stdout.splitlines() == [str(loaded), "True"]


class Hostile(str):
    """A text whose own methods fail."""

    def __repr__(self):
        raise RuntimeError("repr")

    def split(self, *arguments):
        raise RuntimeError("split")

    def rfind(self, *arguments):
        raise RuntimeError("rfind")

    def lower(self):
        raise RuntimeError("lower")


def test_a_str_subclass_has_no_say_in_how_its_text_is_read():
    text = Hostile("acount")
    assert str(tessivar_kit.UnknownIcon(text)) == "unknown icon 'acount'; did you mean 'account'?"
    assert tessivar_kit.suggest(text)[0] == "account"
    assert tessivar_kit.search(text)[0] is tessivar.ACCOUNT


def _words_and_noise():
    """Query-like text: words of the index, misspelt or cut, `author:` words, and any characters between."""
    from tessivar_kit import _index

    words = _index.load().words
    word = strategies.sampled_from(words)
    misspelt = strategies.tuples(word, strategies.integers(0, 20), strategies.characters()).map(
        lambda drawn: drawn[0][: drawn[1]] + drawn[2] + drawn[0][drawn[1] + 1 :]
    )
    token = strategies.one_of(word, misspelt, word.map(lambda found: "author:" + found), strategies.text(max_size=8))
    separator = strategies.sampled_from([" ", "-", "_", ".", "/", "\t", "\u00e9", "\u0301", "\u3000"])
    return strategies.lists(strategies.tuples(token, separator), max_size=12).map(
        lambda parts: "".join(token + between for token, between in parts)
    )


@fuzz
@given(text=strategies.one_of(strategies.text(max_size=1200), _words_and_noise()))
def test_any_text_is_searched_or_refused_with_a_value_error(text):
    """Bounded time is measured by benchmarks/search_speed.py, not here."""
    try:
        found = tessivar_kit.search(text, limit=5)
    except ValueError as error:
        assert str(error).startswith("the query ")
    else:
        assert len(found) <= 5 and found.hidden_deprecated >= 0 and all(isinstance(note, str) for note in found.notes())
        # Words left out are typed ones, or words searched for in their place.
        typed = words_of(text) + (found.corrected or "").split()
        assert found.left_out is None or all(word in typed for word in found.left_out.split())
    assert len(tessivar_kit.suggest(text, 3)) <= 3
    assert str(tessivar_kit.UnknownIcon(text)).startswith("unknown icon ")


# --- The work grows at most linearly with the input (times: benchmarks/search_speed.py) ---


def test_a_word_longer_than_any_word_of_the_index_skips_the_typo_step(monkeypatch):
    from tessivar_kit import _spelling

    def refuse(word, deletions):
        raise AssertionError(f"deletion variants of a word of {len(word)} letters")

    monkeypatch.setattr(_spelling, "deletion_variants", refuse)
    assert tessivar_kit.search("q" * 999) == []
    assert tessivar_kit.suggest("q" * 1600) == []
    assert str(tessivar_kit.UnknownIcon("q" * 1600)) == f"unknown icon {'q' * 1600!r}"


def test_many_words_are_not_matched_one_against_another(monkeypatch):
    from tessivar_kit import _suggest

    def refuse(index, word):
        raise AssertionError("a text far longer than any slug is matched word by word")

    monkeypatch.setattr(_suggest, "WordMatch", refuse)
    words = " ".join(f"a{number:04d}" for number in range(4000))
    assert tessivar_kit.suggest(words) == []
    assert str(tessivar_kit.UnknownIcon(words)).startswith("unknown icon 'a0000 a0001")


def test_author_names_are_read_once(monkeypatch):
    from tessivar_kit import _index

    tessivar_kit.search("author:google")
    read = []
    words_of = _index.words_of
    monkeypatch.setattr(_index, "words_of", lambda text: read.append(text) or words_of(text))
    found = tessivar_kit.search(" ".join(f"author:{word}" for word in ["goo", "g", "go", "google"] * 20))
    assert found and read == []


@pytest.mark.parametrize("text", ["\u00e9" * 1_000_000, "a." * 500_000, "author:x " * 120_000])
def test_a_megabyte_of_text_is_refused_or_answered(text):
    with pytest.raises(ValueError, match="a query has at most 1000"):
        tessivar_kit.search(text)
    assert tessivar_kit.suggest(text) == []
    assert str(tessivar_kit.UnknownIcon(text)).startswith("unknown icon ")


# Queries that share words, with and without filler words, style words and
# options, so that what one leaves behind is what the next one finds.
SHARED_WORD_QUERIES = [
    ("zoom", {}),
    ("zoom in", {}),
    ("in", {}),
    ("a", {}),
    ("ar", {}),
    ("arrow", {}),
    ("arrow", {"deprecated": True}),
    ("arrow", {"category": "Arrow", "limit": 50}),
    ("arrow up", {}),
    ("up arrow", {}),
    ("arrow up with a circle", {}),
    ("account outline", {}),
    ("account", {"limit": 200}),
    ("circle with a check mark", {}),
    ("check", {}),
    ("cloud with an arrow up", {}),
]


def test_a_search_answers_the_same_whatever_came_before_and_in_any_thread():
    from concurrent.futures import ThreadPoolExecutor

    from tessivar_kit import _search

    def answer(case):
        query, options = case
        found = tessivar_kit.search(query, **options)
        return slugs(found), found.corrected, found.left_out, found.hidden_deprecated

    alone = []
    for case in SHARED_WORD_QUERIES:
        _search._MATCHES.clear()
        alone.append(answer(case))
    _search._MATCHES.clear()
    assert [answer(case) for case in reversed(SHARED_WORD_QUERIES)] == alone[::-1]
    assert [answer(case) for case in SHARED_WORD_QUERIES] == alone
    _search._MATCHES.clear()
    with ThreadPoolExecutor(8) as pool:
        assert list(pool.map(answer, SHARED_WORD_QUERIES * 8)) == alone * 8
