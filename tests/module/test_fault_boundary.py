"""C++ exceptions at the interpreter boundary, through the module's own helpers.

A small test extension (tests/module/boundary_probe), built from the module's
boundary code and compiled and linked exactly as the module is, throws from
its entry points; the tests look at what reaches Python.
"""

import os
import re
import signal
import subprocess
import sys
import textwrap

import pytest


@pytest.fixture(scope="module")
def probe(native_build):
    sys.path.insert(0, str(native_build))
    try:
        import boundary_probe
    finally:
        sys.path.remove(str(native_build))
    return boundary_probe


@pytest.mark.parametrize(
    "call, message",
    [("throw_fault", "broken invariant"), ("throw_standard", "index 1 of 1"), ("throw_foreign", "internal fault")],
)
def test_cpp_exceptions_become_internal_faults(probe, call, message):
    with pytest.raises(BaseException, match=f"^{re.escape(message)}$") as caught:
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
    with pytest.raises(ValueError, match=r"^from the interpreter$"):
        probe.throw_python_error()
    with pytest.raises(MemoryError):
        probe.throw_bad_alloc()
    with pytest.raises(SystemError, match=r"^attempted to fetch exception but none was set$"):
        probe.throw_python_error_unset()


def run_with_probe(native_build, code):
    env = {**os.environ, "PYTHONPATH": str(native_build)}
    return subprocess.run(
        [sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True, env=env, timeout=60
    )


def test_the_unwind_that_ends_a_thread_passes_through_a_guard_untouched(native_build):
    # The C library ends the thread with a forced unwind from inside the
    # guard, detached from the interpreter and holding a reference, as the
    # interpreter does to a daemon thread at exit. The guard must neither
    # convert it (which calls the interpreter from a thread that no longer
    # holds it) nor stop it, and the reference must not be released.
    result = run_with_probe(
        native_build,
        """
        import os, threading, time, boundary_probe
        thread = threading.Thread(target=boundary_probe.end_thread_inside_guard, args=(object(),), daemon=True)
        thread.start()
        while os.path.exists(f"/proc/self/task/{thread.native_id}"):
            time.sleep(0.01)
        print("ended")
    """,
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout == "ended\n"
    assert result.stderr == ""


def test_exception_outside_the_guard_aborts_with_a_diagnostic(native_build):
    result = run_with_probe(
        native_build, "import boundary_probe; boundary_probe.throw_outside_guard(); print('survived')"
    )
    assert result.returncode == -signal.SIGABRT
    assert result.stdout == ""
    assert result.stderr.startswith("uncaught panic at ffi boundary\n")
