"""A new icon release touches the catalogue and its pin, and nothing else.

A copy of the tree gets a catalogue changed the way a release changes it (a
few icons added, one deprecated, one removed) and a pin that says so, and
nothing more. CMake builds the universal build and the search index from it
and the checks that don't depend on the module's fixed figures run over
what it built: the generator wrote what it listed, the module and the kit
serve the new release, and no file writes out a count.
"""

import os
import pathlib
import shutil
import subprocess
import sys

import pytest

from catalogue_reference import MODULE_NAMES, REPO, places_stating, release_pin

pytestmark = pytest.mark.packaging

NEW_ICONS = ["tessera-one", "tessera-two", "tessera-three"]
NEW_RELEASE = "9.9.99"
# What the kit of the changed tree reports of the built module and index.
REPORT = """
import tessivar, tessivar_kit
icons = [getattr(tessivar, name) for name in tessivar.__all__[2:]]
print(len(icons), sum(icon.deprecated for icon in icons))
print(tessivar.TESSERA_TWO.version, tessivar.TESSERA_TWO.slug, tessivar.get_icon({removed!r}))
print({deprecated}.deprecated, sorted(icon.slug for icon in tessivar_kit.search("tessera", limit=5)))
"""


def build_tool(name):
    local = pathlib.Path(sys.executable).parent / name
    found = str(local) if local.exists() else shutil.which(name)
    if found is None:
        pytest.skip(f"{name} is not installed")
    return found


def copy_of_the_tree(tree):
    listed = subprocess.run(["git", "ls-files", "-z"], cwd=REPO, capture_output=True, check=True).stdout
    for name in listed.decode().split("\0"):
        if name and (REPO / name).is_file():
            (tree / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(REPO / name, tree / name)


def removable(lines, terms, tree):
    """An icon that no other icon, no vocabulary word and no correction names."""
    named = (tree / "tools/catalogue-generator/vocabulary.tsv").read_text(encoding="utf-8")
    named += (tree / "tools/catalogue-generator/search-corrections.tsv").read_text(encoding="utf-8")
    bases = {line.split("\t")[1] for line in terms[1:] if line.split("\t")[0] != line.split("\t")[1]}
    for line in reversed(lines[1:]):
        slug = line.split("\t")[0]
        if slug not in bases and slug not in named and not any(other.startswith(slug + "-") for other in bases):
            return slug
    raise AssertionError("no icon to remove")


def change_the_release(tree):
    """Changes icons.tsv, search-terms.tsv and the pin as a release does; returns the removed and deprecated slugs."""
    folder = tree / "tools" / "catalogue-generator"
    icons_path, terms_path = folder / "icons.tsv", folder / "search-terms.tsv"
    lines = icons_path.read_text(encoding="utf-8").splitlines()
    terms = terms_path.read_text(encoding="utf-8").splitlines()
    removed = removable(lines, terms, tree)
    deprecated = next(line.split("\t")[0] for line in lines[1:] if line.split("\t")[2] == "0")
    changed = [lines[0]]
    for line in lines[1:]:
        slug, version, flag, author, path = line.split("\t")
        if slug != removed:
            changed.append("\t".join([slug, version, "1" if slug == deprecated else flag, author, path]))
    changed += [f"{slug}\t{NEW_RELEASE}\t0\tA. Newcomer\tM{at} 0L1 1Z" for at, slug in enumerate(NEW_ICONS)]
    icons_path.write_text("\n".join(changed) + "\n", encoding="utf-8")
    terms = [line for line in terms if line.split("\t")[0] != removed]
    terms += [f"{slug}\t{slug}\tmosaic-piece\tShape" for slug in NEW_ICONS]
    terms_path.write_text("\n".join(terms) + "\n", encoding="utf-8")
    count = len(changed) - 1
    flagged = sum(line.split("\t")[2] == "1" for line in changed[1:])
    pin = folder / "release.toml"
    comments = [line for line in pin.read_text(encoding="utf-8").splitlines() if line.startswith("#")]
    figures = [f'release = "{NEW_RELEASE}"', f"icons = {count}", f"deprecated = {flagged}"]
    pin.write_text("\n".join([*comments, *figures]) + "\n", encoding="utf-8")
    return removed, deprecated


def test_a_new_release_changes_only_the_catalogue_and_its_pin(tmp_path):
    old = release_pin()
    tree = tmp_path / "tree"
    copy_of_the_tree(tree)
    removed, deprecated = change_the_release(tree)
    pin = release_pin(tree / "tools" / "catalogue-generator" / "release.toml")
    assert (pin["icons"], pin["deprecated"]) == (old["icons"] + len(NEW_ICONS) - 1, old["deprecated"] + 1)

    build = tmp_path / "build"
    cmake = build_tool("cmake")
    for command in (
        [
            cmake,
            "-S",
            tree,
            "-B",
            build,
            "-G",
            "Ninja",
            f"-DCMAKE_MAKE_PROGRAM={build_tool('ninja')}",
            "-DTESSIVAR_PURE_PYTHON=ON",
            "-DCMAKE_COMPILE_WARNING_AS_ERROR=ON",
        ],
        [cmake, "--build", build],
    ):
        result = subprocess.run(list(map(str, command)), capture_output=True, text=True, timeout=900)
        assert result.returncode == 0, result.stdout[-4000:] + result.stderr[-4000:]

    # The generator wrote exactly what CMake was told it would.
    generated = build / "generated"
    folder = tree / "tools" / "catalogue-generator"
    inputs = [folder / name for name in ("icons.tsv", "search-terms.tsv", "vocabulary.tsv", "search-corrections.tsv")]
    listed = subprocess.run(
        [
            build / "generator" / "catalogue-generator",
            "--release",
            folder / "release.toml",
            "--list-outputs",
            *inputs,
            generated,
        ],
        capture_output=True,
        text=True,
        check=True,
    ).stdout.splitlines()
    written = [str(path) for path in generated.rglob("*") if path.is_file() and "__pycache__" not in path.parts]
    assert sorted(listed) == sorted(path for path in written if not path.endswith(".py"))

    # The universal build and the kit serve the new release.
    environment = {
        **os.environ,
        "PYTHONPATH": os.pathsep.join([str(generated / "pure"), str(tree / "kit")]),
        "TESSIVAR_KIT_INDEX": str(generated / "tessivar_kit" / "search.index"),
    }
    code = REPORT.format(removed=removed, deprecated="tessivar." + deprecated.upper().replace("-", "_"))
    report = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=environment, timeout=120)
    assert report.returncode == 0, report.stderr
    assert report.stdout.splitlines() == [
        f"{pin['icons']} {pin['deprecated']}",
        f"{NEW_RELEASE} tessera-two None",
        f"True {sorted(NEW_ICONS)}",
    ]
    stub = (generated / "tessivar-stubs" / "__init__.pyi").read_text(encoding="utf-8")
    assert "TESSERA_THREE: Final[Icon]" in stub and removed.upper().replace("-", "_") + ":" not in stub

    # The docs take the new figures from the pin; nothing writes out the old ones.
    sys.path.insert(0, str(tree / "docs" / "_ext"))
    try:
        import tessivar_docs

        figures = tessivar_docs.release_figures(tree / "tools" / "catalogue-generator" / "release.toml")
    finally:
        sys.path.remove(str(tree / "docs" / "_ext"))
        sys.modules.pop("tessivar_docs", None)
    assert figures == {
        "release": NEW_RELEASE,
        "icons": str(pin["icons"]),
        "deprecated": str(pin["deprecated"]),
        "names": str(len(MODULE_NAMES) + pin["icons"]),
    }
    assert places_stating(tree, [old["icons"], len(MODULE_NAMES) + old["icons"], old["deprecated"]]) == []
