"""A bare `tessivar.Icon` in IPython, as a notebook shows it: its picture, once the kit is imported or loaded."""

import json
import subprocess
import sys

import pytest

import tessivar
from tessivar_kit import render

SHELL = """
import json
from IPython.core.interactiveshell import InteractiveShell

shell = InteractiveShell.instance()
shown = {}
"""
IMPORTED_INSIDE = (
    SHELL
    + """
shown["before"] = shell.display_formatter.format(shell.run_cell("import tessivar; tessivar.COG").result)[0]
shell.run_cell("import tessivar_kit")
shown["after"] = shell.display_formatter.format(shell.run_cell("tessivar.COG").result)[0]
print(json.dumps(shown))
"""
)
LOADED = (
    """
import tessivar, tessivar_kit
"""
    + SHELL
    + """
shown["before"] = shell.display_formatter.format(tessivar.COG)[0]
shell.run_line_magic("load_ext", "tessivar_kit")
shown["after"] = shell.display_formatter.format(tessivar.COG)[0]
print(json.dumps(shown))
"""
)


@pytest.mark.parametrize("program", [IMPORTED_INSIDE, LOADED], ids=["imported inside IPython", "%load_ext"])
def test_a_bare_icon_displays_as_its_picture(program):
    pytest.importorskip("IPython")
    result = subprocess.run([sys.executable, "-c", program], capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    shown = json.loads(result.stdout.splitlines()[-1])
    assert shown["before"] == {"text/plain": "< Icon object for slug cog >"}
    assert shown["after"] == {
        "text/plain": "< Icon object for slug cog >",
        "image/svg+xml": str(render(tessivar.COG, size=48)),
    }
