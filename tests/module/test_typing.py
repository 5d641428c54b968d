"""The type stub shipped beside the module, as type checkers and IDEs read it."""

import ast
import pathlib
import subprocess
import sys
import textwrap

import pytest

import tessivar

# The stub package sits in site-packages beside the module, the extension's
# file or the pure-Python build's package directory.
SITE = pathlib.Path(tessivar.__spec__.origin).parent
STUB = (SITE.parent if tessivar.__spec__.submodule_search_locations else SITE) / "tessivar-stubs" / "__init__.pyi"


def test_stub_lists_exactly_the_module_namespace():
    tree = ast.parse(STUB.read_text(encoding="utf-8"))
    declared_all = next(
        ast.literal_eval(node.value)
        for node in tree.body
        if isinstance(node, ast.Assign) and node.targets[0].id == "__all__"
    )
    assert declared_all == tessivar.__all__
    constants = [node.target.id for node in tree.body if isinstance(node, ast.AnnAssign)]
    assert constants == tessivar.__all__[2:]
    assert all(ast.unparse(node.annotation) == "Final[Icon]" for node in tree.body if isinstance(node, ast.AnnAssign))


def test_mypy_sees_the_types(tmp_path):
    pytest.importorskip("mypy")
    sample = tmp_path / "sample.py"
    sample.write_text(
        textwrap.dedent(
            """\
            import tessivar
            reveal_type(tessivar.get_icon("ab-testing"))
            reveal_type(tessivar.AB_TESTING.svg)
            reveal_type(tessivar.AB_TESTING.deprecated)
            reveal_type(tessivar.ZODIAC_VIRGO)
            tessivar.AB_TESTNG
            tessivar.AB_TESTING.slug = "x"
            tessivar.AB_TESTING = tessivar.ABACUS
            """
        )
    )
    result = subprocess.run(
        [sys.executable, "-m", "mypy", "--cache-dir", str(tmp_path / "cache"), "--no-error-summary", str(sample)],
        capture_output=True,
        text=True,
        timeout=300,
        cwd=tmp_path,
    )
    print(result.stdout)
    lines = [line.split(": ", 1)[1] for line in result.stdout.splitlines()]
    assert lines[:4] == [
        'note: Revealed type is "tessivar.Icon | None"',
        'note: Revealed type is "str"',
        'note: Revealed type is "bool"',
        'note: Revealed type is "tessivar.Icon"',
    ]
    assert lines[4].startswith('error: Module has no attribute "AB_TESTNG"')
    assert "read-only" in lines[5]
    assert 'Cannot assign to final name "AB_TESTING"' in lines[6]
    assert len(lines) == 7
