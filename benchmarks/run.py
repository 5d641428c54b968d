"""Speed and footprint of the installed tessivar, side by side.

    python benchmarks/run.py [--json PATH] [--quick]

Measures the installed module against two references in the same run:
  - a pure-Python equivalent generated from the same icons.tsv
    (benchmarks/pure_python.py), byte-compiled into a temporary directory;
  - the interpreter's floor: a tiny extension (benchmarks/probe.c) with a
    no-op built-in and one that returns a new small object.
Prints a table with each figure as a ratio against both, checks the goals,
and writes the figures to a JSON file.

It also measures tessivar_kit.render against the ElementTree helper that
projects write without it (benchmarks/element_tree_render.py), the kit's
import cost and the memory that rendering every icon takes.
"""

from __future__ import annotations

import argparse
import json
import os
import pathlib
import platform
import shutil
import statistics
import subprocess
import sys
import sysconfig
import tempfile
import timeit

HERE = pathlib.Path(__file__).resolve().parent
REPO = HERE.parent
CATALOGUE_TSV = REPO / "tools" / "catalogue-generator" / "icons.tsv"

sys.path.insert(0, str(HERE))
import adapters  # noqa: E402
import element_tree_render  # noqa: E402
import page_speed  # noqa: E402
import pure_python  # noqa: E402
import search_quality  # noqa: E402
import search_speed  # noqa: E402
import size_goals  # noqa: E402
import universal  # noqa: E402

PROBE = "tessivar_probe"
LONG_TEXT = "x" * 43

# name, what get_icon is given, and whether it is a hit
LOOKUPS = [
    ("get_icon hit, partition 0", "ab-testing", True),
    ("get_icon hit, last of partition 37", "zodiac-virgo", True),
    ("get_icon miss, empty text", "", False),
    ("get_icon miss, 43-byte text", LONG_TEXT, False),
    ("get_icon miss, slug length, no slug", "ab-testinx", False),
]


def build_probe(directory: pathlib.Path) -> None:
    compiler = os.environ.get("CC") or shutil.which("cc") or shutil.which("gcc")
    if compiler is None:
        sys.exit("benchmark: no C compiler to build the floor probe")
    target = directory / (PROBE + sysconfig.get_config_var("EXT_SUFFIX"))
    subprocess.run(
        [
            compiler,
            "-O2",
            "-shared",
            "-fPIC",
            "-I",
            sysconfig.get_paths()["include"],
            str(HERE / "probe.c"),
            "-o",
            str(target),
        ],
        check=True,
    )


def python_env(pythonpath: pathlib.Path) -> dict[str, str]:
    env = dict(os.environ)
    env["PYTHONPATH"] = str(pythonpath)
    env.pop("PYTHONDONTWRITEBYTECODE", None)
    return env


def run_python(code: str, pythonpath: pathlib.Path, *options: str) -> subprocess.CompletedProcess:
    return subprocess.run(
        [sys.executable, *options, "-c", code],
        env=python_env(pythonpath),
        capture_output=True,
        text=True,
        check=True,
    )


def import_time_us(module: str, pythonpath: pathlib.Path, runs: int) -> float:
    times = []
    for _ in range(runs):
        result = run_python(f"import {module}", pythonpath, "-X", "importtime")
        for line in result.stderr.splitlines():
            fields = line.split("|")
            if len(fields) == 3 and fields[2].strip() == module:
                times.append(int(fields[1]))
    return statistics.median(times)


HEAP_CODE = """
import tracemalloc
tracemalloc.start()
import {module}
print(tracemalloc.get_traced_memory()[0])
"""

RSS_CODE = """
import os
def resident():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")
before = resident()
import {module}
print(resident() - before)
"""


def footprint(code: str, module: str, pythonpath: pathlib.Path, runs: int) -> float:
    return statistics.median(int(run_python(code.format(module=module), pythonpath).stdout) for _ in range(runs))


def relocation_count(path: str) -> int | None:
    if shutil.which("readelf") is None:
        return None
    return size_goals.count_relocations(path)


RENDER_RSS_CODE = """
import os, warnings
import tessivar, tessivar_kit
def resident():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")
warnings.simplefilter("ignore", DeprecationWarning)
slugs = [getattr(tessivar, name).slug for name in tessivar.__all__[2:]]
before = resident()
for slug in slugs:
    tessivar_kit.render(slug)
print(resident() - before)
"""


def measure_kit(fixtures: pathlib.Path, rounds: int, number: int, import_runs: int, footprint_runs: int) -> dict:
    """tessivar_kit.render on an icon of median length, by Icon and by slug, against the ElementTree helper."""
    import tessivar
    import tessivar_kit

    icons = sorted(
        (getattr(tessivar, name) for name in tessivar.__all__[2:] if not getattr(tessivar, name).deprecated),
        key=lambda icon: len(icon.svg),
    )
    typical = icons[len(icons) // 2]
    call = "f(i, size=32, class_='x', title='Launch')"
    # render keeps the markup of its recent calls; emptied before each call,
    # it builds the markup as the helper does (benchmarks/page_speed.py
    # times the calls it answers from its cache).
    uncached = "forget(); " + call
    forget = tessivar_kit._render.DEFAULT_RENDERER._rendered.clear
    timings = per_call_ns(
        {
            "render by Icon": (uncached, {"f": tessivar_kit.render, "i": typical, "forget": forget}),
            "render by slug": (uncached, {"f": tessivar_kit.render, "i": typical.slug, "forget": forget}),
            "ElementTree helper": (call, {"f": element_tree_render.render, "i": typical}),
        },
        rounds,
        number,
    )
    # Alternated, so that both medians come from the same spell of machine load.
    imports: dict[str, list[float]] = {"tessivar": [], "tessivar_kit": []}
    for _ in range(import_runs):
        for module, times in imports.items():
            times.append(import_time_us(module, fixtures, 1))
    return {
        "icon": typical.slug,
        "per_call_ns": timings,
        "import_us": {module: statistics.median(times) for module, times in imports.items()},
        "render_every_icon_rss_growth_bytes": footprint(RENDER_RSS_CODE, "", fixtures, footprint_runs),
    }


def per_call_ns(cases: dict[str, tuple[str, dict]], rounds: int, number: int) -> dict[str, float]:
    """Best time per execution of each statement, measured in interleaved rounds."""
    best = {name: float("inf") for name in cases}
    for _ in range(rounds):
        for name, (statement, namespace) in cases.items():
            elapsed = timeit.Timer(statement, globals=namespace).timeit(number)
            best[name] = min(best[name], elapsed / number * 1e9)
    return best


def machine_description() -> str:
    model = ""
    try:
        with open("/proc/cpuinfo") as cpuinfo:
            model = next((line.split(":", 1)[1].strip() for line in cpuinfo if line.startswith("model name")), "")
    except OSError:
        pass
    system = f"{platform.system()} {platform.release()}, Python {platform.python_version()}"
    return f"{model or platform.processor()}, {os.cpu_count()} cores, {system}"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--json", type=pathlib.Path, default=REPO / "test-output" / "benchmark.json")
    parser.add_argument("--quick", action="store_true", help="fewer repetitions, rougher figures")
    args = parser.parse_args()
    rounds, number, import_runs, footprint_runs = (3, 50_000, 5, 3) if args.quick else (9, 200_000, 21, 5)

    import tessivar

    with tempfile.TemporaryDirectory(prefix="tessivar-bench-") as temporary:
        fixtures = pathlib.Path(temporary)
        pure_source = pure_python.write_module(CATALOGUE_TSV, fixtures)
        build_probe(fixtures)
        sys.path.insert(0, str(fixtures))
        pure = __import__(pure_python.MODULE_NAME)
        probe = __import__(PROBE)
        probe_file = probe.__file__
        pure_bytecode = pathlib.Path(sys.modules[pure_python.MODULE_NAME].__spec__.cached)

        longest = max((getattr(tessivar, name) for name in tessivar.__all__[2:]), key=lambda icon: len(icon.svg))
        cases = {}
        for label, text, _ in LOOKUPS:
            cases[("tessivar", label)] = ("f(s)", {"f": tessivar.get_icon, "s": text})
            cases[("pure", label)] = ("f(s)", {"f": pure.get_icon, "s": text})
        for label, statement in [("read svg of the longest icon", "i.svg"), ("repr of an icon", "repr(i)")]:
            cases[("tessivar", label)] = (statement, {"i": longest})
            cases[("pure", label)] = (statement, {"i": getattr(pure, longest.slug.upper().replace("-", "_"))})
        # Reading svg copies ASCII text into a new str; the floor for that is
        # decoding the same bytes as ASCII.
        cases[("floor", "ASCII decode of the longest svg")] = ("b.decode('ascii')", {"b": longest.svg.encode()})
        cases[("floor", "no-op call")] = ("f(s)", {"f": probe.noop, "s": "ab-testing"})
        cases[("floor", "new-object call")] = ("f(s)", {"f": probe.new_object, "s": "ab-testing"})
        timings = per_call_ns(cases, rounds, number)

        figures = {
            "machine": machine_description(),
            "per_call_ns": {f"{who}: {label}": value for (who, label), value in timings.items()},
            "import_us": {
                "tessivar": import_time_us("tessivar", fixtures, import_runs),
                "pure": import_time_us(pure_python.MODULE_NAME, fixtures, import_runs),
                "floor": import_time_us(PROBE, fixtures, import_runs),
            },
            "heap_bytes": {
                who: footprint(HEAP_CODE, module, fixtures, footprint_runs)
                for who, module in [("tessivar", "tessivar"), ("pure", pure_python.MODULE_NAME), ("floor", PROBE)]
            },
            "rss_growth_bytes": {
                who: footprint(RSS_CODE, module, fixtures, footprint_runs)
                for who, module in [("tessivar", "tessivar"), ("pure", pure_python.MODULE_NAME), ("floor", PROBE)]
            },
            "file_bytes": {
                "tessivar": os.path.getsize(tessivar.__file__),
                "pure": os.path.getsize(pure_source) + os.path.getsize(pure_bytecode),
                "floor": os.path.getsize(probe_file),
            },
            "relocations": {"tessivar": relocation_count(tessivar.__file__), "floor": relocation_count(probe_file)},
            "kit": measure_kit(fixtures, rounds, number // 10, import_runs, footprint_runs),
            "search": search_speed.measure(args.quick),
            "search quality": search_quality.measure(args.quick),
            "pages": page_speed.measure(args.quick),
            "universal": universal.measure(args.quick),
            "adapters": adapters.measure(args.quick),
        }

    report(figures)
    args.json.parent.mkdir(parents=True, exist_ok=True)
    args.json.write_text(json.dumps(figures, indent=2) + "\n")
    print(f"\nfigures written to {args.json}")
    return 0 if check_goals(figures) else 1


def ratio(value, reference) -> str:
    if value is None or reference in (None, 0):
        return "-"
    return f"{value / reference:.2f}"


def report(figures: dict) -> None:
    calls = figures["per_call_ns"]
    noop, new = calls["floor: no-op call"], calls["floor: new-object call"]
    print(f"machine: {figures['machine']}")
    decode = calls["floor: ASCII decode of the longest svg"]
    print(
        f"floor: no-op call {noop:.1f} ns, new-object call {new:.1f} ns, "
        f"ASCII decode of the longest svg {decode:.1f} ns\n"
    )
    header = (
        f"| {'measure':<40} | {'tessivar':>10} | {'pure Python':>11} | {'pure ÷ tessivar':>15} | {'÷ no-op':>7} "
        f"| {'÷ new-object':>12} |"
    )
    print(header)
    print("|" + "|".join("-" * (len(cell)) for cell in header.split("|")[1:-1]) + "|")
    labels = [label for label, _, _ in LOOKUPS] + ["read svg of the longest icon", "repr of an icon"]
    for label in labels:
        ours, theirs = calls[f"tessivar: {label}"], calls[f"pure: {label}"]
        print(
            f"| {label + ' (ns)':<40} | {ours:>10.1f} | {theirs:>11.1f} | {ratio(theirs, ours):>15} | "
            f"{ratio(ours, noop):>7} | {ratio(ours, new):>12} |"
        )
    rows = [
        ("import (µs, median)", "import_us", 1),
        ("heap held after import (KB)", "heap_bytes", 1e-3),
        ("resident-set growth (KB)", "rss_growth_bytes", 1e-3),
        ("module file (KB)", "file_bytes", 1e-3),
    ]
    for label, key, scale in rows:
        values = figures[key]
        ours, theirs, floor = (values[who] * scale for who in ("tessivar", "pure", "floor"))
        print(
            f"| {label:<40} | {ours:>10.1f} | {theirs:>11.1f} | {ratio(theirs, ours):>15} | "
            f"{'':>7} | {'floor ' + format(floor, '.1f'):>12} |"
        )
    relocations = figures["relocations"]
    print(
        f"| {'dynamic relocations':<40} | {relocations['tessivar'] or '-':>10} | {'-':>11} | {'-':>15} | "
        f"{'':>7} | {'floor ' + str(relocations['floor']):>12} |"
    )
    report_kit(figures)
    search_speed.report(figures["search"])
    search_quality.report(figures["search quality"])
    page_speed.report(figures["pages"])
    universal.report(figures.get("universal"))
    adapters.report(figures.get("adapters"))


def report_kit(figures: dict) -> None:
    kit = figures["kit"]
    calls = kit["per_call_ns"]
    by_icon = calls["render by Icon"]
    print(f"\ntessivar_kit.render(icon, size=32, class_='x', title='Launch'), icon {kit['icon']!r}:\n")
    header = f"| {'measure':<40} | {'value':>10} | {'÷ render by Icon':>16} |"
    print(header)
    print("|" + "|".join("-" * (len(cell)) for cell in header.split("|")[1:-1]) + "|")
    for label, value in calls.items():
        print(f"| {label + ' (ns)':<40} | {value:>10.1f} | {ratio(value, by_icon):>16} |")
    imports = kit["import_us"]
    print(
        f"| {'import with tessivar (µs, median)':<40} | {imports['tessivar_kit']:>10.1f} | "
        f"{'÷ tessivar ' + ratio(imports['tessivar_kit'], imports['tessivar']):>16} |"
    )
    print(
        f"| {'resident-set growth, every icon (KB)':<40} | "
        f"{kit['render_every_icon_rss_growth_bytes'] / 1e3:>10.1f} | {'':>16} |"
    )


def kit_goals(figures: dict) -> list[tuple[str, float, float, str]]:
    kit = figures["kit"]
    calls = kit["per_call_ns"]
    by_icon = calls["render by Icon"]
    return [
        ("render by Icon ≤ 2 µs", by_icon / 1e3, 2, "≤"),
        ("render ≥ 10 × faster than the ElementTree helper", calls["ElementTree helper"] / by_icon, 10, "≥"),
        ("render by slug ≤ 1.3 × render by Icon", calls["render by slug"] / by_icon, 1.3, "≤"),
        (
            "import of tessivar_kit ≤ 2 × import of tessivar",
            kit["import_us"]["tessivar_kit"] / kit["import_us"]["tessivar"],
            2,
            "≤",
        ),
    ]


def check_goals(figures: dict) -> bool:
    calls = figures["per_call_ns"]
    noop, new = calls["floor: no-op call"], calls["floor: new-object call"]
    hits = [label for label, _, hit in LOOKUPS if hit]
    misses = [label for label, _, hit in LOOKUPS if not hit]
    worst_hit = max(calls[f"tessivar: {label}"] for label in hits)
    worst_miss = max(calls[f"tessivar: {label}"] for label in misses)
    pure_hit_speedup = min(calls[f"pure: {label}"] / calls[f"tessivar: {label}"] for label in hits)
    goals = [
        ("get_icon hit, worst ≤ 1.5 × new-object floor", worst_hit / new, 1.5, "≤"),
        ("get_icon hit ≥ 4 × faster than pure Python", pure_hit_speedup, 4, "≥"),
        ("get_icon miss, worst ≤ 2 × no-op floor", worst_miss / noop, 2, "≤"),
        (
            "svg read ≤ 1.1 × ASCII decode of the same bytes",
            calls["tessivar: read svg of the longest icon"] / calls["floor: ASCII decode of the longest svg"],
            1.1,
            "≤",
        ),
        (
            "import ≥ 5 × faster than pure Python",
            figures["import_us"]["pure"] / figures["import_us"]["tessivar"],
            5,
            "≥",
        ),
        ("heap after import ≤ 1.6 MB", figures["heap_bytes"]["tessivar"] / 1e6, 1.6, "≤"),
        ("resident-set growth ≤ 4 MB", figures["rss_growth_bytes"]["tessivar"] / 1e6, 4, "≤"),
        (
            f"dynamic relocations ≤ {size_goals.RELOCATIONS_GOAL}",
            figures["relocations"]["tessivar"] or 0,
            size_goals.RELOCATIONS_GOAL,
            "≤",
        ),
        (
            f"module file ≤ {size_goals.MODULE_BYTES_GOAL / 1e6:.1f} MB",
            figures["file_bytes"]["tessivar"] / 1e6,
            size_goals.MODULE_BYTES_GOAL / 1e6,
            "≤",
        ),
        *kit_goals(figures),
        *search_speed.goals(figures["search"]),
        *search_quality.goals(figures["search quality"]),
        *page_speed.goals(figures["pages"]),
        *universal.goals(figures.get("universal")),
        *adapters.goals(figures.get("adapters")),
    ]
    print("\ngoals:")
    met = True
    for label, value, bound, sense in goals:
        ok = value <= bound if sense == "≤" else value >= bound
        met &= ok
        print(f"  {'met   ' if ok else 'MISSED'} {label}: {value:.2f}")
    figures["goals_met"] = met
    return met


if __name__ == "__main__":
    sys.exit(main())
