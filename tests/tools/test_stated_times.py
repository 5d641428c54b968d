"""Every time the README and the documentation state is measured: checked here against the committed benchmark
snapshot, or said to come from the benchmark or the test that measures it. A time measured nowhere is taken out."""

import json
import re

import pytest

from catalogue_reference import REPO

DOCUMENTS = [REPO / "README.md", *sorted((REPO / "docs").glob("*.md"))]
SNAPSHOT = json.loads((REPO / "docs" / "_data" / "benchmark.json").read_text(encoding="utf-8"))
FENCE = re.compile(r"^```.*?^```\n", re.MULTILINE | re.DOTALL)
NUMBER = r"\d+(?:\.\d+)?"
TIME = re.compile(
    rf"(?<![\w.])(?:{NUMBER}(?:(?:, | to ){NUMBER})* ?(?:ns|µs|ms|s|seconds?|minutes?|hours?)\b"
    # "a second" is as often an ordinal as a time, and no page states a time of one second.
    r"|\b(?:a|an|one|two|three|four|five|a few|few) (?:milliseconds?|seconds|minutes?|hours?)\b"
    r"|\b(?:seconds|minutes|hours)\b)",
    re.IGNORECASE,
)
# A block that says which benchmark or test measures its figures.
MEASURED_BY = re.compile(r"benchmarks/\w+\.py|--benchmark|browser test|benchmark snapshot")
# Pages whose figures are the benchmark's: the performance page presents benchmarks/run.py's report.
MEASURED_PAGES = {"performance.md"}
# The changelog tells what was; the README's test command is timed by tools/run-tests.sh, which says how long
# each step took.
NOT_STATEMENTS = {"changelog.md"}
TEST_SECTION = re.compile(r"^## Tests\n.*?(?=^## )", re.MULTILINE | re.DOTALL)


def milliseconds(value_us):
    return value_us / 1000


# Each time stated without its source, with the snapshot's figure and the range the wording allows.
CHECKED = {
    ("README.md", "takes about 2 ms"): (milliseconds(SNAPSHOT["import_us"]["tessivar"]), 1.5, 2.5),
    ("index.md", "takes about 2 ms"): (milliseconds(SNAPSHOT["import_us"]["tessivar"]), 1.5, 2.5),
    ("finding-icons.md", "(a few milliseconds)"): (SNAPSHOT["search"]["first search, index read (ms, median)"], 1, 10),
    ("platforms.md", "also builds the table of slugs, about a millisecond"): (
        milliseconds(SNAPSHOT["universal"]["first_lookup_us"]["universal"]),
        0.5,
        2,
    ),
    ("platforms.md", "| import, CPython 3.13.0 | 2.0 to 3.0 ms |"): (
        milliseconds(SNAPSHOT["universal"]["import_us"]["native"]),
        2.0,
        3.0,
    ),
    ("platforms.md", "| 2.0 to 3.0 ms | 4.9 to 7.5 ms |"): (
        milliseconds(SNAPSHOT["universal"]["import_us"]["universal"]),
        4.85,
        7.5,
    ),
    ("platforms.md", "| the first `get_icon` of a process | 5 to 6 µs | 1.1 to 1.7 ms |"): (
        SNAPSHOT["universal"]["first_lookup_us"]["native"],
        5,
        6.5,
    ),
    ("platforms.md", "| 5 to 6 µs | 1.1 to 1.7 ms |"): (
        milliseconds(SNAPSHOT["universal"]["first_lookup_us"]["universal"]),
        1.05,
        1.7,
    ),
    ("platforms.md", "optimisation | 41 ns | 230 to 260 ns |"): (
        SNAPSHOT["universal"]["per_call_ns"]["get_icon hit, partition 0"]["universal"],
        230,
        260,
    ),
}


def blocks(document):
    """The document's paragraphs, tables and list items without code blocks, each with the block before it."""
    text = FENCE.sub("\n", document.read_text(encoding="utf-8"))
    if document.name == "README.md":
        text = TEST_SECTION.sub("", text)
    parts = [part.strip() for part in re.split(r"\n\s*\n", text) if part.strip()]
    return list(zip(["", *parts], parts, strict=False))


def statements():
    found = []
    for document in DOCUMENTS:
        if document.name in NOT_STATEMENTS:
            continue
        for before, block in blocks(document):
            for time in TIME.finditer(block):
                line = block[: time.start()].count("\n")
                shown = " ".join(block.splitlines()[line].split())
                found.append(pytest.param(document.name, before, block, time.group(), id=f"{document.name}: {shown}"))
    return found


@pytest.mark.parametrize(("page", "before", "block", "time"), statements())
def test_every_stated_time_is_measured(page, before, block, time):
    flat = " ".join(block.split())
    checked = [key for key in CHECKED if key[0] == page and key[1] in flat]
    if checked:
        for key in checked:
            measured, low, high = CHECKED[key]
            assert low <= measured <= high, (key, measured)
        return
    table = block.startswith("|")
    assert page in MEASURED_PAGES or MEASURED_BY.search(block) or (table and MEASURED_BY.search(before)), (
        f"{page} states {time!r} without saying what measures it: check it here against the benchmark snapshot, "
        "name the benchmark or test that measures it, or take it out"
    )


def test_the_times_checked_are_stated():
    stated = {(document.name, " ".join(document.read_text(encoding="utf-8").split())) for document in DOCUMENTS}
    for page, phrase in CHECKED:
        assert any(name == page and phrase in text for name, text in stated), (page, phrase)
