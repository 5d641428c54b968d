"""The `tessivar` command's entry point.

It stands outside tessivar_kit because the kit imports tessivar as it is
imported: where tessivar itself cannot be imported (a universal build whose
catalogue is missing or damaged), the command must still say so in one
line, with the exit status of a broken installation, rather than end in a
traceback.
"""

import sys

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Sequence

# The exit status of a broken installation, as tessivar_kit.cli documents it.
BROKEN_INSTALLATION = 4


def main(argv: "Sequence[str] | None" = None) -> int:
    """Runs the `tessivar` command; returns its exit status."""
    try:
        from tessivar_kit import cli
    except ImportError as error:
        print(f"tessivar: {error}", file=sys.stderr)
        return BROKEN_INSTALLATION
    return cli.main(argv)


if __name__ == "__main__":
    raise SystemExit(main())
