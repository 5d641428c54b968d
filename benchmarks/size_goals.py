"""The module's goals that do not depend on timing, and how relocations are counted.

benchmarks/run.py checks them for the installed module, and tools/release
for the module inside each wheel it makes.
"""

from __future__ import annotations

import subprocess

RELOCATIONS_GOAL = 1000
MODULE_BYTES_GOAL = 4_000_000


def count_relocations(path: str) -> int:
    """The dynamic relocations readelf lists for the shared object at `path`."""
    listing = subprocess.run(["readelf", "-rW", path], capture_output=True, text=True, check=True).stdout
    return sum(1 for line in listing.splitlines() if line[:1] in "0123456789abcdef" and " R_" in line)
