"""Icons in Jinja2 templates.

>>> import jinja2
>>> import tessivar_kit.jinja
>>> environment = jinja2.Environment(autoescape=True)
>>> icons = tessivar_kit.jinja.install(environment, size=20, class_="icon")

Templates then call `icon` with `render`'s arguments, over the defaults
given to `install` (a `Renderer`'s); `class` works as a keyword in Jinja,
and costs no more than `class_` (an extension passes it to the kit's own
functions as `class_`, and leaves macros and other objects named `icon`
or with a `use` method as they were):

>>> page = environment.from_string('{{ icon("rocket", size=32, class="btn-icon", title="Launch") }}')
>>> page.render()
'<svg ... width="32" height="32" fill="currentColor" class="btn-icon" role="img"><title>Launch</title><path .../></svg>'

`icon_sprite()` makes a `Sprite` for one rendering of a page, which draws
each icon once in its sheet:

>>> page = environment.from_string(
...     '{% set sprite = icon_sprite() %}{{ sprite.use("rocket", title="Launch") }}{{ sprite.sheet() }}'
... )
>>> page.render()
'<svg width="20" height="20" ...><title>Launch</title><use href="#tessivar-rocket"/></svg><svg ...><symbol ...></svg>'

The markup is safe under autoescape. Jinja2 itself is not imported here:
whoever calls `install` has already loaded it.
"""

from tessivar_kit._render import DEFAULT_RENDERER, Renderer

TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Any

    import jinja2

__all__ = ["install"]


def install(environment: "jinja2.Environment", **defaults: "Any") -> Renderer:
    """Add the global functions `icon` and `icon_sprite` to the templates of `environment`.

    `defaults` are those of `Renderer`: `render`'s options and `missing`.
    Returns the `Renderer` that the templates use.
    """
    from tessivar_kit._jinja_keywords import ClassKeyword

    renderer = Renderer(**defaults) if defaults else DEFAULT_RENDERER
    environment.add_extension(ClassKeyword)
    environment.globals["icon"] = renderer.render
    environment.globals["icon_sprite"] = renderer.sprite
    return renderer
