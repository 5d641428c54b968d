"""Reaching the module's icons by slug, and saying when there is none.

Only a text shaped like a slug is turned into a constant's name, and only
an `Icon` found under that name is used, so no text reaches anything else
in the module; `get_icon` is never called, so its notice is never printed.
"""

import os

import tessivar

TYPE_CHECKING = False
if TYPE_CHECKING:
    from types import FrameType
    from typing import Any, Literal

__all__ = ["UnknownIcon", "build", "constant", "constant_name", "find", "is_slug", "warn_deprecated"]

Icon = tessivar.Icon
# Frames in this package are skipped when a warning names its caller, so the
# template integrations point at the template engine, not at themselves.
PACKAGE_DIRECTORY = os.path.dirname(__file__) + os.sep

# Every icon reached by its slug so far: at most one entry per icon.
_FOUND_BY_SLUG: dict[str, tessivar.Icon] = {}


class UnknownIcon(LookupError):
    """No icon has this slug; the message offers the closest slugs."""

    def __init__(self, slug: str) -> None:
        super().__init__(slug)
        self.slug = slug
        self._message: str | None = None

    def __str__(self) -> str:
        # The closest slugs are looked for when the message is first shown,
        # so code that catches the error pays nothing for them.
        if self._message is None:
            from tessivar_kit._suggest import did_you_mean

            # Shown through str's own repr, so that no method of a caller's
            # str subclass can make the message fail.
            slug = str.__repr__(self.slug) if isinstance(self.slug, str) else object.__repr__(self.slug)
            self._message = f"unknown icon {slug}{did_you_mean(self.slug)}"
        return self._message


def find(icon: tessivar.Icon | str) -> tessivar.Icon:
    """The `Icon` itself, or the icon whose slug is `icon`; `UnknownIcon` if there is none."""
    if type(icon) is Icon:
        return icon
    found = _FOUND_BY_SLUG.get(icon) if type(icon) is str else None
    if found is not None:
        return found
    if not isinstance(icon, str):
        raise TypeError(f"icon must be a tessivar.Icon or a slug (str), not {type(icon).__name__}")
    found = constant(icon) if is_slug(icon) else None
    if found is None:
        raise UnknownIcon(icon)
    # Keyed by the caller's text where it is a plain str: reading found.slug would make a new one.
    _FOUND_BY_SLUG[icon if type(icon) is str else found.slug] = found
    return found


def constant_name(slug: str) -> str:
    """The name of the module's constant for `slug`: AB_TESTING for "ab-testing"."""
    return slug.upper().replace("-", "_")


def constant(slug: str) -> tessivar.Icon | None:
    """The module's constant for `slug`, or None where that name holds no Icon."""
    found = getattr(tessivar, constant_name(slug), None)
    return found if type(found) is Icon else None


def is_slug(text: str) -> bool:
    """Lowercase ASCII words of letters and digits, joined by single hyphens, starting with a letter."""
    return (
        text.isascii()
        and text.islower()
        and text[0].isalpha()
        and text.replace("-", "").isalnum()
        and "--" not in text
        and not text.endswith("-")
    )


def warn_deprecated(slug: str) -> None:
    """Issues the kit's DeprecationWarning for `slug`, naming the first caller outside the kit."""
    warn(f"The icon '{slug}' is deprecated.", DeprecationWarning)


def warning_origin() -> "tuple[str, int, dict[str, Any], bool]":
    """The file, line and globals of the first caller outside the kit, or of the Jinja template that caller runs,
    and whether it is a template.

    A template calls the kit through Jinja's runtime; a warning then names
    the template's file and line, as Jinja's tracebacks do.
    """
    import sys

    frame: FrameType | None = sys._getframe(1)
    while frame is not None and frame.f_code.co_filename.startswith(PACKAGE_DIRECTORY):
        frame = frame.f_back
    if frame is None:
        return "<sys>", 0, sys.__dict__, False
    jinja = sys.modules.get("jinja2")
    if jinja is not None and jinja.__file__ is not None:
        runtime = os.path.dirname(jinja.__file__) + os.sep
        outer: FrameType | None = frame
        while outer is not None and outer.f_code.co_filename.startswith(runtime):
            outer = outer.f_back
        template = None if outer is None else outer.f_globals.get("__jinja_template__")
        if template is not None and outer is not None:
            line = template.get_corresponding_lineno(outer.f_lineno)
            return template.filename or "<template>", line, outer.f_globals, True
    return frame.f_code.co_filename, frame.f_lineno, frame.f_globals, False


def warn(message: str, category: type[Warning]) -> None:
    """Issues a warning naming the first caller outside the kit, or the Jinja template that caller runs."""
    import warnings

    filename, line, namespace, in_template = warning_origin()
    if not in_template:
        warnings.warn(message, category, stacklevel=2, skip_file_prefixes=(PACKAGE_DIRECTORY,))
        return
    warnings.warn_explicit(message, category, filename, line, registry=namespace.setdefault("__warningregistry__", {}))


def build() -> "Literal['native', 'pure']":
    """Which build of the module is installed: the C++ extension, or the pure-Python one."""
    from importlib.machinery import ExtensionFileLoader

    return "native" if isinstance(tessivar.__spec__.loader, ExtensionFileLoader) else "pure"
