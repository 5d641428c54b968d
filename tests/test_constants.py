"""The module's namespace: __all__, the 7447 constants and the partitions."""

import subprocess
import sys

import pytest

import tessivar

# First slug, last slug, icons and deprecated icons of each partition.
PARTITIONS = [
    ("ab-testing", "alert-octagon", 200, 0),
    ("alert-octagram-outline", "application-array-outline", 200, 11),
    ("application-array", "arrow-u-down-left-bold", 200, 1),
    ("arrow-u-down-left", "battery-50-bluetooth", 200, 4),
    ("battery-50", "book-arrow-up", 200, 4),
    ("book-cancel-outline", "bug-pause-outline", 200, 2),
    ("bug-pause", "car-brake-retarder", 200, 1),
    ("car-brake-temperature", "chart-arc", 200, 1),
    ("chart-areaspline-variant", "clipboard-flow-outline", 200, 0),
    ("clipboard-flow", "cog-off-outline", 200, 1),
    ("cog-off", "credit-card-remove-outline", 200, 2),
    ("credit-card-remove", "dialpad", 200, 4),
    ("diameter-outline", "email-check", 200, 9),
    ("email-edit-outline", "feature-search", 200, 9),
    ("fedora", "fingerprint-off", 200, 1),
    ("fingerprint", "folder-star-outline", 200, 3),
    ("folder-star", "fruit-grapes-outline", 200, 2),
    ("fruit-grapes", "hamburger-check", 200, 39),
    ("hamburger-minus", "home-minus-outline", 200, 1),
    ("home-minus", "invoice-check", 200, 3),
    ("invoice-clock-outline", "launch", 200, 33),
    ("lava-lamp", "mailbox-outline", 200, 5),
    ("mailbox-up-outline", "microsoft", 200, 38),
    ("microwave-off", "mustache", 200, 2),
    ("nail", "octagram-minus", 200, 11),
    ("octagram-outline", "perspective-more", 200, 8),
    ("ph", "power-socket-fr", 200, 5),
    ("power-socket-it", "receipt-text-remove-outline", 200, 4),
    ("receipt-text-remove", "run-fast", 200, 3),
    ("run", "shield-home-outline", 200, 3),
    ("shield-home", "solar-power-variant", 200, 6),
    ("solar-power", "store-alert", 200, 7),
    ("store-check-outline", "tally-mark-4", 200, 3),
    ("tally-mark-5", "tooltip-edit", 200, 2),
    ("tooltip-image-outline", "unicode", 200, 7),
    ("unicorn-variant", "wallet-giftcard", 200, 6),
    ("wallet-membership", "window-shutter", 200, 6),
    ("windsock", "zodiac-virgo", 47, 12),
]

NON_CONSTANTS = ["get_icon", "Icon"]


def constant_names():
    return tessivar.__all__[len(NON_CONSTANTS):]


def test_all_lists_the_module_names_then_every_constant_in_catalogue_order(catalogue):
    assert type(tessivar.__all__) is list
    assert tessivar.__all__[: len(NON_CONSTANTS)] == NON_CONSTANTS
    assert constant_names() == [icon.constant_name for icon in catalogue]
    assert all(type(name) is str for name in tessivar.__all__)
    assert tessivar.__all__.index("ACCESS_POINT_NETWORK_OFF") < tessivar.__all__.index("ACCESS_POINT_NETWORK")


def test_every_constant_matches_the_release(catalogue):
    mismatches = []
    for icon in catalogue:
        constant = getattr(tessivar, icon.constant_name)
        expected = (icon.svg, icon.slug, icon.version, icon.deprecated, icon.author)
        actual = (constant.svg, constant.slug, constant.version, constant.deprecated, constant.author)
        if type(constant) is not tessivar.Icon or actual != expected:
            mismatches.append(icon.slug)
        elif len(constant.svg) != len(icon.path) + len(icon.slug) + 88:
            mismatches.append(icon.slug)
    assert mismatches == []


def test_catalogue_figures(catalogue):
    icons = [getattr(tessivar, name) for name in constant_names()]
    assert len(icons) == 7447
    assert sum(icon.deprecated for icon in icons) == 259
    assert len({icon.version for icon in icons}) == 62
    assert len({icon.author for icon in icons}) == 160
    assert sum(len(icon.svg) for icon in icons) == 3_340_518
    assert min(len(icon.svg) for icon in icons) == len(tessivar.SOLID.svg) == 105
    assert max(len(icon.svg) for icon in icons) == 4696
    assert len({icon.svg for icon in icons}) == 7447
    assert tessivar.HEART.svg != tessivar.CARDS_HEART.svg
    assert tessivar.HEART.svg.split('<path d="')[1] == tessivar.CARDS_HEART.svg.split('<path d="')[1]


@pytest.mark.parametrize(
    "slug, name",
    [("ab-testing", "AB_TESTING"), ("numeric-10", "NUMERIC_10"), ("at", "AT"),
     ("access-point-network-off", "ACCESS_POINT_NETWORK_OFF")],
)
def test_constant_names_follow_the_slug(slug, name):
    assert getattr(tessivar, name).slug == slug
    assert name.lower().replace("_", "-") == slug


def test_partition_table():
    names = constant_names()
    table = []
    for first in range(0, len(names), 200):
        icons = [getattr(tessivar, name) for name in names[first : first + 200]]
        table.append((icons[0].slug, icons[-1].slug, len(icons), sum(icon.deprecated for icon in icons)))
    assert table == PARTITIONS


def test_constants_are_created_once():
    assert tessivar.AB_TESTING is tessivar.AB_TESTING
    assert tessivar.__all__[-1] == "ZODIAC_VIRGO"
    assert [name for name in vars(tessivar) if name.isupper()][-1] == "ZODIAC_VIRGO"


def test_module_doc_is_empty_string():
    assert tessivar.__doc__ == ""
    assert tessivar.__name__ == "tessivar"


def test_star_import_binds_exactly_all():
    namespace = {}
    exec("from tessivar import *", namespace)
    del namespace["__builtins__"]
    assert sorted(namespace) == sorted(tessivar.__all__)


def run_python(code):
    result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    return result.stdout


def test_import_again_after_removal_returns_the_same_module():
    run_python(
        "import sys, tessivar\n"
        "first = tessivar\n"
        "del first.AB_TESTING\n"
        "del sys.modules['tessivar']\n"
        "import tessivar\n"
        "assert tessivar is first\n"
        "assert sys.modules['tessivar'] is first\n"
        "assert not hasattr(tessivar, 'AB_TESTING')\n"
        "assert tessivar.ABACUS.slug == 'abacus'\n"
    )


def test_nothing_is_exported_but_the_init_function():
    result = subprocess.run(["nm", "-D", "--defined-only", tessivar.__file__], capture_output=True, text=True)
    if result.returncode != 0:
        pytest.skip("nm is not available")
    symbols = [line.split()[-1] for line in result.stdout.splitlines() if line.split()[1] in "TDBRVW"]
    assert symbols == ["PyInit_tessivar"]
