"""The catalogue as the tests expect it, computed from icons.tsv on its own.

Nothing here uses the module or the generator: this is the independent
reading of the release that the built module is checked against. The tests
derive every figure of the release from it; only test_release.py pins them.
"""

from __future__ import annotations

import dataclasses
import functools
import pathlib
import re
import tomllib

REPO = pathlib.Path(__file__).resolve().parent.parent
CATALOGUE_TSV = REPO / "tools" / "catalogue-generator" / "icons.tsv"
# The release's pin: the release and its counts, which the tests compare against.
RELEASE_PIN = REPO / "tools" / "catalogue-generator" / "release.toml"
# Screenshots and figures the tests leave to look at; no package is named so.
ARTEFACTS = REPO / "test-output"

# The names the module lists in __all__ before its constants.
MODULE_NAMES = ["get_icon", "Icon"]

# The bytes of an SVG text that are neither slug nor path data.
SVG_FIXED_BYTES = 88


def release_pin(path: pathlib.Path = RELEASE_PIN) -> dict[str, object]:
    """The pinned release, and how many icons it has, deprecated or not."""
    return tomllib.loads(path.read_text(encoding="utf-8"))


def _partition_size() -> int:
    """Icons per partition, from the one line of the sources that defines it."""
    header = (REPO / "src" / "catalogue.hpp").read_text()
    return int(re.search(r"kPartitionSize = (\d+);", header).group(1))


PARTITION_SIZE = _partition_size()


@dataclasses.dataclass(frozen=True)
class ReferenceIcon:
    slug: str
    version: str
    deprecated: bool
    author: str
    path: str

    @property
    def constant_name(self) -> str:
        return self.slug.upper().replace("-", "_")

    @property
    def svg(self) -> str:
        return (
            '<svg xmlns="http://www.w3.org/2000/svg"'
            f' id="qev-{self.slug}"'
            ' viewBox="0 0 24 24">'
            f'<path d="{self.path}"/>'
            "</svg>"
        )


@dataclasses.dataclass(frozen=True)
class ReferencePartition:
    first: str
    last: str
    icons: int
    deprecated: int


@functools.cache
def reference_catalogue() -> tuple[ReferenceIcon, ...]:
    """Every icon of the release, in catalogue order (by slug + ".svg")."""
    lines = CATALOGUE_TSV.read_text(encoding="utf-8").splitlines()
    assert lines[0] == "slug\tversion\tdeprecated\tauthor\tpath"
    rows = [line.split("\t") for line in lines[1:]]
    rows.sort(key=lambda row: (row[0] + ".svg").encode())
    return tuple(
        ReferenceIcon(slug, version, deprecated == "1", author, path)
        for slug, version, deprecated, author, path in rows
    )


def reference_partitions() -> list[ReferencePartition]:
    """Each partition's first and last slug, icons and deprecated icons."""
    icons = reference_catalogue()
    partitions = []
    for start in range(0, len(icons), PARTITION_SIZE):
        members = icons[start : start + PARTITION_SIZE]
        partitions.append(
            ReferencePartition(
                members[0].slug, members[-1].slug, len(members), sum(icon.deprecated for icon in members)
            )
        )
    return partitions


def reference_deprecated() -> list[ReferenceIcon]:
    return [icon for icon in reference_catalogue() if icon.deprecated]


SEARCH_TERMS_TSV = REPO / "tools" / "catalogue-generator" / "search-terms.tsv"


@dataclasses.dataclass(frozen=True)
class ReferenceTerms:
    base: str
    aliases: tuple[str, ...]
    categories: tuple[str, ...]


@functools.cache
def reference_search_terms() -> dict[str, ReferenceTerms]:
    """Every icon's base, aliases and categories, by slug, as search-terms.tsv gives them."""
    lines = SEARCH_TERMS_TSV.read_text(encoding="utf-8").splitlines()
    assert lines[0] == "slug\tbase\taliases\tcategories"
    terms = {}
    for line in lines[1:]:
        slug, base, aliases, categories = line.split("\t")
        terms[slug] = ReferenceTerms(base, tuple(aliases.split()), tuple(categories.split(";") if categories else ()))
    return terms


SEARCH_CORRECTIONS_TSV = REPO / "tools" / "catalogue-generator" / "search-corrections.tsv"
VOCABULARY_TSV = REPO / "tools" / "catalogue-generator" / "vocabulary.tsv"
# The suffixes of an icon's style twins, in the order they are tried.
STYLE_SUFFIXES = ("-outline", "-variant", "-thick", "-thin", "-bold")
LONGEST_ALIAS = 42


@dataclasses.dataclass(frozen=True)
class CorrectedTerms(ReferenceTerms):
    general: frozenset[str]  # aliases too general to name the icon


def style_twin_of(slug: str, slugs: set[str] | dict[str, object]) -> tuple[str, str] | None:
    """The plain icon that `slug` is a style twin of, and the suffix, if any."""
    for suffix in STYLE_SUFFIXES:
        if slug.endswith(suffix) and slug[: -len(suffix)] in slugs:
            return slug[: -len(suffix)], suffix
    return None


@functools.cache
def reference_corrected_terms() -> dict[str, CorrectedTerms]:
    """The search terms with the project's corrections: the outline rule,
    style twins inheriting their plain icon's aliases, and the listed
    corrections of search-corrections.tsv."""
    release = reference_search_terms()
    bases = {slug: terms.base for slug, terms in release.items()}
    for slug, terms in release.items():
        filled = slug.removesuffix("-outline")
        if filled != slug and terms.base == slug and filled in release:
            bases[slug] = release[filled].base
    aliases = {slug: list(terms.aliases) for slug, terms in release.items()}
    for slug in sorted(release, key=len):
        twin = style_twin_of(slug, release)
        if twin is not None:
            plain, suffix = twin
            for alias in list(aliases[plain]):
                if len(alias + suffix) <= LONGEST_ALIAS and alias + suffix not in aliases[slug]:
                    aliases[slug].append(alias + suffix)
    general: dict[str, set[str]] = {slug: set() for slug in release}
    lines = SEARCH_CORRECTIONS_TSV.read_text(encoding="utf-8").splitlines()
    assert lines[0] == "slug\tcorrection\tvalue\treason"
    for line in lines[1:]:
        slug, correction, value, reason = line.split("\t")
        assert reason
        if correction == "base":
            bases[slug] = value
        else:
            assert correction == "general-alias" and value in aliases[slug]
            general[slug].add(value)
    return {
        slug: CorrectedTerms(bases[slug], tuple(aliases[slug]), terms.categories, frozenset(general[slug]))
        for slug, terms in release.items()
    }


@functools.cache
def reference_vocabulary() -> dict[str, tuple[tuple[str, ...], tuple[str, ...]]]:
    """Each word of vocabulary.tsv, with the icons and the words it means."""
    lines = VOCABULARY_TSV.read_text(encoding="utf-8").splitlines()
    assert lines[0] == "word\ticons\tmeans\treason"
    vocabulary = {}
    for line in lines[1:]:
        word, icons, means, reason = line.split("\t")
        assert reason, f"{word} gives no reason"
        vocabulary[word] = (tuple(icons.split()), tuple(means.split()))
    return vocabulary


@functools.cache
def reference_natural_order() -> tuple[str, ...]:
    """Every slug, each icon followed by its variants, depth first, by slug, with the corrected bases."""
    terms = reference_corrected_terms()
    variants: dict[str, list[str]] = {}
    for slug, icon_terms in terms.items():
        if icon_terms.base != slug:
            variants.setdefault(icon_terms.base, []).append(slug)
    order: list[str] = []

    def visit(slug: str) -> None:
        order.append(slug)
        for variant in sorted(variants.get(slug, [])):
            visit(variant)

    for slug in sorted(slug for slug, icon_terms in terms.items() if icon_terms.base == slug):
        visit(slug)
    return tuple(order)


# What states facts of the release to readers and builders: every one of
# them must take the release's counts from its pin rather than write them out.
STATING_FILES = ("README.md", "CHANGELOG.md", "NOTICE", "pyproject.toml", "docs/*.md", "src/**/*.[ch]pp", "kit/**/*.py")


def places_stating(tree: pathlib.Path, numbers: list[int]) -> list[str]:
    """Where the files of STATING_FILES under `tree` write out any of `numbers`, as FILE:LINE."""
    pattern = re.compile(r"(?<![\d.,])(?:" + "|".join(map(str, numbers)) + r")(?![\d])")
    found = []
    for glob in STATING_FILES:
        for path in sorted(tree.glob(glob)):
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                if pattern.search(line):
                    found.append(f"{path.relative_to(tree)}:{number}")
    return found
