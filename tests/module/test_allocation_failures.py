"""Allocation failures, one at a time, across import and every operation.

_testcapi.set_nomemory(n, n + 1) makes the allocations counted n and n + 1
fail. The module is created with _imp.create_dynamic, and n is drawn below
the count at which creation first succeeds: just past it, the failure lands
in the interpreter's extension-cache bookkeeping after the init function has
returned, and that crashes CPython itself whatever an extension does (seen in
3.13.0, 3.13.18, 3.14.10 and 3.15.2).

CPython 3.13.0 also crashes when an allocation fails inside its own
PyType_FromSpec; 3.13.18, 3.14.10 and 3.15.2 raise MemoryError there. So on
3.13 releases before 3.13.18 each creation comes after a warm-up creation
that fails part-way, leaving the Icon type in its cell; on the others it
starts from nothing and the scan covers the type's creation too.
"""

import concurrent.futures
import random
import subprocess
import sys
import textwrap

import pytest
from module_creation import FIND_SPEC, PREPARE, WARM_UP

from catalogue_reference import MODULE_NAMES, reference_catalogue

_testcapi = pytest.importorskip("_testcapi")
# Each scan already keeps both cores busy with its own processes.
pytestmark = [pytest.mark.native_only, pytest.mark.alone]

TYPE_CREATION_CRASHES = sys.version_info[:3] < (3, 13, 18)

# Every name the built module lists in __all__.
NAMES = len(MODULE_NAMES) + len(reference_catalogue())

CREATE = (PREPARE if TYPE_CREATION_CRASHES else FIND_SPEC) + textwrap.dedent(
    f"""
    assert "tessivar" not in sys.modules

    n = int(sys.argv[1])
    _testcapi.set_nomemory(n, n + 1)
    try:
        _imp.create_dynamic(spec)
        error = None
    except BaseException as raised:
        error = raised
    _testcapi.remove_mem_hooks()
    if error is None:
        print("created")
        raise SystemExit(0)
    assert "tessivar" not in sys.modules, "a failed creation left a module behind"
    if type(error) is RuntimeError:
        # The Icon type could not be created; the cause says why.
        assert str(error) == "An error occurred while initializing class Icon", repr(error)
        error = error.__cause__
    assert type(error).__name__ in ("MemoryError", "InternalFault"), repr(error)

    import tessivar
    assert len(tessivar.__all__) == {NAMES}
    assert all(hasattr(tessivar, name) for name in tessivar.__all__)
    assert tessivar.ZODIAC_VIRGO.slug == "zodiac-virgo"
    print(type(error).__name__)
    """
)


def create_under_failure(n):
    result = subprocess.run([sys.executable, "-c", CREATE, str(n)], capture_output=True, text=True, timeout=120)
    return n, result


def crashed(result):
    """Whether the process died rather than ending, even when a sanitizer runtime turned the signal into an exit."""
    return result.returncode < 0 or "Sanitizer" in result.stderr or "Fatal Python error" in result.stderr


@pytest.fixture(scope="module")
def allocations_to_create():
    """How many allocations module creation makes: the first n at which it succeeds.

    Just past that count the failure lands in the interpreter's own
    bookkeeping after the init function returned, which crashes CPython
    itself; such a crash counts as a creation that succeeded.
    """
    low, high = WARM_UP, 200_000
    while high - low > 1:
        middle = (low + high) // 2
        _, result = create_under_failure(middle)
        if crashed(result) or result.stdout.strip() == "created":
            high = middle
        else:
            assert result.returncode == 0, result.stderr
            low = middle
    return high


def test_module_creation_survives_every_failing_allocation(allocations_to_create, request):
    # Every allocation early on, where the function, the class and the first
    # constants are made; then a stride that lands on every step of the
    # per-constant procedure as the partitions go by.
    early = range(400)
    stride = range(400, allocations_to_create, 19)
    late = range(max(400, allocations_to_create - 40), allocations_to_create)
    points = sorted(set(early) | set(stride) | set(late))
    sample = request.config.getoption("--allocation-sample")
    if sample is not None and sample < len(points):
        # A quicker pass where the full scan runs elsewhere. Each interpreter
        # version draws its own points, the same ones on every run.
        seed = "{}.{}".format(*sys.version_info)
        points = sorted(random.Random(seed).sample(points, sample))
    crashes, wrong = [], []
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        for n, result in pool.map(create_under_failure, points):
            if crashed(result):
                crashes.append((n, result.returncode, result.stderr[-2000:]))
            elif result.returncode != 0 or result.stdout.strip() == "created":
                wrong.append((n, result.stdout.strip(), result.stderr.strip().splitlines()[-1:]))
    assert crashes == []
    assert wrong == []


OPERATIONS = textwrap.dedent(
    """
    import sys, _testcapi, tessivar
    printed = []
    sys.excepthook = lambda kind, value, traceback: printed.append(kind)
    icon = tessivar.ZODIAC_VIRGO
    operations = {
        "hit": lambda: tessivar.get_icon("ab-testing"),
        "deprecated hit": lambda: tessivar.get_icon("xmpp"),
        "miss": lambda: tessivar.get_icon("no-such-icon"),
        "wrong type": lambda: tessivar.get_icon(3),
        "unexpected keyword": lambda: tessivar.get_icon(**{"\\udc80": 1}),
        "too many": lambda: tessivar.get_icon("a", "b"),
        "svg": lambda: icon.svg,
        "author": lambda: icon.author,
        "deprecated": lambda: icon.deprecated,
        "repr": lambda: repr(icon),
    }
    allowed = {"MemoryError", "InternalFault", "TypeError"}
    before = sys.getrefcount(tessivar.Icon)
    for name, operation in operations.items():
        for n in range(0, 60):
            error = None
            _testcapi.set_nomemory(n, n + 1)
            try:
                operation()
            except BaseException as raised:
                error = raised
            finally:
                _testcapi.remove_mem_hooks()
            assert error is None or type(error).__name__ in allowed, (name, n, repr(error))
            del error
    assert sys.getrefcount(tessivar.Icon) == before
    assert tessivar.get_icon("ab-testing").slug == "ab-testing"
    print("ok")
    """
)


def test_operations_survive_every_failing_allocation():
    result = subprocess.run([sys.executable, "-c", OPERATIONS], capture_output=True, text=True, timeout=300)
    assert result.returncode == 0, result.stderr[-3000:]
    assert result.stdout == "ok\n"


REENTRY = PREPARE + textwrap.dedent(
    f"""

    # The hook runs while the module is being built, when a name cannot be
    # made and the error is printed; it imports the module again.
    seen = []
    def hook(kind, value, traceback):
        _testcapi.remove_mem_hooks()
        try:
            _imp.create_dynamic(spec)
            seen.append("created")
        except ImportError as error:
            seen.append(str(error))
    sys.excepthook = hook

    for n in range({WARM_UP}, {WARM_UP} + 16):
        _testcapi.set_nomemory(n, n + 1)
        try:
            _imp.create_dynamic(spec)
        except BaseException as raised:
            error = raised
        _testcapi.remove_mem_hooks()
        if seen:
            break
    assert type(error).__name__ == "InternalFault", repr(error)
    print(seen[0])
    sys.excepthook = sys.__excepthook__
    import tessivar
    assert len(tessivar.__all__) == {NAMES}
    """
)


def test_import_from_code_run_while_building_fails_instead_of_waiting_forever():
    result = subprocess.run([sys.executable, "-c", REENTRY], capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr[-3000:]
    assert result.stdout == "cannot import module tessivar while it is being initialized\n"
