"""Names given to `render` and its kin: a misspelt option is refused with the name meant, `colour` is `color`,
and every other name is an attribute written as it is given."""

import re
import urllib.parse

import pytest

from tessivar_kit import Renderer, Sprite, data_uri, render

# Each way of drawing an icon that takes render's options.
DRAWERS = {
    "render": lambda **options: render("cog", **options),
    "data_uri": lambda **options: data_uri("cog", **options),
    "Renderer": lambda **options: Renderer(**options).render("cog"),
    "Sprite.use": lambda **options: Sprite().use("cog", **options),
    "placeholder": lambda **options: Renderer(missing="placeholder").placeholder("nope", **options),
}


@pytest.mark.parametrize("drawer", DRAWERS.values(), ids=DRAWERS)
@pytest.mark.parametrize(
    "given, meant",
    [
        ("sise", "size"),
        ("clas", "class_"),
        ("titel", "title"),
        ("colr", "color"),
        ("aria_lable", "aria_label"),
        ("strok_width", "stroke_width"),
        ("stroke_widht", "stroke_width"),
        ("view_box", "viewBox"),
        ("preserve_aspect_ratio", "preserveAspectRatio"),
        ("onclik", "onclick"),
        ("tabindx", "tabindex"),
        ("aria-lable", "aria-label"),
    ],
)
def test_a_misspelt_name_is_refused_with_the_name_meant(drawer, given, meant):
    message = f"{given!r} is neither an option nor a known attribute; did you mean {meant!r}?"
    with pytest.raises(TypeError, match=f"^{re.escape(message)}$"):
        drawer(**{given: "32"})


@pytest.mark.parametrize(
    "given",
    [
        # htmx and Alpine, as Django and Flask apps put them on icons
        "hx-get",
        "hx_post",
        "hx-trigger",
        "hx-target",
        "hx-swap",
        "hx-swap-oob",
        "hx-include",
        "hx-indicator",
        "hx-confirm",
        "hx-disabled-elt",
        "hx-push-url",
        "hx-vals",
        "hx-boost",
        "hx-on--click",
        "x-data",
        "x_show",
        "x-bind",
        "x-text",
        "x-model",
        "x-transition",
        "x-init",
        "x-ref",
        "x-for",
        "x-cloak",
        "x-effect",
        "x-teleport",
        "x-id",
        "x-on",
        # custom data, ARIA, the known attributes in any case, and names like no known one
        "data-lable",
        "data_sise",
        "data-x",
        "aria-label",
        "aria_describedby",
        "viewbox",
        "TabIndex",
        "sizes-x",
        "tooltip",
        "ng-click",
        "v-show",
        "up-follow",
        "sz",
    ],
)
def test_any_other_name_is_written_as_given(given):
    markup = render("cog", **{given: "v"})
    assert f' {given.replace("_", "-")}="v"' in markup


@pytest.mark.parametrize("drawer", DRAWERS.values(), ids=DRAWERS)
def test_colour_is_color(drawer):
    assert drawer(colour="#c00") == drawer(color="#c00")
    assert 'fill="#c00"' in urllib.parse.unquote(drawer(colour="#c00", data_x="1"))
    assert drawer(colour=None) == drawer()
    with pytest.raises(TypeError, match=r"^color and colour are the same option: give one of them$"):
        drawer(color="red", colour="blue")


def test_colour_takes_the_cached_path():
    assert render("cog", colour="#c00") is render("cog", colour="#c00") is render("cog", color="#c00")


def test_a_renderer_refuses_a_misspelt_missing():
    with pytest.raises(
        TypeError, match=r"^'mising' is neither an option nor a known attribute; did you mean 'missing'\?$"
    ):
        Renderer(mising="placeholder")


def test_a_refused_name_is_refused_every_time_and_changes_no_default():
    for _ in range(2):
        with pytest.raises(TypeError):
            render("cog", sise=32)
    renderer = Renderer(size=20)
    with pytest.raises(TypeError):
        renderer.render("cog", sise=32)
    assert 'width="20"' in renderer.render("cog")
