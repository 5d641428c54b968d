"""The icon gallery, opened in a real headless browser."""

import subprocess
import sys

import pytest

import tessivar
from catalogue_reference import REPO, reference_catalogue, reference_deprecated

SCREENSHOT = REPO / "build" / "gallery.png"

pytestmark = pytest.mark.browser


@pytest.fixture(scope="module")
def gallery(tmp_path_factory):
    page = tmp_path_factory.mktemp("gallery") / "gallery.html"
    result = subprocess.run([sys.executable, str(REPO / "tools" / "gallery.py"), str(page)],
                            capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    return page


def matching(*words):
    """How many icons the search box should leave for these words."""
    count = 0
    for name in tessivar.__all__[2:]:
        icon = getattr(tessivar, name)
        haystack = f"{icon.slug} {name.lower()} {icon.version} {icon.author.lower()}"
        count += all(word in haystack for word in words)
    return count


def shown(page):
    """How many icons the page actually shows."""
    return page.locator(".card:visible").count()


def test_gallery_shows_every_icon_and_filters_as_you_type(gallery, browser):
    page = browser.new_page(viewport={"width": 1280, "height": 900})
    page.goto(gallery.as_uri())
    page.wait_for_selector("#count[data-shown]")
    icons, deprecated = len(reference_catalogue()), len(reference_deprecated())
    assert page.locator(".card").count() == icons
    assert shown(page) == icons
    assert page.locator(".card.deprecated .badge").count() == deprecated

    first = page.locator(".card").first
    assert first.get_attribute("data-name") == "AB_TESTING"
    assert first.locator("svg").get_attribute("id") == "qev-ab-testing"
    assert "4.0.96 · Michael Richins" in first.inner_text()

    page.locator("#search").press_sequentially("zodiac")
    page.wait_for_function("document.querySelector('#count').dataset.shown === '%d'" % matching("zodiac"))
    assert shown(page) == matching("zodiac") > 0
    page.screenshot(path=str(SCREENSHOT), full_page=False)

    page.locator("#search").fill("ARROW_UP bold")
    page.wait_for_function("document.querySelector('#count').dataset.shown === '%d'" % matching("arrow_up", "bold"))
    assert shown(page) == matching("arrow_up", "bold")

    page.locator("#search").fill("no icon is called this")
    page.wait_for_function("document.querySelector('#count').dataset.shown === '0'")
    assert page.locator("#empty").is_visible()

    page.locator("#search").fill("")
    page.locator("#hide-deprecated").check()
    page.wait_for_function("document.querySelector('#count').dataset.shown === '%d'" % (icons - deprecated))
    page.close()


def test_clicking_an_icon_copies_its_constant_name(gallery, browser):
    context = browser.new_context()
    page = context.new_page()
    page.goto(gallery.as_uri())
    page.wait_for_selector("#count[data-shown]")
    page.locator("#search").fill("xmpp")
    page.locator(".card:not([hidden])").first.click()
    page.wait_for_function("document.querySelector('#toast').textContent !== ''")
    assert page.locator("#toast").inner_text() == "Copied XMPP"
    context.close()
