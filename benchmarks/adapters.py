"""The kit's adapters beyond the page, for benchmarks/run.py.

Measures `png` at 64 pixels (its first call, which the rasteriser makes,
and a repeated one, which the kit keeps), `qt.icon` (which draws nothing
until Qt paints), `mpl.marker` (its first call, which parses the path data,
and a repeated one), the bytes of the icon picker's static files against
the index the gallery page carries, and the picker's time a keystroke,
which the admin browser test records (tests/kit/test_django_picker.py)
into test-output/picker-keystrokes.json.
"""

from __future__ import annotations

import json
import os
import pathlib
import statistics
import time
import timeit

KEYSTROKES = pathlib.Path(__file__).resolve().parent.parent / "test-output" / "picker-keystrokes.json"
# Icons of every length of path data, the same ones at every run.
SAMPLE_STEP = 25


def _sample() -> list:
    from tessivar_kit import _index

    index = _index.load()
    return [index.icon(rank) for rank in range(0, len(index.slugs), SAMPLE_STEP)]


def _first_calls_us(make, forget, icons) -> float:
    """The median time of a call that finds nothing kept, in µs."""
    times = []
    for icon in icons:
        forget()
        started = time.perf_counter()
        make(icon)
        times.append((time.perf_counter() - started) * 1e6)
    return statistics.median(times)


def _repeated_call_us(statement: str, namespace: dict, number: int) -> float:
    return min(timeit.Timer(statement, globals=namespace).repeat(5, number)) / number * 1e6


def measure(quick: bool) -> dict:
    figures: dict = {}
    icons = _sample()[: 40 if quick else None]
    number = 2_000 if quick else 20_000
    try:
        from tessivar_kit import _png

        _png.rasteriser()
        figures["png 64 px, first call (µs, median)"] = _first_calls_us(
            lambda icon: _png.png(icon, size=64), _png._MADE.clear, icons[:40]
        )
        figures["png 64 px, repeated (µs)"] = _repeated_call_us(
            "png(i, size=64)", {"png": _png.png, "i": icons[0]}, number
        )
    except ImportError:
        pass
    try:
        os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
        from PySide6.QtGui import QGuiApplication

        from tessivar_kit import qt

        application = QGuiApplication.instance() or QGuiApplication([])
        figures["qt.icon creation (µs)"] = _repeated_call_us("icon('rocket')", {"icon": qt.icon}, number)
        del application
    except ImportError:
        pass
    try:
        from tessivar_kit import mpl

        figures["mpl.marker, first call (µs, median)"] = _first_calls_us(mpl.marker, mpl._MARKERS.clear, icons)
        figures["mpl.marker, repeated (µs)"] = _repeated_call_us("marker('rocket')", {"marker": mpl.marker}, number)
    except ImportError:
        pass
    try:
        figures.update(_picker_bytes())
    except ImportError:
        pass
    if KEYSTROKES.exists():
        keystrokes = json.loads(KEYSTROKES.read_text())
        if keystrokes:
            figures["picker keystroke in Chromium, slowest (ms)"] = max(keystrokes)
            figures["picker keystroke in Chromium, median (ms)"] = statistics.median(keystrokes)
    return figures


def _picker_bytes() -> dict:
    import importlib.resources

    from django.conf import settings

    if not settings.configured:
        settings.configure()
    from tessivar_kit import django as kit_django
    from tessivar_kit import gallery

    style = len((importlib.resources.files("tessivar_kit") / "static" / "tessivar_kit" / "picker.css").read_bytes())
    made = kit_django._static_files()
    code = style + len(made[kit_django.PICKER_SCRIPT]) + len(made[kit_django.SEARCH_SCRIPT])
    index = len(gallery.page_data()["index"])
    total = style + sum(len(content) for content in made.values())
    return {
        "picker static files (KB)": total / 1e3,
        "  of which the icons' path data (KB)": (total - code) / 1e3 - index / 1e3,
        "  of which its own and the search's code (KB)": code / 1e3,
        "gallery page's index (KB)": index / 1e3,
    }


def report(figures: dict | None) -> None:
    if not figures:
        return
    print("\nadapters: png, qt.icon, mpl.marker, the Django icon picker:\n")
    header = f"| {'measure':<46} | {'value':>10} |"
    print(header)
    print("|" + "|".join("-" * (len(cell)) for cell in header.split("|")[1:-1]) + "|")
    for label, value in figures.items():
        print(f"| {label:<46} | {value:>10.1f} |")


def goals(figures: dict | None) -> list[tuple[str, float, float, str]]:
    figures = figures or {}
    found = []
    for key, label, bound in [
        ("png 64 px, repeated (µs)", "png(icon, size=64), repeated ≤ 1 ms (µs)", 1000),
        ("png 64 px, first call (µs, median)", "png(icon, size=64), first call ≤ 1 ms (µs)", 1000),
        ("qt.icon creation (µs)", "qt.icon creation ≤ 50 µs", 50),
        ("mpl.marker, first call (µs, median)", "mpl.marker first call ≤ 200 µs", 200),
        ("mpl.marker, repeated (µs)", "mpl.marker repeated ≤ 200 µs", 200),
        ("picker keystroke in Chromium, slowest (ms)", "picker ≤ 16 ms a keystroke (ms)", 16),
    ]:
        if key in figures:
            found.append((label, figures[key], bound, "≤"))
    if "picker static files (KB)" in figures:
        found.append(
            (
                "picker code ≤ 30 KB beside the gallery's data (KB)",
                figures["  of which its own and the search's code (KB)"],
                30,
                "≤",
            )
        )
    return found
