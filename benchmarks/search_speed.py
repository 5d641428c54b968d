"""Speed of tessivar_kit's search, for benchmarks/run.py.

Measures the installed kit: the first search of a fresh process (reading
the index included), warm searches of one word and of three words with a
typo, and suggestions, each the worst of a few typical texts.
"""

from __future__ import annotations

import statistics
import subprocess
import sys
import timeit

ONE_WORD = ["user", "arrow", "home", "weather", "account"]
THREE_WORDS_WITH_A_TYPO = ["wether sunny alert", "acount outline circle", "arrow up bolld"]
SUGGESTIONS = ["acount", "ACCOUNT_OUTLINE", "arrow-up-bold-circle-outlin", "zodiac-virgoo"]

FIRST_SEARCH_CODE = """
import time
started = time.perf_counter()
import tessivar_kit
imported = time.perf_counter()
tessivar_kit.search("user")
searched = time.perf_counter()
print((imported - started) * 1e3, (searched - imported) * 1e3)
"""


def measure(quick: bool) -> dict:
    import tessivar_kit

    runs, rounds = (5, 3) if quick else (21, 7)
    fresh = [
        [float(value) for value in subprocess.run(
            [sys.executable, "-c", FIRST_SEARCH_CODE], capture_output=True, text=True, check=True).stdout.split()]
        for _ in range(runs)
    ]

    def best_us(call, text, number):
        call(text)
        return min(timeit.Timer(lambda: call(text)).timeit(number) / number for _ in range(rounds)) * 1e6

    return {
        "kit import with tessivar (ms, median)": statistics.median(run[0] for run in fresh),
        "first search, index read (ms, median)": statistics.median(run[1] for run in fresh),
        "one word (µs)": {text: best_us(tessivar_kit.search, text, 2000) for text in ONE_WORD},
        "three words with a typo (µs)": {
            text: best_us(tessivar_kit.search, text, 200) for text in THREE_WORDS_WITH_A_TYPO},
        "suggest (µs)": {text: best_us(tessivar_kit.suggest, text, 100) for text in SUGGESTIONS},
    }


def report(figures: dict) -> None:
    print("\nsearch (tessivar_kit):")
    for label, value in figures.items():
        if isinstance(value, dict):
            listed = ", ".join(f"{text!r} {time:.1f}" for text, time in value.items())
            print(f"  {label}: {listed}")
        else:
            print(f"  {label}: {value:.2f}")


def goals(figures: dict) -> list[tuple[str, float, float, str]]:
    return [
        ("first search in a fresh process ≤ 20 ms", figures["first search, index read (ms, median)"], 20, "≤"),
        ("warm one-word search, worst ≤ 200 µs", max(figures["one word (µs)"].values()), 200, "≤"),
        ("warm three-word search with a typo, worst ≤ 2 ms",
         max(figures["three words with a typo (µs)"].values()) / 1e3, 2, "≤"),
        ("suggest, worst ≤ 5 ms", max(figures["suggest (µs)"].values()) / 1e3, 5, "≤"),
    ]
