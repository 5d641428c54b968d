"""The README's examples, run as they are written.

Every block fenced as ```python is a complete program: it runs on its own in
a fresh interpreter, and must succeed. When the paragraph after it starts
with "prints", the block fenced after that paragraph is the expected output,
with "…" standing for any text. Blocks fenced otherwise (```pycon for
interactive sessions, ```sh, ```html, ```django, plain ```) are not run.
"""

import os
import re
import subprocess
import sys

import pytest

from catalogue_reference import REPO

README = REPO / "README.md"
FENCE = re.compile(r"^```(\S*)\n(.*?)^```\n", re.MULTILINE | re.DOTALL)
PRINTS = re.compile(r"\nprints\b[^\n]*:\n\n$")


def examples():
    """Each python block with its line number and the output the README shows for it, if any."""
    text = README.read_text(encoding="utf-8")
    blocks = list(FENCE.finditer(text))
    found = []
    for block, following in zip(blocks, blocks[1:] + [None]):
        if block.group(1) != "python":
            continue
        shown = None
        if following is not None and PRINTS.search("\n" + text[block.end():following.start()]):
            shown = following.group(2)
        found.append(pytest.param(block.group(2), shown, id=f"line {text.count(chr(10), 0, block.start()) + 1}"))
    return found


def test_the_readme_has_an_example_for_each_use():
    sources = [param.values[0] for param in examples()]
    for needle in ("render(", "tessivar_kit.jinja.install", "tessivar_icons", "data_uri(", "PySide6", "get_icon("):
        assert any(needle in source for source in sources), needle


@pytest.mark.parametrize("source, shown", examples())
def test_example_runs(source, shown, tmp_path):
    environment = {**os.environ, "QT_QPA_PLATFORM": "offscreen"}
    environment.pop("PYTHONWARNINGS", None)
    result = subprocess.run([sys.executable, "-c", source], capture_output=True, text=True, cwd=tmp_path,
                            env=environment, timeout=120)
    assert result.returncode == 0, result.stderr
    if shown is not None:
        pattern = ".*?".join(re.escape(part) for part in shown.split("…"))
        assert re.fullmatch(pattern, result.stdout, re.DOTALL), result.stdout
