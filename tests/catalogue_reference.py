"""The catalogue as the tests expect it, computed from icons.tsv on its own.

Nothing here uses the module or the generator: this is the independent
reading of the release that the built module is checked against.
"""

from __future__ import annotations

import dataclasses
import functools
import pathlib

REPO = pathlib.Path(__file__).resolve().parent.parent
CATALOGUE_TSV = REPO / "tools" / "catalogue-generator" / "icons.tsv"
PARTITION_SIZE = 200


@dataclasses.dataclass(frozen=True)
class ReferenceIcon:
    position: int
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

    @property
    def partition(self) -> int:
        return self.position // PARTITION_SIZE


@functools.cache
def reference_catalogue() -> tuple[ReferenceIcon, ...]:
    """Every icon of the release, in catalogue order (by slug + ".svg")."""
    lines = CATALOGUE_TSV.read_text(encoding="utf-8").splitlines()
    assert lines[0] == "slug\tversion\tdeprecated\tauthor\tpath"
    rows = [line.split("\t") for line in lines[1:]]
    rows.sort(key=lambda row: (row[0] + ".svg").encode())
    return tuple(
        ReferenceIcon(position, slug, version, deprecated == "1", author, path)
        for position, (slug, version, deprecated, author, path) in enumerate(rows)
    )
