"""The module lives in one interpreter per process."""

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


@pytest.mark.parametrize("order", ["main-first", "subinterpreter-first"])
def test_a_second_interpreter_gets_import_error(order, tmp_path):
    pytest.importorskip("_testcapi")
    report = tmp_path / "report.txt"
    script = SCRIPT.replace("{report!r}", repr(str(report)))
    result = subprocess.run([sys.executable, "-c", script, order], capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    assert report.read_text() == "ImportError: module tessivar does not support sub-interpreters"


def test_an_isolated_interpreter_gets_the_interpreters_own_import_error():
    pytest.importorskip("_interpreters")
    # Isolated interpreters refuse single-phase extension modules before
    # their init function runs.
    code = textwrap.dedent(
        """
        import _interpreters, tessivar
        interpreter = _interpreters.create()
        failure = _interpreters.run_string(interpreter, "import tessivar")
        print(failure.type.__name__, failure.msg)
        """
    )
    result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    assert result.stdout == "ImportError module tessivar does not support loading in subinterpreters\n"
