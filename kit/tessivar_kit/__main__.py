"""`python -m tessivar_kit` runs the `tessivar` command."""

from tessivar_kit.cli import main

if __name__ == "__main__":
    raise SystemExit(main())
