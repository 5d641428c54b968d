"""Icons in Qt applications (PySide6): `icon` gives a `QIcon` that draws the
icon's SVG at paint time, so it is sharp at every size and device pixel
ratio, and that takes the palette's colours unless it is given its own:
`button.setIcon(qt.icon("content-save"))` follows the palette, and
`action.setIcon(qt.icon(tessivar.ROCKET, color="#0b57d0"))` keeps its blue.
The "Qt" page of the documentation has a whole window to copy.

Needs the `qt` extra: pip install 'tessivar[qt]'.
"""

import tessivar
from tessivar_kit._lookup import find, warn_deprecated
from tessivar_kit._render import DEFAULT_RENDERER

try:
    from PySide6.QtCore import QByteArray, QPoint, QRect, QRectF, QSize, Qt
    from PySide6.QtGui import QColor, QGuiApplication, QIcon, QIconEngine, QPainter, QPalette, QPixmap
    from PySide6.QtSvg import QSvgRenderer
except ImportError as error:
    raise ModuleNotFoundError(
        f"tessivar_kit.qt needs PySide6, which the extra 'tessivar[qt]' installs: pip install 'tessivar[qt]' ({error})",
        name="PySide6",
    ) from None

__all__ = ["IconEngine", "icon"]

_MODES = {
    QIcon.Mode.Normal: (QPalette.ColorGroup.Active, QPalette.ColorRole.WindowText),
    QIcon.Mode.Active: (QPalette.ColorGroup.Active, QPalette.ColorRole.WindowText),
    QIcon.Mode.Disabled: (QPalette.ColorGroup.Disabled, QPalette.ColorRole.WindowText),
    QIcon.Mode.Selected: (QPalette.ColorGroup.Active, QPalette.ColorRole.HighlightedText),
}


def icon(
    icon: tessivar.Icon | str, color: "QColor | Qt.GlobalColor | str | None" = None, size: int | None = None
) -> QIcon:
    """The icon as a `QIcon`, drawn from its SVG whenever Qt paints it.

    `icon` is a `tessivar.Icon` or a slug. With `color=None` the icon takes
    the application palette's window text colour, and its highlighted text
    colour when selected; it follows the palette when that changes, as it
    does between light and dark. A `color` (a `QColor`, a `Qt` colour or a
    name Qt knows, such as "#0b57d0" or "teal") is used in every mode but
    the disabled one, which takes the palette's disabled text colour.
    `size`, in pixels, is what `QIcon.availableSizes()` reports; the icon
    draws at any size it is asked for.

    An unknown slug raises `UnknownIcon`; a colour Qt does not know,
    ValueError.
    """
    found = find(icon)
    chosen = None if color is None else _color(color)
    if size is not None and (type(size) is not int or size < 1):
        raise ValueError(f"size must be a positive whole number of pixels or None, not {size!r}")
    if found is not icon and found.deprecated:
        warn_deprecated(found.slug)
    return QIcon(IconEngine(found, chosen, size))


class IconEngine(QIconEngine):
    """Draws one icon from its SVG, in the palette's colours or a colour of its own."""

    def __init__(self, icon: tessivar.Icon, color: QColor | None = None, size: int | None = None) -> None:
        super().__init__()
        self.icon = icon
        self.color = color
        self.size = size

    def paint(self, painter: QPainter, rect: QRect, mode: QIcon.Mode, state: QIcon.State) -> None:
        color = self.color_for(mode)
        # The renderer keeps the markup of its recent calls: a repaint in
        # the same colour costs a dict lookup before Qt reads the SVG.
        markup = DEFAULT_RENDERER.render(self.icon, color=color.name())
        renderer = QSvgRenderer(QByteArray(markup.encode()))
        painter.save()
        painter.setOpacity(painter.opacity() * color.alphaF())
        renderer.render(painter, QRectF(rect))
        painter.restore()

    def scaledPixmap(self, size: QSize, mode: QIcon.Mode, state: QIcon.State, scale: float) -> QPixmap:
        pixmap = QPixmap(size * scale)
        pixmap.setDevicePixelRatio(scale)
        pixmap.fill(Qt.GlobalColor.transparent)
        painter = QPainter(pixmap)
        painter.setRenderHint(QPainter.RenderHint.Antialiasing)
        self.paint(painter, QRect(QPoint(0, 0), size), mode, state)
        painter.end()
        return pixmap

    def pixmap(self, size: QSize, mode: QIcon.Mode, state: QIcon.State) -> QPixmap:
        return self.scaledPixmap(size, mode, state, 1.0)

    def actualSize(self, size: QSize, mode: QIcon.Mode, state: QIcon.State) -> QSize:
        return size

    def availableSizes(self, mode: QIcon.Mode = QIcon.Mode.Normal, state: QIcon.State = QIcon.State.Off) -> list[QSize]:
        return [] if self.size is None else [QSize(self.size, self.size)]

    def clone(self) -> "IconEngine":
        return IconEngine(self.icon, self.color, self.size)

    def key(self) -> str:
        return "tessivar"

    def iconName(self) -> str:
        return str(self.icon.slug)

    def color_for(self, mode: QIcon.Mode) -> QColor:
        """The colour the icon is drawn in, in `mode`: its own, or the application palette's."""
        if self.color is not None and mode != QIcon.Mode.Disabled:
            return self.color
        group, role = _MODES.get(mode, _MODES[QIcon.Mode.Normal])
        return QGuiApplication.palette().color(group, role)


def _color(color: object) -> QColor:
    if isinstance(color, str):
        chosen = QColor.fromString(color)
    elif isinstance(color, (QColor, Qt.GlobalColor)):
        chosen = QColor(color)
    else:
        raise TypeError(f"color must be a QColor, a Qt colour, a colour name or None, not {type(color).__name__}")
    if not chosen.isValid():
        raise ValueError(f"invalid color {color!r}: expected a colour Qt knows, such as '#0b57d0' or 'teal'")
    return chosen
