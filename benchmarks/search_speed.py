"""Speed of tessivar_kit's search, for benchmarks/run.py.

Measures the installed kit: the first search of a fresh process (reading
and checking the index included), warm searches of one word, of three
words with a typo and of five-word descriptions, and suggestions, each the worst of a few typical texts;
the cost of the index's checksum; and the worst inputs a caller can give
(a long word, many words, many `author:` words, a megabyte of text) to
`search`, `suggest` and the message of `UnknownIcon`, with the memory
each call takes.
"""

from __future__ import annotations

import functools
import pathlib
import random
import statistics
import string
import subprocess
import sys
import timeit
import tracemalloc

ONE_WORD = ["user", "arrow", "home", "weather", "account"]
THREE_WORDS_WITH_A_TYPO = ["wether sunny alert", "acount outline circle", "arrow up bolld"]
FIVE_WORD_DESCRIPTIONS = ["circle with a check mark", "cloud with an arrow up", "speech bubble with three dots"]
# The index before it learnt stems, real words and the words of buttons; it
# may grow by at most 30 % over this.
INDEX_BYTES_BEFORE = 980_128
SUGGESTIONS = ["acount", "ACCOUNT_OUTLINE", "arrow-up-bold-circle-outlin", "zodiac-virgoo"]
KILOBYTE, MEGABYTE = 1000, 1_000_000

FIRST_SEARCH_CODE = """
import time
started = time.perf_counter()
import tessivar_kit
imported = time.perf_counter()
tessivar_kit.search("user")
searched = time.perf_counter()
print((imported - started) * 1e3, (searched - imported) * 1e3)
"""


def hostile_texts() -> dict[str, str]:
    """The worst texts found for each way of making the work grow with the input, up to a kilobyte and a megabyte."""
    from tessivar_kit import _index

    drawn = random.Random(16)
    index = _index.load()

    def letters(count: int) -> str:
        return "".join(drawn.choice(string.ascii_lowercase) for _ in range(count))

    def words(size: int, length: int) -> str:
        return " ".join(letters(length) for _ in range(size // (length + 1)))

    def misspelt(size: int) -> str:
        # Each word two typos from a long word of the index: a correction each.
        long_words = [word for word in index.words if len(word) >= 12]
        text = []
        while sum(map(len, text)) + len(text) < size:
            word = list(drawn.choice(long_words))
            for _ in range(2):
                word[drawn.randrange(len(word))] = drawn.choice(string.ascii_lowercase)
            text.append("".join(word))
        return " ".join(text)[:size]

    # Starts of the words of one icon: each matches many icons, and all
    # together still match that icon.
    prefixes = " ".join(
        word[:end] for word in ["account", "circle", "outline", "arrow", "up"] for end in range(1, len(word) + 1)
    )
    return {
        "long word (1 KB)": letters(KILOBYTE),
        "long word (1 MB)": letters(MEGABYTE),
        "many five-letter words (1 KB)": words(KILOBYTE, 5),
        "many five-letter words (1 MB)": words(MEGABYTE, 5),
        "one-letter words (1 KB)": " ".join(string.ascii_lowercase + string.digits),
        "starts of one icon's words (1 KB)": prefixes[:KILOBYTE],
        "misspelt long words (1 KB)": misspelt(KILOBYTE),
        "author: words (1 KB)": " ".join(f"author:{letters(3)}" for _ in range(KILOBYTE // 11)),
        "author: words (1 MB)": " ".join(f"author:{letters(3)}" for _ in range(MEGABYTE // 11)),
        "accented letters (1 KB)": "\u00e9" * KILOBYTE,
        "accented letters (1 MB)": "\u00e9" * MEGABYTE,
        "path of dots (1 MB)": "a." * (MEGABYTE // 2),
    }


def hostile(rounds: int) -> dict[str, dict[str, tuple[float, float]]]:
    """For each hostile text and call, the best time (ms) and the memory (MB) it took at most."""
    import tessivar_kit

    def search(text: str) -> object:
        try:
            return tessivar_kit.search(text)
        except ValueError:  # longer than a query may be
            return None

    calls = {
        "search": search,
        "suggest": tessivar_kit.suggest,
        "str(UnknownIcon)": lambda text: str(tessivar_kit.UnknownIcon(text)),
    }
    figures: dict[str, dict[str, tuple[float, float]]] = {}
    for label, text in hostile_texts().items():
        figures[label] = {}
        for name, call in calls.items():
            call(text)
            seconds = min(timeit.Timer(functools.partial(call, text)).repeat(rounds, 1))
            tracemalloc.start()
            call(text)
            peak = tracemalloc.get_traced_memory()[1]
            tracemalloc.stop()
            figures[label][name] = (seconds * 1e3, peak / 1e6)
    return figures


def checksum_ms(rounds: int) -> float:
    """What checking the index's checksum adds to reading it."""
    import binascii

    from tessivar_kit import _index

    data = memoryview(pathlib.Path(_index.index_path()).read_bytes())
    return min(timeit.Timer(lambda: binascii.crc32(data)).repeat(rounds, 10)) / 10 * 1e3


def _index_path() -> str:
    from tessivar_kit import _index

    return _index.index_path()


def measure(quick: bool) -> dict:
    import tessivar_kit

    runs, rounds = (5, 3) if quick else (21, 7)
    fresh = [
        [
            float(value)
            for value in subprocess.run(
                [sys.executable, "-c", FIRST_SEARCH_CODE], capture_output=True, text=True, check=True
            ).stdout.split()
        ]
        for _ in range(runs)
    ]

    def best_us(call, text, number):
        call(text)
        return min(timeit.Timer(functools.partial(call, text)).timeit(number) / number for _ in range(rounds)) * 1e6

    return {
        "kit import with tessivar (ms, median)": statistics.median(run[0] for run in fresh),
        "first search, index read (ms, median)": statistics.median(run[1] for run in fresh),
        "checksum of the index (ms)": checksum_ms(rounds),
        "one word (µs)": {text: best_us(tessivar_kit.search, text, 2000) for text in ONE_WORD},
        "three words with a typo (µs)": {
            text: best_us(tessivar_kit.search, text, 200) for text in THREE_WORDS_WITH_A_TYPO
        },
        "five-word description (µs)": {
            text: best_us(tessivar_kit.search, text, 200) for text in FIVE_WORD_DESCRIPTIONS
        },
        "index (bytes)": pathlib.Path(_index_path()).stat().st_size,
        "suggest (µs)": {text: best_us(tessivar_kit.suggest, text, 100) for text in SUGGESTIONS},
        "hostile input (ms, MB)": hostile(rounds),
    }


def report(figures: dict) -> None:
    print("\nsearch (tessivar_kit):")
    for label, value in figures.items():
        if label == "hostile input (ms, MB)":
            continue
        if isinstance(value, dict):
            listed = ", ".join(f"{text!r} {time:.1f}" for text, time in value.items())
            print(f"  {label}: {listed}")
        else:
            print(f"  {label}: {value:.2f}")
    print("\n  the worst input a caller can give (best time in ms, most memory in MB):")
    for label, calls in figures["hostile input (ms, MB)"].items():
        listed = ", ".join(f"{name} {time:.2f} ms {memory:.2f} MB" for name, (time, memory) in calls.items())
        print(f"    {label}: {listed}")


def goals(figures: dict) -> list[tuple[str, float, float, str]]:
    hostile = figures["hostile input (ms, MB)"]

    def worst(size: str, measure: int) -> float:
        return max(value[measure] for label, calls in hostile.items() if size in label for value in calls.values())

    return [
        ("first search in a fresh process ≤ 10 ms", figures["first search, index read (ms, median)"], 10, "≤"),
        ("warm one-word search, worst ≤ 200 µs", max(figures["one word (µs)"].values()), 200, "≤"),
        ("warm one-word search, median ≤ 30 µs", statistics.median(figures["one word (µs)"].values()), 30, "≤"),
        # Figures that snapshots from before descriptions were searched lack.
        *(
            ("warm five-word description, worst ≤ 300 µs", max(figures[key].values()), 300, "≤")
            for key in ["five-word description (µs)"]
            if key in figures
        ),
        *(
            ("search index grows by ≤ 30 % (÷ the index before)", figures[key] / INDEX_BYTES_BEFORE, 1.3, "≤")
            for key in ["index (bytes)"]
            if key in figures
        ),
        (
            "warm three-word search with a typo, worst ≤ 2 ms",
            max(figures["three words with a typo (µs)"].values()) / 1e3,
            2,
            "≤",
        ),
        ("suggest, worst ≤ 5 ms", max(figures["suggest (µs)"].values()) / 1e3, 5, "≤"),
        ("hostile input up to 1 KB, worst call ≤ 2 ms", worst("(1 KB)", 0), 2, "≤"),
        ("hostile input up to 1 MB, worst call ≤ 100 ms", worst("MB)", 0), 100, "≤"),
        ("hostile input, most memory a call takes ≤ 10 MB", worst("B)", 1), 10, "≤"),
    ]
