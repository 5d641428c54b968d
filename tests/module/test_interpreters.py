"""The extension lives in one interpreter per process; the pure-Python build, like any Python module, in each."""

import subprocess
import sys
import textwrap

import pytest

SCRIPT = textwrap.dedent(
    """
    import sys
    import _testcapi

    SUBINTERPRETER = '''
    try:
        import tessivar
        outcome = "imported"
    except ImportError as error:
        outcome = f"{type(error).__name__}: {error}"
    with open({report!r}, "w") as report:
        report.write(outcome)
    '''

    def import_in_subinterpreter():
        assert _testcapi.run_in_subinterp(SUBINTERPRETER) == 0

    if sys.argv[1] == "main-first":
        import tessivar
        import_in_subinterpreter()
    else:
        import_in_subinterpreter()
        import tessivar
    assert tessivar.AB_TESTING.slug == "ab-testing"
    assert tessivar.__all__[-1] == "ZODIAC_VIRGO"
    """
)


SECOND_INTERPRETER = {"native": "ImportError: module tessivar does not support sub-interpreters", "pure": "imported"}


@pytest.mark.parametrize("order", ["main-first", "subinterpreter-first"])
def test_a_second_interpreter_gets_import_error_from_the_extension(order, tmp_path, build):
    pytest.importorskip("_testcapi")
    report = tmp_path / "report.txt"
    script = SCRIPT.replace("{report!r}", repr(str(report)))
    result = subprocess.run(
        [sys.executable, "-c", script, order], capture_output=True, text=True, timeout=120, env=build.env()
    )
    assert result.returncode == 0, result.stderr
    assert report.read_text() == SECOND_INTERPRETER[build.name]


ISOLATED = textwrap.dedent(
    """
    import sys
    if sys.version_info >= (3, 14):
        from concurrent import interpreters
    else:
        from test.support import interpreters

    def import_in_isolated_interpreter():
        interpreter = interpreters.create()
        try:
            interpreter.exec("import tessivar")
        except interpreters.ExecutionFailed as failure:
            print(f"{failure.excinfo.type.__name__}: {failure.excinfo.msg}")
        finally:
            interpreter.close()

    if sys.argv[1] == "main-first":
        import tessivar
        import_in_isolated_interpreter()
    else:
        import_in_isolated_interpreter()
        import tessivar
    assert tessivar.AB_TESTING.slug == "ab-testing"
    """
)


ISOLATED_INTERPRETER = {
    "native": "ImportError: module tessivar does not support loading in subinterpreters\n",
    "pure": "",
}


@pytest.mark.parametrize("order", ["main-first", "subinterpreter-first"])
def test_an_isolated_interpreter_is_refused_the_extension_by_cpython_itself(order, build):
    # An interpreter with its own GIL (the default of concurrent.interpreters
    # from 3.14 on, and of test.support.interpreters in 3.13) refuses a
    # single-phase module before its init function runs, with CPython's own
    # message; the main interpreter is not affected either way.
    pytest.importorskip("concurrent.interpreters" if sys.version_info >= (3, 14) else "test.support.interpreters")
    result = subprocess.run(
        [sys.executable, "-c", ISOLATED, order], capture_output=True, text=True, timeout=120, env=build.env()
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout == ISOLATED_INTERPRETER[build.name]
