"""The distribution: an sdist, the wheels built from it (one for the running interpreter, and the universal one),
and what they hold.

The files are built here from the tree, or taken from TESSIVAR_RELEASE, a
directory that tools/release wrote (CI names its dist/, and checks the
release's own files rather than build them twice).
"""

import email.parser
import json
import os
import pathlib
import platform
import subprocess
import sys
import tarfile
import zipfile

import pytest

from catalogue_reference import MODULE_NAMES, REPO, reference_catalogue

pytestmark = pytest.mark.packaging

PYTHON_TAG = f"cp{sys.version_info.major}{sys.version_info.minor}"
RELEASE_VARIABLE = "TESSIVAR_RELEASE"


def released(pattern):
    """The one file of the release named by TESSIVAR_RELEASE that matches `pattern`, or None without a release."""
    named = os.environ.get(RELEASE_VARIABLE)
    if not named:
        return None
    (found,) = pathlib.Path(named).glob(pattern)
    return found


@pytest.fixture(scope="module")
def dist(tmp_path_factory):
    sdist = released("tessivar-*.tar.gz")
    if sdist is not None:
        return sdist, released(f"tessivar-*-{PYTHON_TAG}-{PYTHON_TAG}-*_{platform.machine()}.whl")
    pytest.importorskip("build")
    outdir = tmp_path_factory.mktemp("dist")
    # Builds the sdist, then the wheel from the sdist alone.
    result = subprocess.run(
        [sys.executable, "-m", "build", "--outdir", str(outdir), str(REPO)], capture_output=True, text=True, timeout=900
    )
    assert result.returncode == 0, result.stdout[-3000:] + result.stderr[-3000:]
    (sdist,) = outdir.glob("tessivar-*.tar.gz")
    (wheel,) = outdir.glob("tessivar-*.whl")
    return sdist, wheel


@pytest.fixture(scope="module")
def universal_wheel(dist, tmp_path_factory):
    """The universal wheel, built from the sdist as tools/release builds it."""
    wheel = released("tessivar-*-py3-none-any.whl")
    if wheel is not None:
        return wheel
    sdist, _ = dist
    outdir = tmp_path_factory.mktemp("universal")
    result = subprocess.run(
        [
            sys.executable,
            "-m",
            "pip",
            "wheel",
            "--no-deps",
            "--quiet",
            "-w",
            str(outdir),
            "--config-settings=wheel.platlib=false",
            "--config-settings=cmake.define.TESSIVAR_PURE_PYTHON=ON",
            str(sdist),
        ],
        capture_output=True,
        text=True,
        timeout=900,
    )
    assert result.returncode == 0, result.stdout[-3000:] + result.stderr[-3000:]
    (wheel,) = outdir.glob("tessivar-*.whl")
    return wheel


# The kit's sources as the repository holds them, and the search index the
# build generates.
KIT_SOURCES = sorted(
    str(path.relative_to(REPO / "kit"))
    for path in (REPO / "kit" / "tessivar_kit").rglob("*")
    if path.is_file() and "__pycache__" not in path.parts
)
KIT_FILES = [*KIT_SOURCES, "tessivar_kit/search.index"]


def _files_of(wheel):
    """The files a wheel holds, sorted. auditwheel repair writes each folder
    as an entry of its own, which holds nothing and which pip skips."""
    return sorted(name for name in zipfile.ZipFile(wheel).namelist() if not name.endswith("/"))


def test_wheel_holds_the_module_the_stubs_the_kit_and_the_notices(dist):
    _, wheel = dist
    assert wheel.name.startswith(f"tessivar-0.1.0-{PYTHON_TAG}-{PYTHON_TAG}-")
    names = _files_of(wheel)
    (module,) = [name for name in names if name.endswith(".so")]
    assert module.startswith(f"tessivar.cpython-{PYTHON_TAG[2:]}-") and "/" not in module
    info = "tessivar-0.1.0.dist-info/"
    assert names == sorted(
        [
            module,
            "tessivar-stubs/__init__.pyi",
            "_tessivar_command.py",
            *KIT_FILES,
            info + "METADATA",
            info + "RECORD",
            info + "WHEEL",
            info + "entry_points.txt",
            info + "licenses/LICENSE",
            info + "licenses/NOTICE",
        ]
    )


def test_universal_wheel_holds_the_pure_python_build_the_stubs_and_the_kit(universal_wheel):
    assert universal_wheel.name == "tessivar-0.1.0-py3-none-any.whl"
    info = "tessivar-0.1.0.dist-info/"
    assert _files_of(universal_wheel) == sorted(
        [
            "tessivar/__init__.py",
            "tessivar/_catalogue.py",
            "tessivar/_section_file.py",
            "_tessivar_command.py",
            "tessivar/catalogue.bin",
            "tessivar-stubs/__init__.pyi",
            *KIT_FILES,
            info + "METADATA",
            info + "RECORD",
            info + "WHEEL",
            info + "entry_points.txt",
            info + "licenses/LICENSE",
            info + "licenses/NOTICE",
        ]
    )
    assert "Root-Is-Purelib: true" in zipfile.ZipFile(universal_wheel).read(info + "WHEEL").decode()


def test_metadata_is_complete(dist):
    _, wheel = dist
    text = zipfile.ZipFile(wheel).read("tessivar-0.1.0.dist-info/METADATA").decode()
    metadata = email.parser.Parser().parsestr(text)
    assert metadata["Name"] == "tessivar"
    assert metadata["Version"] == "0.1.0"
    assert metadata["Summary"]
    assert metadata["Requires-Python"] == ">=3.13"
    assert metadata["License-Expression"] == "MIT AND Apache-2.0"
    assert metadata["Description-Content-Type"] == "text/markdown"
    classifiers = metadata.get_all("Classifier")
    for version in ("3.13", "3.14", "3.15"):
        assert f"Programming Language :: Python :: {version}" in classifiers
    assert "# tessivar" in metadata.get_payload()


def test_sdist_holds_the_sources_and_the_catalogue(dist):
    sdist, _ = dist
    with tarfile.open(sdist) as archive:
        names = archive.getnames()
    root = "tessivar-0.1.0/"
    for needed in (
        "pyproject.toml",
        "CMakeLists.txt",
        "NOTICE",
        "LICENSE",
        "README.md",
        "tools/catalogue-generator/icons.tsv",
        "tools/catalogue-generator/search-terms.tsv",
        "src/module.cpp",
        *("kit/" + name for name in KIT_SOURCES),
    ):
        assert root + needed in names
    assert not any("/generated/" in name or name.endswith((".so", ".index")) for name in names)


def _copy_distributions(python, wheel):
    """Copies each distribution `wheel` requires from this environment into the one of `python`."""
    from importlib import metadata

    with zipfile.ZipFile(wheel) as archive:
        name = next(entry for entry in archive.namelist() if entry.endswith(".dist-info/METADATA"))
        requires = email.parser.Parser().parsestr(archive.read(name).decode()).get_all("Requires-Dist") or []
    site = subprocess.run(
        [str(python), "-c", "import sysconfig; print(sysconfig.get_paths()['purelib'])"],
        capture_output=True,
        text=True,
        check=True,
    ).stdout.strip()
    for requirement in requires:
        if ";" in requirement:
            continue  # an extra's
        distribution = metadata.distribution(requirement.split(">")[0].split("=")[0].split("<")[0].strip())
        for file in distribution.files or ():
            source = pathlib.Path(distribution.locate_file(file))
            if file.parts[0] != ".." and source.is_file():
                target = pathlib.Path(site) / file
                target.parent.mkdir(parents=True, exist_ok=True)
                target.write_bytes(source.read_bytes())


@pytest.mark.parametrize("build, shown", [("native", "native, C++"), ("pure", "pure Python")])
def test_wheel_installs_and_imports_in_a_fresh_environment(build, shown, request, tmp_path):
    wheel = request.getfixturevalue("dist")[1] if build == "native" else request.getfixturevalue("universal_wheel")
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", str(venv)], check=True)
    python = venv / "bin" / "python"
    # The wheel's dependencies come as this environment has them, so that
    # pip needs no package index.
    _copy_distributions(python, wheel)
    subprocess.run([str(python), "-m", "pip", "install", "--no-index", "--quiet", str(wheel)], check=True)
    result = subprocess.run(
        [
            str(python),
            "-c",
            (
                "import tessivar, tessivar_kit; print(tessivar.get_icon('zodiac-virgo').slug, "
                "len(tessivar.__all__), tessivar_kit.render('rocket', size=16)[:70])"
            ),
        ],
        capture_output=True,
        text=True,
        cwd=tmp_path,
        check=True,
    )
    names = len(MODULE_NAMES) + len(reference_catalogue())
    assert (
        result.stdout
        == f'zodiac-virgo {names} <svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="16"\n'
    )
    # The kit finds icons with the index installed beside it, and the
    # command is on the environment's path.
    found = subprocess.run(
        [str(venv / "bin" / "tessivar"), "search", "gear", "--json", "--limit", "1"],
        capture_output=True,
        text=True,
        cwd=tmp_path,
        check=True,
    )
    assert json.loads(found.stdout)[0]["slug"] == "cog"
    # And it says which build of the module is installed.
    version = subprocess.run(
        [str(venv / "bin" / "tessivar"), "--version"], capture_output=True, text=True, cwd=tmp_path, check=True
    )
    assert version.stdout == f"tessivar 0.1.0 ({shown})\n"
    kit = subprocess.run(
        [str(python), "-c", "import tessivar_kit; print(tessivar_kit.BUILD)"],
        capture_output=True,
        text=True,
        cwd=tmp_path,
        check=True,
    )
    assert kit.stdout == f"{build}\n"
