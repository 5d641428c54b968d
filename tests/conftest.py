import contextlib
import os
import pathlib
import shutil
import subprocess
import sys

import pytest

import builds
import heartbeat
from catalogue_reference import REPO, reference_catalogue

CHROMIUM = "/usr/bin/chromium"


def pytest_addoption(parser):
    parser.addoption(
        "--allocation-sample",
        type=int,
        default=None,
        metavar="N",
        help="fail only N of the module creation's allocations, drawn at random (default: the full scan)",
    )
    parser.addoption(
        "--alone",
        choices=("include", "exclude", "only"),
        default="include",
        help="the tests marked alone, which need the machine to themselves: run them with the rest (the default), "
        "leave them out (for a parallel pass) or run only them",
    )


@pytest.hookimpl(tryfirst=True)
def pytest_cmdline_main(config):
    # On pytest-xdist's workers a file's tests go to one worker, so that its
    # fixtures are made once, in the order of collection, which starts the
    # longest first.
    if getattr(config.option, "numprocesses", None) and config.option.dist == "no":
        config.option.dist = "loadfile"
    config.option.loadscopereorder = False


def pytest_configure(config):
    if not hasattr(config, "workerinput"):
        config.pluginmanager.register(heartbeat.Heartbeat(config), "heartbeat")


@pytest.fixture(scope="session")
def catalogue():
    return reference_catalogue()


@pytest.fixture
def notices(monkeypatch):
    """Every exception printed through sys.excepthook, as (type, value, traceback)."""
    printed = []
    monkeypatch.setattr(sys, "excepthook", lambda *exc_info: printed.append(exc_info))
    return printed


def build_tool(name: str) -> str:
    """A build tool from this environment (the test extra installs them), else from PATH."""
    local = pathlib.Path(sys.executable).parent / name
    found = str(local) if local.exists() else shutil.which(name)
    if found is None:
        pytest.skip(f"{name} is not installed")
    return found


def shared_directory(tmp_path_factory, name):
    """A directory of this run's temporary folder that pytest-xdist's workers share."""
    root = tmp_path_factory.getbasetemp()
    if "PYTEST_XDIST_WORKER" in os.environ:
        root = root.parent
    return root / name


@contextlib.contextmanager
def held(directory):
    """Holds `directory` for this process alone while the block runs, where pytest-xdist's workers share it."""
    if "PYTEST_XDIST_WORKER" not in os.environ:
        yield
        return
    import filelock

    with filelock.FileLock(f"{directory}.lock"):
        yield


@pytest.fixture(scope="session")
def native_build(tmp_path_factory):
    """The project's own CMake build of the catalogue generator and the boundary probe.

    Both are compiled and linked as the shipped module is, with warnings as
    errors; with TESSIVAR_SANITIZE set in the environment, under the
    sanitizers, as the sanitizer pass builds the module.
    """
    build = shared_directory(tmp_path_factory, "native")
    built = build / "built"
    cmake = build_tool("cmake")
    configure = [
        cmake,
        "-S",
        str(REPO),
        "-B",
        str(build),
        "-G",
        "Ninja",
        f"-DCMAKE_MAKE_PROGRAM={build_tool('ninja')}",
        f"-DPython_EXECUTABLE={sys.executable}",
        "-DTESSIVAR_BOUNDARY_PROBE=ON",
        "-DCMAKE_COMPILE_WARNING_AS_ERROR=ON",
    ]
    if os.environ.get("TESSIVAR_SANITIZE"):
        configure.append("-DTESSIVAR_SANITIZE=ON")
    with held(build):
        if not built.exists():
            targets = [cmake, "--build", str(build), "--target", "catalogue-generator", "boundary_probe"]
            for command in (configure, targets):
                result = subprocess.run(command, capture_output=True, text=True)
                assert result.returncode == 0, result.stdout[-4000:] + result.stderr[-4000:]
            built.touch()
    return build


@pytest.fixture(scope="session")
def generator(native_build):
    return native_build / "generator" / "catalogue-generator"


# The module's own tests, in tests/module: what a new compiler, interpreter or
# sanitizer must pass. The companion package (tests/kit) is pure Python and
# gains nothing from running again under each of them, so CI runs only these
# there (-m module).
MODULE_TESTS = pathlib.Path(__file__).parent / "module"


def pytest_collection_modifyitems(config, items):
    """Marks the module's own tests (by folder) and those that build from this tree (by fixture).

    Tests of the extension's own machinery run where it is installed; the
    longest start first; with --alone exclude or only, the tests marked
    alone are left out, or only they are kept.
    """
    skip = None
    if builds.INSTALLED != "native":
        skip = pytest.mark.skip(reason="tests the extension module, and the pure-Python build is installed")
    for item in items:
        if item.path.is_relative_to(MODULE_TESTS):
            item.add_marker(pytest.mark.module)
        if "native_build" in item.fixturenames:
            item.add_marker(pytest.mark.tree_build)
        if skip and item.get_closest_marker("native_only"):
            item.add_marker(skip)
    # The distribution's builds take longest: started first, they end while
    # the other workers still have tests to run.
    items.sort(key=lambda item: not item.get_closest_marker("packaging"))
    alone = config.getoption("--alone")
    if alone != "include":
        wanted = alone == "only"
        dropped = [item for item in items if bool(item.get_closest_marker("alone")) != wanted]
        if dropped:
            config.hook.pytest_deselected(items=dropped)
            items[:] = [item for item in items if bool(item.get_closest_marker("alone")) == wanted]


@pytest.fixture(scope="session")
def other_build(request, tmp_path_factory):
    """The build that is not installed, from TESSIVAR_OTHER_BUILD or else built with CMake."""
    name = next(name for name in builds.BUILDS if name != builds.INSTALLED)
    named = os.environ.get(builds.OTHER_BUILD_VARIABLE)
    if named:
        source = pathlib.Path(named)
        directory = source if source.is_dir() else builds.unpack(source, tmp_path_factory.mktemp(name))
    else:
        native = request.getfixturevalue("native_build")
        target = "pure-module" if name == "pure" else "tessivar"
        with held(native):
            result = subprocess.run(
                [build_tool("cmake"), "--build", str(native), "--target", target], capture_output=True, text=True
            )
        assert result.returncode == 0, result.stdout[-4000:] + result.stderr[-4000:]
        directory = native / "generated" / "pure" if name == "pure" else native
    return builds.Build(name, builds.load(name, directory), directory)


@pytest.fixture(scope="session", params=builds.BUILDS)
def build(request):
    """Each build of the module in turn: the extension, then the pure-Python package."""
    if request.param == builds.INSTALLED:
        import tessivar

        return builds.Build(request.param, tessivar, None)
    return request.getfixturevalue("other_build")


@pytest.fixture(scope="session")
def tessivar(build):
    return build.module


@pytest.fixture(scope="module")
def jinja():
    """A Jinja2 environment with autoescape on and the kit installed."""
    jinja2 = pytest.importorskip("jinja2")
    import tessivar_kit.jinja

    environment = jinja2.Environment(autoescape=True)
    tessivar_kit.jinja.install(environment)
    return environment


@pytest.fixture(scope="module")
def browser():
    """Headless Chromium from the distribution's package, driven by Playwright."""
    sync_api = pytest.importorskip("playwright.sync_api")
    if not pathlib.Path(CHROMIUM).exists():
        pytest.skip("Chromium is not installed")
    with sync_api.sync_playwright() as playwright:
        browser = playwright.chromium.launch(
            executable_path=CHROMIUM, args=["--headless", "--no-sandbox", "--disable-gpu"]
        )
        yield browser
        browser.close()
