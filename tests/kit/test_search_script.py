"""The page's search file on its own: loaded into an empty page with nothing
but the index's bytes and the kit's contract, it stems as snowballstemmer does
and finds what tessivar_kit.search finds."""

import base64
import pathlib

import pytest
from snowballstemmer import stemmer

import tessivar_kit
from tessivar_kit import _index, gallery

SCRIPT = pathlib.Path(gallery.__file__).with_name("search.js")


@pytest.fixture(scope="module")
def page(browser):
    context = browser.new_context()
    page = context.new_page()
    errors = []
    page.on("pageerror", lambda error: errors.append(str(error)))
    page.set_content("<!doctype html><title>search.js</title>")
    page.add_script_tag(content=SCRIPT.read_text(encoding="utf-8"))
    index = _index.load()
    page.evaluate(
        """([encoded, contract]) => {
          const binary = atob(encoded);
          const bytes = new Uint8Array(binary.length);
          for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
          window.index = tessivarSearch.open(bytes, contract);
        }""",
        [base64.b64encode(index.without_typo_tables()).decode("ascii"), gallery.search_contract(index)],
    )
    yield page
    context.close()
    assert errors == []


def test_the_index_the_script_and_the_kit_stem_alike():
    """The generator's stems of the index's words are snowballstemmer's."""
    index = _index.load()
    assert index.stems == stemmer("english").stemWords(index.words)
    assert [index.stems[number] for number in index.stem_order] == sorted(index.stems)


def test_the_script_stems_every_word_of_the_index_as_snowballstemmer_does(page):
    index = _index.load()
    words = [*index.words, *index.real_words, "dying", "skies", "succeeded", "hopping", "generously", "universal"]
    english = stemmer("english")
    assert page.evaluate("(words) => words.map(tessivarSearch.stem)", words) == english.stemWords(words)


@pytest.mark.parametrize(
    "query, options",
    [
        ("heart with a crack", {}),
        ("camera with a slash", {}),
        ("recycling", {}),
        ("Retry", {}),
        ("weather sun", {}),
        ("github zzzzqq", {}),
        ("xmpp", {"deprecated": True}),
    ],
)
def test_the_script_alone_finds_what_search_finds(page, query, options):
    found = tessivar_kit.search(query, limit=20, **options)
    result = page.evaluate(
        "([query, options]) => { const r = index.search(query, options); "
        "return { ...r, found: r.found.slice(0, 20).map((rank) => index.slugs[rank]) }; }",
        [query, options],
    )
    assert result["found"] == [icon.slug for icon in found]
    assert (result["leftOut"], result["hiddenDeprecated"]) == (found.left_out, found.hidden_deprecated)


def test_the_script_refuses_a_contract_with_another_stemmer(page):
    message = page.evaluate(
        """() => { try { tessivarSearch.open(new Uint8Array(0), { stemmer: "porter" }); }
                   catch (error) { return error.message; } }"""
    )
    assert "porter" in message
