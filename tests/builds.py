"""The two builds of the module, the extension and the pure-Python package, side by side in one process.

The installed tessivar is one of them. The other comes from a wheel or a
directory named by TESSIVAR_OTHER_BUILD (CI names the wheel of the other
kind from the same release), or else from the tests' own CMake build.
"""

from __future__ import annotations

import dataclasses
import importlib
import importlib.machinery
import importlib.util
import os
import pathlib
import sys
import types
import zipfile

import tessivar

BUILDS = ("native", "pure")
OTHER_BUILD_VARIABLE = "TESSIVAR_OTHER_BUILD"


def build_of(module: types.ModuleType) -> str:
    """ "native" for the extension module, "pure" for the Python package."""
    return "native" if isinstance(module.__spec__.loader, importlib.machinery.ExtensionFileLoader) else "pure"


INSTALLED = build_of(tessivar)


@dataclasses.dataclass(frozen=True)
class Build:
    name: str
    module: types.ModuleType
    # What to put first on the path for a new interpreter to import this
    # build; None for the installed one.
    directory: pathlib.Path | None

    def env(self) -> dict[str, str]:
        """The environment of a new interpreter that imports this build."""
        env = dict(os.environ)
        if self.directory is not None:
            env["PYTHONPATH"] = os.pathsep.join(filter(None, [str(self.directory), env.get("PYTHONPATH")]))
        return env


def is_module_file(name: str) -> bool:
    return name.startswith("tessivar/") or (name.startswith("tessivar.") and "/" not in name)


def unpack(wheel: pathlib.Path, directory: pathlib.Path) -> pathlib.Path:
    """The module of a wheel, unpacked into `directory` without the kit or the stubs."""
    with zipfile.ZipFile(wheel) as archive:
        archive.extractall(directory, [name for name in archive.namelist() if is_module_file(name)])
    return directory


def load(name: str, directory: pathlib.Path) -> types.ModuleType:
    """The build `name` from `directory`, made while the installed module steps aside.

    The pure-Python package imports its implementation as tessivar._catalogue,
    and the interpreter files an extension module under its name in
    sys.modules as it creates it; both would otherwise take the installed
    module's place.
    """
    saved = {key: sys.modules.pop(key) for key in list(sys.modules) if key == "tessivar" or key.startswith("tessivar.")}
    sys.path.insert(0, str(directory))
    try:
        importlib.invalidate_caches()
        if name == "pure":
            return importlib.import_module("tessivar")
        suffix = importlib.machinery.EXTENSION_SUFFIXES[0].rpartition(".")[2]
        (path,) = directory.glob(f"tessivar.*{suffix}")
        spec = importlib.util.spec_from_file_location("tessivar", path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        return module
    finally:
        sys.path.remove(str(directory))
        for key in [key for key in sys.modules if key == "tessivar" or key.startswith("tessivar.")]:
            del sys.modules[key]
        sys.modules.update(saved)
