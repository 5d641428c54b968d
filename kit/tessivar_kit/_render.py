"""Rendering icons as markup: one `<svg>` element, sized, coloured, labelled
and escaped, or the same document as a `data:` URI; a `Renderer` holds a
project's defaults, and the module-level `render` and `data_uri` are those
of a `Renderer` without any. A `Sprite` draws a page's icons through a
renderer as references to one sheet of their drawings."""

import tessivar
from tessivar_kit._lookup import Icon, UnknownIcon, find, warn_deprecated, warning_origin

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Mapping
    from typing import Any, Literal, TypeVar

    from htmltools import HTML

    _Text = TypeVar("_Text", bound=str)

__all__ = ["IconMarkup", "Renderer", "Sprite", "UnknownIconWarning", "data_uri", "render"]

SVG_NAMESPACE = "http://www.w3.org/2000/svg"
VIEW_BOX = "0 0 24 24"
_NATURAL_SIZE = "24"
# Every icon's document ends in its one path element; this is where it
# starts, after the namespace, the id and the view box of its start tag.
BODY_START = "<path "
BODY_AFTER = len('<svg xmlns="http://www.w3.org/2000/svg" id="" viewBox="0 0 24 24">')
# What an icon that could not be found shows: the outline of a square.
_PLACEHOLDER_BODY = '<path d="M4 4H20V20H4ZM6 6V18H18V6Z"/></svg>'
MISSING_POLICIES = ("raise", "placeholder")
_SIZE_ATTRIBUTES = ("width", "height")
_MISSING_ATTRIBUTE = "data-missing"
_ABSENT = object()

_CSS_UNITS = frozenset({"px", "em", "rem", "ex", "ch", "%", "vw", "vh", "vmin", "vmax", "cm", "mm", "in", "pt", "pc"})
_LOWERCASE = "abcdefghijklmnopqrstuvwxyz"
# Attribute names are ASCII XML names: every XML and HTML parser reads them alike.
_NAME_START = _LOWERCASE + _LOWERCASE.upper() + "_"
_NAME_CHARS = _NAME_START + "0123456789-."

# Characters that no XML document may hold, even as a reference.
_NOT_XML = "[\x00-\x08\x0b\x0c\x0e-\x1f\ud800-\udfff\ufffe\uffff]"

# Characters a data: URI may carry as they are, inside quoted or unquoted
# CSS url() and HTML attributes alike; every other byte is percent-encoded.
_URI_SAFE = (_NAME_CHARS + "~/:=,;").encode()

# Escaped forms of the class names, colours and titles a program uses over
# and over; a bounded number of short ones, so that varying texts cannot
# grow it without end.
_ESCAPED: dict[str, str] = {}
_ESCAPED_TEXT_LIMIT = 80
_ESCAPED_COUNT_LIMIT = 1024
# The names of further attributes already checked, by the keyword each is
# given as (a plain str); short ones, as many as escaped texts.
_ATTRIBUTE_NAMES: dict[str, str] = {}

# The placeholder warnings' texts, by slug, and which of them were shown
# where, by the caller's file; both bounded, however many slugs data brings.
_PLACEHOLDER_MESSAGES: dict[str, str] = {}
_WARNED_AT: "dict[str, dict[str | tuple[str, type[Warning], int], int]]" = {}
_WARNED_COUNT_LIMIT = 1024

# Each Renderer keeps the markup of its most recent calls, so that a page
# showing the same icon with the same options again costs a lookup, and the
# start tags of its most recent options, so that a new icon with them costs
# little more. Only calls whose arguments are all of these exact types are
# kept: equal values of them always give the same markup, which a str
# subclass with __html__, a bool (equal to 1) or a numeric type of its own
# need not.
_PLAIN_TYPES = frozenset({Icon, str, int, float, type(None)})
_CACHE_COUNT_LIMIT = 256
# A long title or class would make a few entries hold a lot of memory.
_CACHE_LENGTH_LIMIT = 8192


class IconMarkup(str):
    """An icon's markup: text that templates and notebooks insert as it is.

    Jinja2, Django and MarkupSafe read `__html__`; notebooks `_repr_html_`;
    htmltools, and so Shiny, `tagify`.
    """

    __slots__ = ()

    def __html__(self) -> "IconMarkup":
        return self

    def _repr_html_(self) -> str:
        return str.__str__(self)

    def tagify(self) -> "HTML":
        """The markup as htmltools' `HTML`, which its tags insert as it is (htmltools calls this)."""
        # Only htmltools calls this, so it is loaded already.
        from htmltools import HTML

        return HTML(str.__str__(self))


class UnknownIconWarning(UserWarning):
    """An unknown icon was drawn as a placeholder (`missing="placeholder"`)."""


class Renderer:
    """Renders icons with a project's defaults.

    It takes `render`'s options (`size`, `color`, `class_`, `title` and
    further attributes) as defaults, which the options of each call
    override. `missing` says what an unknown icon does: "raise" raises
    `UnknownIcon`; "placeholder" draws a fixed placeholder whose
    `data-missing` attribute names the slug, and issues an
    `UnknownIconWarning` naming it and the closest slugs.

    >>> icons = Renderer(size=20, class_="icon", missing="placeholder")
    >>> icons.render("rocket", title="Launch")
    '<svg ... width="20" height="20" fill="currentColor" class="icon" role="img"><title>Launch</title><path .../></svg>'

    The defaults are checked at once: a bad one raises here, as the same
    option given to `render` would.
    """

    __slots__ = ("_attrs", "_class", "_color", "_missing", "_placeholders", "_rendered", "_size", "_starts", "_title")

    def __init__(
        self,
        *,
        size: int | float | str | None = None,
        color: str | None = None,
        class_: str | None = None,
        title: str | None = None,
        missing: "Literal['raise', 'placeholder']" = "raise",
        **attrs: str | int | float | None,
    ) -> None:
        if missing not in MISSING_POLICIES:
            raise ValueError(f"missing must be 'raise' or 'placeholder', not {missing!r}")
        if "colour" in attrs:
            color = take_colour(color, attrs)  # type: ignore[assignment]
        if type(attrs.get("class")) is str and class_ is None:
            class_ = attrs.pop("class")  # type: ignore[assignment]
        if attrs:
            _check_not_missing(attrs)
        _start_tag(size, color, class_, title, attrs)
        self._size = size
        self._color = color
        self._class = class_
        self._title = title
        # By the names they are written under, so that a call's data_x replaces a default data-x.
        self._attrs = {_attribute_name(key): value for key, value in attrs.items()}
        self._missing: Literal["raise", "placeholder"] = missing
        self._rendered: dict[tuple[object, ...], IconMarkup] = {}
        self._starts: dict[tuple[object, ...], str] = {}
        self._placeholders: dict[tuple[object, ...], IconMarkup] = {}

    def __repr__(self) -> str:
        options = {"size": self._size, "color": self._color, "class_": self._class, "title": self._title}
        attrs = {name.replace("-", "_"): value for name, value in self._attrs.items()}
        given = [f"{name}={value!r}" for name, value in {**options, **attrs}.items() if value is not None]
        if self._missing != "raise":
            given.append(f"missing={self._missing!r}")
        return f"Renderer({', '.join(given)})"

    @property
    def missing(self) -> "Literal['raise', 'placeholder']":
        """What an unknown icon does: "raise" or "placeholder"."""
        return self._missing

    def render(
        self,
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
        (or `class`, as templates write it) sets `class`. Every further
        keyword becomes an attribute, its `_` turned into `-`; it replaces
        an attribute `render` would write, and `None` or `False` leaves the
        attribute out. With a `title`, the icon is an image named by it;
        without one, it is hidden from assistive technology. Every value is
        escaped, except one with `__html__`, which is inserted as that
        method returns it.

        An unknown slug raises `UnknownIcon`; a deprecated icon reached by
        its slug issues a `DeprecationWarning`.
        """
        if attrs:
            if "colour" in attrs:
                color = take_colour(color, attrs)  # type: ignore[assignment]
            # Templates write the class as class=, which replaces class_.
            given = attrs.pop("class", _ABSENT)
            if attrs or (given is not _ABSENT and type(given) is not str):
                if given is not _ABSENT:
                    attrs["class"] = given  # type: ignore[assignment]
                return self._render_uncached(icon, size, color, class_, title, attrs)
            if type(given) is str:
                class_ = given
        if not (
            type(icon) in _PLAIN_TYPES
            and type(size) in _PLAIN_TYPES
            and (color is None or type(color) is str)
            and (class_ is None or type(class_) is str)
            and (title is None or type(title) is str)
        ):
            return self._render_uncached(icon, size, color, class_, title, attrs)
        # Spelt out here rather than shared with _render_uncached: a template
        # calls this for every icon on a page, and a call is not free.
        # Equal sizes of different types are written differently: 10**16 and 1e16.
        key = (icon, size, size.__class__, color, class_, title)
        markup = self._rendered.get(key)
        if markup is not None:
            return markup
        found: tessivar.Icon | None = icon if type(icon) is Icon else None
        if found is None:
            # A slug that data names again and again costs a warning, not a search.
            markup = self._placeholders.get(key)
            if markup is not None:
                self.warn_missing(UnknownIcon(icon))  # type: ignore[arg-type]
                return markup
            found = self.find(icon)
        if found is None:
            made = self.placeholder(icon, size=size, color=color, class_=class_, title=title)  # type: ignore[arg-type]
            return _remember(self._placeholders, key, made)
        options = (size, size.__class__, color, class_, title)
        start = self._starts.get(options)
        if start is None:
            start = _remember(self._starts, options, self.start_tag(size, color, class_, title, attrs))
        svg = found.svg
        markup = IconMarkup(start + svg[svg.index(BODY_START, BODY_AFTER) :])
        if found is not icon and found.deprecated:
            warn_deprecated(found.slug)
        elif len(markup) <= _CACHE_LENGTH_LIMIT:
            rendered = self._rendered
            if len(rendered) >= _CACHE_COUNT_LIMIT:
                rendered.clear()
            rendered[key] = markup
        return markup

    def data_uri(
        self,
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
        markup = self.render(icon, size=size, color=color, class_=class_, title=title, **attrs)
        return "data:image/svg+xml," + _percent_encoded(markup)

    def sprite(self, *, href: str | None = None, prefix: str = "tessivar-") -> "Sprite":
        """A new `Sprite` whose icons take this renderer's defaults."""
        return Sprite(href=href, prefix=prefix, renderer=self)

    def start_tag(
        self, size: object, color: object, class_: object, title: object, attrs: "Mapping[str, object]"
    ) -> str:
        """The `<svg>` start tag (and `<title>` element) for these options over the defaults."""
        if self._attrs:
            defaults = dict(self._attrs)
            for key in attrs:
                defaults.pop(key.replace("_", "-"), None)
            # A call's option replaces the default attributes it writes, as
            # a call's attribute replaces the default option that writes it.
            for option, names in ((size, _SIZE_ATTRIBUTES), (color, ("fill",)), (class_, ("class",))):
                if option is not None:
                    for name in names:
                        defaults.pop(name, None)
            attrs = {**defaults, **attrs}
        return _start_tag(
            self._size if size is None else size,
            self._color if color is None else color,
            self._class if class_ is None else class_,
            self._title if title is None else title,
            attrs,
        )

    def find(self, icon: tessivar.Icon | str) -> tessivar.Icon | None:
        """The icon, or None for an unknown slug under the placeholder policy, which warns."""
        try:
            return find(icon)
        except UnknownIcon as error:
            if self._missing == "raise":
                raise
            self.warn_missing(error)
            return None

    def placeholder(
        self,
        slug: str,
        /,
        *,
        size: object = None,
        color: object = None,
        class_: object = None,
        title: object = None,
        **attrs: object,
    ) -> IconMarkup:
        """The placeholder drawn for the unknown `slug`, with `render`'s options."""
        if "colour" in attrs:
            color = take_colour(color, attrs)
        text = str.__str__(slug)
        shown = text if _is_xml_text(text) else ascii(text)
        # The call's own data-missing replaces the placeholder's, as any attribute render writes.
        if not any(key.replace("_", "-") == _MISSING_ATTRIBUTE for key in attrs):
            attrs = {**attrs, _MISSING_ATTRIBUTE: shown}
        start = self.start_tag(size, color, class_, title, attrs)
        return IconMarkup(start + _PLACEHOLDER_BODY)

    @staticmethod
    def warn_missing(error: UnknownIcon) -> None:
        """Issues the `UnknownIconWarning` for `error`, naming the first caller outside the kit.

        Pages drawn from data meet the same unknown slug again and again, and
        many different ones: the closest slugs are looked for only when the
        filters may show the warning, and once per slug; and which warnings
        were shown is kept in registries of the kit's own, bounded, not in
        the caller's `__warningregistry__`, which keeps every text for good.
        """
        import warnings

        filename, line, namespace, _ = warning_origin()
        module = namespace.get("__name__", "<string>")
        if not isinstance(module, str) or _ignored(UnknownIconWarning, module, line):
            return
        registry = _WARNED_AT.get(filename)
        if registry is None or len(registry) > _WARNED_COUNT_LIMIT:
            if len(_WARNED_AT) >= _WARNED_COUNT_LIMIT:
                _WARNED_AT.clear()
            registry = _WARNED_AT[filename] = {}
        warnings.warn_explicit(_placeholder_message(error), UnknownIconWarning, filename, line, module, registry)

    def _render_uncached(
        self,
        icon: tessivar.Icon | str,
        size: object,
        color: object,
        class_: object,
        title: object,
        attrs: "Mapping[str, object]",
    ) -> IconMarkup:
        found = self.find(icon)
        if found is None:
            return self.placeholder(
                icon,  # type: ignore[arg-type]
                size=size,
                color=color,
                class_=class_,
                title=title,
                **attrs,
            )
        start = self.start_tag(size, color, class_, title, attrs)
        if found is not icon and found.deprecated:
            warn_deprecated(found.slug)
        svg = found.svg
        return IconMarkup(start + svg[svg.index(BODY_START, BODY_AFTER) :])


def take_colour(color: object, attrs: "dict[str, Any]") -> object:
    """`color`, or the `colour` taken out of `attrs`: the same option, as SVG has no attribute of that name."""
    colour = attrs.pop("colour")
    if colour is None:
        return color
    if color is not None:
        raise TypeError("color and colour are the same option: give one of them")
    return colour


def _placeholder_message(error: UnknownIcon) -> str:
    slug = error.slug
    if type(error) is not UnknownIcon or type(slug) is not str:
        return f"drawing a placeholder: {error}"
    message = _PLACEHOLDER_MESSAGES.get(slug)
    if message is None:
        message = f"drawing a placeholder: {error}"
        if len(_PLACEHOLDER_MESSAGES) >= _WARNED_COUNT_LIMIT:
            _PLACEHOLDER_MESSAGES.clear()
        _PLACEHOLDER_MESSAGES[slug] = message
    return message


def _ignored(category: type[Warning], module: str, line: int) -> bool:
    """Whether the warning filters ignore a warning of `category` from there, whatever its text.

    False where the first filter that may apply looks at the text: the
    warnings module then decides, given the text.
    """
    import warnings

    # Inside catch_warnings, where filters are kept per context, the context's.
    current = getattr(warnings, "_get_filters", None)
    filters = warnings.filters if current is None else current()
    for action, message, kind, module_pattern, only_line in filters:
        if (
            issubclass(category, kind)
            and (module_pattern is None or module_pattern.match(module))
            and (only_line == 0 or only_line == line)
        ):
            return message is None and action == "ignore"
    return getattr(warnings, "defaultaction", "default") == "ignore"


def _remember(cache: "dict[tuple[object, ...], _Text]", key: tuple[object, ...], value: "_Text") -> "_Text":
    """Keeps `value` under `key`, unless it is long; returns it."""
    if len(value) <= _CACHE_LENGTH_LIMIT:
        if len(cache) >= _CACHE_COUNT_LIMIT:
            # Emptied rather than trimmed: a dict has no cheap way to find
            # its oldest entry, and a page's few icons come back at once.
            cache.clear()
        cache[key] = value
    return value


def _start_tag(size: object, color: object, class_: object, title: object, attrs: "Mapping[str, object]") -> str:
    """The `<svg>` start tag, and the `<title>` element when there is a title."""
    length = str(size) if type(size) is int and 0 < size < 1 << 32 else _length(size)
    fill = "currentColor" if color is None else _text(color, "color") or "currentColor"
    class_text = "" if class_ is None else _text(class_, "class_")
    title_text = "" if title is None else _text(title, "title")
    if attrs:
        return _start_tag_with(attrs, length, fill, class_text, title_text)
    classes = f' class="{class_text}"' if class_text else ""
    return (
        f'<svg xmlns="{SVG_NAMESPACE}" viewBox="{VIEW_BOX}" width="{length}" height="{length}" fill="{fill}"{classes}'
        + (f' role="img"><title>{title_text}</title>' if title_text else ' aria-hidden="true" focusable="false">')
    )


def _start_tag_with(attrs: "Mapping[str, object]", length: str, fill: str, class_text: str, title_text: str) -> str:
    """The `<svg>` start tag with further attributes, and the `<title>` element when there is a title."""
    attributes: dict[str, str | None] = {
        "xmlns": SVG_NAMESPACE,
        "viewBox": VIEW_BOX,
        "width": length,
        "height": length,
        "fill": fill,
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
    if isinstance(size, str):
        text = str.__str__(size)
        number = text.rstrip(_LOWERCASE + "%")
        unit = text[len(number) :]
        if (
            (not unit or unit in _CSS_UNITS)
            and number.isascii()
            and number.replace(".", "", 1).isdigit()
            and not number.endswith(".")
            and number.strip("0.")
        ):
            return text
    else:
        try:
            written = _number(size)
        except ValueError:  # an int too long to write
            written = None
        if written is not None and 0 < float(written) < float("inf"):
            return written.removesuffix(".0")
    try:
        shown = repr(size)
    except ValueError:  # an int too long to write
        shown = f"an int of {size.bit_length()} bits"  # type: ignore[attr-defined]
    raise ValueError(f"invalid size {shown}: expected a positive number of pixels or a CSS length such as '1.5em'")


def _number(value: object) -> str | None:
    """`value` written as a plain number, whatever its type's own methods write; None if it is no number.

    numpy's numbers and other numeric types count: their value is taken as
    an int or a float, which the built-in types write.
    """
    if isinstance(value, float):
        return float.__repr__(value)
    if isinstance(value, int):
        return None if isinstance(value, bool) else int.__repr__(value)
    if isinstance(value, (str, bytes)):
        return None
    import numbers
    import operator

    if isinstance(value, numbers.Integral):
        return int.__repr__(operator.index(value))
    if isinstance(value, numbers.Real):
        return float.__repr__(float(value))
    return None


def _text(value: object, option: str) -> str:
    """A text option, escaped; the escaped forms of short texts are kept for the next call."""
    if type(value) is str:
        escaped = _ESCAPED.get(value)
        if escaped is not None:
            return escaped
        escaped = _escape(value, option)
        if len(value) <= _ESCAPED_TEXT_LIMIT and len(_ESCAPED) < _ESCAPED_COUNT_LIMIT:
            _ESCAPED[value] = escaped
        return escaped
    safe = _safe_markup(value, option)
    if safe is not None:
        return safe
    if isinstance(value, str):
        return _escape(str.__str__(value), option)
    raise TypeError(f"{option} must be a str or None, not {type(value).__name__}")


def _safe_markup(value: object, option: str) -> str | None:
    """What `value.__html__()` returns, for a value that has it: text its maker vouches for as markup."""
    html = getattr(type(value), "__html__", None)
    if html is None:
        return None
    markup = html(value)
    if not isinstance(markup, str):
        raise TypeError(f"{option}.__html__() must return a str, not {type(markup).__name__}")
    markup = str.__str__(markup)
    if not markup.isprintable():
        _check_xml_characters(markup, option)
    return markup


def _percent_encoded(text: str) -> str:
    """`text` as UTF-8, each byte that a URI may not carry as it is written %XX."""
    data = text.encode()
    # One pass over the whole text for each byte value that needs encoding,
    # each at the speed of bytes.replace: markup holds a dozen such values.
    unsafe = set(data.translate(None, _URI_SAFE))
    if b"%"[0] in unsafe:
        # First, so that the % of the other encodings stay as they are.
        data = data.replace(b"%", b"%25")
        unsafe.discard(b"%"[0])
    for byte in unsafe:
        data = data.replace(bytes((byte,)), b"%%%02X" % byte)
    return data.decode("ascii")


def _attribute_name(key: str) -> str:
    """The name the attribute given as `key` is written under; TypeError for a misspelt option or attribute."""
    plain = type(key) is str
    if plain:
        name = _ATTRIBUTE_NAMES.get(key)
        if name is not None:
            return name
    name = key.replace("_", "-")
    # The output must stay a namespace-well-formed document on its own, so
    # the only prefix allowed is the predeclared xml: and the namespace
    # itself is fixed.
    local = name.removeprefix("xml:")
    if name == "xmlns" or not local or local[0] not in _NAME_START or local.strip(_NAME_CHARS):
        raise ValueError(f"invalid attribute name {key!r}")
    from tessivar_kit._attributes import suggestion_for

    suggestion = suggestion_for(name)
    if suggestion is not None:
        raise TypeError(
            f"{key!r} is neither an option nor a known attribute; did you mean {_as_keyword(suggestion, key)!r}?"
        )
    if plain and len(key) <= _ESCAPED_TEXT_LIMIT and len(_ATTRIBUTE_NAMES) < _ESCAPED_COUNT_LIMIT:
        _ATTRIBUTE_NAMES[key] = name
    return name


def _check_not_missing(attrs: "Mapping[str, object]") -> None:
    """TypeError for a name a typo away from `missing`, which only a Renderer takes."""
    from tessivar_kit._attributes import OPTIONS, suggestion_for

    for key in attrs:
        if suggestion_for(key.replace("_", "-"), (*OPTIONS, "missing")) == "missing":
            raise TypeError(f"{key!r} is neither an option nor a known attribute; did you mean 'missing'?")


def _as_keyword(name: str, key: str) -> str:
    """`name`, an option or attribute, as a keyword written like `key`: `class_` for `class`, `aria_label`."""
    if name == "class":
        return "class_"
    return name if "-" in key else name.replace("-", "_")


def _attribute_value(value: object, key: str) -> str | None:
    if value is None or value is False:
        return None
    if value is True:
        return ""
    if isinstance(value, str) and not hasattr(type(value), "__html__"):
        return _escape(str.__str__(value), key)
    safe = _safe_markup(value, key)
    if safe is not None:
        return safe
    number = _number(value)
    if number is None:
        raise TypeError(f"attribute {key!r} must be a str, number, bool or None, not {type(value).__name__}")
    return number


def _escape(text: str, option: str) -> str:
    """`text` (a str itself) for an attribute value or element content, with markup characters as references."""
    if not text.isprintable():
        _check_xml_characters(text, option)
    return (
        text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&#34;").replace("'", "&#39;")
    )


def escape(text: str) -> str:
    """`text` escaped for markup, after checking that markup can carry it (ValueError if not)."""
    return _escape(text, "text")


def _check_xml_characters(text: str, option: str) -> None:
    """Refuse characters that no XML document may hold, even as a reference."""
    import re

    found = re.search(_NOT_XML, text)
    if found is not None:
        raise ValueError(f"{option} holds {found.group()!r}, which markup cannot carry")


def _is_xml_text(text: str) -> bool:
    import re

    return text.isprintable() or re.search(_NOT_XML, text) is None


DEFAULT_RENDERER = Renderer()
_render_by_default = DEFAULT_RENDERER.render
# The default renderer raises for an unknown icon and has no defaults, so
# render reads and fills its caches directly.
_rendered_by_default = DEFAULT_RENDERER._rendered
_starts_by_default = DEFAULT_RENDERER._starts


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

    >>> render("rocket", size=32, class_="btn-icon", title="Launch")
    '<svg ... height="32" fill="currentColor" class="btn-icon" role="img"><title>Launch</title><path .../></svg>'

    `icon` is a `tessivar.Icon` or a slug such as "rocket". `size` is a
    positive number of pixels or a CSS length ("1.5em", "100%"), 24 by
    default; `color` (or `colour`) sets `fill`, `currentColor` by default;
    `class_` (or `class`, as templates write it) sets `class`. With a
    `title`, the icon is an image named by it; without one, it is hidden
    from assistive technology.

    Every further keyword becomes an attribute, its `_` turned into `-`
    (`hx_get="/menu"` writes `hx-get`); it replaces an attribute `render`
    would write, and `None` or `False` leaves the attribute out. A keyword
    a typo away from an option or from an SVG, HTML or ARIA attribute
    (`sise`, `aria_lable`) raises `TypeError` naming the one meant. Every
    value is escaped, except one with `__html__`, which is inserted as that
    method returns it.

    An unknown slug raises `UnknownIcon`; a deprecated icon reached by its
    slug issues a `DeprecationWarning`. A `Renderer` holds a project's
    defaults for the same options.
    """
    # Renderer.render's fast path, spelt out for the default renderer: as a
    # function of its own, render would otherwise pay a second call on each
    # call, which a page's template or loop makes for every icon.
    if attrs or not (
        type(icon) in _PLAIN_TYPES
        and type(size) in _PLAIN_TYPES
        and (color is None or type(color) is str)
        and (class_ is None or type(class_) is str)
        and (title is None or type(title) is str)
    ):
        return _render_by_default(icon, size=size, color=color, class_=class_, title=title, **attrs)
    key = (icon, size, size.__class__, color, class_, title)
    rendered = _rendered_by_default
    markup = rendered.get(key)
    if markup is not None:
        return markup
    found = icon if type(icon) is Icon else find(icon)
    options = (size, size.__class__, color, class_, title)
    start = _starts_by_default.get(options)
    if start is None:
        start = _remember(_starts_by_default, options, DEFAULT_RENDERER.start_tag(size, color, class_, title, {}))
    svg = found.svg
    markup = IconMarkup(start + svg[svg.index(BODY_START, BODY_AFTER) :])
    if found is not icon and found.deprecated:
        warn_deprecated(found.slug)
    elif len(markup) <= _CACHE_LENGTH_LIMIT:
        if len(rendered) >= _CACHE_COUNT_LIMIT:
            rendered.clear()
        rendered[key] = markup
    return markup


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
    """The icon as a percent-encoded `data:image/svg+xml` URI, for CSS and `<img>`.

    >>> data_uri("rocket", color="#0b57d0")
    'data:image/svg+xml,%3Csvg%20xmlns=%22http://www.w3.org/2000/svg%22%20viewBox=...%20fill=%22%230b57d0%22...'

    It takes what `render` takes and decodes to the same markup, a
    standalone SVG document. Outside the page's text there is no
    `currentColor` to take, so give a `color`.
    """
    return DEFAULT_RENDERER.data_uri(icon, size=size, color=color, class_=class_, title=title, **attrs)


_BODY_END = "</svg>"
# What only a standalone document needs: a use is always inside a page, and
# its symbol has the view box.
_STANDALONE_ATTRIBUTES = (f' xmlns="{SVG_NAMESPACE}"', f' viewBox="{VIEW_BOX}"')
_PREFIX_CHARS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_."


class Sprite:
    """Collects the icons a page uses into one sheet, and refers to them from each use.

    `href` is the address of a sheet served as a file (`tessivar sprite`
    writes one); without it, uses refer to the sheet inserted in the page
    by `sheet()`. Ids are the slug after `prefix`, "tessivar-" by default,
    so that they cannot collide with the page's own. `renderer` supplies
    the defaults of each use; by default there are none.

    >>> sprite = Sprite()
    >>> sprite.use("cog", title="Settings")
    '<svg width="24" height="24" ... role="img"><title>Settings</title><use href="#tessivar-cog"/></svg>'
    >>> sprite.sheet()
    '<svg ... aria-hidden="true"><symbol id="tessivar-cog" viewBox="0 0 24 24"><path .../></symbol></svg>'

    The sheet holds one `<symbol>` per icon used, in the order of first use;
    each use is an `<svg>` element like `render`'s, with a `<use>` element for
    its drawing. A sprite collects what one page uses: make one per page (the
    template integrations make one per rendering).
    """

    __slots__ = ("_icons", "_prefix", "_reference", "_renderer")

    def __init__(self, *, href: str | None = None, prefix: str = "tessivar-", renderer: Renderer | None = None) -> None:
        if not isinstance(prefix, str):
            raise TypeError(f"prefix must be a str, not {type(prefix).__name__}")
        # The text itself, so that no method of a str subclass has a say in what is checked or written.
        prefix = str.__str__(prefix)
        if prefix.strip(_PREFIX_CHARS) or prefix[:1].isdigit() or prefix[:1] in "-.":
            raise ValueError(
                f"invalid prefix {prefix!r}: expected ASCII letters, digits, '-', '_' or '.', not starting with a digit"
            )
        if href is not None:
            if not isinstance(href, str):
                raise TypeError(f"href must be a str or None, not {type(href).__name__}")
            if "#" in href:
                raise ValueError(f"invalid href {href!r}: the sheet's address has no '#' part; the sprite adds one")
        self._prefix = prefix
        self._reference = escape(str.__str__(href or "")) + "#" + self._prefix
        self._renderer = DEFAULT_RENDERER if renderer is None else renderer
        self._icons: dict[str, tessivar.Icon] = {}

    def use(
        self,
        icon: "tessivar.Icon | str",
        /,
        *,
        size: int | float | str | None = None,
        color: str | None = None,
        class_: str | None = None,
        title: str | None = None,
        **attrs: str | int | float | None,
    ) -> IconMarkup:
        """The icon as `render` draws it, its drawing a reference to the sheet; the icon joins the sheet.

        It takes `render`'s options and gives the same attributes, sizing,
        colour, title and accessibility, but for `xmlns` and `viewBox`: a
        use only works inside a page, which gives the namespace, and its
        symbol holds the view box.
        """
        if "colour" in attrs:
            color = take_colour(color, attrs)  # type: ignore[assignment]
        if type(attrs.get("class")) is str and class_ is None:
            class_ = attrs.pop("class")  # type: ignore[assignment]
        renderer = self._renderer
        found = renderer.find(icon)
        if found is None:
            return renderer.placeholder(
                icon,  # type: ignore[arg-type]
                size=size,
                color=color,
                class_=class_,
                title=title,
                **attrs,
            )
        start = renderer.start_tag(size, color, class_, title, attrs)
        for attribute in _STANDALONE_ATTRIBUTES:
            if start.startswith(attribute, 4):
                start = "<svg" + start[4 + len(attribute) :]
        slug = found.slug
        if found is not icon and found.deprecated:
            warn_deprecated(slug)
        self._icons.setdefault(slug, found)
        return IconMarkup(f'{start}<use href="{self._reference}{slug}"/></svg>')

    @property
    def icons(self) -> "tuple[tessivar.Icon, ...]":
        """The icons used so far, in the order of first use."""
        return tuple(self._icons.values())

    def sheet(self) -> IconMarkup:
        """One hidden `<svg>` element with a `<symbol>` for each icon used: put it anywhere in the page, once.

        It is also a standalone SVG document, to be served as the file that
        `href` names.
        """
        symbols = []
        for slug, icon in list(self._icons.items()):
            svg = icon.svg
            body = svg[svg.index(BODY_START, BODY_AFTER) : -len(_BODY_END)]
            symbols.append(f'<symbol id="{self._prefix}{slug}" viewBox="{VIEW_BOX}">{body}</symbol>')
        return IconMarkup(
            f'<svg xmlns="{SVG_NAMESPACE}" width="0" height="0" style="display:none" aria-hidden="true">'
            + "".join(symbols)
            + "</svg>"
        )
