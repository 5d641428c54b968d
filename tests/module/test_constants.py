"""The module's namespace: __all__, the constants and the partitions."""

import shutil
import subprocess
import sys

import pytest

from catalogue_reference import MODULE_NAMES, PARTITION_SIZE, SVG_FIXED_BYTES, reference_partitions


def constant_names(tessivar):
    return tessivar.__all__[len(MODULE_NAMES) :]


def test_all_lists_the_module_names_then_every_constant_in_catalogue_order(catalogue, tessivar):
    assert type(tessivar.__all__) is list
    assert tessivar.__all__[: len(MODULE_NAMES)] == MODULE_NAMES
    assert constant_names(tessivar) == [icon.constant_name for icon in catalogue]
    assert all(type(name) is str for name in tessivar.__all__)
    assert tessivar.__all__.index("ACCESS_POINT_NETWORK_OFF") < tessivar.__all__.index("ACCESS_POINT_NETWORK")


def test_every_constant_matches_the_release(catalogue, tessivar):
    mismatches = []
    for icon in catalogue:
        constant = getattr(tessivar, icon.constant_name)
        expected = (icon.svg, icon.slug, icon.version, icon.deprecated, icon.author)
        actual = (constant.svg, constant.slug, constant.version, constant.deprecated, constant.author)
        if (
            type(constant) is not tessivar.Icon
            or actual != expected
            or len(constant.svg) != len(icon.path) + len(icon.slug) + SVG_FIXED_BYTES
        ):
            mismatches.append(icon.slug)
    assert mismatches == []


def test_catalogue_figures(catalogue, tessivar):
    icons = [getattr(tessivar, name) for name in constant_names(tessivar)]
    assert len(icons) == len(catalogue)
    assert sum(icon.deprecated for icon in icons) == sum(icon.deprecated for icon in catalogue)
    assert {icon.version for icon in icons} == {icon.version for icon in catalogue}
    assert {icon.author for icon in icons} == {icon.author for icon in catalogue}
    assert sum(len(icon.svg) for icon in icons) == sum(len(icon.svg) for icon in catalogue)
    assert len({icon.svg for icon in icons}) == len(icons)
    assert tessivar.HEART.svg != tessivar.CARDS_HEART.svg
    assert tessivar.HEART.svg.split('<path d="')[1] == tessivar.CARDS_HEART.svg.split('<path d="')[1]


@pytest.mark.parametrize(
    "slug, name",
    [
        ("ab-testing", "AB_TESTING"),
        ("numeric-10", "NUMERIC_10"),
        ("at", "AT"),
        ("access-point-network-off", "ACCESS_POINT_NETWORK_OFF"),
    ],
)
def test_constant_names_follow_the_slug(slug, name, tessivar):
    assert getattr(tessivar, name).slug == slug
    assert name.lower().replace("_", "-") == slug


def test_partition_table(tessivar):
    names = constant_names(tessivar)
    table = []
    for first in range(0, len(names), PARTITION_SIZE):
        icons = [getattr(tessivar, name) for name in names[first : first + PARTITION_SIZE]]
        table.append((icons[0].slug, icons[-1].slug, len(icons), sum(icon.deprecated for icon in icons)))
    assert table == [(p.first, p.last, p.icons, p.deprecated) for p in reference_partitions()]


def test_constants_are_created_once(tessivar):
    assert tessivar.AB_TESTING is tessivar.AB_TESTING
    assert tessivar.__all__[-1] == "ZODIAC_VIRGO"
    assert [name for name in vars(tessivar) if name.isupper()][-1] == "ZODIAC_VIRGO"


def test_module_doc_is_empty_string(tessivar):
    assert tessivar.__doc__ == ""
    assert tessivar.__name__ == "tessivar"


def test_star_import_binds_exactly_all(tessivar, monkeypatch):
    monkeypatch.setitem(sys.modules, "tessivar_under_test", tessivar)
    namespace = {}
    exec("from tessivar_under_test import *", namespace)
    del namespace["__builtins__"]
    assert sorted(namespace) == sorted(tessivar.__all__)


def run_python(code, build):
    result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=120, env=build.env())
    assert result.returncode == 0, result.stderr
    return result.stdout


def test_import_again_after_removal_returns_the_same_module(build):
    run_python(
        "import sys, tessivar\n"
        "first = tessivar\n"
        "del first.AB_TESTING\n"
        "del sys.modules['tessivar']\n"
        "import tessivar\n"
        "assert tessivar is first\n"
        "assert sys.modules['tessivar'] is first\n"
        "assert not hasattr(tessivar, 'AB_TESTING')\n"
        "assert tessivar.ABACUS.slug == 'abacus'\n",
        build,
    )


@pytest.mark.native_only
def test_nothing_is_exported_but_the_init_function():
    import tessivar

    if shutil.which("nm") is None:
        pytest.skip("nm is not available")
    result = subprocess.run(["nm", "-D", "--defined-only", tessivar.__file__], capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    symbols = [line.split()[-1] for line in result.stdout.splitlines() if line.split()[1] in "TDBRVW"]
    assert symbols == ["PyInit_tessivar"]
