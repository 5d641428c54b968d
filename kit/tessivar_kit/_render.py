"""Rendering icons as markup: one `<svg>` element, sized, coloured, labelled
and escaped, or the same document as a `data:` URI."""

import tessivar
from tessivar_kit._icons import Icon, find, warn_deprecated

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Mapping

__all__ = ["IconMarkup", "data_uri", "render"]

_SVG_NAMESPACE = "http://www.w3.org/2000/svg"
_VIEW_BOX = "0 0 24 24"
_NATURAL_SIZE = "24"
# Every icon's document ends in its one path element; this is where it starts.
_BODY_START = "<path "

_CSS_UNITS = frozenset(
    {"px", "em", "rem", "ex", "ch", "%", "vw", "vh", "vmin", "vmax", "cm", "mm", "in", "pt", "pc"}
)
_LOWERCASE = "abcdefghijklmnopqrstuvwxyz"
_ASCII_NAME_START = _LOWERCASE + _LOWERCASE.upper() + "_"
_ASCII_NAME_CHARS = _ASCII_NAME_START + "0123456789-."
# XML 1.0 (fifth edition) NameStartChar and the further NameChar ranges
# beyond ASCII, as inclusive code point ranges.
_NAME_START_RANGES = (
    (0xC0, 0xD6), (0xD8, 0xF6), (0xF8, 0x2FF), (0x370, 0x37D), (0x37F, 0x1FFF),
    (0x200C, 0x200D), (0x2070, 0x218F), (0x2C00, 0x2FEF), (0x3001, 0xD7FF),
    (0xF900, 0xFDCF), (0xFDF0, 0xFFFD), (0x10000, 0xEFFFF),
)
_NAME_RANGES = _NAME_START_RANGES + ((0xB7, 0xB7), (0x300, 0x36F), (0x203F, 0x2040))

# Characters a data: URI may carry as they are, inside quoted or unquoted
# CSS url() and HTML attributes alike; every other byte is percent-encoded.
_URI_SAFE = _ASCII_NAME_CHARS + "~/:=,;"
# Filled on the first data_uri call, to keep it out of the import.
_PERCENT_ENCODING: dict[int, str] = {}

# Escaped forms of the class names, colours and titles a program uses over
# and over; a bounded number of short ones, so that varying texts cannot
# grow it without end.
_ESCAPED: dict[str, str] = {}
_ESCAPED_TEXT_LIMIT = 80
_ESCAPED_COUNT_LIMIT = 1024


class IconMarkup(str):
    """An icon's markup: text that templates and notebooks insert as it is."""

    __slots__ = ()

    def __html__(self) -> "IconMarkup":
        return self

    def _repr_html_(self) -> str:
        return str(self)


def render(
    icon: tessivar.Icon | str,
    /,
    *,
    size: int | float | str | None = None,
    color: str | None = None,
    class_: str | None = None,
    title: str | None = None,
    **attrs: str | int | float | None,
) -> IconMarkup:
    """The icon as one `<svg>` element, safe to insert into HTML as it is.

    `icon` is a `tessivar.Icon` or a slug such as "rocket". `size` is a
    positive number of pixels or a CSS length ("1.5em", "100%"), 24 by
    default; `color` sets `fill`, `currentColor` by default; `class_`
    sets `class`. Every further keyword becomes an attribute, its `_`
    turned into `-`; it replaces an attribute `render` would write, and
    `None` or `False` leaves the attribute out. With a `title`, the icon
    is an image named by it; without one, it is hidden from assistive
    technology. Every value is escaped.

    An unknown slug raises `UnknownIcon`; a deprecated icon reached by
    its slug issues a `DeprecationWarning`.
    """
    # Pages render the same few icons with the same options many times
    # over, so the common cases below are spelt out inline.
    found = icon if type(icon) is Icon else find(icon)
    length = str(size) if type(size) is int and size > 0 else _length(size)
    fill = "currentColor" if color is None else _text(color, "color") or "currentColor"
    class_text = "" if class_ is None else _text(class_, "class_")
    title_text = "" if title is None else _text(title, "title")
    if attrs:
        start = _start_tag_with(attrs, length, fill, class_text, title_text)
    else:
        classes = f' class="{class_text}"' if class_text else ""
        start = (
            f'<svg xmlns="{_SVG_NAMESPACE}" viewBox="{_VIEW_BOX}" width="{length}" height="{length}"'
            f' fill="{fill}"{classes}'
            + (f' role="img"><title>{title_text}</title>' if title_text else ' aria-hidden="true" focusable="false">')
        )
    if found is not icon and found.deprecated:
        warn_deprecated(found.slug)
    svg = found.svg
    return IconMarkup(start + svg[svg.index(_BODY_START):])


def data_uri(
    icon: tessivar.Icon | str,
    /,
    *,
    size: int | float | str | None = None,
    color: str | None = None,
    class_: str | None = None,
    title: str | None = None,
    **attrs: str | int | float | None,
) -> str:
    """The icon as a percent-encoded `data:image/svg+xml` URI.

    It takes what `render` takes and decodes to the same markup, a
    standalone SVG document. Outside the page's text there is no
    `currentColor` to take, so give a `color`.
    """
    markup = render(icon, size=size, color=color, class_=class_, title=title, **attrs)
    if not _PERCENT_ENCODING:
        _PERCENT_ENCODING.update({byte: f"%{byte:02X}" for byte in range(256) if chr(byte) not in _URI_SAFE})
    # Each UTF-8 byte becomes one character, so the table can encode it.
    return "data:image/svg+xml," + markup.encode().decode("latin-1").translate(_PERCENT_ENCODING)


def _start_tag_with(attrs: "Mapping[str, object]", length: str, fill: str, class_text: str, title_text: str) -> str:
    """The `<svg>` start tag with further attributes, and the `<title>` element when there is a title."""
    attributes: dict[str, str | None] = {
        "xmlns": _SVG_NAMESPACE, "viewBox": _VIEW_BOX, "width": length, "height": length, "fill": fill,
        "class": class_text or None,
    }
    given: dict[str, str | None] = {}
    for key, value in attrs.items():
        name = _attribute_name(key)
        if name in given:
            raise ValueError(f"attribute {name!r} is given twice")
        given[name] = _attribute_value(value, key)
    for name in sorted(given):
        attributes[name] = given[name]
    accessibility = {"role": "img"} if title_text else {"aria-hidden": "true", "focusable": "false"}
    for name, value in accessibility.items():
        attributes.setdefault(name, value)
    pairs = "".join(f' {name}="{value}"' for name, value in attributes.items() if value is not None)
    return f"<svg{pairs}><title>{title_text}</title>" if title_text else f"<svg{pairs}>"


def _length(size: object) -> str:
    if size is None:
        return _NATURAL_SIZE
    if isinstance(size, int) and not isinstance(size, bool):
        if size > 0:
            return str(int(size))
    elif isinstance(size, float):
        if 0 < size < float("inf"):
            return str(int(size)) if size.is_integer() else repr(size)
    elif isinstance(size, str):
        number = size.rstrip(_LOWERCASE + "%")
        unit = size[len(number):]
        if (
            (not unit or unit in _CSS_UNITS)
            and number.isascii()
            and number.replace(".", "", 1).isdigit()
            and not number.endswith(".")
            and float(number) > 0
        ):
            return size
    raise ValueError(
        f"invalid size {size!r}: expected a positive number of pixels or a CSS length such as '1.5em'"
    )


def _text(value: object, option: str) -> str:
    """A text option, escaped; the escaped forms of short texts are kept for the next call."""
    if type(value) is str:
        escaped = _ESCAPED.get(value)
        if escaped is not None:
            return escaped
    elif not isinstance(value, str):
        raise TypeError(f"{option} must be a str or None, not {type(value).__name__}")
    escaped = _escape(value, option)
    if type(value) is str and len(value) <= _ESCAPED_TEXT_LIMIT and len(_ESCAPED) < _ESCAPED_COUNT_LIMIT:
        _ESCAPED[value] = escaped
    return escaped


def _attribute_name(key: str) -> str:
    name = key.replace("_", "-")
    # The output must stay a namespace-well-formed document on its own, so
    # the only prefix allowed is the predeclared xml: and the namespace
    # itself is fixed.
    local = name[4:] if name.startswith("xml:") else name
    if name == "xmlns" or not _is_xml_name(local):
        raise ValueError(f"invalid attribute name {key!r}")
    return name


def _is_xml_name(name: str) -> bool:
    """Whether `name` is an XML name without a colon."""
    if not name:
        return False
    if name.isascii():
        return name[0] in _ASCII_NAME_START and not name.strip(_ASCII_NAME_CHARS)
    return _in_ranges(name[0], _ASCII_NAME_START, _NAME_START_RANGES) and all(
        _in_ranges(character, _ASCII_NAME_CHARS, _NAME_RANGES) for character in name[1:]
    )


def _in_ranges(character: str, ascii_characters: str, ranges: tuple[tuple[int, int], ...]) -> bool:
    if character.isascii():
        return character in ascii_characters
    point = ord(character)
    return any(low <= point <= high for low, high in ranges)


def _attribute_value(value: object, key: str) -> str | None:
    if value is None or value is False:
        return None
    if value is True:
        return ""
    if isinstance(value, (int, float)):
        return str(value)
    if isinstance(value, str):
        return _escape(value, key)
    raise TypeError(f"attribute {key!r} must be a str, number, bool or None, not {type(value).__name__}")


def _escape(text: str, option: str) -> str:
    """`text` for an attribute value or element content, with markup characters as references."""
    if not text.isprintable():
        _check_xml_characters(text, option)
    return (
        text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
        .replace('"', "&#34;").replace("'", "&#39;")
    )


def _check_xml_characters(text: str, option: str) -> None:
    """Refuse characters that no XML document may hold, even as a reference."""
    for character in text:
        point = ord(character)
        if (point < 0x20 and character not in "\t\n\r") or 0xD800 <= point <= 0xDFFF or point in (0xFFFE, 0xFFFF):
            raise ValueError(f"{option} holds {character!r}, which markup cannot carry")
