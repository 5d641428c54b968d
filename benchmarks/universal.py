"""The universal wheel's pure-Python build beside the native module, for benchmarks/run.py.

The build measured is the one that TESSIVAR_UNIVERSAL names (the universal
wheel, or a directory holding its tessivar package), or else one that CMake
builds from this tree into build/benchmark-universal. It is measured against
the installed native module and the pure-Python reference of
benchmarks/pure_python.py, in the same run: imports and memory in fresh
processes, taken in turns, and calls in one process, interleaved.
"""

from __future__ import annotations

import importlib
import importlib.machinery
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import timeit
import types
import zipfile

import pure_python

HERE = pathlib.Path(__file__).resolve().parent
REPO = HERE.parent
CATALOGUE_TSV = REPO / "tools" / "catalogue-generator" / "icons.tsv"
VARIABLE = "TESSIVAR_UNIVERSAL"
BUILD_DIRECTORY = REPO / "build" / "benchmark-universal"

WHO = ("native", "universal", "reference")
CALLS = [
    ("get_icon hit, partition 0", "f('ab-testing')"),
    ("get_icon hit, last of partition 37", "f('zodiac-virgo')"),
    ("get_icon miss, empty text", "f('')"),
    ("get_icon miss, slug length, no slug", "f('ab-testinx')"),
    ("get_icon hit by keyword", "f(slug='ab-testing')"),
    ("read svg of the longest icon", "i.svg"),
    ("repr of an icon", "repr(i)"),
]
HITS = [label for label, _ in CALLS[:2]]

IMPORT_CODE = "import {module}"
RSS_CODE = """
import os
def resident():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")
before = resident()
import {module}
imported = resident()
{module}.get_icon("ab-testing")
print(imported - before, resident() - before)
"""
FIRST_LOOKUP_CODE = """
import time, {module}
started = time.perf_counter()
{module}.get_icon("ab-testing")
print((time.perf_counter() - started) * 1e6)
"""


def universal_directory() -> pathlib.Path:
    """A directory whose tessivar is the pure-Python build."""
    named = os.environ.get(VARIABLE)
    if named:
        source = pathlib.Path(named)
        if source.is_dir():
            return source
        directory = pathlib.Path(tempfile.mkdtemp(prefix="tessivar-universal-"))
        with zipfile.ZipFile(source) as wheel:
            wheel.extractall(directory, [name for name in wheel.namelist() if name.startswith("tessivar/")])
        return directory
    tools = pathlib.Path(sys.executable).parent
    cmake, ninja = (str(tools / name) if (tools / name).exists() else shutil.which(name) for name in ("cmake", "ninja"))
    if cmake is None or ninja is None:
        sys.exit(f"benchmark: no CMake and Ninja to build the universal build; set {VARIABLE} to its wheel")
    for command in (
        [
            cmake,
            "-S",
            str(REPO),
            "-B",
            str(BUILD_DIRECTORY),
            "-G",
            "Ninja",
            f"-DCMAKE_MAKE_PROGRAM={ninja}",
            "-DTESSIVAR_PURE_PYTHON=ON",
        ],
        [cmake, "--build", str(BUILD_DIRECTORY), "--target", "pure-module"],
    ):
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return BUILD_DIRECTORY / "generated" / "pure"


def load_beside(directory: pathlib.Path) -> types.ModuleType:
    """The pure-Python build from `directory`, imported while the installed module steps aside."""

    def ours(name: str) -> bool:
        return name == "tessivar" or name.startswith("tessivar.")

    saved = {name: sys.modules.pop(name) for name in list(sys.modules) if ours(name)}
    sys.path.insert(0, str(directory))
    try:
        importlib.invalidate_caches()
        return importlib.import_module("tessivar")
    finally:
        sys.path.remove(str(directory))
        for name in [name for name in sys.modules if ours(name)]:
            del sys.modules[name]
        sys.modules.update(saved)


def run(code: str, path: pathlib.Path, *options: str) -> subprocess.CompletedProcess:
    env = {**os.environ, "PYTHONPATH": str(path)}
    env.pop("PYTHONDONTWRITEBYTECODE", None)
    return subprocess.run([sys.executable, *options, "-c", code], env=env, capture_output=True, text=True, check=True)


def import_us(module: str, path: pathlib.Path) -> int:
    for line in run(IMPORT_CODE.format(module=module), path, "-X", "importtime").stderr.splitlines():
        fields = line.split("|")
        if len(fields) == 3 and fields[2].strip() == module:
            return int(fields[1])
    raise RuntimeError(f"no import time for {module}")


def measure(quick: bool) -> dict | None:
    """The figures, or None where the installed tessivar is not the native module to compare with."""
    import tessivar

    if not isinstance(tessivar.__spec__.loader, importlib.machinery.ExtensionFileLoader):
        return None
    runs, rounds, number = (5, 3, 20_000) if quick else (21, 9, 100_000)
    with tempfile.TemporaryDirectory(prefix="tessivar-bench-universal-") as temporary:
        fixtures = pathlib.Path(temporary)
        pure_python.write_module(CATALOGUE_TSV, fixtures)
        universal = universal_directory()
        # Where each one is imported from, and under what name.
        sources = {
            "native": (fixtures, "tessivar"),
            "universal": (universal, "tessivar"),
            "reference": (fixtures, pure_python.MODULE_NAME),
        }
        for path, module in sources.values():
            run(IMPORT_CODE.format(module=module), path)  # writes the bytecode
        imports: dict[str, list[int]] = {who: [] for who in WHO}
        growth: dict[str, list[list[int]]] = {who: [] for who in WHO}
        first_lookup: dict[str, list[float]] = {who: [] for who in WHO}
        for _ in range(runs):
            for who, (path, module) in sources.items():
                imports[who].append(import_us(module, path))
                growth[who].append([int(value) for value in run(RSS_CODE.format(module=module), path).stdout.split()])
                first_lookup[who].append(float(run(FIRST_LOOKUP_CODE.format(module=module), path).stdout))

        sys.path.insert(0, str(fixtures))
        try:
            reference = importlib.import_module(pure_python.MODULE_NAME)
        finally:
            sys.path.remove(str(fixtures))
        modules = {"native": tessivar, "universal": load_beside(universal), "reference": reference}
        longest = max((getattr(tessivar, name) for name in tessivar.__all__[2:]), key=lambda icon: len(icon.svg))
        name = longest.slug.upper().replace("-", "_")
        best = {(who, label): float("inf") for who in WHO for label, _ in CALLS}
        for _ in range(rounds):
            for label, statement in CALLS:
                for who, module in modules.items():
                    namespace = {"f": module.get_icon, "i": getattr(module, name)}
                    elapsed = timeit.Timer(statement, globals=namespace).timeit(number) / number * 1e9
                    best[who, label] = min(best[who, label], elapsed)
    return {
        "import_us": {who: statistics.median(times) for who, times in imports.items()},
        "rss_growth_bytes": {who: statistics.median(sizes[0] for sizes in growth[who]) for who in WHO},
        "rss_growth_after_a_lookup_bytes": {who: statistics.median(sizes[1] for sizes in growth[who]) for who in WHO},
        "first_lookup_us": {who: statistics.median(times) for who, times in first_lookup.items()},
        "per_call_ns": {label: {who: best[who, label] for who in WHO} for label, _ in CALLS},
    }


def _row(label: str, values: dict, scale: float = 1) -> str:
    native, universal, reference = (values[who] * scale for who in WHO)
    return f"| {label:<44} | {native:>9.1f} | {universal:>9.1f} | {reference:>9.1f} | {universal / native:>19.2f} |"


def report(figures: dict | None) -> None:
    if figures is None:
        print("\nuniversal build: not compared (the installed tessivar is not the native module)")
        return
    print("\nthe universal wheel's pure-Python build beside the native module and the pure-Python reference:\n")
    header = f"| {'measure':<44} | {'native':>9} | {'universal':>9} | {'reference':>9} | {'universal ÷ native':>19} |"
    print(header)
    print("|" + "|".join("-" * len(cell) for cell in header.split("|")[1:-1]) + "|")
    for label, values in figures["per_call_ns"].items():
        print(_row(label + " (ns)", values))
    print(_row("import (µs, median)", figures["import_us"]))
    print(_row("first get_icon in a fresh process (µs)", figures["first_lookup_us"]))
    print(_row("resident-set growth, import (KB)", figures["rss_growth_bytes"], 1e-3))
    print(_row("resident-set growth, import and a lookup (KB)", figures["rss_growth_after_a_lookup_bytes"], 1e-3))


def goals(figures: dict | None) -> list[tuple[str, float, float, str]]:
    if figures is None:
        return []
    calls = figures["per_call_ns"]
    ratio = {key: figures[key]["universal"] / figures[key]["native"] for key in ("import_us", "rss_growth_bytes")}
    return [
        ("universal: import ≤ 3 × native", ratio["import_us"], 3, "≤"),
        ("universal: resident-set growth ≤ 3 × native", ratio["rss_growth_bytes"], 3, "≤"),
        (
            "universal: get_icon hit, worst ≤ 5 × native",
            max(calls[label]["universal"] / calls[label]["native"] for label in HITS),
            5,
            "≤",
        ),
    ]
