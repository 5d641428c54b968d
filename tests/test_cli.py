"""The `tessivar` command, run as a user runs it: the console script and `python -m tessivar_kit`."""

import json
import os
import pathlib
import subprocess
import sys

import pytest

import tessivar
import tessivar_kit

SCRIPT = pathlib.Path(sys.executable).parent / "tessivar"


def run_command(*arguments, columns=100, cwd=None):
    environment = {**os.environ, "COLUMNS": str(columns)}
    return subprocess.run([str(SCRIPT), *arguments], capture_output=True, text=True, env=environment, cwd=cwd,
                          timeout=120)


def test_the_module_runs_the_same_command():
    by_script = run_command("search", "gear", "--limit", "3")
    by_module = subprocess.run([sys.executable, "-m", "tessivar_kit", "search", "gear", "--limit", "3"],
                               capture_output=True, text=True, env={**os.environ, "COLUMNS": "100"})
    assert by_script.returncode == by_module.returncode == 0
    assert by_script.stdout == by_module.stdout


def test_search_prints_a_table_fitted_to_the_terminal():
    wide = run_command("search", "weather", "sun", "--limit", "5", columns=100)
    assert wide.returncode == 0 and wide.stderr == ""
    lines = wide.stdout.splitlines()
    assert lines[0].split() == ["SLUG", "CONSTANT", "CATEGORIES"]
    assert [line.split()[0] for line in lines[1:]] == [icon.slug for icon in tessivar_kit.search("weather sun", limit=5)]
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
    assert found[0] == {"slug": "cog", "constant": "COG", "version": "1.5.54", "author": "Google", "deprecated": False,
                        "aliases": ["settings", "gear"], "categories": ["Settings"], "base": "cog"}
    assert len(found) == 2


def test_info_tells_everything_about_an_icon():
    result = run_command("info", "home-group", columns=60)
    assert result.returncode == 0
    facts = {}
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


@pytest.mark.parametrize("arguments, status, message", [
    ((), 2, "tessivar: choose a command: search, info or gallery"),
    (("find", "x"), 2, "tessivar: argument COMMAND: invalid choice: 'find'"),
    (("search",), 2, "tessivar search: the following arguments are required: WORD"),
    (("search", "user", "--limit", "0"), 2, "tessivar search: argument --limit: expected a whole number of at least 1"),
    (("search", "?!"), 2, "tessivar search: the query '?!' has no word of letters or digits"),
    (("search", "user", "--category", "Wether"), 2, "tessivar search: unknown category 'Wether'; the categories are:"),
    (("search", "zzzzzzzz"), 1, "tessivar search: no icon matches 'zzzzzzzz'"),
    (("search", "xmpp"), 1, "tessivar search: no icon matches 'xmpp'"),
    (("info", "acount"), 1, "tessivar: unknown icon 'acount'; did you mean 'account'?"),
    (("info", "ACCOUNT_OUTLINE"), 1, "tessivar: unknown icon 'ACCOUNT_OUTLINE'; did you mean 'account-outline', "),
    (("info", "qqqqqqqqqqqq"), 1, "tessivar: unknown icon 'qqqqqqqqqqqq'"),
    (("gallery", "--open", "-o"), 2, "tessivar gallery: argument -o/--output: expected one argument"),
])
def test_errors_are_one_line_with_an_exit_status(arguments, status, message):
    result = run_command(*arguments)
    assert result.returncode == status
    assert result.stderr.startswith(message), result.stderr
    assert len(result.stderr.splitlines()) == 1


@pytest.mark.parametrize("command", [[], ["search"], ["info"], ["gallery"]])
def test_every_command_has_help(command):
    result = run_command(*command, "--help")
    assert result.returncode == 0 and result.stderr == ""
    assert result.stdout.startswith(f"usage: {' '.join(['tessivar', *command])} ")


def test_output_into_a_pipe_that_closes_early_ends_quietly():
    with subprocess.Popen([str(SCRIPT), "search", "a", "--limit", "5000", "--deprecated"],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE) as process:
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
    assert result.returncode == 2
    assert result.stderr.startswith("tessivar gallery: cannot write page.html: ")
    assert len(result.stderr.splitlines()) == 1
    assert [path.name for path in tmp_path.iterdir()] == ["page.html"]
    assert not any((tmp_path / "page.html").iterdir())
