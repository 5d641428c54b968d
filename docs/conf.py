"""Sphinx configuration of tessivar's documentation site (built by tools/docs)."""

import pathlib
import re
import sys

DOCS = pathlib.Path(__file__).resolve().parent
REPO = DOCS.parent
sys.path.insert(0, str(DOCS / "_ext"))


def _version() -> str:
    text = (REPO / "kit" / "tessivar_kit" / "_version.py").read_text(encoding="utf-8")
    match = re.search(r'^__version__ = "([^"]+)"$', text, re.MULTILINE)
    if match is None:
        raise ValueError("kit/tessivar_kit/_version.py sets no __version__")
    return match.group(1)


project = "tessivar"
author = "The tessivar developers"
copyright = "the tessivar developers; icon data under the Apache License 2.0"
release = version = _version()

extensions = [
    "myst_parser",
    "sphinx.ext.autodoc",
    "sphinxarg.ext",
    "tessivar_docs",
]
source_suffix = {".md": "markdown"}
exclude_patterns = ["_build", "_data", "_ext"]
myst_enable_extensions = ["colon_fence", "deflist"]
myst_heading_anchors = 3
# Blocks without a language are program output, left as they are.
highlight_language = "none"
default_role = "literal"

autodoc_member_order = "bysource"
autodoc_typehints = "signature"
autodoc_preserve_defaults = True

html_theme = "furo"
html_title = f"tessivar {release}"
html_static_path = ["_static"]
html_css_files = ["tessivar.css"]
html_copy_source = False
html_show_sourcelink = False
# furo's default fonts are the system's own; nothing is fetched from
# elsewhere when a page is viewed.
html_theme_options = {
    "navigation_with_keys": True,
}
