"""What tessivar's documentation takes from the code rather than from prose.

- ``{module-reference}``: the module's class and function, from the type stub
  installed with it (the module itself carries no signatures).
- ``{benchmark-report}`` and ``{benchmark-chart}``: the figures of the
  committed benchmark snapshot, docs/_data/benchmark.json, as
  benchmarks/run.py reports them, and drawn as SVG bar charts.
- ``{rendered-icons}``: markup made by the installed kit's `render`, shown as
  a browser shows it. Each line of the directive is an f-string in which
  `render` is the kit's.
- ``{example-picture}``: a complete program, shown, then run as the site is
  built; it writes picture.png, which the page shows below it.
- The gallery page, written by the installed kit into the built site.
- The search index names each command of the command reference by the
  command, not by its description.
- The release's figures, as MyST substitutions: ``{{ release }}``,
  ``{{ icons }}``, ``{{ deprecated }}`` and ``{{ names }}`` (the length of
  ``tessivar.__all__``), read from the release's pin,
  tools/catalogue-generator/release.toml, so that no page writes them out.
"""

from __future__ import annotations

import ast
import contextlib
import html
import importlib.util
import io
import json
import pathlib
import tomllib
from collections.abc import Callable
from typing import Any, ClassVar

from docutils import nodes
from docutils.parsers.rst import directives
from docutils.statemachine import StringList
from sphinx.application import Sphinx
from sphinx.environment import BuildEnvironment
from sphinx.util.docutils import SphinxDirective

DOCS = pathlib.Path(__file__).resolve().parent.parent
REPO = DOCS.parent
BENCHMARK_SNAPSHOT = DOCS / "_data" / "benchmark.json"
# Where the built site keeps the gallery; docs/gallery.md shows it.
GALLERY_FILE = "icons.html"
RELEASE_PIN = REPO / "tools" / "catalogue-generator" / "release.toml"
# The names tessivar.__all__ lists before its constants.
MODULE_NAMES = ("get_icon", "Icon")


def release_figures(pin: pathlib.Path = RELEASE_PIN) -> dict[str, str]:
    """The release and its counts, by the names the pages use for them."""
    figures = tomllib.loads(pin.read_text(encoding="utf-8"))
    return {
        "release": figures["release"],
        "icons": str(figures["icons"]),
        "deprecated": str(figures["deprecated"]),
        "names": str(figures["icons"] + len(MODULE_NAMES)),
    }


def _add_release_figures(app: Sphinx, config: Any) -> None:
    config.myst_substitutions = {**release_figures(), **config.myst_substitutions}
    if "substitution" not in config.myst_enable_extensions:
        config.myst_enable_extensions = [*config.myst_enable_extensions, "substitution"]


def _stub_path() -> pathlib.Path:
    import tessivar

    # The stub package sits in site-packages beside the module: the
    # extension's file, or the pure-Python build's package directory.
    site = pathlib.Path(tessivar.__file__).parent
    if tessivar.__spec__ is not None and tessivar.__spec__.submodule_search_locations is not None:
        site = site.parent
    return site / "tessivar-stubs" / "__init__.pyi"


def _stub_markdown(stub: pathlib.Path) -> list[str]:
    """The stub's classes and functions as MyST directives, with their docstrings."""
    tree = ast.parse(stub.read_text(encoding="utf-8"))
    lines = ["```{py:module} tessivar", "```", ""]

    def docstring(node: ast.AST) -> list[str]:
        text = ast.get_docstring(node)  # type: ignore[arg-type]
        return text.splitlines() if text else []

    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            lines += [f"````{{py:class}} {node.name}", *docstring(node), ""]
            for member in node.body:
                if isinstance(member, ast.FunctionDef):
                    returns = ast.unparse(member.returns) if member.returns else ""
                    lines += [
                        f"```{{py:property}} {member.name}",
                        f":type: {returns}",
                        "",
                        *docstring(member),
                        "```",
                        "",
                    ]
            lines += ["````", ""]
        elif isinstance(node, ast.FunctionDef):
            arguments = ast.unparse(node.args)
            returns = f" -> {ast.unparse(node.returns)}" if node.returns else ""
            lines += [f"```{{py:function}} {node.name}({arguments}){returns}", *docstring(node), "```", ""]
    return lines


class ModuleReference(SphinxDirective):
    """The classes and functions of the tessivar module's stub."""

    def run(self) -> list[nodes.Node]:
        stub = _stub_path()
        self.env.note_dependency(str(stub))
        container = nodes.container()
        self.state.nested_parse(StringList(_stub_markdown(stub), str(stub)), self.content_offset, container)
        return container.children


def _benchmark_module() -> Any:
    spec = importlib.util.spec_from_file_location("tessivar_benchmark", REPO / "benchmarks" / "run.py")
    assert spec is not None and spec.loader is not None
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def _snapshot() -> dict[str, Any]:
    figures: dict[str, Any] = json.loads(BENCHMARK_SNAPSHOT.read_text(encoding="utf-8"))
    return figures


class BenchmarkReport(SphinxDirective):
    """The report benchmarks/run.py prints for the snapshot, goals included."""

    def run(self) -> list[nodes.Node]:
        self.env.note_dependency(str(BENCHMARK_SNAPSHOT))
        benchmark = _benchmark_module()
        figures = _snapshot()
        report = io.StringIO()
        with contextlib.redirect_stdout(report):
            benchmark.report(figures)
            benchmark.check_goals(figures)
        text = report.getvalue().strip("\n")
        return [nodes.literal_block(text, text)]


def _bar_chart(title: str, rows: list[tuple[str, list[tuple[str, float, str]]]]) -> str:
    """Horizontal bars, two series a row, each row scaled to its larger value."""
    label_width, bar_width, bar_height, gap, value_width = 290, 330, 14, 10, 110
    series = [name for name, _, _ in rows[0][1]]
    width = label_width + bar_width + value_width
    row_height = len(series) * bar_height + gap
    height = 56 + len(rows) * row_height
    parts = [
        (
            f'<svg xmlns="http://www.w3.org/2000/svg" class="benchmark-chart" viewBox="0 0 {width} {height}" '
            f'role="img" aria-label="{html.escape(title)}" font-size="12">'
        ),
        f'<text x="0" y="16" font-weight="bold" fill="currentColor">{html.escape(title)}</text>',
    ]
    for index, name in enumerate(series):
        x = label_width + index * 140
        parts.append(
            f'<rect x="{x}" y="28" width="12" height="12" class="series-{index}"/>'
            f'<text x="{x + 18}" y="38" fill="currentColor">{html.escape(name)}</text>'
        )
    for row_index, (label, values) in enumerate(rows):
        top = 52 + row_index * row_height
        parts.append(
            f'<text x="{label_width - 8}" y="{top + len(series) * bar_height / 2 + 4}" text-anchor="end" '
            f'fill="currentColor">{html.escape(label)}</text>'
        )
        largest = max(value for _, value, _ in values)
        for index, (_, value, shown) in enumerate(values):
            length = max(1.0, bar_width * value / largest)
            y = top + index * bar_height
            parts.append(
                f'<rect x="{label_width}" y="{y}" width="{length:.1f}" height="{bar_height - 2}" '
                f'class="series-{index}"/>'
                f'<text x="{label_width + length + 6:.1f}" y="{y + bar_height - 4}" '
                f'fill="currentColor">{html.escape(shown)}</text>'
            )
    parts.append("</svg>")
    return "".join(parts)


def _calls_chart(figures: dict[str, Any]) -> str:
    calls = figures["per_call_ns"]
    labels = [label.removeprefix("tessivar: ") for label in calls if label.startswith("tessivar: ")]
    rows = [
        (
            label,
            [
                (who, calls[f"{key}: {label}"], f"{calls[f'{key}: {label}']:.1f} ns")
                for who, key in (("tessivar", "tessivar"), ("pure Python", "pure"))
            ],
        )
        for label in labels
    ]
    return _bar_chart("Time per call, nanoseconds (shorter is better)", rows)


def _footprint_chart(figures: dict[str, Any]) -> str:
    measures = [
        ("import (µs, median)", figures["import_us"], 1, "µs"),
        ("heap held after import", figures["heap_bytes"], 1e-3, "KB"),
        ("resident-set growth", figures["rss_growth_bytes"], 1e-3, "KB"),
        ("module file", figures["file_bytes"], 1e-3, "KB"),
    ]
    rows = [
        (
            label,
            [
                (who, values[key] * scale, f"{values[key] * scale:,.0f} {unit}")
                for who, key in (("tessivar", "tessivar"), ("pure Python", "pure"))
            ],
        )
        for label, values, scale, unit in measures
    ]
    return _bar_chart("Import and footprint (shorter is better)", rows)


class BenchmarkChart(SphinxDirective):
    """A bar chart of the snapshot: per-call times or the import's footprint."""

    required_arguments = 1
    option_spec: ClassVar[dict[str, Callable[[str], Any]] | None] = {"caption": directives.unchanged}
    CHARTS: ClassVar[dict[str, Callable[[dict[str, Any]], str]]] = {
        "calls": _calls_chart,
        "footprint": _footprint_chart,
    }

    def run(self) -> list[nodes.Node]:
        self.env.note_dependency(str(BENCHMARK_SNAPSHOT))
        kind = self.arguments[0]
        if kind not in self.CHARTS:
            raise self.error(f"unknown chart {kind!r}; known: {', '.join(self.CHARTS)}")
        svg = self.CHARTS[kind](_snapshot())
        return [nodes.raw("", f'<figure class="benchmark">{svg}</figure>', format="html")]


class RenderedIcons(SphinxDirective):
    """Lines of HTML with icons from `render`, inserted into the page as they are."""

    has_content = True

    def run(self) -> list[nodes.Node]:
        from tessivar_kit import render

        rows = [
            f'<p class="icon-row">{eval(f"f{line!r}", {"render": render})}</p>' for line in self.content if line.strip()
        ]
        return [nodes.raw("", "\n".join(rows), format="html")]


class ExamplePicture(SphinxDirective):
    """A program that draws a picture: its code, then the picture it wrote to picture.png."""

    has_content = True
    required_arguments = 1
    final_argument_whitespace = True  # the picture's description, for its alt text

    def run(self) -> list[nodes.Node]:
        import base64
        import os
        import subprocess
        import sys
        import tempfile

        code = "\n".join(self.content) + "\n"
        with tempfile.TemporaryDirectory(prefix="tessivar-docs-") as directory:
            result = subprocess.run(
                [sys.executable, "-c", code],
                check=False,
                cwd=directory,
                capture_output=True,
                text=True,
                timeout=120,
                env={**os.environ, "QT_QPA_PLATFORM": "offscreen"},
            )
            if result.returncode != 0:
                raise self.error(f"the example failed:\n{result.stderr}")
            picture = (pathlib.Path(directory) / "picture.png").read_bytes()
        source = nodes.literal_block(code, code, language="python")
        encoded = base64.b64encode(picture).decode("ascii")
        alt = html.escape(self.arguments[0])
        image = f'<figure class="example-picture"><img src="data:image/png;base64,{encoded}" alt="{alt}"></figure>'
        return [source, nodes.raw("", image, format="html")]


def _write_gallery(app: Sphinx, exception: Exception | None) -> None:
    if exception is not None or app.builder.format != "html":
        return
    from tessivar_kit import gallery

    (pathlib.Path(app.outdir) / GALLERY_FILE).write_text(gallery.page(), encoding="utf-8")


def _name_commands_by_command(app: Sphinx, env: BuildEnvironment) -> None:
    """Indexes each command of the command reference under its name.

    sphinx-argparse gives the search index each command's description as
    the name to show, which the search page cuts at its last full stop and
    shows with its quotes and brackets escaped twice, as `&quot;`.
    """
    domain = env.domains.get("commands")
    if domain is None:
        return
    data = domain.data
    data["commands"] = [_by_command(entry) for entry in data["commands"]]
    for group, entries in data["commands-by-group"].items():
        data["commands-by-group"][group] = [_by_command(entry) for entry in entries]


def _by_command(entry: tuple[Any, ...]) -> tuple[Any, ...]:
    command, _description, *rest = entry
    return (command, command, *rest)


def setup(app: Sphinx) -> dict[str, Any]:
    app.add_directive("module-reference", ModuleReference)
    app.add_directive("benchmark-report", BenchmarkReport)
    app.add_directive("benchmark-chart", BenchmarkChart)
    app.add_directive("rendered-icons", RenderedIcons)
    app.add_directive("example-picture", ExamplePicture)
    app.connect("build-finished", _write_gallery)
    app.connect("env-updated", _name_commands_by_command)
    app.connect("config-inited", _add_release_figures)
    return {"parallel_read_safe": True, "parallel_write_safe": True}
