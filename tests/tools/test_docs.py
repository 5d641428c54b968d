"""The documentation site, built as tools/docs builds it, and opened in headless Chromium."""

import doctest
import html
import html.parser
import importlib
import inspect
import json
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


def documented():
    """The kit's objects that docs/api.md documents from their docstrings, by dotted name."""
    names = []
    for line in (REPO / "docs" / "api.md").read_text(encoding="utf-8").splitlines():
        directive = re.match(r"\.\. auto(\w+):: (tessivar_kit\S*)$", line)
        members = re.match(r"\s+:members: (.+)$", line)
        if directive:
            names.append(directive.group(2))
        elif members and names:
            names += [f"{names[-1]}.{member.strip()}" for member in members.group(1).split(",")]
    return names


def resolve(name):
    module_name, _, attribute = name.partition(".")
    target = importlib.import_module(module_name)
    for part in attribute.split(".") if attribute else []:
        try:
            target = getattr(target, part)
        except AttributeError:
            target = importlib.import_module(f"{target.__name__}.{part}")
    return target


def signature_shown(site_page, name):
    """The parameters of `name`'s signature on the page, each as "name" or "name=default", with "/" and "*"."""
    found = re.search(rf'<dt class="sig sig-object py" id="{re.escape(name)}">(.*?)</dt>', site_page, re.DOTALL)
    assert found, f"{name} has no entry in the reference"
    parameters = []
    for shown in re.findall(r'<em class="sig-param">(.*?)</em>', found.group(1), re.DOTALL):
        text = html.unescape(re.sub(r"<[^>]+>", "", shown))
        parameter, _, default = text.partition(" = ")
        parameter = parameter.split(":")[0].strip()
        parameters.append(f"{parameter}={default}" if default else parameter)
    return parameters


def signature_of(target, name):
    """The same list from `inspect.signature`; a method's without `self`, as it is called."""
    owner_name, _, attribute = name.rpartition(".")
    owner = resolve(owner_name)
    if inspect.isclass(owner) and not isinstance(inspect.getattr_static(owner, attribute), staticmethod):
        target = getattr(owner.__new__(owner), attribute)
    parameters, kinds = [], []
    for parameter in inspect.signature(target).parameters.values():
        kind = parameter.kind
        if kinds and kinds[-1] is parameter.POSITIONAL_ONLY and kind is not parameter.POSITIONAL_ONLY:
            parameters.append("/")
        if kind is parameter.KEYWORD_ONLY and parameter.VAR_POSITIONAL not in kinds and "*" not in parameters:
            parameters.append("*")
        stars = {parameter.VAR_POSITIONAL: "*", parameter.VAR_KEYWORD: "**"}.get(kind, "")
        default = "" if parameter.default is parameter.empty else f"={parameter.default!r}"
        parameters.append(f"{stars}{parameter.name}{default}")
        kinds.append(kind)
    if kinds and kinds[-1] is inspect.Parameter.POSITIONAL_ONLY:
        parameters.append("/")
    return parameters


def test_every_signature_in_the_reference_is_the_callable_s_own(site):
    page = (site / "api.html").read_text(encoding="utf-8")
    names = documented()
    public = [f"tessivar_kit.{name}" for name in tessivar_kit.__all__ if callable(getattr(tessivar_kit, name))]
    assert set(public) <= set(names)
    checked = 0
    for name in names:
        target = resolve(name)
        if not callable(target) or inspect.ismodule(target):
            continue
        try:
            expected = signature_of(target, name)
        except ValueError:  # a built-in's signature, as for IconMarkup (a str)
            continue
        assert signature_shown(page, name) == expected, name
        checked += 1
    assert checked >= len(public)


def test_the_reference_shows_each_docstring_example_as_code(site):
    page = (site / "api.html").read_text(encoding="utf-8")
    code = [
        " ".join(html.unescape(re.sub(r"<[^>]+>", "", block)).split())
        for block in re.findall(r"<pre>(.*?)</pre>", page, re.DOTALL)
    ]
    examples = 0
    for name in documented():
        docstring = inspect.cleandoc(resolve(name).__doc__ or "")
        # An indented block would be shown as a quotation of prose, with curly quotes.
        assert not re.search(r"^[ \t]+\S", docstring, re.MULTILINE), name
        for example in doctest.DocTestParser().get_examples(docstring):
            first = " ".join(example.source.splitlines()[0].split())
            assert any(first in block for block in code), (name, first)
            examples += 1
    assert examples >= 5


DOCTESTS = """
import doctest, importlib, json, pkgutil, warnings
import django
from django.conf import settings

settings.configure(
    INSTALLED_APPS=["tessivar_kit"],
    TEMPLATES=[{"BACKEND": "django.template.backends.django.DjangoTemplates"}],
)
django.setup()
import tessivar_kit

results = {}
for name in ["tessivar_kit", *(info.name for info in pkgutil.walk_packages(tessivar_kit.__path__, "tessivar_kit."))]:
    if name != "tessivar_kit.__main__":
        module = importlib.import_module(name)
        results[name] = list(doctest.testmod(module, optionflags=doctest.ELLIPSIS))
print(json.dumps(results))
"""


def test_every_docstring_example_runs():
    pytest.importorskip("django")
    pytest.importorskip("jinja2")
    result = subprocess.run([sys.executable, "-c", DOCTESTS], capture_output=True, text=True, timeout=300)
    assert result.returncode == 0, result.stderr[-4000:]
    *report, last = result.stdout.splitlines()
    results = json.loads(last)
    assert all(failed == 0 for failed, _ in results.values()), "\n".join(report)[-8000:]
    tried = {name for name, (_, attempted) in results.items() if attempted}
    assert {
        "tessivar_kit",
        "tessivar_kit._render",
        "tessivar_kit.jinja",
        "tessivar_kit.templatetags.tessivar_icons",
    } <= tried


def test_search_results_show_text_not_entities(site):
    index = (site / "searchindex.js").read_text(encoding="utf-8")
    data = json.loads(index[index.index("(") + 1 : index.rindex(")")])
    names = [name for prefix, entries in data["objects"].items() for name in [prefix, *(entry[4] for entry in entries)]]
    names += list(data["titles"]) + list(data["alltitles"])
    assert not [name for name in names if html.unescape(name) != name]
    assert "tessivar check" in [entry[4] for entry in data["objects"][""]]


@pytest.mark.browser
def test_the_search_page_shows_results_as_text(site, browser):
    page = browser.new_page(viewport={"width": 1280, "height": 900})
    page.goto((site / "search.html").as_uri() + "?q=check")
    page.wait_for_function("document.querySelector('#search-results .search-summary')?.textContent.includes('found')")
    results = page.locator("#search-results li").all_inner_texts()
    page.close()
    assert any(result.startswith("tessivar check") for result in results), results
    assert not [result for result in results if re.search(r"&(quot|#x27|lt|gt|amp);", result)]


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
        "qt.html",
        "plots-and-images.html",
        "django-forms.html",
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
            "--config-file",
            str(REPO / "pyproject.toml"),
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
