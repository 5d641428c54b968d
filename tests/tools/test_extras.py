"""The extras of the adapters beyond the page: each installs only its library, and names itself when missing."""

import importlib.metadata
import re
import subprocess
import sys

import pytest

EXTRAS = {"png": {"resvg-py"}, "qt": {"pyside6-essentials"}, "plot": {"matplotlib"}}


def test_each_extra_installs_only_what_its_adapter_needs():
    found: dict[str, set[str]] = {}
    for requirement in importlib.metadata.requires("tessivar") or []:
        extra = re.search(r"""extra == ["']([\w-]+)["']""", requirement)
        if extra is not None and extra.group(1) in EXTRAS:
            name = re.match(r"[A-Za-z0-9._-]+", requirement).group()
            found.setdefault(extra.group(1), set()).add(re.sub(r"[-_.]+", "-", name).lower())
    assert found == EXTRAS


@pytest.mark.parametrize(
    ("blocked", "statement", "message"),
    [
        ("PySide6", "import tessivar_kit.qt", "tessivar_kit.qt needs PySide6, which the extra 'tessivar[qt]' installs"),
        ("matplotlib", "import tessivar_kit.mpl", "tessivar_kit.mpl needs matplotlib, which the extra"),
        ("numpy", "from tessivar_kit import mpl", "pip install 'tessivar[plot]'"),
    ],
)
def test_a_missing_extra_is_named(blocked, statement, message):
    code = f"import sys; sys.modules[{blocked!r}] = None\n{statement}"
    result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=60)
    assert result.returncode == 1
    last = result.stderr.splitlines()[-1]
    assert last.startswith("ModuleNotFoundError: ") and message in last, last
