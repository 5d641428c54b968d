"""The `icon` template tag: `{% icon "rocket" size=32 class="btn-icon" title="Launch" %}`.

Loaded with `{% load tessivar_icons %}` once `"tessivar_kit"` is in
`INSTALLED_APPS`. The tag takes `render`'s arguments; any of them may be a
template variable. An unknown icon raises `UnknownIcon`, which Django's
debug page shows with the tag that asked for it.
"""

from django import template  # type: ignore[import-untyped]

from tessivar_kit._render import render

register = template.Library()
register.simple_tag(render, name="icon")
