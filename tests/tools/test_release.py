"""The release the catalogue holds, pinned.

Every other test derives the release's figures from icons.tsv; this one says
what that file is. Moving to a later release means changing only this file.
"""

import hashlib

from catalogue_reference import CATALOGUE_TSV, MODULE_NAMES, PARTITION_SIZE, reference_catalogue, reference_partitions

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


def test_the_catalogue_is_release_7_4_47():
    assert hashlib.sha256(CATALOGUE_TSV.read_bytes()).hexdigest() == SHA256
    icons = reference_catalogue()
    assert len(icons) == 7447
    assert len(MODULE_NAMES) + len(icons) == 7449
    assert sum(icon.deprecated for icon in icons) == 259
    assert len({icon.version for icon in icons}) == 62
    assert max(icon.version for icon in icons) == "7.4.47"
    assert len({icon.author for icon in icons}) == 160
    assert sum(len(icon.path) for icon in icons) == 2_571_962
    assert sum(len(icon.svg) for icon in icons) == 3_340_518
    assert min(len(icon.svg) for icon in icons) == 105
    assert max(len(icon.svg) for icon in icons) == 4696
    assert (icons[0].slug, icons[-1].slug) == ("ab-testing", "zodiac-virgo")


def test_the_partition_table():
    assert PARTITION_SIZE == 200
    assert [(p.first, p.last, p.icons, p.deprecated) for p in reference_partitions()] == PARTITIONS
