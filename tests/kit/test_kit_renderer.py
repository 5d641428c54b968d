"""Renderer (a project's defaults, the missing-icon policy, the caches), Sprite, and htmltools."""

import inspect
import re
import warnings
import xml.etree.ElementTree as ElementTree

import markupsafe
import pytest

import tessivar
import tessivar_kit
from parsed_html import ParsedHTML
from tessivar_kit import Renderer, Sprite, UnknownIcon, UnknownIconWarning, _render, render
from tessivar_kit._render import _PLACEHOLDER_BODY

SVG = "{http://www.w3.org/2000/svg}"


def attributes(markup):
    return ParsedHTML(markup).elements[0][1]


def test_the_module_level_functions_are_a_renderer_without_defaults():
    assert Renderer().render("cog", size=20, title="T") == render("cog", size=20, title="T")
    assert Renderer().data_uri("cog", data_x="1") == tessivar_kit.data_uri("cog", data_x="1")
    assert render("cog", size=20) is render("cog", size=20)  # from the default renderer's cache
    # Functions of their own, with their own help, not a bound method's.
    for function in (render, tessivar_kit.data_uri):
        assert inspect.isfunction(function) and function.__module__ == "tessivar_kit._render"
        assert function.__doc__ != getattr(Renderer, function.__name__).__doc__
        assert inspect.signature(function) == inspect.signature(getattr(Renderer(), function.__name__))


@pytest.mark.parametrize(
    "icon, options",
    [
        ("rocket", {}),
        (tessivar.ROCKET, {"size": 32, "class_": "x", "title": "Launch"}),
        ("rocket", {"size": 1.5, "color": "#c00"}),
        ("rocket", {"colour": "#c00"}),
        ("rocket", {"title": markupsafe.Markup("<b>Launch</b>")}),
        ("rocket", {"class": "x", "title": "Launch"}),
        ("rocket", {"hx_get": "/menu", "data_x": 1}),
        ("xmpp", {"size": 20}),
        (tessivar.XMPP, {}),
    ],
)
def test_render_gives_what_a_renderer_without_defaults_gives_and_warns_alike(icon, options):
    with warnings.catch_warnings(record=True) as by_function:
        warnings.simplefilter("always")
        first, again = render(icon, **options), render(icon, **options)
    with warnings.catch_warnings(record=True) as by_renderer:
        warnings.simplefilter("always")
        expected = Renderer().render(icon, **options)
    assert first == again == expected
    assert [str(warning.message) for warning in by_function] == 2 * [str(warning.message) for warning in by_renderer]
    assert all(warning.filename == __file__ for warning in by_function)


@pytest.mark.parametrize(
    ("icon", "options", "error"),
    [
        ("acount", {}, UnknownIcon),
        (3, {}, TypeError),
        ("rocket", {"size": -1}, ValueError),
        ("rocket", {"size": True}, ValueError),
        ("rocket", {"sise": 1}, TypeError),
    ],
)
def test_render_refuses_what_a_renderer_refuses(icon, options, error):
    with pytest.raises(error) as by_function:
        render(icon, **options)
    with pytest.raises(error) as by_renderer:
        Renderer().render(icon, **options)
    assert str(by_function.value) == str(by_renderer.value)


@pytest.mark.parametrize(
    "defaults, call, expected",
    [
        ({"size": 20, "class_": "icon"}, {}, {"width": "20", "class": "icon"}),
        ({"size": 20, "class_": "icon"}, {"size": 32, "class_": "big"}, {"width": "32", "class": "big"}),
        ({"class_": "icon"}, {"class": "big"}, {"class": "big"}),
        ({"class": "icon"}, {}, {"class": "icon"}),
        ({"color": "red", "data_x": "1"}, {"data_x": None}, {"fill": "red", "data-x": None}),
        ({"data_x": "1"}, {"data-x": "2"}, {"data-x": "2"}),
        ({"title": "Icon"}, {}, {"role": "img"}),
        ({"aria_hidden": None}, {}, {"aria-hidden": None, "focusable": "false"}),
        # Whichever name, option or attribute, each side used.
        ({"width": 10}, {"size": 32}, {"width": "32", "height": "32"}),
        ({"size": 10}, {"width": 32}, {"width": "32", "height": "10"}),
        ({"fill": "red"}, {"color": "blue"}, {"fill": "blue"}),
        ({"color": "red"}, {"fill": "blue"}, {"fill": "blue"}),
        ({"class_": "a", "class": "b"}, {"class_": "c"}, {"class": "c"}),
        ({"class_": "a", "class": "b"}, {}, {"class": "b"}),
    ],
)
def test_a_calls_options_override_the_defaults(defaults, call, expected):
    renderer = Renderer(**defaults)
    for markup in (renderer.render("cog", **call), renderer.sprite().use("cog", **call)):
        given = attributes(markup)
        assert {name: given.get(name) for name in expected} == expected


@pytest.mark.parametrize(
    "defaults, error, message",
    [
        ({"size": 0}, ValueError, "invalid size 0: "),
        ({"title": 3}, TypeError, "title must be a str or None, not int"),
        ({"data x": "1"}, ValueError, "invalid attribute name 'data x'"),
        ({"missing": "ignore"}, ValueError, "missing must be 'raise' or 'placeholder', not 'ignore'"),
    ],
)
def test_bad_defaults_are_refused_at_once(defaults, error, message):
    with pytest.raises(error, match=f"^{re.escape(message)}"):
        Renderer(**defaults)


def test_a_renderer_says_what_it_holds():
    assert repr(Renderer(size=20, class_="icon", data_x="1", missing="placeholder")) == (
        "Renderer(size=20, class_='icon', data_x='1', missing='placeholder')"
    )


def test_an_unknown_icon_raises_by_default():
    with pytest.raises(UnknownIcon, match=r"^unknown icon 'acount'; did you mean 'account'\?$"):
        Renderer(size=20).render("acount")


@pytest.mark.parametrize(
    "slug, shown",
    [
        ("acount", "acount"),
        ('"><script>alert(1)</script>', '"><script>alert(1)</script>'),
        ("a\x00b", "'a\\x00b'"),
    ],
)
def test_the_placeholder_names_the_missing_slug_and_a_warning_names_the_closest(slug, shown):
    renderer = Renderer(size=20, class_="icon", missing="placeholder")
    with pytest.warns(UnknownIconWarning) as caught:
        markup = renderer.render(slug, title="Account")
        used = renderer.sprite().use(slug)
    assert str(caught[0].message).startswith(f"drawing a placeholder: unknown icon {slug!r}")
    assert [warning.filename for warning in caught] == [__file__, __file__]
    parsed = ParsedHTML(markup)
    assert parsed.tags == ["svg", "title", "path"] and parsed.titles == ["Account"]
    assert parsed.elements[0][1]["data-missing"] == shown
    assert parsed.elements[0][1]["class"] == "icon"
    assert ElementTree.fromstring(markup).get("data-missing") == shown
    assert attributes(used)["data-missing"] == shown


@pytest.mark.parametrize("name", ["data_missing", "data-missing"])
def test_a_calls_own_data_missing_replaces_the_placeholders(name):
    with pytest.warns(UnknownIconWarning, match="'nope'"):
        markup = Renderer(missing="placeholder").render("nope", **{name: "x"})
    assert attributes(markup)["data-missing"] == "x" and markup.endswith(_PLACEHOLDER_BODY)


@pytest.fixture
def suggestions_counted(monkeypatch):
    """How many times the closest slugs were looked for."""
    from tessivar_kit import _suggest

    calls = []
    real = _suggest.did_you_mean
    monkeypatch.setattr(_suggest, "did_you_mean", lambda slug: calls.append(slug) or real(slug))
    monkeypatch.setattr(_render, "_PLACEHOLDER_MESSAGES", {})
    monkeypatch.setattr(_render, "_WARNED_AT", {})
    return calls


@pytest.mark.parametrize(
    "action, shown, looked_for",
    [
        ("ignore", 0, 0),  # filtered out: no closest slugs
        ("default", 2, 2),  # once per slug and place
        ("always", 6, 2),  # every time, the message made once per slug
    ],
)
def test_placeholder_warnings_look_for_the_closest_slugs_only_to_show_them(
    suggestions_counted, action, shown, looked_for
):
    renderer = Renderer(missing="placeholder")
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter(action, UnknownIconWarning)
        for _ in range(3):
            for slug in ("acount", "rockt"):
                renderer.render(slug)
    assert (len(caught), len(suggestions_counted)) == (shown, looked_for)
    assert all(warning.filename == __file__ for warning in caught)


def test_placeholder_warnings_keep_bounded_memory_however_many_slugs(suggestions_counted, monkeypatch):
    from tessivar_kit import _suggest

    monkeypatch.setattr(_suggest, "did_you_mean", lambda slug: "")  # the closest slugs are not what is measured
    renderer = Renderer(missing="placeholder")
    registry = globals().setdefault("__warningregistry__", {})
    before = len(registry)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("default", UnknownIconWarning)
        for number in range(5000):
            renderer.render(f"nope-{number}")
    assert len(caught) == 5000  # each one new, each one shown
    assert len(registry) == before
    assert len(_render._PLACEHOLDER_MESSAGES) <= 1024
    assert sum(map(len, _render._WARNED_AT.values())) <= 2 * 1024


def test_the_placeholder_warning_offers_the_suggestion():
    with pytest.warns(
        UnknownIconWarning, match="^drawing a placeholder: unknown icon 'acount'; did you mean 'account'"
    ):
        Renderer(missing="placeholder").render("acount")


def test_a_wrong_type_of_icon_is_still_an_error_under_the_placeholder_policy():
    with pytest.raises(TypeError):
        Renderer(missing="placeholder").render(3)


def test_equal_values_of_other_types_are_never_answered_from_the_cache():
    renderer = Renderer()
    assert "<title>Tom &amp;amp; Jerry</title>" in renderer.render("cog", title="Tom &amp; Jerry")
    assert "<title>Tom &amp; Jerry</title>" in renderer.render("cog", title=markupsafe.Markup("Tom &amp; Jerry"))
    assert 'width="1"' in renderer.render("cog", size=1)
    with pytest.raises(ValueError, match=r"^invalid size True"):
        renderer.render("cog", size=True)
    assert renderer.render("cog", size=1.0) == renderer.render("cog", size=1)
    # Equal, and written differently.
    assert 'width="10000000000000000"' in renderer.render("cog", size=10**16)
    assert renderer.render("cog", size=1e16) == Renderer().render("cog", size=1e16)
    assert 'width="1e+16"' in renderer.render("cog", size=1e16)
    assert 'width="1e+16"' in renderer.render("rocket", size=1e16)  # from the start tags kept


def test_a_deprecated_icon_by_slug_warns_at_every_call():
    with pytest.warns(DeprecationWarning, match="'xmpp'") as caught:
        for _ in range(3):
            render("xmpp", size=17)
    assert len(caught) == 3


def test_the_caches_stay_bounded():
    renderer = Renderer()
    icons = [getattr(tessivar, name) for name in tessivar.__all__[2:2002]]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        for index, icon in enumerate(icons):
            renderer.render(icon, title=str(index))
            renderer.render(icon, size=12, title="x" * 10_000)
    assert len(renderer._rendered) <= 256 and len(renderer._starts) <= 256
    assert all(len(markup) <= 8192 for markup in renderer._rendered.values())


# Sprites


class LenientText(str):
    def strip(self, characters=None):
        return ""


def test_a_use_has_renders_attributes_and_refers_to_the_sheet():
    sprite = Sprite()
    options = {"size": 32, "color": "red", "class_": "btn-icon", "title": "Settings", "data_x": '"x"'}
    used = sprite.use("cog", **options)
    inline = render("cog", **options)
    # A use needs neither namespace nor view box: it is inside a page, and its symbol has the view box.
    start = inline[: inline.index("<path ")].replace(' xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"', "")
    assert used == start + '<use href="#tessivar-cog"/></svg>'
    cropped = sprite.use("cog", viewBox="2 2 20 20")
    assert cropped.startswith('<svg viewBox="2 2 20 20" width="24" ')
    assert ParsedHTML(used).tags == ["svg", "title", "use"]


def test_the_sheet_holds_each_icon_used_once_in_order_of_first_use():
    sprite = Sprite()
    for slug in ["cog", "rocket", "cog", "account", "rocket"]:
        sprite.use(slug)
    sprite.use(tessivar.ROCKET, size=40)
    assert [icon.slug for icon in sprite.icons] == ["cog", "rocket", "account"]
    sheet = ElementTree.fromstring(sprite.sheet())
    assert sheet.tag == SVG + "svg"
    assert (sheet.get("aria-hidden"), sheet.get("style")) == ("true", "display:none")
    symbols = list(sheet)
    assert [(symbol.tag, symbol.get("id"), symbol.get("viewBox")) for symbol in symbols] == [
        (SVG + "symbol", f"tessivar-{slug}", "0 0 24 24") for slug in ["cog", "rocket", "account"]
    ]
    for symbol, slug in zip(symbols, ["cog", "rocket", "account"], strict=True):
        path = ElementTree.fromstring(render(slug)).find(SVG + "path")
        assert [ElementTree.tostring(child) for child in symbol] == [ElementTree.tostring(path)]
    assert (
        Sprite().sheet()
        == '<svg xmlns="http://www.w3.org/2000/svg" width="0" height="0" style="display:none" aria-hidden="true"></svg>'
    )


@pytest.mark.parametrize(
    "arguments, reference",
    [
        ({"href": "/static/icons.svg"}, "/static/icons.svg#tessivar-cog"),
        ({"href": "/static/a&b.svg", "prefix": "i-"}, "/static/a&amp;b.svg#i-cog"),
        ({"prefix": "app_icon."}, "#app_icon.cog"),
    ],
)
def test_href_and_prefix_name_the_symbols(arguments, reference):
    sprite = Sprite(**arguments)
    assert sprite.use("cog").endswith(f'<use href="{reference}"/></svg>')
    prefix = arguments.get("prefix", "tessivar-")
    assert ElementTree.fromstring(sprite.sheet())[0].get("id") == prefix + "cog"


@pytest.mark.parametrize(
    "arguments, error, message",
    [
        ({"href": "/icons.svg#x"}, ValueError, "invalid href '/icons.svg#x'"),
        ({"href": 3}, TypeError, "href must be a str or None, not int"),
        ({"prefix": "a b"}, ValueError, "invalid prefix 'a b'"),
        ({"prefix": '"><'}, ValueError, "invalid prefix"),
        ({"prefix": "1x"}, ValueError, "invalid prefix '1x'"),
        ({"prefix": 3}, TypeError, "prefix must be a str, not int"),
        # A str subclass whose strip would let anything through is checked by its text.
        ({"prefix": LenientText('x"><script>alert(1)</script>')}, ValueError, "invalid prefix 'x\"><script>"),
    ],
)
def test_bad_sprite_arguments_are_refused(arguments, error, message):
    with pytest.raises(error, match=f"^{re.escape(message)}"):
        Sprite(**arguments)


def test_a_sprite_warns_of_deprecated_icons_and_keeps_placeholders_out_of_its_sheet():
    sprite = Renderer(missing="placeholder").sprite()
    with pytest.warns(DeprecationWarning, match="'xmpp'"):
        sprite.use("xmpp")
    with pytest.warns(UnknownIconWarning):
        assert "data-missing" in sprite.use("acount")
    assert [icon.slug for icon in sprite.icons] == ["xmpp"]


# htmltools (Shiny)


def test_htmltools_inserts_the_markup_as_it_is():
    htmltools = pytest.importorskip("htmltools")
    markup = render("cog", title="Settings <3")
    sprite = Sprite()
    for tag in (htmltools.div(markup), htmltools.tags.button(markup, "Settings"), htmltools.TagList(markup)):
        assert markup in str(tag)
        assert markup in tag.render()["html"]
    page = str(htmltools.div(sprite.use("cog"), sprite.sheet()))
    assert page == f"<div>\n  {sprite.use('cog')}{sprite.sheet()}\n</div>"
    assert "&lt;svg" not in str(htmltools.HTMLDocument(htmltools.div(markup)).render()["html"])
