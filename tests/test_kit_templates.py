"""Icons in real Jinja2 and Django templates, with autoescaping on."""

import pathlib
import re

import pytest

import tessivar_kit
from parsed_html import ParsedHTML
from tessivar_kit import UnknownIcon, render

HOSTILE = '"><script>alert(1)</script></title>&amp;'
KIT_DIRECTORY = str(pathlib.Path(tessivar_kit.__file__).parent)


@pytest.fixture(scope="module")
def django_engine():
    django = pytest.importorskip("django")
    from django.conf import settings

    if not settings.configured:
        settings.configure(
            DEBUG=True,
            INSTALLED_APPS=["tessivar_kit"],
            TEMPLATES=[{"BACKEND": "django.template.backends.django.DjangoTemplates"}],
        )
        django.setup()
    from django.template import engines

    return engines["django"]


def render_django(engine, source, **context):
    return engine.from_string("{% load tessivar_icons %}" + source).render(context)


def check_page(page, title):
    """The page holds one button with the icon inside, its title as text and no injected element."""
    parsed = ParsedHTML(page)
    assert parsed.tags == ["button", "svg", "title", "path", "span"]
    assert parsed.titles == [title]
    attributes = parsed.elements[1][1]
    assert (attributes["width"], attributes["class"], attributes["role"]) == ("32", "btn-icon", "img")
    return parsed


def test_jinja_inserts_the_markup_and_escapes_every_value(jinja):
    template = jinja.from_string(
        '<button>{{ icon(name, size=32, class="btn-icon", title=label, data_label=label) }}'
        "<span>{{ label }}</span></button>"
    )
    page = template.render(name="rocket", label=HOSTILE)
    parsed = check_page(page, HOSTILE)
    assert parsed.elements[1][1]["data-label"] == HOSTILE
    assert page.count("<script>") == 0


def test_jinja_literal_arguments_give_what_render_gives(jinja):
    page = jinja.from_string('{{ icon("rocket", size=32, class="btn-icon", title="Launch") }}').render()
    assert page == render("rocket", size=32, class_="btn-icon", title="Launch")


@pytest.mark.parametrize("source, error", [
    ('{{ icon("acount") }}', UnknownIcon),
    ("{{ icon(missing) }}", TypeError),
    ('{{ icon("rocket", size=0) }}', ValueError),
])
def test_jinja_errors_raise(jinja, source, error):
    with pytest.raises(error):
        jinja.from_string(source).render()


def test_django_tag_inserts_the_markup_and_escapes_every_value(django_engine):
    page = render_django(
        django_engine,
        '<button>{% icon name size=size class="btn-icon" title=label data_label=label %}<span>{{ label }}</span></button>',
        name="rocket", size=32, label=HOSTILE,
    )
    parsed = check_page(page, HOSTILE)
    assert parsed.elements[1][1]["data-label"] == HOSTILE
    assert page.count("<script>") == 0


def test_django_literal_arguments_give_what_render_gives(django_engine):
    page = render_django(django_engine, '{% icon "rocket" size=32 class="btn-icon" title="Launch" %}')
    assert page == render("rocket", size=32, class_="btn-icon", title="Launch")


def test_django_unknown_icon_raises_and_debug_shows_the_tag(django_engine):
    with pytest.raises(UnknownIcon, match="^unknown icon 'acount'; did you mean 'account'\\?$") as raised:
        render_django(django_engine, '<p>\n{% icon "acount" size=20 %}</p>')
    assert raised.value.template_debug["during"] == '{% icon "acount" size=20 %}'
    assert raised.value.template_debug["line"] == 2


def test_deprecation_from_templates_points_outside_the_kit(jinja, django_engine):
    with pytest.warns(DeprecationWarning, match=re.escape("The icon 'xmpp' is deprecated.")) as caught:
        jinja.from_string('{{ icon("xmpp") }}').render()
        render_django(django_engine, '{% icon "xmpp" %}')
    assert len(caught) == 2
    assert not any(warning.filename.startswith(KIT_DIRECTORY) for warning in caught)
