"""The documentation site, built as tools/docs builds it, and opened in headless Chromium."""

import html.parser
import re
import subprocess
import sys

import pytest

import tessivar_kit
from catalogue_reference import ARTEFACTS, REPO
from tessivar_kit import cli

SCREENSHOTS = {"index.html": "docs-home.png", "putting-icons-on-pages.html": "docs-pages.png"}


@pytest.fixture(scope="module")
def site(tmp_path_factory):
    pytest.importorskip("sphinx")
    out = tmp_path_factory.mktemp("site")
    result = subprocess.run(
        [sys.executable, str(REPO / "tools" / "docs"), "--out", str(out), "--no-install"],
        capture_output=True,
        text=True,
        timeout=600,
    )
    assert result.returncode == 0, result.stdout[-4000:] + result.stderr[-4000:]
    return out


class _Text(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.parts = []

    def handle_data(self, data):
        self.parts.append(data)


def text_of(site, page):
    """A page's text, as its reader sees it, without markup."""
    reader = _Text()
    reader.feed((site / page).read_text(encoding="utf-8"))
    return " ".join("".join(reader.parts).split())


def test_the_command_reference_has_every_subcommand_and_option(site):
    text = text_of(site, "command.html")
    parser = cli._parser()
    for action in parser._actions:
        assert all(option in text for option in action.option_strings if action.dest != "help"), action
    assert "exit status" in text
    subcommands = next(action for action in parser._actions if action.choices and isinstance(action.choices, dict))
    for name, subparser in subcommands.choices.items():
        assert f"tessivar {name}" in text
        for action in subparser._actions:
            for option in [] if action.dest == "help" else action.option_strings:
                assert option in text, (name, option)


def test_the_api_reference_has_every_public_name(site):
    text = text_of(site, "api.html")
    for name in ["get_icon", "Icon", *tessivar_kit.__all__]:
        assert name in text, name
    assert "The icon whose slug is exactly" in text  # from the stub's docstring
    assert "AB_TESTING" in text and "ZODIAC_VIRGO" not in text


def test_the_version_is_the_package_version(site):
    version = tessivar_kit.__version__
    assert f"tessivar {version}" in text_of(site, "index.html")
    changelog = (REPO / "CHANGELOG.md").read_text(encoding="utf-8")
    assert re.search(r"^## \[([^\]]+)\]", changelog, re.MULTILINE).group(1) == version


def test_the_performance_page_draws_the_snapshot(site):
    page = (site / "performance.html").read_text(encoding="utf-8")
    assert page.count('<svg xmlns="http://www.w3.org/2000/svg" class="benchmark-chart"') == 2
    assert "get_icon hit, partition 0" in page and "goals:" in page


def test_the_architecture_page_names_a_test_for_each_arrow_and_the_tests_exist(site):
    text = text_of(site, "architecture.html")
    picture = (REPO / "docs" / "_static" / "architecture.svg").read_text(encoding="utf-8")
    arrows = re.findall(r'class="k">(\d+)</text>', picture)
    source = (REPO / "docs" / "architecture.md").read_text(encoding="utf-8")
    rows = re.findall(r"^\| (\d+) \|.*`tests/", source, re.MULTILINE)
    assert rows == arrows == [str(number) for number in range(1, len(arrows) + 1)]
    named = set(re.findall(r"tests/\w+/test_\w+\.py", text))
    assert named and sorted(name for name in named if not (REPO / name).is_file()) == []


@pytest.mark.browser
@pytest.mark.parametrize(
    "page_name",
    [
        "index.html",
        "putting-icons-on-pages.html",
        "performance.html",
        "gallery.html",
        "api.html",
        "command.html",
        "architecture.html",
    ],
)
def test_a_page_loads_nothing_from_elsewhere(site, browser, page_name):
    context = browser.new_context(viewport={"width": 1280, "height": 900})
    page = context.new_page()
    elsewhere, errors = [], []
    page.on("pageerror", lambda error: errors.append(str(error)))

    def route(request_route):
        url = request_route.request.url
        if url.startswith(("file:", "data:", "blob:", "about:")):
            request_route.continue_()
        else:
            elsewhere.append(url)
            request_route.abort()

    page.route("**/*", route)
    page.goto((site / page_name).as_uri(), wait_until="load")
    page.wait_for_load_state("networkidle")
    broken = page.evaluate("[...document.images].filter(image => !image.naturalWidth).map(image => image.src)")
    if page_name in SCREENSHOTS:
        ARTEFACTS.mkdir(exist_ok=True)
        page.screenshot(path=str(ARTEFACTS / SCREENSHOTS[page_name]), full_page=page_name == "index.html")
    context.close()
    assert elsewhere == [] and errors == [] and broken == []


@pytest.mark.browser
def test_the_page_about_pages_shows_its_icons(site, browser):
    page = browser.new_page(viewport={"width": 1280, "height": 900})
    page.goto((site / "putting-icons-on-pages.html").as_uri())
    icons = page.locator(".icon-row svg")
    assert icons.count() == 5
    assert [round(icons.nth(index).bounding_box()["width"]) for index in range(2)] == [32, 48]
    assert page.get_by_role("button", name="Launch").count() == 1
    page.close()


@pytest.mark.browser
def test_the_gallery_page_shows_the_gallery(site, browser):
    page = browser.new_page(viewport={"width": 1280, "height": 900})
    page.goto((site / "gallery.html").as_uri())
    gallery = page.frame_locator("iframe.gallery")
    gallery.locator("#count[data-shown]").wait_for()
    assert gallery.locator(".card").count() > 0
    page.close()


def test_the_build_code_is_clean_under_strict_mypy(tmp_path):
    pytest.importorskip("mypy")
    result = subprocess.run(
        [
            sys.executable,
            "-m",
            "mypy",
            "--strict",
            "--cache-dir",
            str(tmp_path / "cache"),
            "--no-error-summary",
            str(REPO / "tools" / "docs"),
            str(REPO / "docs" / "conf.py"),
            str(REPO / "docs" / "_ext" / "tessivar_docs.py"),
        ],
        capture_output=True,
        text=True,
    )
    assert result.returncode == 0, result.stdout + result.stderr
