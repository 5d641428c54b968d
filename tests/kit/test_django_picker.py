"""tessivar_kit.django: IconField and IconPicker in a small project, through Django's test client,
its commands, and the admin in headless Chromium."""

import json
import os
import pathlib
import shutil
import socket
import subprocess
import sys
import time
import urllib.request

import pytest

import tessivar_kit
from catalogue_reference import ARTEFACTS
from tessivar_kit import gallery

pytest.importorskip("django")
SITE = pathlib.Path(__file__).with_name("picker_site")
PASSWORD = "picker-tests-password"
SCREENSHOT = ARTEFACTS / "picker.png"
KEYSTROKES = ARTEFACTS / "picker-keystrokes.json"
PRELUDE = "import django; django.setup()\n"


@pytest.fixture(scope="module")
def site(tmp_path_factory):
    """The project, copied out of the source tree, migrated, its static files collected, with a superuser."""
    root = tmp_path_factory.mktemp("picker-site")
    shutil.copytree(SITE, root / "project")
    environment = {
        **os.environ,
        "PYTHONPATH": str(root / "project"),
        "DJANGO_SETTINGS_MODULE": "settings",
        "PICKER_SITE_DATABASE": str(root / "db.sqlite3"),
        "PICKER_SITE_STATIC": str(root / "static"),
        "DJANGO_SUPERUSER_PASSWORD": PASSWORD,
    }
    for command in (
        ["makemigrations", "shelf"],
        ["migrate"],
        ["collectstatic", "--noinput"],
        ["createsuperuser", "--noinput", "--username", "admin", "--email", "admin@example.com"],
    ):
        result = subprocess.run(
            [sys.executable, "-m", "django", *command], env=environment, capture_output=True, text=True, cwd=root
        )
        assert result.returncode == 0, result.stdout + result.stderr
    return root, environment


def run(site, code, *, extra=None):
    root, environment = site
    result = subprocess.run(
        [sys.executable, "-c", PRELUDE + code],
        env={**environment, **(extra or {})},
        capture_output=True,
        text=True,
        cwd=root,
    )
    assert result.returncode == 0, result.stdout + result.stderr
    return result.stdout


def test_the_migration_records_the_field_as_written(site):
    root, _ = site
    migration = (root / "project" / "shelf" / "migrations" / "0001_initial.py").read_text()
    assert "tessivar_kit.django.IconField(default='bookshelf')" in migration
    assert "tessivar_kit.django.IconField(blank=True)" in migration
    run(site, "from django.core.management import call_command\ncall_command('makemigrations', '--check', '--dry-run')")


def test_the_field_validates_saves_and_shows_as_the_icon(site):
    output = run(
        site,
        """
import json
from django import forms
from django.core.exceptions import ValidationError
from django.template import Context, Template
from tessivar_kit.django import IconPicker, IconSlug
from shelf.models import Shelf

class ShelfForm(forms.ModelForm):
    class Meta:
        model = Shelf
        fields = ["name", "icon"]

facts = {}
bad = ShelfForm({"name": "Books", "icon": "rockett"})
facts["form errors"] = bad.errors.get_json_data()["icon"]
facts["widget"] = type(bad.fields["icon"].widget).__name__
try:
    Shelf(name="x", icon=5).full_clean()
except ValidationError as error:
    facts["not text"] = error.message_dict["icon"]
good = ShelfForm({"name": "Books", "icon": "rocket"})
facts["valid"] = good.is_valid()
good.save()
shelf = Shelf.objects.get(name="Books")
facts["type"] = type(shelf.icon).__name__
facts["set type"] = type(Shelf(icon="cog").icon).__name__
facts["shown"] = Template("{{ shelf.icon }}|{{ shelf.icon.upper }}").render(Context({"shelf": shelf}))
facts["default"] = Shelf().icon
facts["deconstructed"] = Shelf._meta.get_field("icon").deconstruct()[1:]
facts["form input"] = str(ShelfForm(instance=shelf)["icon"])
print(json.dumps(facts))
""",
    )
    facts = json.loads(output)
    message = "unknown icon 'rockett'; did you mean 'rocket'?"
    assert facts["form errors"] == [{"message": message, "code": "unknown_icon"}]
    assert facts["not text"] == ["unknown icon '5'"]
    assert facts["widget"] == "IconPicker" and facts["valid"] is True
    assert facts["type"] == facts["set type"] == "IconSlug"
    assert facts["shown"] == f"{tessivar_kit.render('rocket')}|ROCKET"
    assert facts["default"] == "bookshelf"
    assert facts["deconstructed"] == ["tessivar_kit.django.IconField", [], {"default": "bookshelf"}]
    # The input holds the slug as text, beside the icon drawn by render.
    assert 'value="rocket"' in facts["form input"] and tessivar_kit.render("rocket", size=24) in facts["form input"]
    for attribute in (
        'role="combobox"',
        'aria-expanded="false"',
        'aria-controls="id_icon_icons"',
        'id="id_icon_icons"',
    ):
        assert attribute in facts["form input"], attribute


def test_the_admin_gives_the_picker_its_files_and_inlines_too(site):
    output = run(
        site,
        """
from django.contrib.auth.models import User
from django.test import Client
client = Client()
client.force_login(User.objects.get(username="admin"))
print(client.get("/admin/shelf/shelf/add/").content.decode())
""",
    )
    for expected in (
        'src="/static/tessivar_kit/picker-search.js"',
        'src="/static/tessivar_kit/picker.js"',
        'href="/static/tessivar_kit/picker.css"',
        'data-tessivar-picker="/static/tessivar_kit/picker-data.json"',
        'id="id_icon"',
        'name="label_set-__prefix__-icon"',
    ):
        assert expected in output, expected


def test_collectstatic_copies_the_gallerys_search_and_index(site):
    root, _ = site
    static = root / "static" / "tessivar_kit"
    assert {"picker.js", "picker.css", "picker-search.js", "picker-data.json"} <= {
        path.name for path in static.iterdir()
    }
    assert gallery.search_script() in (static / "picker-search.js").read_text()
    data = json.loads((static / "picker-data.json").read_text())
    page_data = json.loads(json.dumps(gallery.page_data()))
    assert data == {"index": page_data["index"], "contract": page_data["contract"], "paths": page_data["paths"]}


def test_the_checks_warn_when_the_finder_is_missing(site):
    code = "from django.core.management import call_command\ncall_command('check')"
    run(site, code)
    root, environment = site
    result = subprocess.run(
        [sys.executable, "-c", PRELUDE + code],
        env={**environment, "PICKER_SITE_WITHOUT_FINDER": "1"},
        capture_output=True,
        text=True,
        cwd=root,
    )
    assert "tessivar_kit.W002" in result.stderr and "shelf.Shelf.icon" in result.stderr


@pytest.fixture(scope="module")
def server(site):
    """The development server, which serves the static files through the finders."""
    root, environment = site
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    process = subprocess.Popen(
        [sys.executable, "-m", "django", "runserver", "--noreload", f"127.0.0.1:{port}"],
        env=environment,
        cwd=root,
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    address = f"http://127.0.0.1:{port}"
    try:
        for _ in range(200):
            try:
                with urllib.request.urlopen(f"{address}/admin/login/", timeout=1):
                    break
            except OSError:
                time.sleep(0.05)
        yield address
    finally:
        process.terminate()
        process.wait(timeout=10)


def results(page, field):
    return page.eval_on_selector_all(
        f"#{field}_icons [role=option]", "options => options.map((option) => option.dataset.slug)"
    )


@pytest.mark.browser
def test_an_editor_picks_icons_from_the_keyboard_in_the_admin(browser, server):
    page = browser.new_page(viewport={"width": 1100, "height": 800})
    errors = []
    page.on("pageerror", lambda error: errors.append(str(error)))
    page.goto(f"{server}/admin/login/?next=/admin/shelf/shelf/add/")
    page.fill("#id_username", "admin")
    page.fill("#id_password", PASSWORD)
    page.click("input[type=submit]")
    page.wait_for_url("**/admin/shelf/shelf/add/")
    page.fill("#id_name", "Space")

    # A misspelt word finds what the kit's search finds, in its order.
    page.fill("#id_icon", "")
    page.type("#id_icon", "rockett", delay=30)
    page.wait_for_selector("#id_icon_icons [role=option]")
    page.wait_for_function("document.querySelector('#id_icon_icons').childElementCount > 0")
    expected = [icon.slug for icon in tessivar_kit.search("rockett", limit=64)]
    assert results(page, "id_icon") == expected
    assert page.get_attribute("#id_icon", "aria-expanded") == "true"
    assert "Showing icons for ‘rocket’" in page.inner_text("div.field-icon .tessivar-picker-note")
    page.keyboard.press("ArrowDown")
    page.keyboard.press("ArrowDown")
    assert page.get_attribute("#id_icon", "aria-activedescendant") == "id_icon_icons-1"
    ARTEFACTS.mkdir(exist_ok=True)
    page.screenshot(path=str(SCREENSHOT))
    page.keyboard.press("Enter")
    assert page.input_value("#id_icon") == expected[1]
    assert page.get_attribute("#id_icon", "aria-expanded") == "false"
    assert page.locator("div.field-icon .tessivar-picker-preview svg").count() == 1

    # Escape closes the grid and keeps what was typed.
    page.fill("#id_icon", "")
    page.type("#id_icon", "heart", delay=30)
    page.wait_for_function("document.querySelector('#id_icon').getAttribute('aria-expanded') === 'true'")
    page.keyboard.press("Escape")
    assert page.get_attribute("#id_icon", "aria-expanded") == "false" and page.input_value("#id_icon") == "heart"
    page.keyboard.press("ArrowDown")
    page.wait_for_function("document.querySelector('#id_icon').getAttribute('aria-expanded') === 'true'")
    page.keyboard.press("ArrowDown")
    page.keyboard.press("Enter")
    assert page.input_value("#id_icon") == tessivar_kit.search("heart")[0].slug

    # A row added on the page has a picker of its own.
    page.click(".add-row a")
    row_input = "#id_label_set-0-icon"
    page.fill("#id_label_set-0-text", "Launch")
    page.type(row_input, "sattelite", delay=30)
    page.wait_for_function("document.querySelector('#id_label_set-0-icon_icons').childElementCount > 0")
    assert results(page, "id_label_set-0-icon") == [icon.slug for icon in tessivar_kit.search("sattelite", limit=64)]
    assert page.get_attribute(row_input, "aria-controls") == "id_label_set-0-icon_icons"
    page.keyboard.press("ArrowDown")
    page.keyboard.press("Enter")
    row_icon = page.input_value(row_input)
    assert row_icon == tessivar_kit.search("sattelite")[0].slug

    keystrokes = page.evaluate(
        "performance.getEntriesByName('tessivar-picker-keystroke').map((entry) => entry.duration)"
    )
    KEYSTROKES.write_text(json.dumps(keystrokes))

    # Saved, and shown again on reload.
    page.click("input[name=_continue]")
    page.wait_for_selector(".messagelist .success")
    page.reload()
    assert page.input_value("#id_icon") == tessivar_kit.search("heart")[0].slug
    assert page.input_value(row_input) == row_icon
    assert page.locator("div.field-icon .tessivar-picker-preview svg").count() == 1
    page.goto(f"{server}/admin/shelf/shelf/")
    assert tessivar_kit.search("heart")[0].slug in page.inner_text("#result_list")
    assert errors == []
    page.close()
