"""What the release command accepts: a wheel's platform tag and its module's footprint."""

import sys

import pytest

from catalogue_reference import REPO

sys.path.insert(0, str(REPO / "tools"))
import release_checks  # noqa: E402

SHOWN = """
tessivar-0.1.0-cp314-cp314-linux_x86_64.whl is consistent with the
following platform tag: "{tag}".

The wheel references external versioned symbols in these
system-provided shared libraries: libc.so.6 with versions
{{'GLIBC_2.14', 'GLIBC_2.2.5'}}
"""


@pytest.mark.parametrize(
    "tag, problem",
    [
        ("manylinux_2_17_x86_64", None),
        ("manylinux2014_x86_64", None),
        ("manylinux_2_12_x86_64", None),
        ("manylinux1_x86_64", None),
        ("manylinux_2_28_x86_64", "manylinux_2_28_x86_64 needs glibc 2.28, newer than 2.17"),
        ("manylinux_2_35_x86_64", "manylinux_2_35_x86_64 needs glibc 2.35, newer than 2.17"),
        ("manylinux_3_0_x86_64", "manylinux_3_0_x86_64 needs glibc 3.0, newer than 2.17"),
        ("linux_x86_64", "linux_x86_64 is no manylinux tag"),
        ("musllinux_1_2_x86_64", "musllinux_1_2_x86_64 is no manylinux tag"),
    ],
)
def test_a_wheel_newer_than_glibc_2_17_is_refused(tag, problem):
    reported = release_checks.platform_tag(SHOWN.format(tag=tag))
    assert reported == tag
    assert release_checks.tag_problem(reported) == problem


def test_output_without_a_tag_is_refused():
    assert release_checks.platform_tag("nothing to see") is None
    assert release_checks.tag_problem(None) == "auditwheel show reports no platform tag"


@pytest.mark.parametrize(
    "size, relocations, problem",
    [
        (3_900_000, 240, None),
        (4_000_000, 1000, None),
        (3_900_000, 1545, "m.so has 1545 dynamic relocations, more than 1000"),
        (4_000_001, 240, "m.so is 4000001 bytes, more than 4000000"),
    ],
)
def test_module_footprint_goals(size, relocations, problem):
    assert release_checks.ModuleFootprint("m.so", size, relocations).problem() == problem


@pytest.mark.native_only
def test_relocations_are_counted_in_a_real_module():
    import tessivar

    with open(tessivar.__file__, "rb") as module:
        assert release_checks.relocation_count(module.read()) > 0
