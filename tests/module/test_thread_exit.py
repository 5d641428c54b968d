"""Threads that the interpreter ends at exit while they are inside the module.

When the interpreter finalizes, a daemon thread that asks for it back (after
I/O, or after Python code let another thread run) is ended on the spot by the
C library, with an unwind that crosses whatever module frames are on its
stack. That is CPython 3.13; from 3.14 on the interpreter parks such a thread
for good instead, and nothing crosses the module's frames. Wherever Python
code can run inside the module, such a thread must end as it would in C code:
quietly, the process exiting 0.
"""

import concurrent.futures
import subprocess
import sys
import textwrap

import pytest
from module_creation import PREPARE, WARM_UP

# The threads must be caught at the moment of exit, by timing; each test
# already keeps both cores busy with its own processes.
pytestmark = pytest.mark.alone

# Enough runs that a thread ended inside the module shows up reliably: each
# run gives the thread a few chances to be inside the module at exit.
RUNS = 30

# Daemon threads loop on one entry until the main thread returns.
LOOP = """
import sys, threading, time, tessivar
{setup}
def work():
    while True:
{body}
for _ in range(2):
    threading.Thread(target=work, daemon=True).start()
time.sleep(0.05)
"""

LOOPS = {
    "deprecated lookup, default hook": ("", "tessivar.get_icon('xmpp')"),
    "deprecated lookup, quiet hook": ("sys.excepthook = lambda *exc_info: None", "tessivar.get_icon('xmpp')"),
    "deprecated lookup inside except": (
        "sys.excepthook = lambda *exc_info: None",
        "try:\n    raise KeyError('handled')\nexcept KeyError:\n    tessivar.get_icon('svg')",
    ),
    "keyword whose str() is Python code": (
        "class Name(str):\n    def __str__(self):\n        return 'name ' + str.__str__(self)",
        "try:\n    tessivar.get_icon(**{Name('other'): 1})\nexcept TypeError:\n    pass",
    ),
    "keyword whose str() fails": (
        (
            "class Name(str):\n    def __str__(self):\n        raise RuntimeError('no text')\n"
            "sys.unraisablehook = lambda unraisable: None"
        ),
        "try:\n    tessivar.get_icon(**{Name('other'): 1})\nexcept TypeError:\n    pass",
    ),
}


# A daemon thread stopped at exit while it writes to a buffered stderr keeps
# the buffer's lock, and the interpreter then aborts itself as it flushes
# stderr ("could not acquire lock for <_io.BufferedWriter name='<stderr>'> at
# interpreter shutdown, possibly due to daemon threads"), as it does for a
# pure-Python loop that prints (seen in 3.13.0, 3.13.18, 3.14.10 and 3.15.2).
# So the scripts run with -u, whose unbuffered streams take no such lock.
def run(script):
    return subprocess.run([sys.executable, "-u", "-c", script], capture_output=True, text=True, timeout=120)


def run_often(script, runs):
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        results = list(pool.map(run, [script] * runs))
    return [(result.returncode, result.stderr[-600:]) for result in results if result.returncode != 0]


@pytest.mark.parametrize("setup, body", LOOPS.values(), ids=LOOPS.keys())
def test_daemon_threads_looping_on_an_entry_end_quietly(setup, body):
    script = LOOP.format(setup=setup, body=textwrap.indent(body, " " * 8))
    assert run_often(script, RUNS) == []


# A daemon thread stops inside the module, in Python code that waits on a
# pipe. Standard output is replaced by a stream whose flush writes to the
# pipe once the interpreter is finalizing (it flushes the standard streams
# then), so the thread asks for the interpreter back exactly while it
# finalizes, every run.
#
# Threads change only where one blocks: a failing allocation is counted
# across all threads, so had the main thread run between the worker's
# set_nomemory() and its next allocation, the main thread would have taken
# the failure and stopped itself in the hook, and the process would never
# have ended (seen under emulation on a loaded machine). Should the worker
# never stop, the main thread says so and ends the process: an exception
# would reach the hook and block.
INSIDE = """
import os, sys, threading
sys.setswitchinterval(1e6)
wake_read, wake_write = os.pipe()
stopped = threading.Event()

def stop_here(*args):
    stopped.set()
    os.read(wake_read, 1)

class WakeWhenFinalizing:
    def write(self, text):
        return sys.__stdout__.write(text)

    def flush(self):
        sys.__stdout__.flush()
        if sys.is_finalizing():
            os.write(wake_write, b"x")

sys.stdout = WakeWhenFinalizing()
{setup}
def work():
{body}
threading.Thread(target=work, daemon=True).start()
if not stopped.wait(60):
    os.write(2, b"the thread never stopped inside the module")
    os._exit(1)
print("stopped")
"""

# Allocation n of the operation fails, for every n until the module prints
# the failure through sys.excepthook, which stops the thread.
UNDER_FAILING_ALLOCATION = """
import _testcapi

def hook(*exc_info):
    _testcapi.remove_mem_hooks()
    stop_here()

sys.excepthook = hook
"""

FAILING_ALLOCATION_LOOP = """
for n in range(2000):
    _testcapi.set_nomemory(n, n + 1)
    try:
        {operation}
    except BaseException:
        pass
    _testcapi.remove_mem_hooks()
"""

# The module is built in the thread, after a warm-up build that failed
# part-way (leaving the Icon type made, as a real import would); the build
# prints a failure and stops. Other threads then wait for the module,
# detached from the interpreter, and are ended as they take it back.
IMPORT_WITH_WAITERS = (
    PREPARE
    + """
def wait_for_module():
    stopped.wait()
    try:
        _imp.create_dynamic(spec)
    except BaseException:
        pass
for _ in range(3):
    threading.Thread(target=wait_for_module, daemon=True).start()
"""
)

ENDED_INSIDE = {
    "deprecation notice": ("import tessivar\nsys.excepthook = stop_here", "tessivar.get_icon('xmpp')"),
    "keyword rendering": (
        "import tessivar\nclass Name(str):\n    def __str__(self):\n        stop_here()\n        return 'name'",
        "tessivar.get_icon(**{Name('other'): 1})",
    ),
    "unraisable hook of keyword rendering": (
        (
            "import tessivar\nclass Name(str):\n    def __str__(self):\n        raise RuntimeError('no text')\n"
            "sys.unraisablehook = stop_here"
        ),
        "tessivar.get_icon(**{Name('other'): 1})",
    ),
    "svg getter": (
        "import tessivar" + UNDER_FAILING_ALLOCATION,
        FAILING_ALLOCATION_LOOP.format(operation="tessivar.ZODIAC_VIRGO.svg"),
    ),
    "author getter": (
        "import tessivar" + UNDER_FAILING_ALLOCATION,
        FAILING_ALLOCATION_LOOP.format(operation="tessivar.MIDI.author"),
    ),
    "repr": (
        "import tessivar" + UNDER_FAILING_ALLOCATION,
        FAILING_ALLOCATION_LOOP.format(operation="repr(tessivar.MIDI)"),
    ),
    "module build": (
        IMPORT_WITH_WAITERS + UNDER_FAILING_ALLOCATION,
        FAILING_ALLOCATION_LOOP.format(operation="_imp.create_dynamic(spec)").replace(
            "range(2000)", f"range({WARM_UP}, {WARM_UP} + 2000)"
        ),
    ),
}


# The extension prints what fails inside it through sys.excepthook, and that
# is where the thread stops; the pure-Python build raises MemoryError there.
BY_FAILING_ALLOCATION = [
    pytest.param(setup, body, id=name, marks=[pytest.mark.native_only] if "_testcapi" in setup else [])
    for name, (setup, body) in ENDED_INSIDE.items()
]


@pytest.mark.parametrize("setup, body", BY_FAILING_ALLOCATION)
def test_a_thread_ended_inside_the_module_ends_quietly(setup, body):
    if "_testcapi" in setup:
        pytest.importorskip("_testcapi")
    script = INSIDE.format(setup=setup, body=textwrap.indent(textwrap.dedent(body), " " * 4))
    failures = []
    for _ in range(3):
        result = run(script)
        if result.returncode != 0 or result.stdout != "stopped\n":
            failures.append((result.returncode, result.stdout, result.stderr[-600:]))
    assert failures == []
