"""The `tessivar` command: find icons, show what is known about one, put
icons into files, write the gallery.

    tessivar search WORD... [--limit N] [--deprecated] [--category C] [--json]
    tessivar info SLUG
    tessivar show SLUG [--size S] [--color C] [--class C] [--title T] [--data-uri]
    tessivar export SLUG... [-o DIR] [--size S] [--color C] [--png]
    tessivar gallery [-o FILE] [--open]

It exits with 0 on success, 1 when nothing was found and 2 for bad usage;
an error is one line on standard error.
"""

import argparse
import json
import os
import pathlib
import shutil
import sys

import tessivar
from tessivar_kit import _search
from tessivar_kit._icons import UnknownIcon, constant_name, find
from tessivar_kit._render import data_uri, render

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Sequence
    from typing import NoReturn

SUCCESS, NOTHING_FOUND, BAD_USAGE = 0, 1, 2
DEFAULT_GALLERY = "tessivar-gallery.html"
PNG_EXTRA = "tessivar[png]"
# The categories column is left out when fewer than this many characters
# remain for it.
NARROWEST_CATEGORIES = 12
GAP = "  "


class CommandError(Exception):
    """Ends the command with one line on standard error and an exit status."""

    def __init__(self, message: str, status: int) -> None:
        super().__init__(message)
        self.status = status


class _Parser(argparse.ArgumentParser):
    def error(self, message: str) -> "NoReturn":
        raise CommandError(f"{self.prog}: {message}", BAD_USAGE)


def main(argv: "Sequence[str] | None" = None) -> int:
    """Runs the command with `argv` (the process's arguments by default); returns its exit status."""
    try:
        status = _run(sys.argv[1:] if argv is None else list(argv))
        sys.stdout.flush()
        return status
    except CommandError as error:
        print(error, file=sys.stderr)
        return error.status
    except BrokenPipeError:
        # Whoever read the output has stopped (`| head`): say nothing more,
        # and keep the interpreter's last flush from complaining at exit.
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, sys.stdout.fileno())
        return SUCCESS
    except KeyboardInterrupt:
        return 130


def _parser() -> _Parser:
    parser = _Parser(prog="tessivar", description="Find tessivar's icons and see what is known about them.")
    commands = parser.add_subparsers(dest="command", metavar="COMMAND", parser_class=_Parser)

    search = commands.add_parser(
        "search", help="find icons by what they show",
        description="Find icons by what they show. Every word must match a word of an icon's slug, an alias "
        "or a category, by prefix; 'author:NAME' keeps the icons of that author.",
    )
    search.add_argument("words", nargs="+", metavar="WORD", help="words to search for")
    search.add_argument("--limit", type=_positive_number, default=20, metavar="N",
                        help="show at most N icons (default 20)")
    search.add_argument("--deprecated", action="store_true", help="include deprecated icons")
    search.add_argument("--category", metavar="C", help="only icons of category C (see 'tessivar info')")
    search.add_argument("--json", action="store_true", help="print a JSON list of objects instead of a table")

    info = commands.add_parser(
        "info", help="every fact about one icon",
        description="Show an icon's constant, version, author, deprecation, aliases, categories, base icon "
        "and variants.",
    )
    info.add_argument("slug", metavar="SLUG", help="the icon's slug, such as account-outline")

    show = commands.add_parser(
        "show", help="print an icon's markup",
        description="Print an icon as one <svg> element, sized, coloured, classed and titled as asked, or as a "
        "data: URI.",
    )
    show.add_argument("slug", metavar="SLUG", help="the icon's slug")
    _add_look_options(show)
    show.add_argument("--class", dest="class_", metavar="C", help="the class attribute")
    show.add_argument("--title", metavar="T", help="a title, which names the icon for screen readers")
    show.add_argument("--data-uri", action="store_true", help="print a data:image/svg+xml URI instead")

    export = commands.add_parser(
        "export", help="write icons to SVG or PNG files",
        description="Write each icon to SLUG.svg, a standalone SVG document, or with --png to SLUG.png. "
        "Every file is written whole or not at all.",
    )
    export.add_argument("slugs", nargs="+", metavar="SLUG", help="the icons' slugs")
    export.add_argument("-o", "--output", type=pathlib.Path, default=pathlib.Path("."), metavar="DIR",
                        help="the directory to write to, made if missing (default: the current one)")
    _add_look_options(export)
    export.add_argument("--png", action="store_true",
                        help=f"write PNG images, SIZE pixels square (needs the extra: pip install '{PNG_EXTRA}')")

    gallery = commands.add_parser(
        "gallery", help="write a page that shows and searches every icon",
        description="Write one self-contained HTML page with every icon, searchable as 'tessivar search' is.",
    )
    gallery.add_argument("-o", "--output", type=pathlib.Path, default=pathlib.Path(DEFAULT_GALLERY), metavar="FILE",
                         help=f"where to write the page (default {DEFAULT_GALLERY})")
    gallery.add_argument("--open", action="store_true", help="open the page in the web browser")
    return parser


def _add_look_options(parser: argparse.ArgumentParser) -> None:
    parser.add_argument("--size", metavar="S",
                        help="width and height: pixels, or a CSS length such as 1.5em (default 24)")
    parser.add_argument("--color", metavar="C", help="the fill colour (default currentColor)")


def _positive_number(text: str) -> int:
    try:
        number = int(text)
    except ValueError:
        number = 0
    if number < 1:
        raise argparse.ArgumentTypeError(f"expected a whole number of at least 1, not {text!r}")
    return number


def _run(argv: list[str]) -> int:
    parser = _parser()
    arguments = parser.parse_args(argv)
    if arguments.command is None:
        parser.error("choose a command: search, info, show, export or gallery (see tessivar --help)")
    run = {
        "search": _run_search, "info": _run_info, "show": _run_show, "export": _run_export, "gallery": _run_gallery,
    }[arguments.command]
    return run(arguments)


def _run_search(arguments: argparse.Namespace) -> int:
    query = " ".join(arguments.words)
    try:
        icons = _search.search(query, limit=arguments.limit, deprecated=arguments.deprecated,
                                     category=arguments.category)
    except ValueError as error:
        raise CommandError(f"tessivar search: {error}", BAD_USAGE) from None
    if arguments.json:
        print(json.dumps([_facts(icon) for icon in icons], ensure_ascii=False, indent=2))
    elif icons:
        print("\n".join(_table(icons, shutil.get_terminal_size().columns)))
    if not icons:
        raise CommandError(f"tessivar search: no icon matches {query!r}", NOTHING_FOUND)
    return SUCCESS


def _facts(icon: tessivar.Icon) -> dict[str, object]:
    return {
        "slug": icon.slug,
        "constant": constant_name(icon.slug),
        "version": icon.version,
        "author": icon.author,
        "deprecated": icon.deprecated,
        "aliases": _search.aliases_of(icon),
        "categories": _search.categories_of(icon),
        "base": _search.base_of(icon).slug,
    }


def _table(icons: list[tessivar.Icon], width: int) -> list[str]:
    """Rows of slug, constant, a deprecated mark if any is deprecated, and categories, fitted to `width`."""
    rows = [[icon.slug, constant_name(icon.slug)] for icon in icons]
    header = ["SLUG", "CONSTANT"]
    if any(icon.deprecated for icon in icons):
        header.append("")
        for row, icon in zip(rows, icons):
            row.append("deprecated" if icon.deprecated else "")
    widths = [max(len(row[column]) for row in [header, *rows]) for column in range(len(header))]
    room = width - sum(widths) - len(GAP) * len(widths)
    if room >= NARROWEST_CATEGORIES:
        header.append("CATEGORIES")
        widths.append(room)
        for row, icon in zip(rows, icons):
            row.append(_clipped(", ".join(_search.categories_of(icon)), room))
    return [
        GAP.join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip()
        for row in [header, *rows]
    ]


def _clipped(text: str, width: int) -> str:
    return text if len(text) <= width else text[:width - 1] + "…"


def _run_info(arguments: argparse.Namespace) -> int:
    icon = _found(arguments.slug)
    base = _search.base_of(icon)
    variants = [variant.slug for variant in _search.variants_of(icon)]
    facts = [
        ("slug", icon.slug),
        ("constant", constant_name(icon.slug)),
        ("version", icon.version),
        ("author", icon.author),
        ("deprecated", "yes" if icon.deprecated else "no"),
        ("aliases", ", ".join(_search.aliases_of(icon)) or "none"),
        ("categories", ", ".join(_search.categories_of(icon)) or "none"),
        ("base", "none: it is nobody's variant" if base is icon else base.slug),
        ("variants", f"{len(variants)}: {', '.join(variants)}" if variants else "none"),
        ("svg", f"{len(icon.svg)} bytes"),
    ]
    import textwrap

    label_width = max(len(label) for label, _ in facts) + len(GAP)
    width = max(shutil.get_terminal_size().columns, label_width + 20)
    for label, value in facts:
        print(textwrap.fill(value, width, initial_indent=label.ljust(label_width),
                            subsequent_indent=" " * label_width, break_on_hyphens=False))
    return SUCCESS


def _found(slug: str) -> tessivar.Icon:
    try:
        return find(slug)
    except UnknownIcon as error:
        raise CommandError(f"tessivar: {error}", NOTHING_FOUND) from None


def _note_deprecated(command: str, icon: tessivar.Icon) -> None:
    if icon.deprecated:
        print(f"tessivar {command}: note: the icon {icon.slug!r} is deprecated", file=sys.stderr)


def _run_show(arguments: argparse.Namespace) -> int:
    icon = _found(arguments.slug)
    make = data_uri if arguments.data_uri else render
    try:
        text = make(icon, size=arguments.size, color=arguments.color, class_=arguments.class_, title=arguments.title)
    except ValueError as error:
        raise CommandError(f"tessivar show: {error}", BAD_USAGE) from None
    print(text)
    _note_deprecated("show", icon)
    return SUCCESS


def _run_export(arguments: argparse.Namespace) -> int:
    icons = [_found(slug) for slug in dict.fromkeys(arguments.slugs)]
    if arguments.png:
        try:
            import resvg_py
        except ImportError:
            raise CommandError(f"tessivar export: --png needs the extra {PNG_EXTRA!r}: "
                               f"pip install '{PNG_EXTRA}'", BAD_USAGE) from None
        if arguments.size is not None and not (arguments.size.isdigit() and int(arguments.size) > 0):
            raise CommandError(f"tessivar export: --png needs --size in whole pixels, not {arguments.size!r}",
                               BAD_USAGE)
    files: dict[pathlib.Path, bytes] = {}
    for icon in icons:
        try:
            # A file has no page around it to hide the icon from screen
            # readers, so the attributes that do that are left out.
            markup = render(icon, size=arguments.size, color=arguments.color, aria_hidden=None, focusable=None)
        except ValueError as error:
            raise CommandError(f"tessivar export: {error}", BAD_USAGE) from None
        if arguments.png:
            files[arguments.output / f"{icon.slug}.png"] = resvg_py.svg_to_bytes(
                svg_string=str(markup), skip_system_fonts=True)
        else:
            files[arguments.output / f"{icon.slug}.svg"] = markup.encode() + b"\n"
    try:
        arguments.output.mkdir(parents=True, exist_ok=True)
        _write_files(files)
    except OSError as error:
        raise CommandError(f"tessivar export: cannot write to {arguments.output}: {error.strerror or error}",
                           BAD_USAGE) from None
    for path, icon in zip(files, icons):
        print(path)
        _note_deprecated("export", icon)
    return SUCCESS


def _run_gallery(arguments: argparse.Namespace) -> int:
    from tessivar_kit import gallery

    path: pathlib.Path = arguments.output
    page = gallery.page()
    try:
        _write_files({path: page.encode()})
    except OSError as error:
        raise CommandError(f"tessivar gallery: cannot write {path}: {error.strerror or error}", BAD_USAGE) from None
    print(f"wrote {path} ({gallery.icon_count()} icons)")
    if arguments.open:
        import webbrowser

        webbrowser.open(path.resolve().as_uri())
    return SUCCESS


def _write_files(files: dict[pathlib.Path, bytes]) -> None:
    """Writes each file under a temporary name beside it, then renames them all into place.

    A failure leaves no file of them half written: the temporary files go,
    and a file is renamed into place only once all were written.
    """
    import tempfile

    # mkstemp makes its files private; these get the mode any new file would.
    umask = os.umask(0)
    os.umask(umask)
    written: dict[pathlib.Path, str] = {}
    try:
        for path, data in files.items():
            descriptor, temporary = tempfile.mkstemp(dir=path.parent, prefix=f".{path.name}.", suffix=".tmp")
            written[path] = temporary
            os.chmod(descriptor, 0o666 & ~umask)
            with open(descriptor, "wb") as file:
                file.write(data)
        while written:
            path, temporary = next(iter(written.items()))
            os.replace(temporary, path)
            del written[path]
    finally:
        for temporary in written.values():
            os.unlink(temporary)
