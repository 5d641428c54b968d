"""The release the catalogue holds.

tools/catalogue-generator/release.toml pins the release and its counts: the
catalogue must match it, the README names the release once, and nothing
else writes the counts out. The catalogue's other figures stand here, as the
module's fixed catalogue has them; every other test derives them from
icons.tsv.
"""

import hashlib

import tessivar
from catalogue_reference import (
    CATALOGUE_TSV,
    MODULE_NAMES,
    PARTITION_SIZE,
    REPO,
    STATING_FILES,
    places_stating,
    reference_catalogue,
    reference_partitions,
    release_pin,
)

SHA256 = "554ae732f7380060ae39c1c3ad3624ae3c256e80a5c40b0acec7159dd506fb82"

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


def test_the_catalogue_and_the_module_are_the_pinned_release():
    pin = release_pin()
    icons = reference_catalogue()
    assert len(icons) == pin["icons"]
    assert sum(icon.deprecated for icon in icons) == pin["deprecated"]
    assert max(icon.version for icon in icons) == pin["release"]
    assert len(tessivar.__all__) == len(MODULE_NAMES) + pin["icons"]


def test_the_readme_names_the_release_once_and_no_file_writes_out_its_counts():
    pin = release_pin()
    readme = (REPO / "README.md").read_text(encoding="utf-8")
    assert readme.count(f"all icons of release {pin['release']}") == 1
    assert readme.count(pin["release"]) == 1
    assert places_stating(REPO, [pin["icons"], len(MODULE_NAMES) + pin["icons"], pin["deprecated"]]) == []
    assert all(list(REPO.glob(glob)) for glob in STATING_FILES)


def test_the_catalogue_has_its_fixed_figures():
    assert hashlib.sha256(CATALOGUE_TSV.read_bytes()).hexdigest() == SHA256
    icons = reference_catalogue()
    assert len({icon.version for icon in icons}) == 62
    assert len({icon.author for icon in icons}) == 160
    assert sum(len(icon.path) for icon in icons) == 2_571_962
    assert sum(len(icon.svg) for icon in icons) == 3_340_518
    assert min(len(icon.svg) for icon in icons) == 105
    assert max(len(icon.svg) for icon in icons) == 4696
    assert (icons[0].slug, icons[-1].slug) == ("ab-testing", "zodiac-virgo")


def test_the_partition_table():
    assert PARTITION_SIZE == 200
    assert [(p.first, p.last, p.icons, p.deprecated) for p in reference_partitions()] == PARTITIONS
