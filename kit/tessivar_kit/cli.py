"""The `tessivar` command: find icons, show what is known about one, put
icons into files and sprite sheets, write the gallery, check the icons a
project uses.

    tessivar search WORD... [--limit N] [--deprecated] [--category C] [--json]
    tessivar categories
    tessivar info ICON
    tessivar show ICON [--size S] [--color C] [--class C] [--title T] [--data-uri]
    tessivar export ICON... [-o DIR] [--size S] [--color C] [--png]
    tessivar gallery [-o FILE] [--open]
    tessivar sprite SLUG... [-o FILE] [--prefix P]
    tessivar check PATH... [--verbose] [--sprite FILE] [--prefix P]
    tessivar --version

Each verb is one parser block in `_parser` and one function, named by
`set_defaults(run=...)`. A failure is one line on standard error and one of
the exit statuses below.
"""

import argparse
import json
import os
import pathlib
import shutil
import sys

import tessivar
from tessivar_kit import _catalogue, _files, _index, _png, _search, _suggest
from tessivar_kit._lookup import UnknownIcon, build, constant_name, find, is_slug
from tessivar_kit._png import LARGEST_PNG, PNG_EXTRA
from tessivar_kit._render import data_uri, render
from tessivar_kit._version import __version__

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Sequence
    from typing import NoReturn

SUCCESS = 0
NOTHING_FOUND = 1
BAD_USAGE = 2
IO_ERROR = 3
BROKEN_INSTALLATION = 4
INCOMPLETE = 5
INTERRUPTED = 130
EXIT_STATUSES = f"""\
exit status:
  {SUCCESS}    success
  {NOTHING_FOUND}    nothing found: no icon matches, or an unknown slug; for check, an unknown or deprecated icon
  {BAD_USAGE}    bad usage: an unknown option, a missing or invalid argument
  {IO_ERROR}    a file could not be read or written, standard output failed, or no web browser opened
  {BROKEN_INSTALLATION}    the installation is broken: the catalogue or the search index is missing or damaged
  {INCOMPLETE}    check: a file or directory could not be read or parsed and was skipped, each named on standard
       error; this status wins over 1
  {INTERRUPTED}  interrupted (Ctrl-C); no file is left half written
"""
BUILD_NAMES = {"native": "native, C++", "pure": "pure Python"}
DEFAULT_GALLERY = "tessivar-gallery.html"
STANDARD_OUTPUT = "-"
# The categories column is left out when fewer than this many characters
# remain for it.
NARROWEST_CATEGORIES = 12
GAP = "  "
ICON_EXAMPLE = "account-outline or ACCOUNT_OUTLINE"
MODULE_PREFIX = "tessivar."


class CommandError(Exception):
    """Ends the command with one line on standard error and an exit status."""

    def __init__(self, message: str, status: int) -> None:
        super().__init__(message)
        self.status = status


class _Finished(Exception):
    """--help or --version has printed what was asked."""

    def __init__(self, status: int) -> None:
        self.status = status


class _Parser(argparse.ArgumentParser):
    def error(self, message: str) -> "NoReturn":
        raise CommandError(f"{self.prog}: {message}", BAD_USAGE)

    def exit(self, status: int = 0, message: str | None = None) -> "NoReturn":
        if message:
            print(message, end="", file=sys.stderr)
        raise _Finished(status)


def main(argv: "Sequence[str] | None" = None) -> int:
    """Runs the command with `argv` (the process's arguments by default); returns its exit status."""
    import signal
    import threading

    # SIGTERM ends the command as Ctrl-C does, through every cleanup on the
    # way out, so that it leaves no temporary file behind either.
    in_main_thread = threading.current_thread() is threading.main_thread()
    if in_main_thread:
        previous = signal.signal(signal.SIGTERM, _interrupt)
    try:
        return _main(argv)
    finally:
        if in_main_thread:
            signal.signal(signal.SIGTERM, previous)


def _interrupt(signal_number: int, frame: object) -> None:
    raise KeyboardInterrupt


def _main(argv: "Sequence[str] | None") -> int:
    try:
        if sys.stdout is None:
            raise CommandError("tessivar: standard output is closed", IO_ERROR)
        arguments = _parse(_parser(), sys.argv[1:] if argv is None else list(argv))
        status: int = arguments.run(arguments)
        _flush_output()
        return status
    except CommandError as error:
        print(error, file=sys.stderr)
        return error.status
    except _Finished as finished:
        _flush_output()
        return finished.status
    except (_index.IndexUnavailable, ImportError) as error:
        # An ImportError that reaches this far is the universal build's
        # catalogue, whose SVG texts are checked at their first read.
        print(f"tessivar: {error}", file=sys.stderr)
        return BROKEN_INSTALLATION
    except BrokenPipeError:
        # Whoever read the output has stopped (`| head`): say nothing more.
        _discard_output()
        return SUCCESS
    except KeyboardInterrupt:
        print("tessivar: interrupted", file=sys.stderr)
        return INTERRUPTED


def _flush_output() -> None:
    try:
        sys.stdout.flush()
    except BrokenPipeError:
        raise
    except OSError as error:
        _discard_output()
        raise CommandError(f"tessivar: cannot write to standard output: {error.strerror or error}", IO_ERROR) from None


def _discard_output() -> None:
    """Points standard output at the null device, so the interpreter's last flush at exit has nowhere to fail."""
    devnull = os.open(os.devnull, os.O_WRONLY)
    os.dup2(devnull, sys.stdout.fileno())
    os.close(devnull)


def _output(text: str) -> None:
    """Writes a line to standard output in whatever encoding it has, escaping what that cannot hold."""
    stream = sys.stdout
    try:
        stream.write(text + "\n")
    except UnicodeEncodeError:
        encoding = stream.encoding or "ascii"
        stream.write((text + "\n").encode(encoding, "backslashreplace").decode(encoding))
    except OSError as error:
        if isinstance(error, BrokenPipeError):
            raise
        _discard_output()
        raise CommandError(f"tessivar: cannot write to standard output: {error.strerror or error}", IO_ERROR) from None


def _parser() -> _Parser:
    parser = _Parser(
        prog="tessivar",
        description="Find tessivar's icons, see what is known about them and put them into files.",
        epilog=EXIT_STATUSES,
        formatter_class=argparse.RawDescriptionHelpFormatter,
    )
    parser.add_argument("--version", action="version", version=f"tessivar {__version__} ({BUILD_NAMES[build()]})")
    commands = parser.add_subparsers(dest="command", metavar="COMMAND", parser_class=_Parser)

    search = commands.add_parser(
        "search",
        help="find icons by what they show",
        description="Find icons by what they show. Every word must match a word of an icon's slug, an alias, "
        "the vocabulary or a category, by prefix; a misspelt word is corrected. 'author:NAME' keeps the icons "
        "of that author. When no icon matches every word, the icons that match all but one are shown, and "
        "standard error says so, as it says how many deprecated icons match when they are left out.",
    )
    search.add_argument("words", nargs="+", metavar="WORD", help="words to search for")
    search.add_argument(
        "--limit", type=_positive_number, default=20, metavar="N", help="show at most N icons (default 20)"
    )
    search.add_argument("--deprecated", action="store_true", help="include deprecated icons")
    search.add_argument(
        "--category", metavar="C", help="only icons of category C, in any case (see 'tessivar categories')"
    )
    search.add_argument("--json", action="store_true", help="print a JSON list of objects instead of a table")
    search.set_defaults(run=_run_search)

    categories = commands.add_parser(
        "categories",
        help="list the categories that search --category takes",
        description="List every category, one a line, with how many icons it holds.",
    )
    categories.set_defaults(run=_run_categories)

    info = commands.add_parser(
        "info",
        help="every fact about one icon",
        description="Show an icon's constant, version, author, deprecation, aliases, categories, base icon "
        "and variants.",
    )
    info.add_argument("slug", metavar="ICON", help=f"the icon's slug or constant, such as {ICON_EXAMPLE}")
    info.set_defaults(run=_run_info)

    show = commands.add_parser(
        "show",
        help="print an icon's markup",
        description="Print an icon as one <svg> element, sized, coloured, classed and titled as asked, or as a "
        "data: URI.",
    )
    show.add_argument("slug", metavar="ICON", help=f"the icon's slug or constant, such as {ICON_EXAMPLE}")
    _add_look_options(show)
    show.add_argument("--class", dest="class_", metavar="C", help="the class attribute")
    show.add_argument("--title", metavar="T", help="a title, which names the icon for screen readers")
    show.add_argument("--data-uri", action="store_true", help="print a data:image/svg+xml URI instead")
    show.set_defaults(run=_run_show)

    export = commands.add_parser(
        "export",
        help="write icons to SVG or PNG files",
        description="Write each icon to SLUG.svg, a standalone SVG document, or with --png to SLUG.png. "
        "The files are written all or none: each under a temporary name first, renamed into place once all "
        "are written.",
    )
    export.add_argument("slugs", nargs="+", metavar="ICON", help="the icons' slugs or constants")
    export.add_argument(
        "-o",
        "--output",
        type=pathlib.Path,
        default=pathlib.Path("."),
        metavar="DIR",
        help="the directory to write to, made if missing (default: the current one)",
    )
    _add_look_options(export)
    export.add_argument(
        "--png",
        action="store_true",
        help=f"write PNG images, SIZE pixels square, at most {LARGEST_PNG} "
        f"(needs the extra: pip install '{PNG_EXTRA}')",
    )
    export.set_defaults(run=_run_export)

    gallery = commands.add_parser(
        "gallery",
        help="write a page that shows and searches every icon",
        description="Write one self-contained HTML page with every icon, searchable as 'tessivar search' is.",
    )
    gallery.add_argument(
        "-o",
        "--output",
        default=DEFAULT_GALLERY,
        metavar="FILE",
        help=f"where to write the page, '-' for standard output (default {DEFAULT_GALLERY})",
    )
    gallery.add_argument("--open", action="store_true", help="open the page in the web browser")
    gallery.set_defaults(run=_run_gallery)

    sprite = commands.add_parser(
        "sprite",
        help="write a sprite sheet of icons, to serve as a file",
        description="Write one SVG document with a <symbol> for each icon, which pages refer to through "
        "Sprite(href=...). The file is written whole or not at all.",
    )
    sprite.add_argument("slugs", nargs="+", metavar="SLUG", help="the icons' slugs")
    sprite.add_argument(
        "-o",
        "--output",
        default=STANDARD_OUTPUT,
        metavar="FILE",
        help="where to write the sheet, '-' for standard output (the default)",
    )
    _add_prefix_option(sprite)
    sprite.set_defaults(run=_run_sprite)

    check = commands.add_parser(
        "check",
        help="check the icons a project's templates and code use",
        description='Find the icons that Jinja and Django templates and Python files name: icon("cog"), '
        '{% icon "cog" %}, sprite.use("cog"), render("cog"), qt.icon("cog"), IconField(default="cog") and '
        "tessivar.COG. Report each unknown or "
        "deprecated one as FILE:LINE:COL: message; exit 1 if there is any. Icons named by a variable are "
        "counted, never guessed. Only regular files are read; one that cannot be read or parsed, and a directory "
        "that cannot be listed, is skipped with a line on standard error, and the exit status is then 5.",
    )
    check.add_argument(
        "paths",
        nargs="+",
        type=pathlib.Path,
        metavar="PATH",
        help="files, and directories to search for .py and template files",
    )
    check.add_argument("-v", "--verbose", action="store_true", help="also list the icons named by a variable")
    check.add_argument(
        "--sprite",
        metavar="FILE",
        help="write a sprite sheet of exactly the icons found; with '-', to standard output, and the report then "
        "to standard error",
    )
    _add_prefix_option(check)
    check.set_defaults(run=_run_check)
    return parser


def _parse(parser: _Parser, argv: list[str]) -> argparse.Namespace:
    """The arguments; CommandError for a missing command or an unknown option, which names the closest one."""
    arguments, unknown = parser.parse_known_args(argv)
    command = arguments.command
    if command is None and not unknown:
        raise CommandError(_overview(parser), BAD_USAGE)
    if unknown:
        named = parser if command is None else _commands(parser).choices[command]
        option = next((text for text in unknown if text.startswith("-") and text != "-"), None)
        if option is None:
            raise CommandError(f"{named.prog}: unexpected argument {unknown[0]!r}", BAD_USAGE)
        import difflib

        options = [text for action in named._actions for text in action.option_strings if text.startswith("--")]
        close = difflib.get_close_matches(option.partition("=")[0], options, n=1)
        suggestion = f"; did you mean {close[0]!r}?" if close else f"; '{named.prog} --help' lists its options"
        raise CommandError(f"{named.prog}: unknown option {option!r}{suggestion}", BAD_USAGE)
    return arguments


def _commands(parser: argparse.ArgumentParser) -> "argparse._SubParsersAction[_Parser]":
    return next(action for action in parser._actions if isinstance(action, argparse._SubParsersAction))


def _overview(parser: argparse.ArgumentParser) -> str:
    """The usage and each command with its purpose: what the command alone prints."""
    purposes = [(choice.dest, choice.help or "") for choice in _commands(parser)._choices_actions]
    width = max(len(name) for name, _ in purposes)
    return "\n".join(
        [
            parser.format_usage().rstrip("\n"),
            "",
            "commands:",
            *(f"  {name:<{width}}  {purpose}" for name, purpose in purposes),
            "",
            f"'{parser.prog} COMMAND --help' says more about one, '{parser.prog} --help' about them all.",
        ]
    )


def _add_prefix_option(parser: argparse.ArgumentParser) -> None:
    parser.add_argument(
        "--prefix",
        default="tessivar-",
        metavar="P",
        help="what the symbols' ids start with, as Sprite(prefix=...) (default tessivar-)",
    )


def _add_look_options(parser: argparse.ArgumentParser) -> None:
    parser.add_argument(
        "--size", metavar="S", help="width and height: pixels, or a CSS length such as 1.5em (default 24)"
    )
    parser.add_argument("--color", metavar="C", help="the fill colour (default currentColor)")


def _positive_number(text: str) -> int:
    number = int(text) if text.isascii() and text.isdigit() else 0
    if number < 1:
        raise argparse.ArgumentTypeError(f"expected a whole number of at least 1, not {text!r}")
    return number


def _run_search(arguments: argparse.Namespace) -> int:
    query = " ".join(arguments.words)
    try:
        icons = _search.search(
            query, limit=arguments.limit, deprecated=arguments.deprecated, category=arguments.category
        )
    except ValueError as error:
        raise CommandError(f"tessivar search: {error}", BAD_USAGE) from None
    if arguments.json:
        # Authors' names go out as they are where the output is UTF-8, as
        # JSON's escapes elsewhere.
        plain = (sys.stdout.encoding or "").lower().replace("-", "") == "utf8"
        _output(json.dumps([_facts(icon) for icon in icons], ensure_ascii=not plain, indent=2))
    elif icons:
        _output("\n".join(_table(icons, shutil.get_terminal_size().columns)))
    # What the result says about the query goes to standard error, so the
    # output stays a table or JSON.
    notes = icons.notes()
    if not icons:
        raise CommandError("; ".join([f"tessivar search: no icon matches {query!r}", *notes]), NOTHING_FOUND)
    for note in notes:
        print(f"tessivar search: note: {note}", file=sys.stderr)
    return SUCCESS


def _run_categories(arguments: argparse.Namespace) -> int:
    index = _index.load()
    width = max(map(len, index.categories))
    for number, name in enumerate(index.categories):
        _output(f"{name.ljust(width)}{GAP}{len(index.category_icons.of(number))}")
    return SUCCESS


def _facts(icon: tessivar.Icon) -> dict[str, object]:
    return {
        "slug": icon.slug,
        "constant": constant_name(icon.slug),
        "version": icon.version,
        "author": icon.author,
        "deprecated": icon.deprecated,
        "aliases": _catalogue.aliases_of(icon),
        "categories": _catalogue.categories_of(icon),
        "base": _catalogue.base_of(icon).slug,
    }


def _table(icons: list[tessivar.Icon], width: int) -> list[str]:
    """Rows of slug, constant, a deprecated mark if any is deprecated, and categories, fitted to `width`."""
    rows = [[icon.slug, constant_name(icon.slug)] for icon in icons]
    header = ["SLUG", "CONSTANT"]
    if any(icon.deprecated for icon in icons):
        header.append("")
        for row, icon in zip(rows, icons, strict=True):
            row.append("deprecated" if icon.deprecated else "")
    widths = [max(len(row[column]) for row in [header, *rows]) for column in range(len(header))]
    room = width - sum(widths) - len(GAP) * len(widths)
    if room >= NARROWEST_CATEGORIES:
        header.append("CATEGORIES")
        widths.append(room)
        for row, icon in zip(rows, icons, strict=True):
            row.append(_clipped(", ".join(_catalogue.categories_of(icon)), room))
    return [
        GAP.join(cell.ljust(width) for cell, width in zip(row, widths, strict=True)).rstrip() for row in [header, *rows]
    ]


def _clipped(text: str, width: int) -> str:
    return text if len(text) <= width else text[: width - 1] + "…"


def _run_info(arguments: argparse.Namespace) -> int:
    icon = _found(arguments.slug)
    base = _catalogue.base_of(icon)
    variants = [variant.slug for variant in _catalogue.variants_of(icon)]
    facts = [
        ("slug", icon.slug),
        ("constant", constant_name(icon.slug)),
        ("version", icon.version),
        ("author", icon.author),
        ("deprecated", "yes" if icon.deprecated else "no"),
        ("aliases", ", ".join(_catalogue.aliases_of(icon)) or "none"),
        ("categories", ", ".join(_catalogue.categories_of(icon)) or "none"),
        ("base", "none: it is nobody's variant" if base is icon else base.slug),
        ("variants", f"{len(variants)}: {', '.join(variants)}" if variants else "none"),
        ("svg", f"{len(icon.svg)} bytes"),
    ]
    import textwrap

    label_width = max(len(label) for label, _ in facts) + len(GAP)
    width = max(shutil.get_terminal_size().columns, label_width + 20)
    for label, value in facts:
        _output(
            textwrap.fill(
                value,
                width,
                initial_indent=label.ljust(label_width),
                subsequent_indent=" " * label_width,
                break_on_hyphens=False,
            )
        )
    return SUCCESS


def _found(name: str) -> tessivar.Icon:
    """The icon with this slug, or with this constant name (`ACCOUNT_OUTLINE`, `tessivar.ACCOUNT_OUTLINE`)."""
    constant = name.removeprefix(MODULE_PREFIX)
    slug = constant.lower().replace("_", "-")
    try:
        return find(slug if constant.isupper() and constant_name(slug) == constant and is_slug(slug) else name)
    except UnknownIcon:
        raise CommandError(f"tessivar: {UnknownIcon(name)}", NOTHING_FOUND) from None


def _distinct_icons(names: "Sequence[str]") -> list[tessivar.Icon]:
    """The icons named, each once, in the order first named: cog, COG and tessivar.COG are one icon."""
    icons: dict[str, tessivar.Icon] = {}
    for name in names:
        icon = _found(name)
        icons.setdefault(icon.slug, icon)
    return list(icons.values())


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
    _output(text)
    _note_deprecated("show", icon)
    return SUCCESS


def _run_export(arguments: argparse.Namespace) -> int:
    icons = _distinct_icons(arguments.slugs)
    if arguments.png:
        size = arguments.size or "24"
        if not (size.isascii() and size.isdigit() and 1 <= int(size) <= LARGEST_PNG):
            raise CommandError(
                f"tessivar export: --png needs --size in whole pixels from 1 to {LARGEST_PNG}, not {arguments.size!r}",
                BAD_USAGE,
            )
        try:
            _png.rasteriser()
        except ImportError:
            raise CommandError(
                f"tessivar export: --png needs the extra {PNG_EXTRA!r}: pip install '{PNG_EXTRA}'", BAD_USAGE
            ) from None
    directory: pathlib.Path = arguments.output
    files: dict[pathlib.Path, bytes] = {}
    for icon in icons:
        try:
            if arguments.png:
                files[directory / f"{icon.slug}.png"] = _png.png(
                    icon, size=int(arguments.size or "24"), color=arguments.color
                )
                continue
            # A file has no page around it to hide the icon from screen
            # readers, so the attributes that do that are left out.
            markup = render(icon, size=arguments.size, color=arguments.color, aria_hidden=None, focusable=None)
        except ValueError as error:
            raise CommandError(f"tessivar export: {error}", BAD_USAGE) from None
        files[directory / f"{icon.slug}.svg"] = markup.encode() + b"\n"
    try:
        # Through a symbolic link, even one to a directory yet to be made.
        pathlib.Path(os.path.realpath(directory)).mkdir(parents=True, exist_ok=True)
        _files.write_all(files)
    except OSError as error:
        raise CommandError(f"tessivar export: cannot write to {directory}: {_reason(error)}", IO_ERROR) from None
    for path, icon in zip(files, icons, strict=True):
        _output(str(path))
        _note_deprecated("export", icon)
    return SUCCESS


def _run_gallery(arguments: argparse.Namespace) -> int:
    from tessivar_kit import gallery

    page = gallery.page()
    if arguments.output == STANDARD_OUTPUT:
        if arguments.open:
            raise CommandError("tessivar gallery: --open needs a file to open, not standard output", BAD_USAGE)
        _output(page)
        return SUCCESS
    path = pathlib.Path(arguments.output)
    try:
        _files.write_all({path: page.encode()})
    except OSError as error:
        raise CommandError(f"tessivar gallery: cannot write {path}: {_reason(error)}", IO_ERROR) from None
    _output(f"wrote {path} ({gallery.icon_count()} icons)")
    if arguments.open:
        import webbrowser

        if not webbrowser.open(pathlib.Path(os.path.realpath(path)).as_uri()):
            raise CommandError(f"tessivar gallery: no web browser could be opened; open {path} yourself", IO_ERROR)
    return SUCCESS


def _run_sprite(arguments: argparse.Namespace) -> int:
    icons = _distinct_icons(arguments.slugs)
    _write_sheet("sprite", icons, arguments.output, arguments.prefix)
    for icon in icons:
        _note_deprecated("sprite", icon)
    return SUCCESS


def _write_sheet(command: str, icons: "Sequence[tessivar.Icon]", output: str, prefix: str) -> None:
    from tessivar_kit._render import Sprite

    try:
        sprite = Sprite(prefix=prefix)
    except ValueError as error:
        raise CommandError(f"tessivar {command}: {error}", BAD_USAGE) from None
    for icon in icons:
        sprite.use(icon)
    sheet = sprite.sheet()
    if output == STANDARD_OUTPUT:
        _output(sheet)
        return
    path = pathlib.Path(output)
    try:
        _files.write_all({path: sheet.encode() + b"\n"})
    except OSError as error:
        raise CommandError(f"tessivar {command}: cannot write {path}: {_reason(error)}", IO_ERROR) from None
    _output(f"wrote {path} ({_count(len(icons), 'icon')})")


def _run_check(arguments: argparse.Namespace) -> int:
    from tessivar_kit import _check

    for path in arguments.paths:
        if not path.exists():
            raise CommandError(f"tessivar check: no such file or directory: {path}", BAD_USAGE)
    # With the sheet on standard output, the report goes to standard error.
    report = _output if arguments.sprite != STANDARD_OUTPUT else _report_to_stderr
    skipped: set[pathlib.Path] = set()

    def skip(path: pathlib.Path, reason: str, place: str | None = None) -> None:
        print(f"tessivar check: {place or path}: skipped, {reason}", file=sys.stderr)
        skipped.add(path)

    files = []
    for path in _check.files_under(arguments.paths, skip):
        try:
            files.append((path, _check.read(path)))
        except _check.Unreadable as error:
            skip(path, str(error))
    problems = dynamic = 0
    used: dict[str, tessivar.Icon] = {}
    # A project names the same unknown icon again and again; look for its closest slugs once.
    suggestions: dict[str, str] = {}
    for reference in _check.references(files):
        if reference.kind == "unread":
            skip(reference.path, reference.text, reference.place)
            continue
        try:
            icon = reference.icon()
        except UnknownIcon as error:
            named = (
                f"unknown icon constant tessivar.{reference.text}"
                if reference.kind == "constant"
                else (f"unknown icon {reference.text!r}")
            )
            if error.slug not in suggestions:
                suggestions[error.slug] = _suggest.did_you_mean(error.slug)
            report(f"{reference.place}: {named}{suggestions[error.slug]}")
            problems += 1
            continue
        if icon is None:
            dynamic += 1
            if arguments.verbose:
                report(f"{reference.place}: named by a variable: {reference.text}")
            continue
        used.setdefault(icon.slug, icon)
        if icon.deprecated:
            report(f"{reference.place}: the icon {icon.slug!r} is deprecated")
            problems += 1
    listed = " (--verbose lists them)" if dynamic and not arguments.verbose else ""
    unchecked = f"; {len(skipped)} skipped" if skipped else ""
    checked = len(files) - sum(1 for path, _ in files if path in skipped)
    report(
        f"{_count(checked, 'file')}, {_count(len(used), 'icon')}: {_count(problems, 'problem')}, "
        f"{dynamic} named by a variable{listed}{unchecked}"
    )
    if arguments.sprite is not None:
        _write_sheet("check", list(used.values()), arguments.sprite, arguments.prefix)
    return INCOMPLETE if skipped else NOTHING_FOUND if problems else SUCCESS


def _report_to_stderr(text: str) -> None:
    print(text, file=sys.stderr)


def _count(number: int, thing: str) -> str:
    return f"{number} {thing}" if number == 1 else f"{number} {thing}s"


def _reason(error: OSError) -> str:
    """What went wrong, naming the file where it was another than the one the user named."""
    reason = error.strerror or str(error)
    return f"{reason}: {error.filename}" if error.filename else reason
