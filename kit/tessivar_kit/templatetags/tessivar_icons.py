"""Icons in Django templates, loaded with `{% load tessivar_icons %}` once
`"tessivar_kit"` is in `INSTALLED_APPS`.

>>> from django.template import Context, Template
>>> Template('{% load tessivar_icons %}{% icon "rocket" size=32 class="btn-icon" title="Launch" %}').render(Context())
'<svg ... width="32" height="32" fill="currentColor" class="btn-icon" role="img"><title>Launch</title><path .../></svg>'
>>> page = Template(
...     "{% load tessivar_icons %}{% icon_sprite as sprite %}"
...     '{% icon "rocket" title="Launch" sprite=sprite %}{{ sprite.sheet }}'
... )
>>> page.render(Context())
'<svg width="24" ...><title>Launch</title><use href="#tessivar-rocket"/></svg><svg ...><symbol ...></svg>'

`icon` takes `render`'s arguments, over the defaults of the TESSIVAR_KIT
setting; any of them may be a template variable. With `sprite=`, the icon
is drawn through that `Sprite`, which `icon_sprite` makes for one
rendering of the page; `{{ sprite.sheet }}` then inserts its sheet, after
the last icon. An unknown icon raises `UnknownIcon`, which Django's debug
page shows with the tag that asked for it; so does an empty icon name,
which a missing variable gives.
"""

from django import template  # type: ignore[import-untyped]

from tessivar_kit import _django
from tessivar_kit._lookup import UnknownIcon
from tessivar_kit._render import Sprite

TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Any

    from django.template.base import FilterExpression, Parser, Token  # type: ignore[import-untyped]

register = template.Library()

_RENAMED = {"class": "class_", "colour": "color"}
_OPTIONS = frozenset({"size", "color", "class_", "title", "sprite"})


class EmptyIconName(UnknownIcon):
    """`{% icon %}` was given an empty icon name, as a missing template variable gives."""

    def __init__(self, expression: str) -> None:
        super().__init__("")
        self.expression = expression

    def __str__(self) -> str:
        return f"no icon name: {self.expression} is missing or empty"


class IconNode(template.Node):  # type: ignore[misc]
    def __init__(
        self, icon: "FilterExpression", options: "dict[str, FilterExpression]", sprite: "FilterExpression | None"
    ) -> None:
        self.icon = icon
        self.sprite = sprite
        # Read when a template is compiled, not at import: Django's system
        # checks import every tag library before they report a bad setting.
        self.renderer = _django.renderer()
        # A literal resolves to the same value at every rendering: once is enough.
        self.constant_icon = _plain(icon.resolve({})) if _is_literal(icon) else None
        self.constants: dict[str, Any] = {
            name: _plain(value.resolve({})) for name, value in options.items() if _is_literal(value)
        }
        self.variables = {name: value for name, value in options.items() if name not in self.constants}

    def render(self, context: "Any") -> str:
        icon: Any = self.icon.resolve(context) if self.constant_icon is None else self.constant_icon
        options: dict[str, Any] = self.constants
        if self.variables:
            options = {**options, **{name: value.resolve(context) for name, value in self.variables.items()}}
        renderer = self.renderer
        draw = renderer.render
        if self.sprite is not None:
            sprite = self.sprite.resolve(context)
            if not isinstance(sprite, Sprite):
                raise TypeError(f"sprite= must be a Sprite, as {{% icon_sprite as NAME %}} makes, not {sprite!r}")
            draw = sprite.use
        if icon is None or icon == "":
            error = EmptyIconName(self.icon.token)
            if renderer.missing == "raise":
                raise error
            renderer.warn_missing(error)
            return renderer.placeholder("", **options)
        markup: str = draw(icon, **options)
        return markup


def icon(parser: "Parser", token: "Token") -> IconNode:
    """`{% icon ICON [NAME=VALUE]... %}`: the icon with `render`'s options; `sprite=` draws it through a Sprite."""
    bits = token.split_contents()
    if len(bits) < 2:
        raise template.TemplateSyntaxError(f'{bits[0]!r} needs an icon: {{% {bits[0]} "rocket" size=32 %}}')
    options: dict[str, FilterExpression] = {}
    for bit in bits[2:]:
        name, equals, value = bit.partition("=")
        if not equals or not name.isidentifier():
            raise template.TemplateSyntaxError(f"{bits[0]!r} takes NAME=VALUE options after the icon, not {bit!r}")
        # class is what templates write; render calls it class_. colour is color.
        name = _RENAMED.get(name, name)
        if name in options:
            raise template.TemplateSyntaxError(f"{bits[0]!r} is given {name!r} twice")
        if name not in _OPTIONS:
            _check_spelling(bits[0], name)
        options[name] = parser.compile_filter(value)
    sprite = options.pop("sprite", None)
    return IconNode(parser.compile_filter(bits[1]), options, sprite)


def _check_spelling(tag: str, name: str) -> None:
    """A name a typo away from an option or a known attribute is an error when the template is compiled."""
    from tessivar_kit._attributes import OPTIONS, suggestion_for

    suggestion = suggestion_for(name.replace("_", "-"), (*OPTIONS, "sprite"))
    if suggestion is not None:
        raise template.TemplateSyntaxError(
            f"{tag!r} is given {name!r}, neither an option nor a known attribute; "
            f"did you mean {suggestion.replace('-', '_')!r}?"
        )


def icon_sprite(href: str | None = None, prefix: str = "tessivar-") -> Sprite:
    """`{% icon_sprite as sprite %}`: a Sprite for this rendering of the page, with the setting's defaults."""
    return _django.renderer().sprite(href=href, prefix=prefix)


register.tag("icon", icon)
register.simple_tag(icon_sprite, name="icon_sprite")
_compile_icon_sprite = register.tags["icon_sprite"]


def _icon_sprite_as_name(parser: "Parser", token: "Token") -> "template.Node":
    # Without a name, the sprite would be printed into the page and no icon could use it.
    bits = token.split_contents()
    if len(bits) < 3 or bits[-2] != "as":
        raise template.TemplateSyntaxError(
            f"{bits[0]!r} makes a sprite for the page's icons to use: name it, as in {{% {bits[0]} as sprite %}}"
        )
    return _compile_icon_sprite(parser, token)


register.tag("icon_sprite", _icon_sprite_as_name)


def _plain(value: object) -> object:
    """A literal as a str where that changes nothing.

    Django marks a template's literal strings safe, and render inserts safe
    markup as it is; one without a character to escape is the same either
    way, and as a str it lets render answer from its cache.
    """
    if isinstance(value, str) and not any(character in value for character in "&<>\"'"):
        return str.__str__(value)
    return value


def _is_literal(expression: "FilterExpression") -> bool:
    if expression.filters:
        return False
    variable = expression.var
    return not isinstance(variable, template.Variable) or (variable.lookups is None and not variable.translate)
