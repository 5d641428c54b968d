"""A million calls leave nothing behind."""

import sys


def test_a_million_calls_leave_block_count_and_type_references_unchanged(tessivar):
    get_icon = tessivar.get_icon

    def calls():
        get_icon("ab-testing")
        get_icon(slug="zodiac-virgo")
        get_icon("no-such-icon")
        get_icon("")
        try:
            get_icon(3)
        except TypeError:
            pass
        try:
            get_icon(slug="a", colour=1)
        except TypeError:
            pass
        try:
            get_icon("\ud800")
        except UnicodeEncodeError:
            pass
        repr(tessivar.AB_TESTING)

    rounds = 1_000_000 // 8
    for _ in range(1000):
        calls()
    blocks, references = sys.getallocatedblocks(), sys.getrefcount(tessivar.Icon)
    for _ in range(rounds):
        calls()
    # Read both before asserting: the rewritten assertion would hold a
    # reference of its own to the type.
    blocks_after, references_after = sys.getallocatedblocks(), sys.getrefcount(tessivar.Icon)
    assert references_after == references
    assert blocks_after - blocks < 100
