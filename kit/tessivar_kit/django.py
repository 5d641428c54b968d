"""Icons in Django models and forms: `IconField` stores an icon's slug and
shows as the icon in templates (`{{ category.icon }}` draws it as
`{% icon %}` does); its form field is an `IconPicker`, a text input that
searches the icons as the editor types. The "Django forms" page of the
documentation has a model, an admin and the settings to copy.

The picker searches in the page with the gallery's index and search, which
it loads as static files. `"tessivar_kit"` in `INSTALLED_APPS` serves its
script and style; the search and the index are made from the installed
tessivar, so they come through a finder of their own:
`"tessivar_kit.django.StaticFinder"` in `STATICFILES_FINDERS`, after
Django's own two. `collectstatic` copies them all with the project's other
static files; no file comes from anywhere else.
"""

import functools
import json
import os
import pathlib

from django import forms  # type: ignore[import-untyped]
from django.contrib.staticfiles import utils as staticfiles_utils  # type: ignore[import-untyped]
from django.contrib.staticfiles.finders import BaseFinder  # type: ignore[import-untyped]
from django.core import checks  # type: ignore[import-untyped]
from django.core.exceptions import ValidationError  # type: ignore[import-untyped]
from django.core.files.storage import FileSystemStorage  # type: ignore[import-untyped]
from django.db import models  # type: ignore[import-untyped]
from django.db.models.query_utils import DeferredAttribute  # type: ignore[import-untyped]
from django.utils.html import format_html  # type: ignore[import-untyped]

from tessivar_kit import _django
from tessivar_kit._lookup import UnknownIcon, find

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Iterator
    from typing import Any

    from tessivar_kit._render import IconMarkup

__all__ = ["IconField", "IconPicker", "IconSlug", "StaticFinder", "validate_icon"]

# Room for every slug the catalogue has and for longer ones to come; a
# migration records the length only where a model chose another.
MAX_LENGTH = 64
FINDER = "tessivar_kit.django.StaticFinder"
# The picker's static files, under the app's own prefix as Django expects.
SEARCH_SCRIPT = "tessivar_kit/picker-search.js"
PICKER_DATA = "tessivar_kit/picker-data.json"
PICKER_SCRIPT = "tessivar_kit/picker.js"
PICKER_STYLE = "tessivar_kit/picker.css"
# What the picker calls, after the gallery's search (tessivar_kit.gallery.search_script,
# which defines tessivarSearch): a function of the data the gallery page carries.
_PICKER_SEARCH = """
window.tessivarPickerSearch = (data) => {
  const binary = atob(data.index);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  const index = tessivarSearch.open(bytes, data.contract);
  return { index, count: index.count, search: (query, options) => index.search(query, options) };
};
"""


def validate_icon(value: object) -> None:
    """Django's validator: ValidationError, with the closest slugs, unless `value` is an icon's slug."""
    try:
        find(value)  # type: ignore[arg-type]
    except UnknownIcon as error:
        raise ValidationError(str(error), code="unknown_icon") from None
    except TypeError as error:
        raise ValidationError(str(error), code="invalid") from None


class IconSlug(str):
    """An icon's slug, as an `IconField` gives it: text that templates show as the icon.

    `{{ value }}` inserts the icon, drawn with the TESSIVAR_KIT setting's
    defaults as `{% icon %}` draws it; as text it is the slug.
    """

    __slots__ = ()

    def __html__(self) -> str:
        markup: IconMarkup = _django.renderer().render(str.__str__(self))
        return str.__str__(markup)


class _IconSlugAttribute(DeferredAttribute):  # type: ignore[misc]
    """Gives the slug a model holds as an `IconSlug`, however it was set."""

    def __set__(self, instance: object, value: object) -> None:
        instance.__dict__[self.field.attname] = IconSlug(value) if type(value) is str else value


class IconField(models.CharField):  # type: ignore[misc]
    """A model field holding an icon's slug.

    It takes `CharField`'s options, with `max_length` 64 by default. A value
    that is no icon's slug fails validation with the closest slugs; the
    model's attribute is an `IconSlug`, which templates show as the icon.
    Its form field is an `IconPicker`, in forms and the admin alike.
    """

    description = "An icon, stored as its slug"
    default_validators = (validate_icon,)
    descriptor_class = _IconSlugAttribute

    def __init__(self, *args: "Any", **kwargs: "Any") -> None:
        kwargs.setdefault("max_length", MAX_LENGTH)
        super().__init__(*args, **kwargs)

    def deconstruct(self) -> "tuple[str, str, list[Any], dict[str, Any]]":
        name, path, args, kwargs = super().deconstruct()
        if kwargs.get("max_length") == MAX_LENGTH:
            del kwargs["max_length"]
        return name, path, args, kwargs

    def from_db_value(self, value: object, expression: object, connection: object) -> object:
        return IconSlug(value) if type(value) is str else value

    def to_python(self, value: object) -> object:
        value = super().to_python(value)
        return IconSlug(value) if type(value) is str else value

    def get_prep_value(self, value: object) -> object:
        value = super().get_prep_value(value)
        # Database drivers see the slug as plain text.
        return str.__str__(value) if isinstance(value, str) else value

    def formfield(self, **kwargs: "Any") -> "Any":
        # The admin, and a form left to choose, give a CharField a plain
        # text input: the picker takes its place. A widget of the
        # project's own stays.
        widget = kwargs.get("widget")
        kind = widget if isinstance(widget, type) else type(widget)
        if widget is None or f"{kind.__module__}.{kind.__qualname__}" in _PLAIN_TEXT_INPUTS:
            attrs = getattr(widget, "attrs", None) or {}
            kwargs["widget"] = IconPicker(attrs=dict(attrs))
        return super().formfield(**kwargs)


_PLAIN_TEXT_INPUTS = frozenset({"django.forms.widgets.TextInput", "django.contrib.admin.widgets.AdminTextInputWidget"})


class IconPicker(forms.TextInput):  # type: ignore[misc]
    """A text input for an icon's slug that shows, as the editor types, a grid of the icons found.

    It is an ARIA combobox: the arrow keys move through the icons, Enter
    picks one, Escape closes the grid; the icon picked shows beside the
    input. It works wherever its form's media are on the page, in the admin
    and its inlines too, including rows added on the page.
    """

    class Media:
        css = {"all": (PICKER_STYLE,)}  # noqa: RUF012 - Django reads it, as declared, and never changes it
        js = (SEARCH_SCRIPT, PICKER_SCRIPT)

    def format_value(self, value: object) -> str | None:
        formatted: str | None = super().format_value(value)
        # As text: an IconSlug would be inserted as its icon.
        return None if formatted is None else str.__str__(formatted)

    def get_context(self, name: str, value: object, attrs: "dict[str, Any] | None") -> "dict[str, Any]":
        from django.templatetags.static import static  # type: ignore[import-untyped]

        given = dict(attrs or {})
        element_id = given.get("id") or self.attrs.get("id")
        picker_attrs = {
            "role": "combobox",
            "aria-autocomplete": "list",
            "aria-expanded": "false",
            "autocomplete": "off",
            "spellcheck": "false",
            "data-tessivar-picker": static(PICKER_DATA),
        }
        if element_id:
            picker_attrs["aria-controls"] = f"{element_id}_icons"
        context: dict[str, Any] = super().get_context(name, value, {**picker_attrs, **given})
        return context

    def render(self, name: str, value: object, attrs: "dict[str, Any] | None" = None, renderer: object = None) -> str:
        text_input = super().render(name, value, attrs, renderer)
        element_id = (attrs or {}).get("id") or self.attrs.get("id") or ""
        slug = self.format_value(value)
        try:
            preview = _django.renderer().render(find(slug), size=24) if slug else ""
        except (UnknownIcon, TypeError):
            preview = ""
        markup: str = format_html(
            '<div class="tessivar-picker"><span class="tessivar-picker-preview">{}</span>{}'
            '<div class="tessivar-picker-icons" role="listbox" id="{}" aria-label="Icons" hidden></div>'
            '<span class="tessivar-picker-note" aria-live="polite"></span></div>',
            preview,
            text_input,
            f"{element_id}_icons" if element_id else "",
        )
        return markup


class StaticFinder(BaseFinder):  # type: ignore[misc]
    """The picker's script, its search and its index, made from the installed tessivar, as static files.

    `collectstatic` copies them; the development server serves them. They
    are written once a process, into a directory of its own.
    """

    def check(self, **kwargs: "Any") -> "list[Any]":
        return []

    def find(self, path: str, find_all: bool = False, **kwargs: "Any") -> "str | list[str]":
        # Known by name, so that looking up the project's other files makes nothing.
        if path not in (SEARCH_SCRIPT, PICKER_SCRIPT, PICKER_DATA):
            return []
        found = _storage().path(path)
        return [found] if find_all or kwargs.get("all") else found

    def list(self, ignore_patterns: "list[str] | None") -> "Iterator[tuple[str, Any]]":
        storage = _storage()
        for path in _static_files():
            if not staticfiles_utils.matches_patterns(path, ignore_patterns or []):
                yield path, storage


@functools.cache
def _static_files() -> dict[str, bytes]:
    from tessivar_kit import gallery

    data = gallery.page_data()
    picker_data = {"index": data["index"], "contract": data["contract"], "paths": data["paths"]}
    script = pathlib.Path(__file__).with_name("picker.js").read_text(encoding="utf-8")
    return {
        SEARCH_SCRIPT: (gallery.search_script() + _PICKER_SEARCH).encode(),
        # Served as the search is, without the comments no page needs.
        PICKER_SCRIPT: gallery.compact_script(script).encode(),
        PICKER_DATA: json.dumps(picker_data, separators=(",", ":")).encode(),
    }


@functools.cache
def _storage() -> FileSystemStorage:
    import atexit
    import shutil
    import tempfile

    directory = tempfile.mkdtemp(prefix="tessivar-kit-static-")
    atexit.register(shutil.rmtree, directory, ignore_errors=True)
    for path, content in _static_files().items():
        target = os.path.join(directory, *path.split("/"))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as file:
            file.write(content)
    return FileSystemStorage(location=directory)


def check_finder(app_configs: object = None, **kwargs: object) -> "list[Any]":
    """Django's system check: a project whose models have an IconField lists the picker's finder."""
    from django.apps import apps  # type: ignore[import-untyped]
    from django.conf import settings  # type: ignore[import-untyped]

    if not apps.is_installed("django.contrib.staticfiles") or FINDER in settings.STATICFILES_FINDERS:
        return []
    users = [
        f"{model._meta.label}.{field.name}"
        for model in apps.get_models()
        for field in model._meta.get_fields()
        if isinstance(field, IconField)
    ]
    if not users:
        return []
    return [
        checks.Warning(
            f"the icon picker of {users[0]} cannot load its search: STATICFILES_FINDERS lacks {FINDER!r}",
            hint=f"add {FINDER!r} to STATICFILES_FINDERS, after Django's own finders",
            id="tessivar_kit.W002",
        )
    ]
