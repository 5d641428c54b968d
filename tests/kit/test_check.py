"""`tessivar check` on a small project, and `tessivar sprite`."""

import os
import pathlib
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import pytest

SCRIPT = pathlib.Path(sys.executable).parent / "tessivar"
SVG = "{http://www.w3.org/2000/svg}"

# A project with each kind of reference: known, unknown, deprecated and dynamic.
PROJECT = {
    "templates/base.html": (
        "{% set sprite = icon_sprite() %}\n"
        '<nav>{{ icon("cog", class="nav") }} {{ icon(\'acount\', title="Me") }}</nav>\n'
        '{% include "menu.html" %}{{ icon(page.icon, size=20) }}\n'
        "{{ sprite.sheet() }}\n"
    ),
    "templates/menu.html": '<li>{{ sprite.use("xmpp") }}</li><li>{{ sprite.use("rocket", class="x") }}</li>\n',
    "shop/templates/shop/item.html": (
        "{% load tessivar_icons %}{% icon_sprite as icons %}\n"
        '<p>{% icon "cart" size=32 class="btn" sprite=icons %} {% icon "cart-outlin" %}</p>\n'
        "<p>{% icon item.icon title=item.name %}</p>{{ icons.sheet }}\n"
    ),
    "shop/views.py": (
        "import tessivar\n"
        "from django.shortcuts import render as page\n"
        "from tessivar_kit import Sprite, render as icon_markup\n"
        "\n"
        "def view(request, slug):\n"
        '    page(request, "shop/item.html")\n'
        '    badge = icon_markup("star", size=16) + icon_markup(slug)\n'
        "    sprite = Sprite()\n"
        '    return sprite.use("hom"), tessivar.HOME, tessivar.ACOUNT_OUTLINE, tessivar.XMPP, tessivar.get_icon\n'
    ),
    "shop/broken.py": "def (:\n",
    "static/app.js": 'icon("nothing-here")\n',
    ".venv/lib/site.py": 'from tessivar_kit import render\nrender("not-scanned")\n',
}
PROBLEMS = [
    "shop/templates/shop/item.html:2:63: unknown icon 'cart-outlin'; did you mean 'cart-outline'",
    "shop/views.py:9:23: unknown icon 'hom'; did you mean 'home'",
    "shop/views.py:9:46: unknown icon constant tessivar.ACOUNT_OUTLINE; did you mean 'account-outline'",
    "shop/views.py:9:71: the icon 'xmpp' is deprecated",
    "templates/base.html:2:45: unknown icon 'acount'; did you mean 'account'",
    "templates/menu.html:1:19: the icon 'xmpp' is deprecated",
]
DYNAMIC = [
    "shop/templates/shop/item.html:3:12: named by a variable: item.icon",
    "shop/views.py:7:56: named by a variable: slug",
    "templates/base.html:3:34: named by a variable: page.icon",
]
USED = ["cart", "star", "home", "xmpp", "cog", "rocket"]


def run_command(*arguments, cwd=None):
    return subprocess.run(
        [str(SCRIPT), *arguments],
        capture_output=True,
        text=True,
        cwd=cwd,
        timeout=120,
        env={**os.environ, "COLUMNS": "100"},
    )


@pytest.fixture
def project(tmp_path):
    for name, text in PROJECT.items():
        path = tmp_path / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    (tmp_path / ".venv" / "pyvenv.cfg").write_text("")
    return tmp_path


def reported(stdout):
    """Each line of the report, its message cut before any list of further suggestions."""
    return [line.split("?")[0].split(", '")[0] for line in stdout.splitlines()]


def test_check_reports_unknown_and_deprecated_icons_at_their_places(project):
    result = run_command("check", ".", cwd=project)
    assert result.returncode == 5, result.stderr  # the file skipped wins over the problems found
    summary = "4 files, 6 icons: 6 problems, 3 named by a variable (--verbose lists them); 1 skipped"
    assert reported(result.stdout) == [*PROBLEMS, summary]
    assert result.stderr.startswith("tessivar check: shop/broken.py:1:5: skipped, not Python: ")


def test_check_lists_the_icons_named_by_variables_when_asked(project):
    result = run_command("check", "shop", "templates", "--verbose", cwd=project)
    lines = reported(result.stdout)
    assert sorted(lines[:-1]) == sorted([*PROBLEMS, *DYNAMIC])
    assert lines[-1] == "4 files, 6 icons: 6 problems, 3 named by a variable; 1 skipped"


def test_check_writes_a_sheet_of_exactly_the_icons_used(project):
    result = run_command("check", str(project), "--sprite", str(project / "static" / "icons.svg"), "--prefix", "i-")
    assert result.returncode == 5
    assert result.stdout.splitlines()[-1] == f"wrote {project / 'static' / 'icons.svg'} (6 icons)"
    sheet = ElementTree.parse(project / "static" / "icons.svg").getroot()
    assert sorted(symbol.get("id") for symbol in sheet) == sorted(f"i-{slug}" for slug in USED)


def test_a_clean_project_passes(tmp_path):
    (tmp_path / "page.html").write_text('{% load tessivar_icons %}{% icon "cog" %}{{ icon("rocket") }}')
    (tmp_path / "notes.md").write_text('{{ icon("not-a-template") }}')
    result = run_command("check", str(tmp_path))
    summary = "1 file, 2 icons: 0 problems, 0 named by a variable\n"
    assert (result.returncode, result.stdout, result.stderr) == (0, summary, "")


def test_a_file_named_is_checked_whatever_its_suffix(tmp_path):
    (tmp_path / "notes.md").write_text('{{ icon("acount") }}')
    result = run_command("check", str(tmp_path / "notes.md"))
    assert result.returncode == 1 and "notes.md:1:9: unknown icon 'acount'" in result.stdout


@pytest.mark.parametrize(
    "arguments, status, message",
    [
        (["check", "no-such-directory"], 2, "tessivar check: no such file or directory: no-such-directory\n"),
        (["check"], 2, None),
        (["sprite", "cog", "acount"], 1, "tessivar: unknown icon 'acount'; did you mean 'account'?\n"),
        (["sprite", "cog", "--prefix", "a b"], 2, "tessivar sprite: invalid prefix 'a b'"),
    ],
)
def test_bad_usage_is_one_line(tmp_path, arguments, status, message):
    result = run_command(*arguments, cwd=tmp_path)
    assert result.returncode == status
    assert result.stderr.count("\n") == 1 and "Traceback" not in result.stderr
    if message is not None:
        assert result.stderr.startswith(message)


def test_sprite_writes_the_sheet_to_standard_output_or_a_file(tmp_path):
    printed = run_command("sprite", "cog", "rocket", "cog")
    assert printed.returncode == 0
    sheet = ElementTree.fromstring(printed.stdout)
    assert [symbol.get("id") for symbol in sheet] == ["tessivar-cog", "tessivar-rocket"]
    target = tmp_path / "real.svg"
    (tmp_path / "link.svg").symlink_to(target)
    written = run_command("sprite", "cog", "rocket", "-o", "link.svg", cwd=tmp_path)
    assert (written.returncode, written.stdout) == (0, "wrote link.svg (2 icons)\n")
    assert target.read_text() == printed.stdout and (tmp_path / "link.svg").is_symlink()
    assert sorted(path.name for path in tmp_path.iterdir()) == ["link.svg", "real.svg"]


def test_sprite_notes_deprecated_icons(tmp_path):
    result = run_command("sprite", "xmpp", "-o", str(tmp_path / "s.svg"))
    assert result.returncode == 0
    assert result.stderr == "tessivar sprite: note: the icon 'xmpp' is deprecated\n"


def test_sprite_cannot_write_is_one_line(tmp_path):
    (tmp_path / "d").mkdir()
    result = run_command("sprite", "cog", "-o", str(tmp_path / "d"))
    assert result.returncode == 3 and result.stderr.startswith(f"tessivar sprite: cannot write {tmp_path / 'd'}: ")
    assert list((tmp_path / "d").iterdir()) == []


@pytest.mark.parametrize(
    "name, text, places",
    [
        # Columns count characters, as editors do, not the bytes Python's parser counts.
        (
            "wide.py",
            'from tessivar_kit import render\nx = "héllo"; render("zz"); y = "€"; render("qq")\n',
            [(2, 21), (2, 44)],
        ),
        ("wide.html", '<p>é€</p>{{ icon("zz") }}\n\n<b>ü</b> {% icon "qq" %}', [(1, 18), (3, 18)]),
        # Many references on one line and on many lines each get their own place.
        (
            "many.html",
            '{{ icon("zz") }}' * 3 + "\n" + '{% icon "qq" %}\n' * 2,
            [(1, 9), (1, 25), (1, 41), (2, 9), (3, 9)],
        ),
    ],
)
def test_references_are_placed_by_line_and_character(name, text, places):
    from tessivar_kit import _check

    found = _check.references([(pathlib.Path(name), text)])
    assert [(reference.line, reference.column) for reference in found] == places


ADAPTER_CODE = """\
import tessivar_kit.mpl
import tessivar_kit.qt as qt_icons
from tessivar_kit import png, qt, django as kit_django
from tessivar_kit.django import IconField
from tessivar_kit.mpl import marker
from tessivar_kit.qt import icon as qicon

png("a1"); qt.icon("a2", color="red"); qt_icons.icon("a3"); qicon("a4"); tessivar_kit.qt.icon("a5")
marker("a6"); tessivar_kit.mpl.marker(name); tessivar_kit.png("a7")
icon = IconField(default="a8", max_length=40); other = kit_django.IconField(default=choose)
blank = IconField(blank=True, default=""); kept = tessivar_kit.django.IconField(default="a9")
qt.other("no"); marker.other("no"); IconField("no")
"""


def test_check_finds_icons_named_to_the_adapters_and_as_field_defaults():
    from tessivar_kit import _check

    found = _check.references([(pathlib.Path("adapters.py"), ADAPTER_CODE)])
    assert [(reference.text, reference.kind) for reference in found] == [
        *[(f"a{number}", "slug") for number in range(1, 6)],
        ("a6", "slug"),
        ("name", "dynamic"),
        ("a7", "slug"),
        ("a8", "slug"),
        ("choose", "dynamic"),
        ("a9", "slug"),
    ]


LONG_SUM = " + ".join(['"a"'] * 500)  # CPython runs it; a recursive walk of its tree does not get to the end


@pytest.mark.parametrize(
    "name, text, found",
    [
        # An expression that starts with a text is no slug: counted as dynamic.
        ("a.html", '{{ icon("weather-" ~ kind) }}', [("dynamic", '"weather-" ~ kind', 1, 9)]),
        ("a.html", '{% icon "weather-"|add:kind %}', [("dynamic", '"weather-"|add:kind', 1, 9)]),
        ("a.html", '{{ sprite.use("a-" ~ b, size=2) }}', [("dynamic", '"a-" ~ b', 1, 15)]),
        ("a.html", "{{ icon('cog' , size=2) }}{% icon 'cog'%}", [("slug", "cog", 1, 9), ("slug", "cog", 1, 35)]),
        # What the engines never read.
        ("a.html", '{# {{ icon("zz") }} #}{{ icon("cog") }}', [("slug", "cog", 1, 31)]),
        ("a.html", '{%- raw %}\n{{ icon("zz") }}{% endraw -%}{{ icon("cog") }}', [("slug", "cog", 2, 38)]),
        ("a.html", '{% verbatim %}{% icon "zz" %}{% endverbatim %}{% comment %}{% icon "qq" %}{% endcomment %}', []),
        ("a.html", '{{ icon("cog") }}{# an unclosed comment {{ icon("zz") }}', [("slug", "cog", 1, 9)]),
        ("a.html", 'icon ("cog") sprite . use ( "rocket" )', [("slug", "cog", 1, 7), ("slug", "rocket", 1, 29)]),
        # The ways Python binds a Renderer to a name.
        (
            "a.py",
            "from tessivar_kit import Renderer\nicons: Renderer = Renderer()\nicons.render('zz')\n",
            [("slug", "zz", 3, 14)],
        ),
        (
            "a.py",
            (
                "import tessivar_kit\nclass Page:\n    def __init__(self):\n"
                "        self.icons = tessivar_kit.Renderer()\n"
                "        self.icons.sprite().use('zz')\n    def show(self):\n        return self.icons.render('qq')\n"
            ),
            [("slug", "zz", 5, 33), ("slug", "qq", 7, 34)],
        ),
        (
            "a.py",
            "from tessivar_kit import Renderer\nif (icons := Renderer()):\n    icons.data_uri('zz')\n",
            [("slug", "zz", 3, 20)],
        ),
        # A form feed is no line break to Python's parser; columns count characters.
        (
            "a.py",
            'from tessivar_kit import render\n\x0c# page\nx = "€€€"; render("zz")\n',
            [("slug", "zz", 3, 19)],
        ),
        (
            "a.py",
            f"from tessivar_kit import render\nx = {LONG_SUM}\nrender('zz'), render({LONG_SUM})\n",
            [("slug", "zz", 3, 8), ("dynamic", "(an expression too deeply nested to show)", 3, 22)],
        ),
    ],
)
def test_what_the_checker_reads(name, text, found):
    from tessivar_kit import _check

    references = _check.references([(pathlib.Path(name), text)])
    assert [(reference.kind, reference.text, reference.line, reference.column) for reference in references] == found


def make_deeper_than_path_max(top, name):
    """A directory nested deeper than PATH_MAX, holding `name`: no path names it, so it is made through descriptors."""
    descriptor = os.open(top, os.O_RDONLY | os.O_DIRECTORY)
    try:
        for _ in range(25):
            os.mkdir("d" * 200, dir_fd=descriptor)
            inner = os.open("d" * 200, os.O_RDONLY | os.O_DIRECTORY, dir_fd=descriptor)
            os.close(descriptor)
            descriptor = inner
        os.close(os.open(name, os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=descriptor))
    finally:
        os.close(descriptor)


def test_a_hostile_tree_is_checked_with_every_file_skipped_said(tmp_path):
    tree = tmp_path / "tree"
    tree.mkdir()
    os.mkfifo(tree / "page.html")  # with no writer: reading it would wait for ever
    (tree / "zero.html").symlink_to("/dev/zero")  # endless
    (tree / "gone.html").symlink_to(tree / "nothing")
    (tree / "loop.html").symlink_to(tree / "loop.html")
    (tree / "UPPER.HTML").write_text('{{ icon("acount") }}')
    (tree / "wide.html").write_bytes('<p>€</p>{{ icon("rockt") }}'.encode("utf-16"))
    (tree / "broken.py").write_text("def (:\n")
    make_deeper_than_path_max(tree, "deep.html")
    try:
        result = run_command("check", ".", cwd=tree)
    finally:
        shutil.rmtree(tree)
    assert result.returncode == 5, result.stderr
    assert result.stdout.splitlines() == [
        "UPPER.HTML:1:9: unknown icon 'acount'; did you mean 'account'?",
        "wide.html:1:17: unknown icon 'rockt'; did you mean 'rocket'?",
        "2 files, 0 icons: 2 problems, 0 named by a variable; 6 skipped",
    ]
    lines = result.stderr.splitlines()
    skipped = sorted(line.removeprefix("tessivar check: ").rsplit(": skipped, ", 1) for line in lines)
    assert "Traceback" not in result.stderr and len(skipped) == 6
    assert [(place.rsplit("/", 1)[-1], reason) for place, reason in skipped] == [
        ("broken.py:1:5", "not Python: invalid syntax (broken.py, line 1)"),
        ("d" * 200, "cannot list it: File name too long"),
        ("gone.html", "cannot read it: No such file or directory"),
        ("loop.html", "cannot read it: Too many levels of symbolic links"),
        ("page.html", "not a regular file"),
        ("zero.html", "not a regular file"),
    ]


def test_the_report_and_the_sheet_never_share_a_stream(project):
    result = run_command("check", ".", "--sprite", "-", cwd=project)
    assert result.returncode == 5
    sheet = ElementTree.fromstring(result.stdout)
    assert sorted(symbol.get("id") for symbol in sheet) == sorted(f"tessivar-{slug}" for slug in USED)
    summary = "4 files, 6 icons: 6 problems, 3 named by a variable (--verbose lists them); 1 skipped"
    assert reported(result.stderr)[1:] == [*PROBLEMS, summary]


@pytest.mark.skipif(not hasattr(os, "geteuid") or os.geteuid() == 0, reason="root reads every file and directory")
def test_unreadable_files_and_directories_are_said(tmp_path):
    (tmp_path / "page.html").write_text('{{ icon("cog") }}')
    (tmp_path / "secret.html").write_text('{{ icon("acount") }}')
    (tmp_path / "closed").mkdir()
    (tmp_path / "closed" / "inner.html").write_text('{{ icon("acount") }}')
    (tmp_path / "secret.html").chmod(0)
    (tmp_path / "closed").chmod(0)
    try:
        result = run_command("check", ".", cwd=tmp_path)
    finally:
        (tmp_path / "closed").chmod(0o755)
    assert result.returncode == 5
    assert result.stdout == "1 file, 1 icon: 0 problems, 0 named by a variable; 2 skipped\n"
    assert sorted(result.stderr.splitlines()) == [
        "tessivar check: closed: skipped, cannot list it: Permission denied",
        "tessivar check: secret.html: skipped, cannot read it: Permission denied",
    ]
