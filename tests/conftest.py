import os
import shutil
import subprocess

import pytest

from catalogue_reference import REPO, reference_catalogue


def pytest_addoption(parser):
    parser.addoption(
        "--allocation-sample", type=int, default=None, metavar="N",
        help="fail only N of the module creation's allocations, drawn at random (default: the full scan)",
    )


@pytest.fixture(scope="session")
def catalogue():
    return reference_catalogue()


@pytest.fixture(scope="session")
def generator(tmp_path_factory):
    compiler = os.environ.get("CXX") or shutil.which("c++") or shutil.which("g++")
    if compiler is None:
        pytest.skip("no C++ compiler")
    binary = tmp_path_factory.mktemp("generator") / "catalogue-generator"
    sources = sorted(str(path) for path in (REPO / "tools" / "catalogue-generator").glob("*.cpp"))
    subprocess.run(
        [compiler, "-std=c++20", "-O1", "-Wall", "-Wextra", "-Werror", *os.environ.get("CXXFLAGS", "").split(),
         "-I", str(REPO / "src"), *sources, "-o", str(binary)],
        check=True,
    )
    return binary
