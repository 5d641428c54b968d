"""What only the pure-Python build does: read its catalogue file, from a directory or from a zip."""

import os
import pathlib
import shutil
import subprocess
import sys
import zipfile

import pytest

import builds
from section_files import Layout

CATALOGUE = "catalogue.bin"
PROBE = (
    "import tessivar; print(tessivar.get_icon('zodiac-virgo').svg == tessivar.ZODIAC_VIRGO.svg, tessivar.XMPP.author)"
)


@pytest.fixture(scope="module")
def package(request):
    """The pure-Python build's package directory."""
    if builds.INSTALLED == "pure":
        import tessivar

        return pathlib.Path(tessivar.__file__).parent
    return request.getfixturevalue("other_build").directory / "tessivar"


def run_python(path, code=PROBE):
    env = {**os.environ, "PYTHONPATH": str(path)}
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=120, env=env)


def copy_of(package, directory):
    shutil.copytree(package, directory / "tessivar", ignore=shutil.ignore_patterns("__pycache__"))
    return directory / "tessivar" / CATALOGUE


def test_the_package_imports_from_a_zip_reading_its_catalogue_whole(package, tmp_path, catalogue):
    archive = tmp_path / "tessivar.zip"
    with zipfile.ZipFile(archive, "w") as zipped:
        for path in package.iterdir():
            if path.is_file():
                zipped.write(path, f"tessivar/{path.name}")
    result = run_python(archive, PROBE + "; print(tessivar.__file__)")
    assert result.returncode == 0, result.stderr
    xmpp = next(icon for icon in catalogue if icon.slug == "xmpp")
    assert result.stdout == f"True {xmpp.author}\n{archive / 'tessivar' / '__init__.py'}\n"


def flipped(name, at=0):
    """A byte of a section changed, its checksum left as it was."""

    def damage(data):
        layout = Layout(data)
        layout.data[layout.at(name) + at] ^= 1
        return bytes(layout.data)

    return damage


def resealed_with(name, at, value, size):
    """A number of a section changed (`at` counts from its end if negative), and every checksum made right again."""

    def damage(data):
        layout = Layout(data)
        offset, length = layout.entry(name)
        start = offset + at % length
        layout.data[start : start + size] = value.to_bytes(size, "little")
        return layout.sealed()

    return damage


@pytest.mark.parametrize(
    "damage, message",
    [
        (lambda data: b"", "not a tessivar catalogue"),
        (lambda data: data[:200], "not a tessivar catalogue"),
        (lambda data: data[:-1], "the catalogue is damaged (section svg runs past the end of the file)"),
        (lambda data: data[: len(data) // 2], "the catalogue is damaged (section svg runs past the end of the file)"),
        (lambda data: data.replace(b"TVCA\x02\x00\x00\x00", b"TVCA\x07\x00\x00\x00", 1), "catalogue format 7, not 2"),
        (lambda data: b"# " * 3000 + data, "not a tessivar catalogue"),
        (flipped("svg_starts", 4), "the catalogue is damaged (the checksum of section svg_starts does not match)"),
        (flipped("authors"), "the catalogue is damaged (the checksum of section authors does not match)"),
        (flipped("svg", 1000), "the catalogue is damaged (the checksum of section svg does not match)"),
        (resealed_with("svg_starts", 4, 0x7FFF_FFFF, 4), "the catalogue is damaged (its tables do not agree)"),
        (resealed_with("version_of", 0, 999, 2), "the catalogue is damaged (its tables do not agree)"),
        (resealed_with("deprecated", 0, 0xFFFF, 2), "the catalogue is damaged (its tables do not agree)"),
        (resealed_with("svg", -1, 0xFF, 1), "the catalogue is damaged (an SVG text is no ASCII)"),
    ],
    ids=[
        "empty",
        "the stamp only",
        "a byte short",
        "half",
        "another format",
        "no NUL near the start",
        "an offset changed",
        "an author changed",
        "an SVG text changed",
        "an offset past the end and resealed",
        "a version number changed and resealed",
        "a deprecated position changed and resealed",
        "an SVG text no ASCII and resealed",
    ],
)
def test_a_damaged_catalogue_fails_the_import_in_one_line(package, tmp_path, damage, message):
    path = copy_of(package, tmp_path)
    path.write_bytes(damage(path.read_bytes()))
    result = run_python(tmp_path)
    assert result.returncode == 1
    last = result.stderr.splitlines()[-1]
    assert last == f"tessivar._catalogue.CatalogueUnavailable: {path}: {message}; reinstall tessivar"


def test_a_missing_catalogue_fails_the_import_in_one_line(package, tmp_path):
    path = copy_of(package, tmp_path)
    path.unlink()
    result = run_python(tmp_path)
    assert result.returncode == 1
    last = result.stderr.splitlines()[-1]
    assert last.startswith(f"tessivar._catalogue.CatalogueUnavailable: {path}: cannot read the catalogue (")
    assert last.endswith("); reinstall tessivar")


# The first lookup makes the lookup tables. A thread switch can fall between
# another thread's read of the table and its test of the result, so that it
# misses in the empty table read before and then finds the tables made.
TABLES_MADE_MEANWHILE = """
import tessivar
from tessivar import _catalogue

class MadeMeanwhile(dict):
    def get(self, key, default=None):
        _catalogue._make_tables()
        return default

_catalogue._positions_of = MadeMeanwhile()
icon = tessivar.get_icon({slug!r})
print(icon and icon.slug)
"""


@pytest.mark.parametrize("slug, found", [("ab-testing", "ab-testing"), ("xmpp", "xmpp"), ("no-such-icon", None)])
def test_a_lookup_that_meets_the_tables_being_made_gets_the_right_answer(package, slug, found):
    result = run_python(package.parent, TABLES_MADE_MEANWHILE.format(slug=slug))
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines()[-1] == str(found)


@pytest.mark.parametrize(
    "damage, arguments",
    [
        (flipped("slugs"), ("search", "cog")),
        (flipped("svg", -1), ("info", "zodiac-virgo")),
    ],
    ids=["found at import", "found at the first read of an SVG text"],
)
def test_the_command_reports_a_damaged_catalogue_as_a_broken_installation(package, tmp_path, damage, arguments):
    path = copy_of(package, tmp_path)
    path.write_bytes(damage(path.read_bytes()))
    command = pathlib.Path(sys.executable).parent / "tessivar"
    env = {**os.environ, "PYTHONPATH": str(tmp_path)}
    result = subprocess.run([command, *arguments], capture_output=True, text=True, timeout=120, env=env)
    assert result.returncode == 4
    assert result.stdout == ""
    assert result.stderr.startswith(f"tessivar: {path}: the catalogue is damaged (the checksum of section ")
    assert result.stderr.endswith("; reinstall tessivar\n") and len(result.stderr.splitlines()) == 1
