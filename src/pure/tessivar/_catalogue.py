"""The pure-Python build of tessivar: everything the package module shows, and the catalogue behind it.

The extension module is the reference; this build behaves the same wherever
Python code can, down to the messages, the order of the checks and what
reaches sys.excepthook, for interpreters and platforms that have no wheel of
the extension. The catalogue is catalogue.bin beside this file, generated
with the extension's tables (tools/catalogue-generator/pure_catalogue.hpp
gives its sections). Nothing in it is parsed: its tables are arrays that
memoryview reads as they are, and its SVG texts stay in the file, mapped, so
that a text is copied out only when an attribute is read, once per read, as
the extension copies it out of its static data.

The file is checked as it loads: every table against its checksum, every
offset and length against what it points into. The SVG texts are checked
against theirs at the first read of one, so that an import maps them
without reading them.
"""

import os
import sys

from tessivar import _section_file

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Callable
    from types import ModuleType, TracebackType
    from typing import Any, Final, NoReturn

CATALOGUE_NAME = "catalogue.bin"
KIND = b"TVCA"
FORMAT = 2
# The SVG texts, last in the file, which are mapped rather than read.
SVG = "svg"
# The bytes read first: the stamp, the header and the section table.
HEAD_BYTES = 2 * _section_file.STAMP_LIMIT

MODULE_NAME = "tessivar"
CLASS_NAME = f"{MODULE_NAME}.Icon"

# The package module once it is built in this interpreter. It is handed out
# again when tessivar is imported anew after its removal from sys.modules, as
# the extension's init function hands out its one module object.
built: "ModuleType | None" = None


class CatalogueUnavailable(ImportError):
    """catalogue.bin is missing or damaged."""


def _damaged(path: str, what: str) -> CatalogueUnavailable:
    return CatalogueUnavailable(f"{path}: {what}; reinstall tessivar")


def _table(head: bytes, size: int, path: str) -> _section_file.SectionTable:
    try:
        return _section_file.SectionTable(head, size, KIND, FORMAT)
    except _section_file.NotASectionFile:
        raise _damaged(path, "not a tessivar catalogue") from None
    except _section_file.OtherFormat as error:
        raise _damaged(path, f"catalogue format {error.found}, not {FORMAT}") from None
    except _section_file.Damaged as error:
        raise _damaged(path, f"the catalogue is damaged ({error})") from None


def _load(path: str) -> "tuple[_section_file.SectionTable, memoryview, memoryview]":
    """The catalogue's section table, the bytes before its SVG texts, and the SVG texts.

    The SVG texts come last in the file. Where the platform maps files, they
    stay in the file, mapped, and the tables before them are read: touching
    one page of a mapping can map far more than that page, and the import
    would then hold SVG texts that nobody has read.
    """
    try:
        file = open(path, "rb")  # noqa: SIM115 - closed by the with block below; its own failure is told apart here
    except OSError:
        # Not a file of its own: inside a zip, say.
        try:
            whole: bytes = __spec__.loader.get_data(path)  # type: ignore[union-attr]
        except (AttributeError, OSError) as error:
            raise _damaged(path, f"cannot read the catalogue ({error})") from None
        table = _table(whole, len(whole), path)
        svg_start, svg_length = _svg_place(table, path)
        return table, memoryview(whole)[:svg_start], memoryview(whole)[svg_start : svg_start + svg_length]
    with file:
        head = file.read(HEAD_BYTES)
        table = _table(head, os.fstat(file.fileno()).st_size, path)
        svg_start, svg_length = _svg_place(table, path)
        # Every other section lies before the SVG texts.
        if len(head) > svg_start:
            head = head[:svg_start]
        else:
            head += file.read(svg_start - len(head))
        texts = _svg_texts(file, svg_start, svg_length, path)
    return table, memoryview(head), texts


def _svg_place(table: _section_file.SectionTable, path: str) -> tuple[int, int]:
    if SVG not in table.sections:
        raise _damaged(path, f"the catalogue is damaged (it has no section {SVG})")
    offset, length, _, _ = table.sections[SVG]
    if any(place[0] > offset for place in table.sections.values()):
        raise _damaged(path, "the catalogue is damaged (its SVG texts are not its last section)")
    return offset, length


def _svg_texts(file: "Any", start: int, length: int, path: str) -> memoryview:
    try:
        import mmap

        try:
            # trackfd=False keeps no descriptor open beside the mapping.
            mapping = mmap.mmap(file.fileno(), 0, access=mmap.ACCESS_READ, trackfd=False)
        except TypeError:
            mapping = mmap.mmap(file.fileno(), 0, access=mmap.ACCESS_READ)
        texts = memoryview(mapping)[start : start + length]
    except (ImportError, OSError, ValueError):
        file.seek(start)
        texts = memoryview(file.read(length))
    if len(texts) != length:
        raise _damaged(path, "the catalogue is cut short")
    return texts


def _lines(section: memoryview, encoding: str) -> list[str]:
    return str(section, encoding).split("\n") if section else []


class _Labels:
    """Texts that many icons share, each read as a new str, as the extension makes one per read."""

    __slots__ = ("spans", "text")

    def __init__(self, section: memoryview, encoding: str) -> None:
        # The final line feed keeps every label a part of the text, so that
        # a slice of it is always a new str.
        self.text = str(section, encoding) + "\n"
        self.spans = []
        start = 0
        for label in _lines(section, encoding):
            self.spans.append((start, start + len(label)))
            start += len(label) + 1

    def read(self, number: int) -> str:
        start, end = self.spans[number]
        return self.text[start:end]


_path = os.path.join(os.path.dirname(__file__), CATALOGUE_NAME)
_table_of_sections, _head, _svg = _load(_path)
try:
    _slug_section = _table_of_sections.view(_head, "slugs", _section_file.TEXT)
    _version_section = _table_of_sections.view(_head, "versions", _section_file.TEXT)
    _author_section = _table_of_sections.view(_head, "authors", _section_file.TEXT)
    _version_of_section = _table_of_sections.view(_head, "version_of", _section_file.U16)
    _author_of_section = _table_of_sections.view(_head, "author_of", _section_file.U16)
    _deprecated_section = _table_of_sections.view(_head, "deprecated", _section_file.U16)
    _slug_starts_section = _table_of_sections.view(_head, "slug_starts", _section_file.U32)
    _svg_starts_section = _table_of_sections.view(_head, "svg_starts", _section_file.U32)
    _message_lines = _table_of_sections.text(_head, "messages")
    # The SVG texts are checked against their checksum at their first read.
    _table_of_sections.view(_svg, SVG, _section_file.BYTES, _table_of_sections.sections[SVG][0], check=False)
    # Every slug, one a line; a slice of it is a new str.
    _slug_text = str(_slug_section, "ascii")
    _versions = _Labels(_version_section, "ascii")
    _authors = _Labels(_author_section, "utf-8")
except (_section_file.Damaged, UnicodeDecodeError) as _error:
    raise _damaged(_path, f"the catalogue is damaged ({_error})") from None
# The constant names, in catalogue order: each slug upper-cased with "-" as "_".
names = _slug_text.upper().replace("-", "_").split("\n")
_slug_starts = _section_file.integers(_slug_starts_section, "I")
_svg_starts = _section_file.integers(_svg_starts_section, "I")
_version_of = _section_file.integers(_version_of_section, "H")
_author_of = _section_file.integers(_author_of_section, "H")
_deprecated = _section_file.integers(_deprecated_section, "H")
_count = len(names)
# Every number that is an offset, a length or a position lies within what it
# points into, so that no read of an icon can fail or read another's text.
if not (
    len(_slug_starts) == len(_svg_starts) == _count + 1
    and len(_version_of) == len(_author_of) == _count
    and len(_deprecated) == len(_message_lines)
    and _svg_starts[_count] == len(_svg)
    and _slug_starts[_count] == len(_slug_text) + 1
    and _section_file.all_below(_svg_starts_section, len(_svg) + 1, 4)
    and _section_file.all_below(_slug_starts_section, len(_slug_text) + 2, 4)
    and _section_file.all_below(_version_of_section, len(_versions.spans))
    and _section_file.all_below(_author_of_section, len(_authors.spans))
    and _section_file.all_below(_deprecated_section, _count)
):
    raise _damaged(_path, "the catalogue is damaged (its tables do not agree)")
_messages = dict(zip(_deprecated, _message_lines, strict=True))
# The catalogue's sections until the SVG texts are checked against their
# checksum, at the first read of one.
_unchecked: "_section_file.SectionTable | None" = _table_of_sections
_svg_path = _path
del _head, _path, _count, _deprecated, _message_lines, _table_of_sections
del _slug_section, _slug_starts_section, _svg_starts_section, _version_section, _author_section
del _version_of_section, _author_of_section, _deprecated_section
# One Python int per icon, shared by the icons and the lookup table.
_positions = list(range(len(names)))


# The lookup tables: each slug's catalogue position, the icons that are
# deprecated apart, so that a lookup of any other is one test of one table.
# Making them takes about a millisecond, so the first lookup makes them, and
# only a program that looks icons up pays for them.
_positions_of: "dict[str, int]" = {}
_deprecated_at: "dict[str, int] | None" = None


def _make_tables() -> "dict[str, int]":
    global _positions_of, _deprecated_at
    slugs = _slug_text.split("\n")
    positions = dict(zip(slugs, _positions, strict=True))
    deprecated_at = {slugs[position]: positions.pop(slugs[position]) for position in _messages}
    # In this order, so that a thread that finds _deprecated_at made finds
    # _positions_of made too.
    _positions_of = positions
    _deprecated_at = deprecated_at
    return deprecated_at


# The attributes of an icon. One made by Python code itself
# (object.__new__(Icon) makes one) has no position and reads as empty texts,
# as an extension icon of zeros does.


def _text(read: "Callable[[int], str]") -> "Callable[[Icon], str]":
    """The getter of a text attribute that `read` makes from a catalogue position."""

    def get(icon: "Icon") -> str:
        try:
            position = _position_of(icon)
        except AttributeError:
            return ""
        return read(position)

    return get


def _svg_at(position: int) -> str:
    if _unchecked is not None:
        _check_svg(_unchecked)
    try:
        return str(_svg[_svg_starts[position] : _svg_starts[position + 1]], "ascii")
    except UnicodeDecodeError:
        raise _damaged(_svg_path, "the catalogue is damaged (an SVG text is no ASCII)") from None


def _check_svg(table: _section_file.SectionTable) -> None:
    global _unchecked
    try:
        table.check(SVG, _svg)
    except _section_file.Damaged as error:
        raise _damaged(_svg_path, f"the catalogue is damaged ({error})") from None
    _unchecked = None


def _slug_at(position: int) -> str:
    return _slug_text[_slug_starts[position] : _slug_starts[position + 1] - 1]


def _version_at(position: int) -> str:
    return _versions.read(_version_of[position])


def _author_at(position: int) -> str:
    return _authors.read(_author_of[position])


def _is_deprecated(icon: "Icon") -> bool:
    try:
        return _position_of(icon) in _messages
    except AttributeError:
        return False


_slug_of = _text(_slug_at)


class _IconType(type):
    """What the extension's type refuses as a type, refused where Python code can: in the type of the class.

    A class's own __init_subclass__ is not enough: a base before it in a
    subclass's bases may end the chain of calls that reaches it.
    """

    def __new__(metaclass, name: str, bases: "tuple[type, ...]", namespace: "dict[str, Any]", **kwargs: "Any") -> "Any":
        if any(isinstance(base, _IconType) for base in bases):
            raise TypeError(f"type '{CLASS_NAME}' is not an acceptable base type")
        return super().__new__(metaclass, name, bases, namespace, **kwargs)

    def __call__(cls, *args: object, **kwargs: object) -> "Any":
        # Once Python code has replaced or deleted Icon.__new__, the class
        # is called as the extension's would be then.
        if vars(cls).get("__new__") is _object_new:
            raise TypeError(f"cannot create '{CLASS_NAME}' instances")
        return super().__call__(*args, **kwargs)


def _object_new_refusal() -> str:
    """What this interpreter's object.__new__ says of a type that cannot be instantiated, for Icon.

    It changed within 3.13 ("... is not safe, use ...", then "cannot create
    ... instances"); a type of the interpreter's own that cannot be
    instantiated says which.
    """
    uncreatable = type(iter(()))
    try:
        object.__new__(uncreatable)
    except TypeError as error:
        return str(error).replace(uncreatable.__name__, CLASS_NAME)
    return f"cannot create '{CLASS_NAME}' instances"


class Icon(metaclass=_IconType):
    """A Generic structure to describe a single icon."""

    # The one slot holds the icon's catalogue position. Its descriptor is
    # taken off the class below, so Python code can neither read nor set it.
    __slots__ = ("_position",)
    __module__ = MODULE_NAME

    # The extension's Icon.__new__ is object's, which refuses Icon itself.
    def __new__(*args: object, **kwargs: object) -> "Any":
        if args and args[0] is Icon:
            raise TypeError(_object_new_refusal())
        return object.__new__(*args, **kwargs)  # type: ignore[arg-type]

    def __reduce_ex__(self, protocol: "Any") -> "NoReturn":
        raise TypeError(f"cannot pickle '{CLASS_NAME}' object")

    def __repr__(self) -> str:
        return f"< Icon object for slug {_slug_of(self)} >"

    svg = property(_text(_svg_at), doc="The SVG data.")
    slug = property(_slug_of, doc="The slug to identify the icon.")
    version = property(_text(_version_at), doc="The version of the icon.")
    deprecated = property(_is_deprecated, doc="A flag to indicate deprecation of the icon.")
    author = property(_text(_author_at), doc="The author of the icon.")


_object_new = vars(Icon)["__new__"]
_position_slot: "Any" = vars(Icon)["_position"]
_position_of = _position_slot.__get__
_set_position = _position_slot.__set__
_new_object = object.__new__
delattr(Icon, "_position")
delattr(Icon, "__slots__")


# --- get_icon ----------------------------------------------------------------

_MISSING: "Final" = object()


def get_icon(slug: object = _MISSING, /, *args: object, **kwargs: object) -> "Icon | None":
    text: object
    if args or kwargs or type(slug) is not str:
        text = _argument(slug, args, kwargs)
    else:
        positions = _positions_of
        position = positions.get(slug)
        if position is not None:
            icon = _new_object(Icon)
            _set_position(icon, position)
            return icon
        if slug.isascii():
            # A miss in the table read above is final only if that was the
            # made table: another thread may have made it since the read.
            # _icon_for reads it anew.
            if positions and _deprecated_at is not None and slug not in _deprecated_at:
                return None
            return _icon_for(slug)
        # A text beyond ASCII is no slug, but one with a lone surrogate has
        # no UTF-8 form, and that is an error.
        text = _argument(slug, args, kwargs)
    if type(text) is str:
        return _icon_for(text)
    # Raised here, outside any handler, so that its context is what the
    # caller is handling, if anything; then raised on with no frame of this
    # module in its traceback, as the extension raises it.
    error: BaseException = text  # type: ignore[assignment]
    try:
        raise error
    except BaseException:
        if error.__suppress_context__:
            error.__context__ = None
        error.__traceback__ = None
        raise


def _icon_for(slug: str) -> "Icon | None":
    """The lookup of what get_icon's first test did not find, and of keyword calls."""
    deprecated_at = _deprecated_at if _deprecated_at is not None else _make_tables()
    position = _positions_of.get(slug)
    if position is None:
        position = deprecated_at.get(slug)
        if position is None:
            return None
        _print_notice(_messages[position])
    icon = _new_object(Icon)
    _set_position(icon, position)
    return icon


if TYPE_CHECKING:
    from functools import partial as _partial
else:
    try:
        # The built-in module: functools itself imports collections, which would double the import's time.
        from _functools import partial as _partial
    except ImportError:
        from functools import partial as _partial


class _BuiltinFunction(_partial):  # type: ignore[type-arg]
    """A function as the extension's built-in one behaves: not bound as a method, no defaults, pickled by name.

    A Python function is a descriptor (a class attribute becomes a method of
    its instances) and shows its defaults, here the sentinel of a missing
    argument; a partial object calls it without either.
    """

    def __get__(self, instance: object, owner: "type | None" = None) -> "_BuiltinFunction":
        return self

    def __reduce__(self) -> str:
        return str(vars(self)["__qualname__"])

    def __repr__(self) -> str:
        return f"<built-in function {vars(self)['__name__']}>"

    @property
    def __self__(self) -> "ModuleType | None":
        return built


def _as_built_in(function: "Callable[..., Any]") -> _BuiltinFunction:
    made = _BuiltinFunction(function)
    vars(made).update(
        __name__=function.__name__,
        __qualname__=function.__name__,
        __module__=MODULE_NAME,
        __doc__=None,
        # What the extension's function shows of its signature: one
        # parameter, slug, by position or keyword. inspect.signature and
        # help() follow __wrapped__ to a function of that signature.
        __text_signature__="(slug)",
        __wrapped__=lambda slug: None,
    )
    return made


_get_icon = get_icon
get_icon = _as_built_in(_get_icon)

STR_TYPE_NAME = "str"
NO_TYPE_NAME = "<failed to extract type name>"


def _argument(slug: object, args: "tuple[object, ...]", kwargs: "dict[str, object]") -> "str | BaseException":
    """The text of get_icon's argument as an exact str, or the error of the call.

    The checks run in the extension's order and only the first failure is
    reported: too many positional arguments, the keywords in the order given,
    a missing argument, then the argument's type and its UTF-8 form.
    """
    given = len(args) + (slug is not _MISSING)
    if given > 1:
        # "1 positional arguments" is the extension's message, plural included.
        return TypeError(f"get_icon() takes 1 positional arguments but {given} were given")
    for name, value in kwargs.items():
        # The name's own text, whatever == a str subclass defines; equal
        # texts are equal UTF-8, and a lone surrogate equals nothing here.
        if not (name == "slug" if type(name) is str else str.__eq__(name, "slug")):
            return TypeError(f"get_icon() got an unexpected keyword argument '{_keyword_text(name)}'")
        if slug is not _MISSING:
            return TypeError("get_icon() got multiple values for argument 'slug'")
        slug = value
    if slug is _MISSING:
        return TypeError("get_icon() missing 1 required positional argument: 'slug'")
    kind = type(slug)
    if kind is not str and not issubclass(kind, str):
        error = TypeError(f"argument 'slug': '{_qualified_name(kind)}' object cannot be converted to '{STR_TYPE_NAME}'")
        # No cause, and the context suppressed, as the extension leaves it.
        error.__cause__ = None
        return error
    text: str = slug  # type: ignore[assignment]
    if not (text.isascii() if kind is str else str.isascii(text)):
        try:
            str.encode(text, "utf-8")
        except UnicodeEncodeError as error:
            return error
    # A str subclass is looked up by its text, not by its own == and hash.
    return text if kind is str else str.__str__(text)


def _type_attribute(kind: type, name: str) -> str:
    """A name of a type as the type itself gives it, whatever its metaclass says."""
    value = vars(type)[name].__get__(kind)
    str.encode(value, "utf-8")
    return value  # type: ignore[no-any-return]


def _qualified_name(kind: type) -> str:
    try:
        return _type_attribute(kind, "__qualname__")
    except Exception:
        return NO_TYPE_NAME


def _keyword_text(name: str) -> str:
    """str() of a keyword name for a message, lone surrogates shown as U+FFFD, one per byte of their UTF-8 form."""
    try:
        text = str(name)
    except BaseException as error:
        _report_unraisable(error, None, name)
        try:
            return f"<unprintable {_type_attribute(type(name), '__name__')} object>"
        except Exception:
            return "<unprintable object>"
    return str.encode(text, "utf-8", "surrogatepass").decode("utf-8", "replace")


# --- What the interpreter's exception printer does --------------------------
#
# The extension prints its deprecation notice with PyErr_PrintEx(0) and
# reports an exception it cannot raise with PyErr_WriteUnraisable. Python code
# has neither, so these follow what they do, step by step.


def _print_notice(message: str) -> None:
    notice = DeprecationWarning(message)
    handled = sys.exception()
    if handled is not None:
        notice.__context__ = handled
    hook: Any = vars(sys).get("excepthook", _MISSING)
    try:
        sys.audit("sys.excepthook", None if hook is _MISSING else hook, DeprecationWarning, notice, None)
    except RuntimeError:
        return
    except BaseException as error:
        _report_unraisable(error, "Exception ignored in audit hook", None)
    if hook is _MISSING:
        _write_stderr("sys.excepthook is missing\n")
        sys.__excepthook__(DeprecationWarning, notice, None)
        return
    try:
        hook(DeprecationWarning, notice, None)
    except SystemExit:
        if not sys.flags.inspect:
            # The printer ends the process here; Python code can only raise
            # SystemExit on, which ends the process unless a caller catches
            # it.
            raise
        _print_hook_error(sys.exception(), notice)  # type: ignore[arg-type]
    except BaseException as error:
        _print_hook_error(error, notice)


def _print_hook_error(error: BaseException, notice: BaseException) -> None:
    # The hook was called from this frame; the printer calls it from C.
    _drop_first_frame(error)
    _write_stderr("Error in sys.excepthook:\n")
    sys.__excepthook__(type(error), error, error.__traceback__)
    _write_stderr("\nOriginal exception was:\n")
    sys.__excepthook__(type(notice), notice, notice.__traceback__)


def _drop_first_frame(error: BaseException) -> None:
    if error.__traceback__ is not None:
        error.__traceback__ = error.__traceback__.tb_next


def _write_stderr(text: str) -> None:
    """As the interpreter writes its own lines: to sys.stderr, else to the process's standard error."""
    stream = vars(sys).get("stderr")
    try:
        stream.write(text)  # type: ignore[union-attr]
    except Exception:
        try:
            os.write(2, text.encode(errors="backslashreplace"))
        except OSError:
            pass


class _UnraisableHookArgs:
    """What sys.unraisablehook receives, with the fields of the interpreter's own UnraisableHookArgs."""

    __slots__ = ("err_msg", "exc_traceback", "exc_type", "exc_value", "object")

    def __init__(self, error: BaseException, message: "str | None", culprit: object) -> None:
        self.exc_type = type(error)
        self.exc_value = error
        self.exc_traceback = error.__traceback__
        self.err_msg = message
        self.object = culprit


def _report_unraisable(error: BaseException, message: "str | None", culprit: object) -> None:
    # The error passed through the frame that caught it, which is none of the
    # caller's business.
    _drop_first_frame(error)
    arguments = _UnraisableHookArgs(error, message, culprit)
    hook = vars(sys).get("unraisablehook")
    if hook is not None and hook is not sys.__unraisablehook__:
        try:
            sys.audit("sys.unraisablehook", hook, arguments)
            hook(arguments)
            return
        except BaseException as hook_error:
            _drop_first_frame(hook_error)
            arguments = _UnraisableHookArgs(hook_error, "Exception ignored in sys.unraisablehook", hook)
    _write_unraisable(arguments)


def _write_unraisable(arguments: _UnraisableHookArgs) -> None:
    """What the interpreter's default unraisable hook writes, which takes only its own kind of arguments."""
    lines = []
    if arguments.object is not None:
        try:
            shown = repr(arguments.object)
        except Exception:
            shown = "<object repr() failed>"
        lines.append(f"{arguments.err_msg or 'Exception ignored in'}: {shown}\n")
    elif arguments.err_msg is not None:
        lines.append(f"{arguments.err_msg}:\n")
    if arguments.exc_traceback is not None:
        lines.append("Traceback (most recent call last):\n")
        lines += _traceback_lines(arguments.exc_traceback)
    kind = arguments.exc_type
    module = getattr(kind, "__module__", None)
    name = "<unknown>." if type(module) is not str else "" if module in ("builtins", "__main__") else module + "."
    try:
        name += _type_attribute(kind, "__qualname__")
    except Exception:
        name += "<unknown>"
    try:
        value = str(arguments.exc_value)
    except Exception:
        value = "<exception str() failed>"
    lines.append(f"{name}: {value}\n")
    _write_stderr("".join(lines))


def _traceback_lines(trace: "TracebackType") -> list[str]:
    """A traceback as the interpreter prints it itself: no markers, and the source lines it finds.

    Up to 3.14 it finds those in files on disk; from 3.15 on, also those of
    code whose source the interpreter keeps, such as a -c script's.
    """
    import traceback

    lines = []
    for frame in traceback.extract_tb(trace):
        lines.append(f'  File "{frame.filename}", line {frame.lineno}, in {frame.name}\n')
        if frame.line and (sys.version_info >= (3, 15) or os.path.isfile(frame.filename)):
            lines.append(f"    {frame.line}\n")
    return lines


# --- The constants -----------------------------------------------------------


def constants() -> "zip[tuple[str, Icon]]":
    """A new Icon for every icon, under its constant name, in catalogue order."""
    icons = list(map(_new_object, [Icon] * len(_positions)))
    # any() runs the setter over every pair (it returns None each time),
    # without a Python loop.
    any(map(_set_position, icons, _positions))
    return zip(names, icons, strict=True)
