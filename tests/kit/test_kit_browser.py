"""Icons from the Jinja integration, on a page in a real headless browser."""

import pytest

from catalogue_reference import ARTEFACTS

SCREENSHOT = ARTEFACTS / "kit.png"
TEXT_COLOUR = "rgb(0, 100, 0)"
BUTTON_COLOUR = "rgb(128, 0, 128)"

pytestmark = pytest.mark.browser

PAGE = (
    """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>icons</title>
<style>
  body { font: 20px sans-serif; color: """
    + TEXT_COLOUR
    + """; }
  button { color: """
    + BUTTON_COLOUR
    + """; }
  .box { width: 50px; height: 50px; }
</style>
</head>
<body>
<p><button>{{ icon("rocket", size=32, title="Launch", data_case="pixels") }} Launch</button></p>
<p>{{ icon("rocket", size="2em", color="#ff0000", class="warn", title="Launch now", data_case="em") }} text</p>
<div class="box">{{ icon("account", size="100%", data_case="percent") }}</div>
<p>{{ icon("account", data_case="natural") }} {{ icon("account", color="rgb(0, 0, 255)", data_case="twice") }}</p>
<p>{{ icon("magnify", size=18.5, id="search-icon", data_case="given-id") }}</p>
</body>
</html>
"""
)

# data-case, then the width and height and the fill the browser should compute
CASES = [
    ("pixels", "32px", BUTTON_COLOUR),
    ("em", "40px", "rgb(255, 0, 0)"),
    ("percent", "50px", TEXT_COLOUR),
    ("natural", "24px", TEXT_COLOUR),
    ("twice", "24px", "rgb(0, 0, 255)"),
    ("given-id", "18.5px", TEXT_COLOUR),
]


@pytest.fixture(scope="module")
def page(browser, jinja, tmp_path_factory):
    path = tmp_path_factory.mktemp("kit") / "icons.html"
    path.write_text(jinja.from_string(PAGE).render(), encoding="utf-8")
    page = browser.new_page(viewport={"width": 480, "height": 360})
    page.goto(path.as_uri())
    yield page
    page.close()


def computed(page, case):
    return page.locator(f'svg[data-case="{case}"]').evaluate(
        "element => { const style = getComputedStyle(element); return [style.width, style.height, style.fill]; }"
    )


@pytest.mark.parametrize("case, length, fill", CASES)
def test_size_and_colour_are_what_was_asked(page, case, length, fill):
    assert computed(page, case) == [length, length, fill]


def test_titled_icons_are_named_images_and_the_others_are_hidden(page):
    assert page.get_by_role("img", name="Launch", exact=True).get_attribute("data-case") == "pixels"
    assert page.get_by_role("img", name="Launch now", exact=True).get_attribute("data-case") == "em"
    assert page.get_by_role("img").count() == 2
    assert page.get_by_role("img", include_hidden=True).count() == len(CASES)
    assert page.get_by_role("button", name="Launch").count() == 1
    assert page.locator('svg[data-case="pixels"] > title').text_content() == "Launch"


def test_an_icon_shown_twice_adds_no_id(page):
    assert page.locator("svg").count() == len(CASES)
    assert page.eval_on_selector_all("[id]", "elements => elements.map(element => element.id)") == ["search-icon"]
    SCREENSHOT.parent.mkdir(exist_ok=True)
    page.screenshot(path=str(SCREENSHOT))
    assert SCREENSHOT.stat().st_size > 0
