"""Icons drawn as pictures in IPython and Jupyter.

The module's `Icon` has no `_repr_svg_` of its own, and cannot be given
one; IPython is told instead how to draw it, as SVG, when the kit is
imported inside IPython or loaded with `%load_ext tessivar_kit`.
"""

import tessivar
from tessivar_kit._render import render

TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Any

__all__ = ["SHOWN_SIZE", "register", "register_in_running_shell"]

# A notebook shows a bare icon at twice the natural size, where its shape reads.
SHOWN_SIZE = 48


def register(shell: "Any") -> None:
    """Makes `shell` (an IPython shell) draw every `tessivar.Icon` as its picture."""
    formatter = shell.display_formatter.formatters["image/svg+xml"]
    formatter.for_type(tessivar.Icon, _picture)


def register_in_running_shell() -> None:
    """Registers with the IPython shell that runs this code, if any."""
    from IPython import get_ipython

    shell = get_ipython()
    if shell is not None:
        register(shell)


def _picture(icon: tessivar.Icon) -> str:
    # A standalone document: a notebook shows it as an image, where
    # currentColor is black.
    return str.__str__(render(icon, size=SHOWN_SIZE))
