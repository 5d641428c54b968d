"""The Django setting TESSIVAR_KIT: the defaults of the icons that templates show.

    TESSIVAR_KIT = {"defaults": {"size": 20, "class_": "icon"}, "missing": "placeholder"}

"defaults" takes `render`'s options, "missing" is "raise" (the default) or
"placeholder" (see `Renderer`). The setting is read once, when templates
first load the tag library; Django's system checks report a bad one at
start-up.
"""

import functools

from django.conf import settings  # type: ignore[import-untyped]
from django.core import checks  # type: ignore[import-untyped]
from django.core.exceptions import ImproperlyConfigured  # type: ignore[import-untyped]

from tessivar_kit._render import DEFAULT_RENDERER, Renderer

TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Any

__all__ = ["SETTING", "check_setting", "renderer"]

SETTING = "TESSIVAR_KIT"
_KEYS = ("defaults", "missing")


@functools.cache
def renderer() -> Renderer:
    """The `Renderer` the setting describes; ImproperlyConfigured if it is bad."""
    try:
        return _renderer_from(getattr(settings, SETTING, None))
    except (TypeError, ValueError) as error:
        raise ImproperlyConfigured(str(error)) from None


def check_setting(app_configs: object = None, **kwargs: object) -> "list[Any]":
    """Django's system check of the setting."""
    try:
        _renderer_from(getattr(settings, SETTING, None))
    except (TypeError, ValueError) as error:
        hint = 'for example {"defaults": {"size": 20, "class_": "icon"}, "missing": "placeholder"}'
        return [checks.Error(str(error), hint=hint, id="tessivar_kit.E001")]
    return []


def _renderer_from(setting: object) -> Renderer:
    if setting is None:
        return DEFAULT_RENDERER
    if not isinstance(setting, dict):
        raise TypeError(f"{SETTING} must be a dict, not {type(setting).__name__}")
    unknown = [key for key in setting if key not in _KEYS]
    if unknown:
        raise ValueError(f"{SETTING} has the unknown key {unknown[0]!r}; its keys are 'defaults' and 'missing'")
    defaults = setting.get("defaults", {})
    if not isinstance(defaults, dict) or not all(isinstance(key, str) for key in defaults):
        raise TypeError(f"{SETTING}['defaults'] must be a dict of render's options, not {defaults!r}")
    if "missing" in defaults:
        raise ValueError(f"{SETTING}['defaults'] has 'missing', which belongs beside 'defaults'")
    try:
        return Renderer(missing=setting.get("missing", "raise"), **defaults)
    except (TypeError, ValueError) as error:
        raise type(error)(f"{SETTING}: {error}") from None
