"""How often tessivar_kit's search puts a composite icon first when a query
describes it by what the picture carries or by the verb on its button.

    python benchmarks/search_patterns.py [--misses]

A pattern is one way of asking for the icons that carry a badge or a state:
"X with a slash" and "no X" ask for `X-off`, "approve X" for `X-check`,
"padlock with a X" for `lock-X`. For every icon of two words that the
pattern covers (`wifi-off`, `bell-off`…), the pattern's query ("no wifi") is
searched, deprecated icons hidden, and the icon or one of its style twins
must come first. The collection's queries show one case each; a pattern
shows whether a rule holds over every icon it touches. The vocabulary's
picture and verb words were written against these patterns, so they are a
development measure, not a held-out one.
"""

from __future__ import annotations

import sys

# (the query, with {x} for the other word of the slug; the slug word of the badge)
BADGES = [
    ("{x} with a slash", "off"),
    ("crossed out {x}", "off"),
    ("{x} with a line through it", "off"),
    ("no {x}", "off"),
    ("{x} disabled", "off"),
    ("{x} unavailable", "off"),
    ("{x} turned off", "off"),
    ("switch off {x}", "off"),
    ("hide {x}", "off"),
    ("mute {x}", "off"),
    ("{x} with a pencil", "edit"),
    ("edit {x}", "edit"),
    ("{x} with a gear", "cog"),
    ("{x} with a padlock", "lock"),
    ("locked {x}", "lock"),
    ("secure {x}", "lock"),
    ("{x} with a tick", "check"),
    ("{x} with a check mark", "check"),
    ("approve {x}", "check"),
    ("verify {x}", "check"),
    ("{x} with a clock", "clock"),
    ("schedule {x}", "clock"),
    ("{x} with a star", "star"),
    ("{x} with a heart", "heart"),
    ("{x} with a plus sign", "plus"),
    ("add {x}", "plus"),
    ("create a new {x}", "plus"),
    ("insert {x}", "plus"),
    ("{x} with a minus sign", "minus"),
    ("{x} with a dash", "minus"),
    ("remove {x}", "remove"),
    ("{x} with a cross", "remove"),
    ("{x} with a warning", "alert"),
    ("{x} with an exclamation mark", "alert"),
    ("{x} with a question mark", "question"),
    ("{x} with a no entry sign", "cancel"),
    ("{x} blocked", "cancel"),
    ("{x} with arrows in a circle", "sync"),
    ("{x} with a circular arrow", "refresh"),
    ("{x} with a magnifying glass", "search"),
    ("look for a {x}", "search"),
    ("view {x}", "eye"),
    ("{x} with an eye", "eye"),
    ("{x} with a dot", "badge"),
    ("{x} with a chain", "link"),
    ("{x} with a map pin", "marker"),
    ("{x} with a music note", "music"),
    ("{x} in a square", "box"),
    ("{x} in a box", "box"),
    ("{x} in a circle", "circle"),
    ("two {x}s", "multiple"),
    ("many {x}s", "multiple"),
    ("a stack of {x}s", "multiple"),
]
# (another name of a picture; the icon the catalogue draws it as): "{name}
# with a {x}" asks for the icon's composites.
PICTURES = [
    ("padlock", "lock"),
    ("gear", "cog"),
    ("envelope", "email"),
    ("magnifier", "magnify"),
    ("magnifying glass", "magnify"),
    ("smartphone", "cellphone"),
    ("mobile phone", "cellphone"),
    ("telephone", "phone"),
    ("spanner", "wrench"),
    ("bin", "delete"),
    ("waste basket", "delete"),
    ("paper plane", "send"),
    ("map pin", "map-marker"),
    ("price tag", "tag"),
    ("floppy disk", "content-save"),
    ("speech bubble", "message"),
    ("person", "account"),
    ("bulb", "lightbulb"),
    ("house", "home"),
]


def cases(slugs: list[str]) -> list[tuple[str, list[tuple[str, str]]]]:
    """Each pattern with its (query, slug) pairs."""
    found = []
    for template, badge in BADGES:
        icons = [slug for slug in slugs if slug.count("-") == 1 and slug.endswith("-" + badge)]
        found.append((template, [(template.format(x=slug.split("-")[0]), slug) for slug in icons]))
    for name, icon in PICTURES:
        depth = icon.count("-") + 1
        icons = [slug for slug in slugs if slug.startswith(icon + "-") and slug.count("-") == depth]
        pairs = [(f"{name} with a {slug.split('-')[-1]}", slug) for slug in icons]
        found.append((f"{name} with a {{x}}", pairs))
    return found


def main() -> int:
    import tessivar_kit
    from tessivar_kit import _index

    index = _index.load()
    slugs = sorted(slug for rank, slug in enumerate(index.slugs) if rank not in index.deprecated)

    def first_is(found: list[str], slug: str) -> bool:
        """Whether the first slug found is the slug or one of its style twins, which the index ranks right after it."""
        rank = index.rank_of[slug]
        return bool(found) and rank <= index.rank_of[found[0]] <= rank + index.twin_count[rank]

    total = first = 0
    print("| pattern | icons | first |\n|---|---|---|")
    misses = []
    for template, pairs in cases(slugs):
        if not pairs:
            continue
        hits = 0
        for query, slug in pairs:
            found = [icon.slug for icon in tessivar_kit.search(query, limit=1)]
            if first_is(found, slug):
                hits += 1
            else:
                misses.append(f"  {query!r}: {found[0] if found else None}, not {slug}")
        total += len(pairs)
        first += hits
        print(f"| {template} | {len(pairs)} | {hits} |")
    print(f"| all | {total} | {first} ({first / total:.0%}) |")
    if "--misses" in sys.argv:
        print("\nqueries whose first result is not the icon:", *misses, sep="\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
