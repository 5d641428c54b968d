"""What the release command checks in each wheel it makes.

A native wheel must run on glibc 2.17 (manylinux2014): auditwheel show names
the oldest platform it is consistent with, and a newer one fails the
release. Its module must also keep the goals of benchmarks/run.py that do not
depend on timing (benchmarks/size_goals.py).

The universal wheel must be what pip can install anywhere: tagged
py3-none-any, with the pure-Python build and no compiled file in it.
"""

from __future__ import annotations

import dataclasses
import pathlib
import re
import sys
import tempfile
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "benchmarks"))
from size_goals import MODULE_BYTES_GOAL, RELOCATIONS_GOAL, count_relocations

GLIBC_GOAL = (2, 17)

_PLATFORM_TAG = re.compile(r"following platform tag:\s*\"([^\"]+)\"")
_MANYLINUX = re.compile(r"^manylinux_(\d+)_(\d+)_\w+$")
# The names PEP 600 gives the tags that came before it.
_LEGACY = {"manylinux1": (2, 5), "manylinux2010": (2, 12), "manylinux2014": (2, 17)}


def platform_tag(auditwheel_show: str) -> str | None:
    """The platform tag auditwheel show reports, from its output (which it wraps)."""
    found = _PLATFORM_TAG.search(" ".join(auditwheel_show.split()))
    return found.group(1) if found else None


def glibc_needed(tag: str) -> tuple[int, int] | None:
    """The glibc version a manylinux tag requires; None for a tag that is no manylinux tag."""
    legacy = re.match(r"^(manylinux\d+)_\w+$", tag)
    if legacy and legacy.group(1) in _LEGACY:
        return _LEGACY[legacy.group(1)]
    found = _MANYLINUX.match(tag)
    return (int(found.group(1)), int(found.group(2))) if found else None


def tag_problem(tag: str | None) -> str | None:
    """Why a wheel with this platform tag cannot be released, or None when it can."""
    if tag is None:
        return "auditwheel show reports no platform tag"
    needed = glibc_needed(tag)
    if needed is None:
        return f"{tag} is no manylinux tag"
    if needed > GLIBC_GOAL:
        return f"{tag} needs glibc {needed[0]}.{needed[1]}, newer than {GLIBC_GOAL[0]}.{GLIBC_GOAL[1]}"
    return None


def relocation_count(elf: bytes) -> int:
    """The dynamic relocations readelf lists for a shared object given as bytes."""
    with tempfile.NamedTemporaryFile(suffix=".so") as copy:
        copy.write(elf)
        copy.flush()
        return count_relocations(copy.name)


@dataclasses.dataclass(frozen=True)
class ModuleFootprint:
    name: str
    size: int
    relocations: int

    def problem(self) -> str | None:
        if self.relocations > RELOCATIONS_GOAL:
            return f"{self.name} has {self.relocations} dynamic relocations, more than {RELOCATIONS_GOAL}"
        if self.size > MODULE_BYTES_GOAL:
            return f"{self.name} is {self.size} bytes, more than {MODULE_BYTES_GOAL}"
        return None


def module_footprint(wheel: str) -> ModuleFootprint:
    with zipfile.ZipFile(wheel) as archive:
        (name,) = [entry for entry in archive.namelist() if entry.endswith(".so")]
        module = archive.read(name)
    return ModuleFootprint(name, len(module), relocation_count(module))


# The ELF machine number and the GNU triplet of each machine a wheel is built
# for.
MACHINES = {"x86_64": (62, "x86_64-linux-gnu"), "aarch64": (183, "aarch64-linux-gnu")}


def module_problem(wheel: str) -> str | None:
    """Why the module in a native wheel is not for the interpreter and machine its tags name, or None."""
    python, _, platforms = wheel_tag(wheel).split("-")
    machine = next((machine for machine in MACHINES if platforms.endswith("_" + machine)), None)
    if machine is None:
        return f"{platforms} names no machine that tessivar is built for"
    number, triplet = MACHINES[machine]
    expected = f"tessivar.cpython-{python.removeprefix('cp')}-{triplet}.so"
    with zipfile.ZipFile(wheel) as archive:
        names = [entry for entry in archive.namelist() if entry.endswith(".so")]
        if names != [expected]:
            return f"holds {', '.join(names) or 'no module'}, not {expected}"
        header = archive.read(expected)[:20]
    if header[:4] != b"\x7fELF" or int.from_bytes(header[18:20], "little") != number:
        return f"{expected} is no ELF module for {machine}"
    return None


UNIVERSAL_TAG = "py3-none-any"
# The pure-Python build: the package and its generated catalogue.
UNIVERSAL_MODULE = ("tessivar/__init__.py", "tessivar/_catalogue.py", "tessivar/catalogue.bin")
COMPILED = (".so", ".pyd", ".dylib", ".dll")


def wheel_tag(wheel: str) -> str:
    """The compatibility tag of a wheel, from its file name: "py3-none-any", "cp313-cp313-manylinux…"."""
    return "-".join(pathlib.Path(wheel).stem.split("-")[2:])


def universal_problem(wheel: str) -> str | None:
    """Why this is no universal wheel, or None when it is one."""
    tag = wheel_tag(wheel)
    if tag != UNIVERSAL_TAG:
        return f"tagged {tag}, not {UNIVERSAL_TAG}"
    with zipfile.ZipFile(wheel) as archive:
        names = archive.namelist()
    compiled = [name for name in names if name.endswith(COMPILED)]
    if compiled:
        return f"holds compiled code: {', '.join(compiled)}"
    missing = [name for name in UNIVERSAL_MODULE if name not in names]
    if missing:
        return f"lacks {', '.join(missing)}"
    return None


def universal_module_size(wheel: str) -> int:
    """The bytes of the pure-Python build in the wheel, unpacked."""
    with zipfile.ZipFile(wheel) as archive:
        names = set(archive.namelist())
        return sum(archive.getinfo(name).file_size for name in UNIVERSAL_MODULE if name in names)
