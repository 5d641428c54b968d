"""tessivar_kit.qt: QIcons drawn from the SVG at paint time, with the real PySide6 on the offscreen platform."""

import os
import warnings

import pytest

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
QtWidgets = pytest.importorskip("PySide6.QtWidgets")
from PySide6.QtCore import QSize, Qt  # noqa: E402
from PySide6.QtGui import QColor, QIcon, QImage, QPalette  # noqa: E402

import tessivar  # noqa: E402
import tessivar_kit  # noqa: E402
from tessivar_kit import UnknownIcon, qt  # noqa: E402

LIGHT_TEXT, DARK_TEXT = QColor("#1d1d1f"), QColor("#f5f5f7")


@pytest.fixture(scope="module")
def application():
    return QtWidgets.QApplication.instance() or QtWidgets.QApplication([])


@pytest.fixture
def palette(application):
    """Sets the application palette to light colours of our own, and puts the old one back after."""
    before = application.palette()
    light = QPalette(before)
    light.setColor(QPalette.ColorGroup.Active, QPalette.ColorRole.WindowText, LIGHT_TEXT)
    light.setColor(QPalette.ColorGroup.Inactive, QPalette.ColorRole.WindowText, LIGHT_TEXT)
    light.setColor(QPalette.ColorGroup.Disabled, QPalette.ColorRole.WindowText, QColor("#8e8e93"))
    light.setColor(QPalette.ColorGroup.Active, QPalette.ColorRole.HighlightedText, QColor("#ffffff"))
    application.setPalette(light)
    yield light
    application.setPalette(before)


def image(icon, size, ratio=1.0, mode=QIcon.Mode.Normal):
    pixmap = icon.pixmap(QSize(size, size), ratio, mode)
    assert pixmap.devicePixelRatio() == ratio
    return pixmap.toImage().convertToFormat(QImage.Format.Format_RGBA8888)


def opaque_colours(picture):
    return {
        picture.pixelColor(x, y).name()
        for x in range(picture.width())
        for y in range(picture.height())
        if picture.pixelColor(x, y).alpha() == 255
    }


def coverage_difference(picture, reference):
    """The mean difference of two images' alpha, from 0 (the same) to 1."""
    assert (picture.width(), picture.height()) == (reference.width(), reference.height())
    total = sum(
        abs(picture.pixelColor(x, y).alphaF() - reference.pixelColor(x, y).alphaF())
        for x in range(picture.width())
        for y in range(picture.height())
    )
    return total / (picture.width() * picture.height())


@pytest.mark.parametrize("slug", ["rocket", "account-outline", "weather-sunny"])
@pytest.mark.parametrize(("size", "ratio"), [(16, 1.0), (16, 2.0), (64, 1.0), (64, 2.0)])
def test_pixels_match_the_svg_at_every_size_and_ratio(palette, slug, size, ratio):
    pytest.importorskip("resvg_py")
    picture = image(qt.icon(slug), size, ratio)
    pixels = int(size * ratio)
    assert (picture.width(), picture.height()) == (pixels, pixels)
    reference = QImage.fromData(tessivar_kit.png(slug, size=size, scale=ratio))
    assert coverage_difference(picture, reference) < 0.02
    assert opaque_colours(picture) == {LIGHT_TEXT.name()}


def test_modes_take_the_palette_colours_and_a_colour_of_its_own(palette):
    assert opaque_colours(image(qt.icon("square"), 16, mode=QIcon.Mode.Disabled)) == {"#8e8e93"}
    assert opaque_colours(image(qt.icon("square"), 16, mode=QIcon.Mode.Selected)) == {"#ffffff"}
    own = qt.icon(tessivar.SQUARE, color="#0b57d0")
    assert opaque_colours(image(own, 16)) == {"#0b57d0"}
    assert opaque_colours(image(own, 16, mode=QIcon.Mode.Selected)) == {"#0b57d0"}
    assert opaque_colours(image(own, 16, mode=QIcon.Mode.Disabled)) == {"#8e8e93"}
    assert opaque_colours(image(qt.icon("square", color=Qt.GlobalColor.red), 16)) == {"#ff0000"}
    half = image(qt.icon("square", color=QColor(0, 0, 255, 128)), 16)
    assert abs(half.pixelColor(8, 8).alpha() - 128) <= 1 and half.pixelColor(8, 8).blue() == 255


def test_a_widget_shows_the_icon_and_follows_a_palette_switch(palette, application):
    button = QtWidgets.QToolButton()
    button.setIcon(qt.icon("square"))
    button.setIconSize(QSize(32, 32))
    button.resize(48, 48)
    assert opaque_colours(image(button.icon(), 32)) == {LIGHT_TEXT.name()}
    dark = QPalette(palette)
    dark.setColor(QPalette.ColorGroup.Active, QPalette.ColorRole.WindowText, DARK_TEXT)
    application.setPalette(dark)
    assert opaque_colours(image(button.icon(), 32)) == {DARK_TEXT.name()}
    shown = button.grab().toImage()
    centre = shown.pixelColor(shown.width() // 2, shown.height() // 2)
    assert centre.name() == DARK_TEXT.name()
    button.setEnabled(False)
    shown = button.grab().toImage()
    assert (
        shown.pixelColor(shown.width() // 2, shown.height() // 2).name()
        == palette.color(QPalette.ColorGroup.Disabled, QPalette.ColorRole.WindowText).name()
    )


def test_the_icon_is_scalable_and_reports_the_size_asked_for(application):
    assert qt.icon("rocket").availableSizes() == []
    assert qt.icon("rocket", size=20).availableSizes() == [QSize(20, 20)]
    assert qt.icon("rocket", size=20).actualSize(QSize(128, 128)) == QSize(128, 128)
    copy = QIcon(qt.icon("rocket"))
    copy.addPixmap(copy.pixmap(8))  # makes the copy detach, through the engine's clone
    assert not copy.isNull() and qt.icon("rocket").name() == "rocket"


@pytest.mark.parametrize(
    ("arguments", "error", "message"),
    [
        (("rockett",), UnknownIcon, "unknown icon 'rockett'; did you mean 'rocket'"),
        (("rocket", "not a colour"), ValueError, "invalid color 'not a colour'"),
        (("rocket", 5), TypeError, "color must be a QColor, a Qt colour, a colour name or None, not int"),
        (("rocket", None, 0), ValueError, "size must be a positive whole number of pixels or None, not 0"),
        ((5,), TypeError, "icon must be a tessivar.Icon or a slug"),
    ],
)
def test_bad_arguments_are_refused(application, arguments, error, message):
    with pytest.raises(error, match=message.replace("(", r"\(").replace("[", r"\[")):
        qt.icon(*arguments)


def test_a_deprecated_icon_by_slug_warns(application):
    deprecated = next(icon for icon in vars(tessivar).values() if type(icon) is tessivar.Icon and icon.deprecated)
    with pytest.warns(DeprecationWarning, match=deprecated.slug):
        qt.icon(deprecated.slug)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        qt.icon(deprecated)
