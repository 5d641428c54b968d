"""The `tessivar` command, run as a user runs it: the console script and `python -m tessivar_kit`."""

import importlib.metadata
import json
import os
import pathlib
import signal
import struct
import subprocess
import sys
import xml.etree.ElementTree

import pytest

import tessivar
import tessivar_kit
from catalogue_reference import reference_search_terms
from tessivar_kit import data_uri, render

SCRIPT = pathlib.Path(sys.executable).parent / "tessivar"


def run_command(*arguments, columns=100, cwd=None):
    environment = {**os.environ, "COLUMNS": str(columns)}
    return subprocess.run(
        [str(SCRIPT), *arguments], capture_output=True, text=True, env=environment, cwd=cwd, timeout=120
    )


def test_the_module_runs_the_same_command():
    by_script = run_command("search", "gear", "--limit", "3")
    by_module = subprocess.run(
        [sys.executable, "-m", "tessivar_kit", "search", "gear", "--limit", "3"],
        capture_output=True,
        text=True,
        env={**os.environ, "COLUMNS": "100"},
    )
    assert by_script.returncode == by_module.returncode == 0
    assert by_script.stdout == by_module.stdout


def test_search_prints_a_table_fitted_to_the_terminal():
    wide = run_command("search", "weather", "sun", "--limit", "5", columns=100)
    assert wide.returncode == 0 and wide.stderr == ""
    lines = wide.stdout.splitlines()
    assert lines[0].split() == ["SLUG", "CONSTANT", "CATEGORIES"]
    assert [line.split()[0] for line in lines[1:]] == [
        icon.slug for icon in tessivar_kit.search("weather sun", limit=5)
    ]
    assert "WEATHER_SUNNY" in wide.stdout and "Weather" in wide.stdout
    assert all(len(line) <= 100 for line in lines)
    narrow = run_command("search", "weather", "sun", "--limit", "5", columns=48)
    assert all(len(line) <= 48 for line in narrow.stdout.splitlines())
    assert "CATEGORIES" not in narrow.stdout  # no room left for it


def test_search_marks_deprecated_icons():
    result = run_command("search", "xmpp", "--deprecated")
    assert result.returncode == 0
    assert result.stdout.splitlines()[1].split() == ["xmpp", "XMPP", "deprecated", "Brand", "/", "Logo"]


def test_search_as_json():
    result = run_command("search", "gear", "--json", "--limit", "2", "--category", "settings")
    assert result.returncode == 0
    found = json.loads(result.stdout)
    assert found[0] == {
        "slug": "cog",
        "constant": "COG",
        "version": "1.5.54",
        "author": "Google",
        "deprecated": False,
        "aliases": ["settings", "gear"],
        "categories": ["Settings"],
        "base": "cog",
    }
    assert len(found) == 2


def test_info_tells_everything_about_an_icon():
    result = run_command("info", "home-group", columns=60)
    assert result.returncode == 0
    facts = {}
    label = ""
    for line in result.stdout.splitlines():
        if line.startswith(" "):
            facts[label] += " " + line.strip()  # a long value goes on, indented, on the next lines
        else:
            label, facts[label] = line.split(None, 1)[0], line.split(None, 1)[1]
    assert facts["constant"] == "HOME_GROUP"
    assert facts["aliases"] == "house-group, neighbourhood, estate, housing-estate"
    assert facts["categories"] == "Home Automation"
    assert facts["base"] == "home"
    assert facts["variants"] == "3: home-group-minus, home-group-plus, home-group-remove"
    assert facts["deprecated"] == "no"
    assert all(len(line) <= 60 for line in result.stdout.splitlines())


@pytest.mark.parametrize(
    "arguments, status, message",
    [
        (("search", "cog", "--limt", "3"), 2, "tessivar search: unknown option '--limt'; did you mean '--limit'?"),
        (("show", "cog", "--colour=red"), 2, "tessivar show: unknown option '--colour=red'; did you mean '--color'?"),
        (("--verison",), 2, "tessivar: unknown option '--verison'; did you mean '--version'?"),
        (
            ("search", "cog", "--zzz"),
            2,
            "tessivar search: unknown option '--zzz'; 'tessivar search --help' lists its options",
        ),
        (("info", "cog", "extra"), 2, "tessivar info: unexpected argument 'extra'"),
        (("find", "x"), 2, "tessivar: argument COMMAND: invalid choice: 'find'"),
        (("search",), 2, "tessivar search: the following arguments are required: WORD"),
        (
            ("search", "user", "--limit", "0"),
            2,
            "tessivar search: argument --limit: expected a whole number of at least 1",
        ),
        (("search", "?!"), 2, "tessivar search: the query '?!' has no word of letters or digits"),
        (
            ("search", "user", "--category", "Wether"),
            2,
            "tessivar search: unknown category 'Wether'; the categories are:",
        ),
        (("search", "zzzzzzzz"), 1, "tessivar search: no icon matches 'zzzzzzzz'"),
        (("search", "xmpp"), 1, "tessivar search: no icon matches 'xmpp'"),
        (("info", "acount"), 1, "tessivar: unknown icon 'acount'; did you mean 'account'?"),
        (("info", "ACOUNT_OUTLINE"), 1, "tessivar: unknown icon 'ACOUNT_OUTLINE'; did you mean 'account-outline', "),
        (
            ("search", "github"),
            1,
            "tessivar search: no icon matches 'github'; 1 deprecated icon matches: add --deprecated",
        ),
        (
            ("search", "github", "zzzzqq"),
            1,
            "tessivar search: no icon matches 'github zzzzqq'; 1 deprecated icon matches: add --deprecated",
        ),
        (("info", "qqqqqqqqqqqq"), 1, "tessivar: unknown icon 'qqqqqqqqqqqq'"),
        (("gallery", "--open", "-o"), 2, "tessivar gallery: argument -o/--output: expected one argument"),
        (("gallery", "--open", "-o", "-"), 2, "tessivar gallery: --open needs a file to open, not standard output"),
        (
            ("search", "user", "--limit", "²"),
            2,
            "tessivar search: argument --limit: expected a whole number of at least 1",
        ),
    ],
)
def test_errors_are_one_line_with_an_exit_status(arguments, status, message):
    result = run_command(*arguments)
    assert result.returncode == status
    assert result.stderr.startswith(message), result.stderr
    assert len(result.stderr.splitlines()) == 1


@pytest.mark.parametrize(
    "arguments, notes",
    [
        (("search", "acount", "--limit", "1"), ["showing results for 'account'"]),
        (
            ("search", "delete", "zzzzqq", "--limit", "1"),
            ["no icon matches every word; showing icons that match all but 'zzzzqq'"],
        ),
        (("search", "twitter", "--json"), ["1 deprecated icon matches: add --deprecated"]),
        (("search", "twitter", "--deprecated"), []),
    ],
)
def test_search_says_what_it_corrected_left_out_and_hid_on_standard_error(arguments, notes):
    result = run_command(*arguments)
    assert result.returncode == 0 and result.stdout
    assert result.stderr.splitlines() == [f"tessivar search: note: {note}" for note in notes]


def test_categories_lists_what_search_category_takes():
    result = run_command("categories")
    assert result.returncode == 0 and result.stderr == ""
    listed = [line.rsplit(None, 1) for line in result.stdout.splitlines()]
    assert [name.rstrip() for name, _ in listed] == tessivar_kit.categories()
    weather = next(int(number) for name, number in listed if name.rstrip() == "Weather")
    assert weather == sum("Weather" in terms.categories for terms in reference_search_terms().values()) > 0
    assert "(see 'tessivar categories')" in " ".join(run_command("search", "--help").stdout.split())


@pytest.mark.parametrize("name", ["ACCOUNT_OUTLINE", "tessivar.ACCOUNT_OUTLINE", "account-outline"])
def test_icons_are_named_by_slug_or_constant(tmp_path, name):
    assert run_command("info", name).stdout.splitlines()[0].split() == ["slug", "account-outline"]
    assert run_command("show", name).stdout == str(render("account-outline")) + "\n"
    assert run_command("export", name, "-o", str(tmp_path)).stdout == f"{tmp_path / 'account-outline.svg'}\n"


def test_the_command_alone_lists_the_commands_with_their_purposes():
    result = run_command()
    assert result.returncode == 2 and result.stdout == ""
    lines = result.stderr.splitlines()
    assert lines[0] == "usage: tessivar [-h] [--version] COMMAND ..."
    listed = {
        line.split()[0]: " ".join(line.split()[1:])
        for line in lines[lines.index("commands:") + 1 :]
        if line.startswith("  ")
    }
    assert list(listed) == ["search", "categories", "info", "show", "export", "gallery", "sprite", "check"]
    assert listed["search"] == "find icons by what they show"
    assert all(listed.values())
    assert lines[-1] == "'tessivar COMMAND --help' says more about one, 'tessivar --help' about them all."


@pytest.mark.parametrize("command", [[], ["search"], ["categories"], ["info"], ["gallery"]])
def test_every_command_has_help(command):
    result = run_command(*command, "--help")
    assert result.returncode == 0 and result.stderr == ""
    assert result.stdout.startswith(f"usage: {' '.join(['tessivar', *command])} ")


def test_output_into_a_pipe_that_closes_early_ends_quietly():
    with subprocess.Popen(
        [str(SCRIPT), "search", "a", "--limit", "5000", "--deprecated"], stdout=subprocess.PIPE, stderr=subprocess.PIPE
    ) as process:
        assert process.stdout.readline().startswith(b"SLUG")
        process.stdout.close()
        assert process.wait(timeout=60) == 0
        assert process.stderr.read() == b""


def test_gallery_writes_the_page(tmp_path):
    result = run_command("gallery", "-o", "page.html", cwd=tmp_path)
    assert result.returncode == 0, result.stderr
    assert result.stdout == f"wrote page.html ({len(tessivar.__all__) - 2} icons)\n"
    assert [path.name for path in tmp_path.iterdir()] == ["page.html"]
    assert (tmp_path / "page.html").read_text(encoding="utf-8").startswith("<!DOCTYPE html>")
    assert (tmp_path / "page.html").stat().st_mode & 0o044  # readable as any new file is


def test_a_gallery_that_cannot_be_written_leaves_nothing(tmp_path):
    (tmp_path / "page.html").mkdir()
    result = run_command("gallery", "-o", "page.html", cwd=tmp_path)
    assert result.returncode == 3
    assert result.stderr.startswith("tessivar gallery: cannot write page.html: Is a directory")
    assert len(result.stderr.splitlines()) == 1
    assert [path.name for path in tmp_path.iterdir()] == ["page.html"]
    assert not any((tmp_path / "page.html").iterdir())


def test_show_prints_what_render_gives():
    result = run_command("show", "rocket", "--size", "32", "--class", "btn", "--title", "Launch <now>")
    assert result.returncode == 0 and result.stderr == ""
    assert result.stdout == render("rocket", size=32, class_="btn", title="Launch <now>") + "\n"
    result = run_command("show", "rocket", "--data-uri", "--color", "#336699")
    assert result.stdout == data_uri("rocket", color="#336699") + "\n"


@pytest.mark.parametrize(
    "arguments, status, message",
    [
        (("show", "acount"), 1, "tessivar: unknown icon 'acount'; did you mean 'account'?"),
        (("show", "rocket", "--size", "-3"), 2, "tessivar show: invalid size '-3'"),
        (("show", "xmpp"), 0, "tessivar show: note: the icon 'xmpp' is deprecated"),
        (("export", "rocket", "acount"), 1, "tessivar: unknown icon 'acount'; did you mean 'account'?"),
        (("export", "rocket", "--color", "red\x01"), 2, "tessivar export: color holds '\\x01'"),
        (("export", "rocket", "--png", "--size", "1.5em"), 2, "tessivar export: --png needs --size in whole pixels"),
        (("export", "rocket", "--png", "--size", "²"), 2, "tessivar export: --png needs --size in whole pixels"),
        (
            ("export", "rocket", "--png", "--size", "4097"),
            2,
            "tessivar export: --png needs --size in whole pixels from 1 to 4096, not '4097'",
        ),
    ],
)
def test_show_and_export_errors(tmp_path, arguments, status, message):
    result = run_command(*arguments, cwd=tmp_path)
    assert result.returncode == status
    assert result.stderr.startswith(message) and len(result.stderr.splitlines()) == 1, result.stderr
    assert status == 0 or list(tmp_path.iterdir()) == []


def test_export_writes_standalone_svg_files(tmp_path):
    result = run_command("export", "rocket", "account", "rocket", "-o", "icons", "--size", "48", cwd=tmp_path)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == ["icons/rocket.svg", "icons/account.svg"]
    assert sorted(path.name for path in (tmp_path / "icons").iterdir()) == ["account.svg", "rocket.svg"]
    for slug in ("rocket", "account"):
        text = (tmp_path / "icons" / f"{slug}.svg").read_text()
        assert text == render(slug, size=48, aria_hidden=None, focusable=None) + "\n"
        root = xml.etree.ElementTree.fromstring(text)  # a document on its own
        assert root.tag == "{http://www.w3.org/2000/svg}svg" and root.get("width") == "48"


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    return struct.unpack(">II", data[16:24])


def test_an_icon_named_three_ways_is_one_icon(tmp_path):
    exported = run_command("export", "cog", "COG", "xmpp", "tessivar.XMPP", cwd=tmp_path)
    assert (exported.returncode, exported.stdout) == (0, "cog.svg\nxmpp.svg\n")
    assert exported.stderr == "tessivar export: note: the icon 'xmpp' is deprecated\n"
    sheet = run_command("sprite", "cog", "COG", "tessivar.COG", "-o", "s.svg", cwd=tmp_path)
    assert (sheet.returncode, sheet.stdout) == (0, "wrote s.svg (1 icon)\n")


def test_export_writes_png_images(tmp_path):
    pytest.importorskip("resvg_py")
    result = run_command("export", "rocket", "--png", "--size", "64", "--color", "#ff0000", cwd=tmp_path)
    assert result.returncode == 0, result.stderr
    assert png_size((tmp_path / "rocket.png").read_bytes()) == (64, 64)


def test_png_without_the_extra_names_it(tmp_path):
    code = (
        "import sys; sys.modules['resvg_py'] = None\n"  # as if it were not installed
        "from tessivar_kit.cli import main\n"
        "raise SystemExit(main(['export', 'rocket', '--png']))"
    )
    result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, cwd=tmp_path)
    assert result.returncode == 2
    assert result.stderr == ("tessivar export: --png needs the extra 'tessivar[png]': pip install 'tessivar[png]'\n")
    assert list(tmp_path.iterdir()) == []


def test_version_names_the_release_and_the_build():
    result = run_command("--version")
    assert result.returncode == 0 and result.stderr == ""
    build = {"native": "native, C++", "pure": "pure Python"}[tessivar_kit.BUILD]
    assert result.stdout == f"tessivar {tessivar_kit.__version__} ({build})\n"
    assert importlib.metadata.version("tessivar") == tessivar_kit.__version__


# Runs the command in a process that interrupts itself once `count` files of
# the export are written (a signal while the files are written), or as the
# written files are about to be renamed into place (a signal at the last
# moment, held back until every file is in place).
INTERRUPTED_EXPORT = """\
import os, signal, sys
from tessivar_kit import _files, cli

# Ctrl-C as an interactive shell leaves it, whatever the disposition this
# process inherited: a shell starts a background job with SIGINT ignored,
# which the command rightly keeps.
signal.signal(signal.SIGINT, signal.default_int_handler)
signal_number, when, count = getattr(signal, sys.argv[1]), sys.argv[2], int(sys.argv[3])
written = 0
original_write_new, original_rename_all = _files._write_new, _files._rename_all

def write_new(path, data):
    global written
    if when == "writing" and written == count:
        os.kill(os.getpid(), signal_number)
    original_write_new(path, data)
    written += 1

def rename_all(temporaries):
    if when == "renaming":
        os.kill(os.getpid(), signal_number)
    original_rename_all(temporaries)

_files._write_new, _files._rename_all = write_new, rename_all
raise SystemExit(cli.main(["export", "rocket", "account", "cog", "home", "magnify", "-o", "out"]))
"""
EXPORTED = ["account.svg", "cog.svg", "home.svg", "magnify.svg", "rocket.svg"]


@pytest.mark.alone
@pytest.mark.parametrize("inherited", [signal.SIG_DFL, signal.SIG_IGN], ids=["", "started in the background"])
@pytest.mark.parametrize(
    "signal_name, when, count, files",
    [
        ("SIGINT", "writing", 0, []),
        ("SIGINT", "writing", 3, []),
        ("SIGTERM", "writing", 4, []),
        ("SIGINT", "renaming", 0, EXPORTED),  # delivered once all are in place
    ],
)
def test_an_interrupted_export_writes_all_or_nothing(tmp_path, signal_name, when, count, files, inherited):
    (tmp_path / "out").mkdir()
    (tmp_path / "out" / "cog.svg").write_text("the user's own")
    result = subprocess.run(
        [sys.executable, "-c", INTERRUPTED_EXPORT, signal_name, when, str(count)],
        capture_output=True,
        text=True,
        cwd=tmp_path,
        timeout=120,
        # The suite itself may run with SIGINT ignored (`.ci/run &`, nohup); the child sets its own.
        preexec_fn=lambda: signal.signal(signal.SIGINT, inherited),
    )
    assert (result.returncode, result.stderr) == (130, "tessivar: interrupted\n")
    names = sorted(path.name for path in (tmp_path / "out").iterdir())
    assert names == (files or ["cog.svg"])  # and no temporary file
    if not files:
        assert (tmp_path / "out" / "cog.svg").read_text() == "the user's own"


def test_a_failed_export_leaves_the_directory_as_it_was(tmp_path):
    (tmp_path / "account.svg").write_text("the user's own")
    (tmp_path / "cog.svg").mkdir()  # in the way of the second file
    result = run_command("export", "rocket", "account", "cog", cwd=tmp_path)
    assert result.returncode == 3
    assert result.stderr.startswith("tessivar export: cannot write to .: Is a directory: ")
    assert len(result.stderr.splitlines()) == 1
    assert sorted(path.name for path in tmp_path.iterdir()) == ["account.svg", "cog.svg"]
    assert (tmp_path / "account.svg").read_text() == "the user's own"


def test_files_renamed_before_a_failure_are_put_back(tmp_path):
    from tessivar_kit import _files

    first, second, third = tmp_path / "first", tmp_path / "second", tmp_path / "third"
    first.write_text("old")
    (tmp_path / "second").mkdir()
    (second / "content").write_text("")  # a non-empty directory cannot be replaced by a file
    temporaries = {}
    for target in (first, third, second):
        temporaries[target] = tmp_path / f"{target.name}.tmp"
        temporaries[target].write_text("new")
    # Which error depends on the system; it names the directory it failed on.
    with pytest.raises(OSError, match="second"):
        _files._rename_all(temporaries)
    assert first.read_text() == "old" and not third.exists() and second.is_dir()
    assert sorted(path.name for path in tmp_path.iterdir()) == ["first", "second", "second.tmp"]


def test_output_files_are_written_through_symbolic_links(tmp_path):
    (tmp_path / "pages").mkdir()
    (tmp_path / "pages" / "real.html").write_text("old")
    (tmp_path / "page.html").symlink_to("pages/real.html")
    (tmp_path / "icons").symlink_to("made/later")  # dangling, to a directory yet to be made
    assert run_command("gallery", "-o", "page.html", cwd=tmp_path).returncode == 0
    assert (tmp_path / "page.html").is_symlink()
    assert (tmp_path / "pages" / "real.html").read_text(encoding="utf-8").startswith("<!DOCTYPE html>")
    assert sorted(path.name for path in (tmp_path / "pages").iterdir()) == ["real.html"]
    result = run_command("export", "cog", "-o", "icons", cwd=tmp_path)
    assert result.returncode == 0, result.stderr
    assert result.stdout == "icons/cog.svg\n"
    assert (tmp_path / "made" / "later" / "cog.svg").read_text().startswith("<svg ")


def test_gallery_to_standard_output(tmp_path):
    result = run_command("gallery", "-o", "-", cwd=tmp_path)
    assert result.returncode == 0 and result.stderr == ""
    assert result.stdout.startswith("<!DOCTYPE html>") and list(tmp_path.iterdir()) == []


@pytest.mark.parametrize(
    "browser, status, stderr",
    [
        ("true", 0, ""),
        ("false", 3, "tessivar gallery: no web browser could be opened; open page.html yourself\n"),
    ],
)
def test_gallery_says_when_no_browser_opens(tmp_path, browser, status, stderr):
    environment = {name: value for name, value in os.environ.items() if name not in ("DISPLAY", "WAYLAND_DISPLAY")}
    result = subprocess.run(
        [str(SCRIPT), "gallery", "-o", "page.html", "--open"],
        capture_output=True,
        text=True,
        cwd=tmp_path,
        env={**environment, "BROWSER": browser},
        timeout=120,
    )
    assert (result.returncode, result.stderr) == (status, stderr)
    assert (tmp_path / "page.html").exists()


def test_closed_or_full_standard_output_is_one_line(tmp_path):
    closed = subprocess.run(f"{SCRIPT} search cog >&-", shell=True, capture_output=True, text=True, timeout=120)
    assert (closed.returncode, closed.stderr) == (3, "tessivar: standard output is closed\n")
    with open("/dev/full", "w") as full:
        result = subprocess.run(
            [str(SCRIPT), "search", "cog"], stdout=full, stderr=subprocess.PIPE, text=True, timeout=120
        )
    assert (result.returncode, result.stderr) == (
        3,
        "tessivar: cannot write to standard output: No space left on device\n",
    )


@pytest.mark.parametrize("arguments", [("search", "author:konir", "--json"), ("info", "data-matrix")])
def test_output_in_a_narrow_encoding(arguments):
    # Konir's name is not ASCII.
    result = subprocess.run(
        [str(SCRIPT), *arguments], capture_output=True, env={**os.environ, "PYTHONIOENCODING": "ascii"}, timeout=120
    )
    assert result.returncode == 0 and result.stderr == b""
    text = result.stdout.decode("ascii")
    if "--json" in arguments:
        assert json.loads(text)[0]["author"] == tessivar.DATA_MATRIX.author
    else:
        assert tessivar.DATA_MATRIX.author.encode("ascii", "backslashreplace").decode() in text


@pytest.mark.parametrize("arguments", [("search", "cog"), ("info", "cog"), ("gallery", "-o", "page.html")])
@pytest.mark.parametrize("damage", ["missing", "directory", "garbage"])
def test_a_broken_search_index_is_one_line(tmp_path, arguments, damage):
    index = tmp_path / "search.index"
    if damage == "directory":
        index.mkdir()
    elif damage == "garbage":
        index.write_bytes(b"not an index")
    result = subprocess.run(
        [str(SCRIPT), *arguments],
        capture_output=True,
        text=True,
        cwd=tmp_path,
        env={**os.environ, "TESSIVAR_KIT_INDEX": str(index)},
        timeout=120,
    )
    assert result.returncode == 4
    assert result.stderr.startswith("tessivar: ") and str(index) in result.stderr
    assert len(result.stderr.splitlines()) == 1
    assert not (tmp_path / "page.html").exists()
