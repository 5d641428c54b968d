"""Which of the release's wheels pip installs where.

The release's wheels come from TESSIVAR_RELEASE, a directory that
tools/release wrote (CI names its dist/). Without it, the test makes stand-ins
under the names the release gives its wheels: pip chooses by name and
metadata alone.
"""

import os
import pathlib
import subprocess
import sys
import zipfile

import pytest

pytestmark = pytest.mark.packaging

RELEASE_VARIABLE = "TESSIVAR_RELEASE"
VERSION = "0.1.0"
UNIVERSAL = f"tessivar-{VERSION}-py3-none-any.whl"


def native(python, machine):
    return f"tessivar-{VERSION}-{python}-{python}-manylinux2014_{machine}.manylinux_2_17_{machine}.whl"


def stand_in(directory, name):
    tag = name.removesuffix(".whl").split("-", 2)[2]
    info = f"tessivar-{VERSION}.dist-info/"
    with zipfile.ZipFile(directory / name, "w") as wheel:
        wheel.writestr(
            info + "METADATA", f"Metadata-Version: 2.1\nName: tessivar\nVersion: {VERSION}\nRequires-Python: >=3.13\n"
        )
        wheel.writestr(info + "WHEEL", f"Wheel-Version: 1.0\nRoot-Is-Purelib: false\nTag: {tag}\n")
        wheel.writestr(info + "RECORD", "")


@pytest.fixture(scope="module")
def release(tmp_path_factory):
    named = os.environ.get(RELEASE_VARIABLE)
    if named:
        return pathlib.Path(named)
    directory = tmp_path_factory.mktemp("release")
    for name in [
        UNIVERSAL,
        *(native(f"cp3{minor}", machine) for minor in (13, 14, 15) for machine in ("x86_64", "aarch64")),
    ]:
        stand_in(directory, name)
    return directory


# platform, python version, ABI, the wheel pip should choose (None: the universal one)
CHOICES = {
    "Linux x86_64": (["manylinux2014_x86_64"], "3.13", [], native("cp313", "x86_64")),
    "Linux x86_64, a newer glibc": (
        ["manylinux_2_39_x86_64", "manylinux_2_17_x86_64"],
        "3.15",
        [],
        native("cp315", "x86_64"),
    ),
    "Linux aarch64": (["manylinux2014_aarch64"], "3.13", [], native("cp313", "aarch64")),
    "Linux aarch64, CPython 3.14": (["manylinux_2_17_aarch64"], "3.14", [], native("cp314", "aarch64")),
    "macOS arm64": (["macosx_14_0_arm64"], "3.13", [], None),
    "macOS x86_64": (["macosx_10_13_x86_64"], "3.13", [], None),
    "Windows amd64": (["win_amd64"], "3.13", [], None),
    "musllinux x86_64": (["musllinux_1_2_x86_64"], "3.13", [], None),
    "Linux x86_64, free-threaded": (["manylinux2014_x86_64"], "3.13", ["--abi", "cp313t"], None),
    "Linux x86_64, PyPy": (["manylinux2014_x86_64"], "3.13", ["--implementation", "pp", "--abi", "pypy313_pp73"], None),
    "Linux riscv64": (["manylinux_2_39_riscv64"], "3.13", [], None),
}


@pytest.mark.parametrize("platforms, python, abi, expected", CHOICES.values(), ids=CHOICES.keys())
def test_pip_takes_the_native_wheel_where_one_fits_and_the_universal_one_everywhere_else(
    release, platforms, python, abi, expected, tmp_path
):
    chosen = tmp_path / "chosen"
    command = [
        sys.executable,
        "-m",
        "pip",
        "download",
        "--no-index",
        "--find-links",
        str(release),
        "--only-binary=:all:",
        "--no-deps",
        "--quiet",
        "--dest",
        str(chosen),
        "--python-version",
        python,
        *abi,
        *(option for platform in platforms for option in ("--platform", platform)),
        "tessivar",
    ]
    result = subprocess.run(
        command,
        capture_output=True,
        text=True,
        timeout=120,
        env={**os.environ, "PIP_FIND_LINKS": "", "PIP_EXTRA_INDEX_URL": ""},
    )
    assert result.returncode == 0, result.stderr
    assert [path.name for path in chosen.iterdir()] == [expected or UNIVERSAL]
