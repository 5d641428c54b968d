"""Icons in Jinja2 templates.

    environment = jinja2.Environment(autoescape=True)
    tessivar_kit.jinja.install(environment)

Templates then call `icon` with `render`'s arguments; `class` works as a
keyword in Jinja:

    {{ icon("rocket", size=32, class="btn-icon", title="Launch") }}

The markup is safe under autoescape. Jinja2 itself is not imported here:
whoever calls `install` has already loaded it.
"""

from tessivar_kit._render import render

TYPE_CHECKING = False
if TYPE_CHECKING:
    import jinja2

__all__ = ["install"]


def install(environment: "jinja2.Environment") -> None:
    """Add the global function `icon` to the templates of `environment`."""
    environment.globals["icon"] = render
