import os
import pathlib
import shutil
import subprocess

import pytest

from catalogue_reference import REPO, reference_catalogue

CHROMIUM = "/usr/bin/chromium"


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


@pytest.fixture(scope="module")
def browser():
    """Headless Chromium from the distribution's package, driven by Playwright."""
    sync_api = pytest.importorskip("playwright.sync_api")
    if not pathlib.Path(CHROMIUM).exists():
        pytest.skip("Chromium is not installed")
    with sync_api.sync_playwright() as playwright:
        browser = playwright.chromium.launch(
            executable_path=CHROMIUM, args=["--headless", "--no-sandbox", "--disable-gpu"])
        yield browser
        browser.close()
