"""The gallery page that `tessivar gallery` writes, opened in headless Chromium."""

import pathlib
import statistics
import subprocess
import sys

import pytest

import tessivar
import tessivar_kit
from catalogue_reference import ARTEFACTS, reference_catalogue, reference_corrected_terms, reference_natural_order
from search_cases import FIRST_RESULTS, QUALITY, RANKED_QUERIES

SCREENSHOT = ARTEFACTS / "gallery.png"
SCRIPT = pathlib.Path(sys.executable).parent / "tessivar"

pytestmark = pytest.mark.browser


@pytest.fixture(scope="module")
def gallery(tmp_path_factory):
    directory = tmp_path_factory.mktemp("gallery")
    subprocess.run([str(SCRIPT), "gallery", "-o", "gallery.html"], cwd=directory, check=True, capture_output=True)
    return directory / "gallery.html"


@pytest.fixture
def page(gallery, browser):
    context = browser.new_context(viewport={"width": 1280, "height": 900})
    context.grant_permissions(["clipboard-read", "clipboard-write"])
    page = context.new_page()
    errors = []
    page.on("pageerror", lambda error: errors.append(str(error)))
    page.goto(gallery.as_uri())
    page.wait_for_selector("#count[data-shown]")
    yield page
    context.close()
    assert errors == []


def shown(page):
    return int(page.locator("#count").get_attribute("data-shown"))


def card_slugs(page):
    return page.locator("#rows .card").evaluate_all("cards => cards.map(card => card.dataset.slug)")


def type_query(page, query):
    page.get_by_label("Search icons").fill(query)
    return card_slugs(page)


def test_first_paint_and_keystrokes_are_quick(page):
    """Measures and prints; the times are goals, not assertions."""
    timing = page.evaluate("""() => {
        const paint = performance.getEntriesByName("first-contentful-paint")[0];
        const grid = performance.getEntriesByName("gallery-painted")[0];
        return [paint ? paint.startTime : null, grid ? grid.startTime : null];
    }""")
    keystrokes = page.evaluate(
        """async (text) => {
        const box = document.getElementById("search"), times = [];
        box.value = "";
        for (const letter of text) {
            const start = performance.now();
            box.value += letter;
            box.dispatchEvent(new Event("input"));
            document.body.getBoundingClientRect();  // the update's layout, too
            times.push(performance.now() - start);
            await new Promise((done) => requestAnimationFrame(() => setTimeout(done)));
        }
        return times;
    }""",
        "weather sunny alert",
    )
    print(
        f"\ngallery: first contentful paint {timing[0]:.0f} ms, grid painted at {timing[1]:.0f} ms; "
        f"keystroke update median {statistics.median(keystrokes):.1f} ms, slowest {max(keystrokes):.1f} ms"
    )
    assert card_slugs(page)[0] == "weather-sunny-alert"

    page.get_by_label("Search icons").fill("")
    everything = len(reference_catalogue()) - sum(icon.deprecated for icon in reference_catalogue())
    assert shown(page) == everything
    assert 0 < len(card_slugs(page)) < 200  # only the rows in view are in the document
    page.mouse.wheel(0, 20_000)
    page.wait_for_function("document.querySelector('#rows .card').dataset.slug !== 'ab-testing'")
    SCREENSHOT.parent.mkdir(exist_ok=True)
    page.evaluate("window.scrollTo(0, 0)")
    type_query(page, "weather")
    page.screenshot(path=str(SCREENSHOT))


def test_quality_table_through_the_page(page):
    for query, _ in QUALITY:
        first = type_query(page, query)[0]
        assert first in [icon.slug for icon in tessivar_kit.search(query, limit=3)], query


@pytest.mark.parametrize("query, options", RANKED_QUERIES, ids=[query for query, _ in RANKED_QUERIES])
def test_the_page_ranks_as_search_does(page, query, options):
    found = page.evaluate("([query, options]) => tessivarGallery.search(query, options)", [query, options])
    expected = tessivar_kit.search(query, limit=10_000, **options)
    assert found == {
        "found": [icon.slug for icon in expected],
        "corrected": expected.corrected,
        "leftOut": expected.left_out,
        "hiddenDeprecated": expected.hidden_deprecated,
    }


def test_the_page_finds_the_icon_meant_first(page):
    for query, first in FIRST_RESULTS:
        assert type_query(page, query)[: len(first)] == first, query


@pytest.mark.parametrize(
    "query, notes",
    [
        ("acount", ["Showing results for ‘account’."]),
        ("delete zzzzqq", ["No icon matches every word; showing icons that match all but ‘zzzzqq’."]),
        ("github", ["1 deprecated icon matches, hidden.", "Show them"]),
        ("github zzzzqq", ["1 deprecated icon matches, hidden.", "Show them"]),
        ("cog", []),
    ],
)
def test_the_page_says_what_it_corrected_left_out_and_hid(page, query, notes):
    type_query(page, query)
    shown_notes = page.locator("#notes > *").all_inner_texts()
    assert shown_notes == notes
    assert page.locator("#notes").is_visible() == bool(notes)


def test_hidden_deprecated_icons_are_one_click_away(page):
    assert type_query(page, "github") == []
    page.get_by_role("button", name="Show them").click()
    assert not page.get_by_label("Hide deprecated").is_checked()
    assert card_slugs(page) == ["github"] and page.locator("#notes").is_hidden()


def test_the_page_takes_the_index_contract_from_the_kit(gallery):
    """The page reads sections by name and the rules' constants from the data the kit gives it, spelling none."""
    text = gallery.read_text(encoding="utf-8")
    script = text[text.index('<script id="data"') :]
    script = script[script.index("</script>") :]
    for read in ("contract.sections[name]", "parameters.two_typos_from", "contract.stopWords", "contract.points"):
        assert read in script
    for spelled in ("getUint32(table", "word.length < 4", "word.length < 8", "u16(2)", "text(17)", '"with"', "[24, 16"):
        assert spelled not in script


def test_cards_come_in_natural_order_with_slugs_wrapping_at_hyphens_then_constants(page):
    deprecated = {icon.slug for icon in reference_catalogue() if icon.deprecated}
    expected = [slug for slug in reference_natural_order() if slug not in deprecated]
    slugs = card_slugs(page)
    assert slugs == expected[: len(slugs)]
    assert slugs.index("access-point-network") < slugs.index("access-point-network-off")
    card = page.locator('#rows .card[data-slug="access-point-network-off"]')
    assert card.locator(".name").inner_html() == "access-<wbr>point-<wbr>network-<wbr>off"
    assert card.locator(".constant").inner_text() == "ACCESS_POINT_NETWORK_OFF"
    assert card.inner_text().split() == ["access-point-network-off", "ACCESS_POINT_NETWORK_OFF"]


def test_category_filter(page):
    terms = reference_corrected_terms()
    weather = [
        icon.slug for icon in reference_catalogue() if "Weather" in terms[icon.slug].categories and not icon.deprecated
    ]
    page.get_by_label("Category").select_option("Weather")
    assert shown(page) == len(weather)
    assert set(card_slugs(page)) <= set(weather)
    assert type_query(page, "sun")[:10] == [icon.slug for icon in tessivar_kit.search("sun", category="Weather")][:10]


def test_hide_deprecated_toggle(page):
    icons = reference_catalogue()
    toggle = page.get_by_label("Hide deprecated")
    assert toggle.is_checked()
    toggle.uncheck()
    assert shown(page) == len(icons)
    assert type_query(page, "xmpp") == ["xmpp"]
    assert page.locator('#rows .card[data-slug="xmpp"] .badge').inner_text().lower() == "deprecated"
    toggle.check()
    assert shown(page) == 0 and page.locator("#empty").is_visible()


def test_size_and_colour_preview(page):
    type_query(page, "rocket")
    page.get_by_label("Size").fill("48")
    page.get_by_label("Colour").fill("#ff0000")
    style = page.locator("#rows .card svg").first.evaluate(
        "svg => { const style = getComputedStyle(svg); return [style.width, style.fill]; }"
    )
    assert style == ["48px", "rgb(255, 0, 0)"]


def clipboard(page):
    return page.evaluate("navigator.clipboard.readText()")


def test_each_copy_action_fills_the_clipboard(page):
    type_query(page, "account")
    page.locator('#rows .card[data-slug="account"]').click()
    dialog = page.get_by_role("dialog")
    assert dialog.is_visible()
    assert "person, user" in dialog.inner_text()
    expected = {
        "Constant": "ACCOUNT",
        "Slug": "account",
        "SVG": tessivar.ACCOUNT.svg,
        "Python": "tessivar_kit.render(tessivar.ACCOUNT, size=32)",
        "Jinja": '{{ icon("account", size=32) }}',
        "Django": '{% icon "account" size=32 %}',
    }
    for button, text in expected.items():
        dialog.get_by_role("button", name=button, exact=True).click()
        page.wait_for_function("document.getElementById('toast').textContent.startsWith('Copied')")
        assert clipboard(page) == text, button
        page.evaluate("document.getElementById('toast').textContent = ''")

    # The snippets take the preview's size and colour.
    dialog.get_by_role("button", name="Close").click()
    dialog.wait_for(state="hidden")
    page.get_by_label("Size").fill("24")
    page.get_by_label("Colour").fill("#336699")
    page.locator('#rows .card[data-slug="account"]').click()
    for button, text in {
        "Python": 'tessivar_kit.render(tessivar.ACCOUNT, color="#336699")',
        "Django": '{% icon "account" color="#336699" %}',
    }.items():
        dialog.get_by_role("button", name=button).click()
        page.wait_for_function("document.getElementById('toast').textContent.startsWith('Copied')")
        assert clipboard(page) == text, button
        page.evaluate("document.getElementById('toast').textContent = ''")


def test_the_size_changed_as_the_details_close_leaves_them_closed(page):
    type_query(page, "account")
    page.locator('#rows .card[data-slug="account"]').click()
    # In one task, before the dialog's close event: what a quick hand, or a
    # test driving the page, can do.
    still_open = page.evaluate("""() => {
        document.querySelector("#details .close").click();
        const size = document.getElementById("size");
        size.value = "48";
        size.dispatchEvent(new Event("input"));
        return document.getElementById("details").open;
    }""")
    assert still_open is False
    page.wait_for_function("document.getElementById('details').open === false")
    assert page.locator("#rows .card svg").first.evaluate("svg => getComputedStyle(svg).width") == "48px"


def test_the_search_box_is_labelled(page):
    box = page.get_by_role("searchbox", name="Search icons")
    assert box.count() == 1
    assert box.evaluate("element => element === document.activeElement")
