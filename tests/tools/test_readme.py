"""The examples of the README and of the documentation, run as they are written.

Every block fenced as ```python is a complete program: it runs on its own in
a fresh interpreter, and must succeed. When the paragraph after it starts
with "prints", the block fenced after that paragraph is the expected output.

Every block fenced as ```console is a shell session: each line starting
with "$ " is a command, run in a fresh folder shared by the block's
commands, and the lines up to the next command are its output, standard
output and error together.

In expected output, "…" within a line stands for any text within that line,
and a line that is only "…" for any number of lines. Blocks fenced otherwise
(```pycon for interactive sessions, ```sh for commands to copy, ```html,
```django, plain ```) are not run.
"""

import ast
import importlib.util
import os
import pathlib
import re
import subprocess
import sys

import pytest

from catalogue_reference import REPO

DOCUMENTS = [REPO / "README.md", *sorted((REPO / "docs").glob("*.md"))]
FENCE = re.compile(r"^```(\S*)\n(.*?)^```\n", re.MULTILINE | re.DOTALL)
PRINTS = re.compile(r"\nprints\b[^\n]*:\n\n$")
ELISION = "…"
# The command's tables fit the terminal; the sessions are written for 80 columns.
ENVIRONMENT = {
    **{name: value for name, value in os.environ.items() if name != "PYTHONWARNINGS"},
    "COLUMNS": "80",
    "QT_QPA_PLATFORM": "offscreen",
    "PATH": f"{pathlib.Path(sys.executable).parent}{os.pathsep}{os.environ.get('PATH', '')}",
}


def blocks(language):
    """Each block fenced as `language` in the documents, with the output shown after it, as pytest params."""
    found = []
    for document in DOCUMENTS:
        text = document.read_text(encoding="utf-8")
        fenced = list(FENCE.finditer(text))
        for block, following in zip(fenced, [*fenced[1:], None], strict=False):
            if block.group(1) != language:
                continue
            shown = None
            if following is not None and PRINTS.search("\n" + text[block.end() : following.start()]):
                shown = following.group(2)
            line = text.count("\n", 0, block.start()) + 1
            found.append(pytest.param(block.group(2), shown, id=f"{document.relative_to(REPO)}:{line}"))
    return found


def output_pattern(shown: str) -> re.Pattern[str]:
    """The expected output as a pattern, with its elisions."""
    lines = []
    for line in shown.splitlines():
        if line == ELISION:
            lines.append("(?:[^\n]*\n)*?")
        else:
            lines.append("[^\n]*?".join(re.escape(part) for part in line.split(ELISION)) + "\n")
    return re.compile("".join(lines))


def sessions():
    """Each console block's commands with the output shown for each."""
    params = []
    for param in blocks("console"):
        commands: list[list[str]] = []
        for line in param.values[0].splitlines():
            if line.startswith("$ "):
                commands.append([line[2:], ""])
            elif commands:
                commands[-1][1] += line + "\n"
            else:
                raise AssertionError(f"{param.id}: output before any command")
        params.append(pytest.param([tuple(command) for command in commands], id=param.id))
    return params


@pytest.mark.parametrize(
    ("shown", "expected"),
    [
        ("a\n…\nd\n", ["a\nd\n", "a\nb\nc\nd\n"]),
        ("a …\nb\n", ["a \nb\n", "a x y\nb\n"]),
    ],
)
def test_elision_matches_what_it_stands_for(shown, expected):
    for output in expected:
        assert output_pattern(shown).fullmatch(output)
    assert not output_pattern(shown).fullmatch("z\n" + expected[0])
    assert not output_pattern("a …\nb\n").fullmatch("a x\ny\nb\n")


def test_the_readme_has_an_example_for_each_use():
    readme = [param for param in blocks("python") if param.id.startswith("README.md")]
    sources = [param.values[0] for param in readme]
    for needle in ("tessivar.AB_TESTING", "get_icon(", "search(", "render(", "tessivar_kit.jinja.install"):
        assert any(needle in source for source in sources), needle
    assert any(param.id.startswith("README.md") for param in sessions())


def missing_packages(source):
    """The top-level packages the example imports that this environment lacks (the docs extra's, elsewhere)."""
    names = set()
    for node in ast.walk(ast.parse(source)):
        if isinstance(node, ast.Import):
            names.update(alias.name.partition(".")[0] for alias in node.names)
        elif isinstance(node, ast.ImportFrom) and node.module:
            names.add(node.module.partition(".")[0])
    return sorted(name for name in names if importlib.util.find_spec(name) is None)


@pytest.mark.parametrize(("source", "shown"), blocks("python"))
def test_example_runs(source, shown, tmp_path):
    if missing := missing_packages(source):
        pytest.skip(f"needs {', '.join(missing)}, not installed here")
    if "tkinter" in source and not os.environ.get("DISPLAY"):
        pytest.skip("Tk needs a display, and DISPLAY is not set")
    result = subprocess.run(
        [sys.executable, "-c", source], capture_output=True, text=True, cwd=tmp_path, env=ENVIRONMENT, timeout=120
    )
    assert result.returncode == 0, result.stderr
    if shown is not None:
        assert output_pattern(shown).fullmatch(result.stdout), result.stdout


@pytest.mark.parametrize("commands", sessions())
def test_console_session_prints_what_it_shows(commands, tmp_path):
    for command, shown in commands:
        result = subprocess.run(
            command,
            shell=True,
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
            text=True,
            cwd=tmp_path,
            env=ENVIRONMENT,
            timeout=120,
        )
        assert output_pattern(shown).fullmatch(result.stdout), f"$ {command}\n{result.stdout}"


@pytest.mark.parametrize("document", DOCUMENTS, ids=lambda document: str(document.relative_to(REPO)))
def test_relative_links_lead_to_files(document):
    text = FENCE.sub("", document.read_text(encoding="utf-8"))
    targets = re.findall(r"\]\(([^)#\s]+)(?:#[^)]*)?\)", text)
    missing = [target for target in targets if "://" not in target and not (document.parent / target).exists()]
    assert missing == []
