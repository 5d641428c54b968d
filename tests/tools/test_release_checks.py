"""What the release command accepts: a wheel's platform tag and its module's footprint."""

import sys
import zipfile

import pytest

from catalogue_reference import REPO

sys.path.insert(0, str(REPO / "tools"))
import release_checks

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


def fake_wheel(directory, name, files):
    path = directory / name
    with zipfile.ZipFile(path, "w") as wheel:
        for member in files:
            wheel.writestr(member, "x")
    return str(path)


UNIVERSAL = "tessivar-0.1.0-py3-none-any.whl"


@pytest.mark.parametrize(
    "name, files, problem",
    [
        (UNIVERSAL, release_checks.UNIVERSAL_MODULE, None),
        (
            "tessivar-0.1.0-py2.py3-none-any.whl",
            release_checks.UNIVERSAL_MODULE,
            "tagged py2.py3-none-any, not py3-none-any",
        ),
        (
            "tessivar-0.1.0-cp313-cp313-linux_x86_64.whl",
            release_checks.UNIVERSAL_MODULE,
            "tagged cp313-cp313-linux_x86_64, not py3-none-any",
        ),
        (
            UNIVERSAL,
            [*release_checks.UNIVERSAL_MODULE, "tessivar.cpython-313-x86_64-linux-gnu.so"],
            "holds compiled code: tessivar.cpython-313-x86_64-linux-gnu.so",
        ),
        (UNIVERSAL, ["tessivar/__init__.py", "tessivar/_catalogue.py"], "lacks tessivar/catalogue.bin"),
    ],
)
def test_a_universal_wheel_is_pure_and_tagged_for_any_platform(name, files, problem, tmp_path):
    assert release_checks.universal_problem(fake_wheel(tmp_path, name, files)) == problem


def test_the_tag_comes_from_the_file_name():
    name = "tessivar-0.1.0-cp313-cp313-manylinux2014_aarch64.manylinux_2_17_aarch64.whl"
    assert release_checks.wheel_tag(name) == "cp313-cp313-manylinux2014_aarch64.manylinux_2_17_aarch64"
    assert release_checks.wheel_tag("dist/" + UNIVERSAL) == "py3-none-any"


X86_64 = "tessivar-0.1.0-cp314-cp314-manylinux2014_x86_64.manylinux_2_17_x86_64.whl"
AARCH64 = "tessivar-0.1.0-cp313-cp313-manylinux2014_aarch64.manylinux_2_17_aarch64.whl"


def elf_for(machine_number):
    return b"\x7fELF\x02\x01\x01" + bytes(11) + machine_number.to_bytes(2, "little") + bytes(100)


@pytest.mark.parametrize(
    "name, module, content, problem",
    [
        (X86_64, "tessivar.cpython-314-x86_64-linux-gnu.so", elf_for(62), None),
        (AARCH64, "tessivar.cpython-313-aarch64-linux-gnu.so", elf_for(183), None),
        (
            AARCH64,
            "tessivar.cpython-313-x86_64-linux-gnu.so",
            elf_for(183),
            "holds tessivar.cpython-313-x86_64-linux-gnu.so, not tessivar.cpython-313-aarch64-linux-gnu.so",
        ),
        (
            AARCH64,
            "tessivar.cpython-313-aarch64-linux-gnu.so",
            elf_for(62),
            "tessivar.cpython-313-aarch64-linux-gnu.so is no ELF module for aarch64",
        ),
        (
            X86_64,
            "tessivar.cpython-313-x86_64-linux-gnu.so",
            elf_for(62),
            "holds tessivar.cpython-313-x86_64-linux-gnu.so, not tessivar.cpython-314-x86_64-linux-gnu.so",
        ),
        (
            "tessivar-0.1.0-cp313-cp313-manylinux2014_ppc64le.whl",
            "tessivar.cpython-313-powerpc64le-linux-gnu.so",
            elf_for(21),
            "manylinux2014_ppc64le names no machine that tessivar is built for",
        ),
    ],
)
def test_a_native_wheel_holds_a_module_for_its_interpreter_and_machine(name, module, content, problem, tmp_path):
    path = tmp_path / name
    with zipfile.ZipFile(path, "w") as wheel:
        wheel.writestr(module, content)
    assert release_checks.module_problem(str(path)) == problem
