"""How well tessivar_kit's search finds the icon meant, for benchmarks/run.py.

    python benchmarks/search_quality.py [--quick] [--misses] [--test]

Runs the development collection (search_collection.tsv), or with --test its
held-out test part (search_collection_test.tsv), through the
installed kit and through plain substring filtering of slugs, and measures
what a search engine is judged by, with deprecated icons hidden:
  - S@1: the share of queries whose first result is an intended icon;
  - S@3: the share with an intended icon among the first three;
  - nDCG@10: the discounted gain of the first ten results (2^grade - 1,
    divided by log2(position + 1)) over the best order of the judged icons;
  - the share of queries with no result;
  - brand queries that end in nothing: no result and no word that
    deprecated icons match (brand logos are all deprecated);
  - the median time of a warm search, each query timed at its best.
"""

from __future__ import annotations

import functools
import math
import pathlib
import statistics
import timeit
from dataclasses import dataclass

COLLECTION = pathlib.Path(__file__).resolve().with_name("search_collection.tsv")
# Measured only to report, never to tune on.
TEST_COLLECTION = COLLECTION.with_name("search_collection_test.tsv")
KINDS = ("word", "synonym", "multi", "typo", "british", "paste", "compound", "brand", "description", "purpose", "label")
OUTLINE = "-outline"


@dataclass(frozen=True)
class Judged:
    query: str
    kind: str
    grades: dict[str, int]


def collection(path: pathlib.Path = COLLECTION) -> list[Judged]:
    """The judged queries, each judged slug's filled or outline twin given its grade."""
    import tessivar

    slugs = {getattr(tessivar, name).slug for name in tessivar.__all__[2:]}
    judged = []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if line.startswith("#"):
            continue
        query, kind, intended, also = line.split("\t")
        if kind not in KINDS:
            raise ValueError(f"{path.name}:{number}: unknown kind {kind!r}")
        grades: dict[str, int] = {}
        for grade, field in ((2, intended), (1, also)):
            for slug in field.split():
                if slug not in slugs:
                    raise ValueError(f"{path.name}:{number}: {slug!r} is no icon")
                twin = slug.removesuffix(OUTLINE) if slug.endswith(OUTLINE) else slug + OUTLINE
                for judged_slug in (slug, twin):
                    if judged_slug in slugs:
                        grades[judged_slug] = max(grades.get(judged_slug, 0), grade)
        judged.append(Judged(query, kind, grades))
    return judged


def substring_filter(query: str, slugs: list[str]) -> list[str]:
    """The slugs holding the query, its words joined by hyphens, in alphabetical order."""
    import re

    needle = "-".join(re.findall(r"[a-z0-9]+", query.lower()))
    return [slug for slug in slugs if needle in slug]


def scores(judged: list[Judged], results: list[list[str]]) -> dict[str, float]:
    first = top3 = gain = empty = 0.0
    for item, found in zip(judged, results, strict=True):
        grades = [item.grades.get(slug, 0) for slug in found[:10]]
        first += bool(grades) and grades[0] == 2
        top3 += 2 in grades[:3]
        empty += not found
        ideal = sorted(item.grades.values(), reverse=True)[:10]
        gain += _dcg(grades) / _dcg(ideal)
    count = len(judged)
    return {"S@1": first / count, "S@3": top3 / count, "nDCG@10": gain / count, "no result": empty / count}


def _dcg(grades: list[int]) -> float:
    return sum((2**grade - 1) / math.log2(position + 2) for position, grade in enumerate(grades))


def measure(quick: bool, path: pathlib.Path = COLLECTION) -> dict:
    import tessivar
    import tessivar_kit

    judged = collection(path)
    icons = [getattr(tessivar, name) for name in tessivar.__all__[2:]]
    shown = sorted(icon.slug for icon in icons if not icon.deprecated)
    # Brand logos are deprecated: they are judged by whether the search
    # leads anywhere, not by rank.
    ranked = [item for item in judged if item.kind != "brand"]
    brands = [item for item in judged if item.kind == "brand"]
    for item in ranked:
        deprecated = [slug for slug in item.grades if getattr(tessivar, slug.upper().replace("-", "_")).deprecated]
        if deprecated:
            raise ValueError(f"{item.query!r} is judged by deprecated icons: {deprecated}")

    search_results = [tessivar_kit.search(item.query, limit=10) for item in ranked]
    found_slugs = [[icon.slug for icon in found] for found in search_results]
    ours = scores(ranked, found_slugs)
    theirs = scores(ranked, [substring_filter(item.query, shown) for item in ranked])
    by_kind = {
        kind: scores(
            [item for item in ranked if item.kind == kind],
            [found for item, found in zip(ranked, found_slugs, strict=True) if item.kind == kind],
        )
        for kind in KINDS
        if kind != "brand" and any(item.kind == kind for item in ranked)
    }
    dead_ends = []
    for item in brands:
        found = tessivar_kit.search(item.query, limit=10)
        if not found and not getattr(found, "hidden_deprecated", 0):
            dead_ends.append(item.query)
    substring_dead_ends = [item.query for item in brands if not substring_filter(item.query, shown)]

    rounds, number = (3, 20) if quick else (7, 100)
    times = []
    for item in judged:
        tessivar_kit.search(item.query)
        times.append(
            min(timeit.Timer(functools.partial(tessivar_kit.search, item.query)).repeat(rounds, number)) / number * 1e6
        )
    return {
        "collection": path.name,
        "queries": len(ranked),
        "search": ours,
        "substring filtering": theirs,
        "search by kind": by_kind,
        "brand queries": len(brands),
        "brand dead ends": dead_ends,
        "substring brand dead ends": substring_dead_ends,
        "warm median (µs)": statistics.median(times),
        "warm slowest (µs)": max(times),
    }


def report(figures: dict) -> None:
    collection = figures.get("collection", COLLECTION.name)
    print(f"\nsearch quality, {collection} ({figures['queries']} queries, deprecated hidden):\n")
    header = f"| {'measure':<26} | {'search':>8} | {'substring filtering':>19} |"
    print(header)
    print("|" + "|".join("-" * len(cell) for cell in header.split("|")[1:-1]) + "|")
    for measure in ("S@1", "S@3", "nDCG@10", "no result"):
        ours, theirs = figures["search"][measure], figures["substring filtering"][measure]
        print(f"| {measure:<26} | {ours:>8.3f} | {theirs:>19.3f} |")
    brands = figures["brand queries"]
    print(
        f"| {'brand dead ends':<26} | {len(figures['brand dead ends']):>3} of {brands:<2} | "
        f"{len(figures['substring brand dead ends']):>12} of {brands:<2} |"
    )
    print(f"\n| {'kind':<12} | S@1   | S@3   | nDCG@10 | no result |")
    print(f"|{'-' * 14}|-------|-------|---------|-----------|")
    for kind, values in figures["search by kind"].items():
        print(
            f"| {kind:<12} | {values['S@1']:.2f}  | {values['S@3']:.2f}  | {values['nDCG@10']:.2f}    "
            f"| {values['no result'] * 100:>7.0f} % |"
        )
    if figures["brand dead ends"]:
        print(f"  brand queries that lead nowhere: {', '.join(figures['brand dead ends'])}")
    print(
        f"  warm search over the collection: median {figures['warm median (µs)']:.1f} µs, "
        f"slowest {figures['warm slowest (µs)']:.1f} µs"
    )


def goals(figures: dict) -> list[tuple[str, float, float, str]]:
    ours = figures["search"]
    return [
        ("collection S@1 ≥ 0.93", ours["S@1"], 0.93, "≥"),
        ("collection S@3 ≥ 0.97", ours["S@3"], 0.97, "≥"),
        ("collection nDCG@10 ≥ 0.75", ours["nDCG@10"], 0.75, "≥"),
        ("collection queries with no result ≤ 1 %", ours["no result"] * 100, 1, "≤"),
        ("brand queries with no result and no hint = 0", len(figures["brand dead ends"]), 0, "≤"),
        ("warm median search over the collection ≤ 30 µs", figures["warm median (µs)"], 30, "≤"),
        *(
            (f"{kind} S@1 ≥ {bound:.2f}", figures["search by kind"][kind]["S@1"], bound, "≥")
            for kind, bound in [("description", 0.80), ("purpose", 0.80), ("label", 0.85)]
            if kind in figures["search by kind"]
        ),
        *(
            ("label queries with no result ≤ 3 %", figures["search by kind"]["label"]["no result"] * 100, 3, "≤")
            for _ in [0]
            if "label" in figures["search by kind"]
        ),
    ]


if __name__ == "__main__":
    import sys

    path = TEST_COLLECTION if "--test" in sys.argv else COLLECTION
    figures = measure("--quick" in sys.argv, path)
    report(figures)
    if "--misses" in sys.argv:
        import tessivar_kit

        print("\nqueries whose first result is not an intended icon:")
        for item in collection(path):
            if item.kind != "brand":
                found = [icon.slug for icon in tessivar_kit.search(item.query, limit=5)]
                if not found or item.grades.get(found[0], 0) != 2:
                    print(f"  {item.query!r} ({item.kind}): {found}")
    for label, value, bound, sense in goals(figures):
        met = value <= bound if sense == "≤" else value >= bound
        print(f"  {'met   ' if met else 'MISSED'} {label}: {value:.3f}")
