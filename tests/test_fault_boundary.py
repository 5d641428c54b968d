"""C++ exceptions at the interpreter boundary, through the module's own helpers.

A small test extension (tests/boundary_probe) is built from the module's
boundary code; its entry points throw, and the tests look at what reaches
Python.
"""

import os
import shutil
import signal
import subprocess
import sys
import sysconfig

import pytest

from catalogue_reference import REPO

PROBE_SOURCE = REPO / "tests" / "boundary_probe" / "boundary_probe.cpp"


@pytest.fixture(scope="module")
def probe_directory(tmp_path_factory):
    compiler = os.environ.get("CXX") or shutil.which("c++") or shutil.which("g++")
    if compiler is None:
        pytest.skip("no C++ compiler")
    directory = tmp_path_factory.mktemp("boundary")
    target = directory / ("boundary_probe" + sysconfig.get_config_var("EXT_SUFFIX"))
    subprocess.run(
        [compiler, "-std=c++20", "-O1", "-shared", "-fPIC", "-Wall", "-Wextra", "-Werror",
         *os.environ.get("CXXFLAGS", "").split(),
         "-I", sysconfig.get_paths()["include"], "-I", str(REPO / "src"),
         str(PROBE_SOURCE), str(REPO / "src" / "boundary.cpp"), "-o", str(target)],
        check=True,
    )
    return directory


@pytest.fixture(scope="module")
def probe(probe_directory):
    sys.path.insert(0, str(probe_directory))
    try:
        import boundary_probe
    finally:
        sys.path.remove(str(probe_directory))
    return boundary_probe


@pytest.mark.parametrize(
    "call, message",
    [("throw_fault", "broken invariant"), ("throw_standard", "index 1 of 1"), ("throw_foreign", "internal fault")],
)
def test_cpp_exceptions_become_internal_faults(probe, call, message):
    with pytest.raises(BaseException) as caught:
        getattr(probe, call)()
    fault = type(caught.value)
    assert fault.__name__ == "InternalFault"
    assert fault.__module__ == "tessivar"
    assert fault.__bases__ == (BaseException,)
    assert not isinstance(caught.value, Exception)
    assert caught.value.args == (message,)


def test_internal_fault_class_is_made_once(probe):
    classes = set()
    for call in (probe.throw_fault, probe.throw_foreign, probe.throw_fault):
        try:
            call()
        except BaseException as fault:
            classes.add(type(fault))
    assert len(classes) == 1


def test_python_errors_pass_through_unchanged(probe):
    with pytest.raises(ValueError, match="^from the interpreter$"):
        probe.throw_python_error()
    with pytest.raises(MemoryError):
        probe.throw_bad_alloc()
    with pytest.raises(SystemError, match="^attempted to fetch exception but none was set$"):
        probe.throw_python_error_unset()


def test_fault_during_deallocation_goes_to_the_unraisable_hook(probe, monkeypatch):
    reported = []
    monkeypatch.setattr(sys, "unraisablehook", reported.append)
    assert probe.fault_while_deallocating() is None
    assert len(reported) == 1
    assert type(reported[0].exc_value).__name__ == "InternalFault"
    assert reported[0].exc_value.args == ("PyBaseObject_Type should have tp_free",)


def test_exception_outside_the_guard_aborts_with_a_diagnostic(probe_directory):
    env = {**os.environ, "PYTHONPATH": str(probe_directory)}
    result = subprocess.run(
        [sys.executable, "-c", "import boundary_probe; boundary_probe.throw_outside_guard(); print('survived')"],
        capture_output=True, text=True, env=env, timeout=60,
    )
    assert result.returncode == -signal.SIGABRT
    assert result.stdout == ""
    assert result.stderr.startswith("uncaught panic at ffi boundary\n")
