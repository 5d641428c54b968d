"""Sprite sheets: each icon's drawing once per page, and every use of it a reference.

>>> sprite = Sprite()
>>> sprite.use("cog", title="Settings")
'<svg width="24" height="24" fill="currentColor" role="img"><title>Settings</title><use href="#tessivar-cog"/></svg>'
>>> sprite.sheet()
'<svg ... aria-hidden="true"><symbol id="tessivar-cog" viewBox="0 0 24 24"><path .../></symbol></svg>'

The sheet holds one `<symbol>` per icon used, in the order of first use;
each use is an `<svg>` element like `render`'s, with a `<use>` element for
its drawing. A sprite collects what one page uses: make one per page (the
template integrations make one per rendering).
"""

from tessivar_kit._lookup import warn_deprecated
from tessivar_kit._render import (
    BODY_AFTER,
    BODY_START,
    DEFAULT_RENDERER,
    SVG_NAMESPACE,
    VIEW_BOX,
    IconMarkup,
    Renderer,
    escape,
    take_colour,
)

TYPE_CHECKING = False
if TYPE_CHECKING:
    import tessivar

__all__ = ["Sprite"]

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
