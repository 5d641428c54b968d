"""Icons as matplotlib markers: `marker` gives the icon's outline as a
`matplotlib.path.Path`, which `scatter` and `plot` take as a marker, as
in `plt.scatter(x, y, marker=mpl.marker("map-marker"), s=400)`.

The path is centred on the origin with the icon's 24-unit box spanning -1
to 1, as matplotlib's own markers are, so every icon is drawn the same
size: `markersize` (or the square root of `s`) is the width of the box.
For the icon as a picture on a plot, `png` gives an image for
`matplotlib.offsetbox.OffsetImage`.

Needs the `plot` extra: pip install 'tessivar[plot]'.
"""

import tessivar
from tessivar_kit._lookup import find, warn_deprecated
from tessivar_kit._render import BODY_AFTER, BODY_START

try:
    import numpy
    from matplotlib.path import Path
    from svg.path import Arc, Close, CubicBezier, Line, Move, QuadraticBezier, parse_path
except ImportError as error:
    raise ModuleNotFoundError(
        f"tessivar_kit.mpl needs matplotlib and svg.path, which the extra 'tessivar[plot]' installs: "
        f"pip install 'tessivar[plot]' ({error})",
        name=error.name,
    ) from None

TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Any

__all__ = ["marker"]

_HALF_BOX = 12.0
_MOVETO, _LINETO, _CURVE3, _CURVE4, _CLOSEPOLY = (
    int(code) for code in (Path.MOVETO, Path.LINETO, Path.CURVE3, Path.CURVE4, Path.CLOSEPOLY)
)
_PATH_DATA = ' d="'
# Each icon's path, made once: a plot asks for the same few markers again and again.
_MARKERS: dict[str, Path] = {}


def marker(icon: tessivar.Icon | str) -> Path:
    """The icon's outline as a read-only `Path`, for `marker=` in `scatter` and `plot`.

    `icon` is a `tessivar.Icon` or a slug. The path's vertices lie within
    -1 to 1, y upwards; its first two vertices are moves to the corners of
    the icon's box, which draw nothing but make matplotlib, which scales a
    marker by its farthest vertex, scale every icon alike.

    An unknown slug raises `UnknownIcon`.
    """
    found = find(icon)
    if found is not icon and found.deprecated:
        warn_deprecated(found.slug)
    slug = found.slug
    path = _MARKERS.get(slug)
    if path is None:
        path = _MARKERS[slug] = _outline(found.svg)
    return path


def _outline(svg: str) -> Path:
    start = svg.index(BODY_START, BODY_AFTER)
    data_start = svg.index(_PATH_DATA, start) + len(_PATH_DATA)
    data = svg[data_start : svg.index('"', data_start)]
    points: list[complex] = [complex(0, 2 * _HALF_BOX), complex(2 * _HALF_BOX, 0)]
    codes: list[int] = [_MOVETO, _MOVETO]
    subpath_start = 0j
    segment: Any
    for segment in parse_path(data):
        # By exact type: the segments' classes are abstract base classes, whose isinstance is slow.
        kind = type(segment)
        if kind is Move:
            subpath_start = segment.end
            points.append(segment.end)
            codes.append(_MOVETO)
        elif kind is Close:
            points.append(subpath_start)
            codes.append(_CLOSEPOLY)
        elif kind is CubicBezier:
            points += (segment.control1, segment.control2, segment.end)
            codes += (_CURVE4, _CURVE4, _CURVE4)
        elif kind is QuadraticBezier:
            points += (segment.control, segment.end)
            codes += (_CURVE3, _CURVE3)
        elif kind is Arc and hasattr(segment, "center"):
            curve = _arc(segment)
            points += curve
            codes += [_CURVE4] * len(curve)
        elif kind is Line or kind is Arc:
            # An arc without a centre has no radius or no length: SVG draws it as a line.
            points.append(segment.end)
            codes.append(_LINETO)
        else:
            raise TypeError(f"unexpected path segment {segment!r}")
    vertices = numpy.empty((len(points), 2))
    complex_points = numpy.array(points)
    # The icon's box, 0 to 24 with y downwards, becomes -1 to 1 with y upwards.
    vertices[:, 0] = (complex_points.real - _HALF_BOX) / _HALF_BOX
    vertices[:, 1] = (_HALF_BOX - complex_points.imag) / _HALF_BOX
    return Path(vertices, numpy.array(codes, dtype=Path.code_type), readonly=True)


def _arc(arc: Arc) -> list[complex]:
    """The arc as cubic Béziers: the points after its start, three a curve."""
    turn = arc.delta
    first, last = (arc.theta, arc.theta + turn) if turn >= 0 else (arc.theta + turn, arc.theta)
    unit = numpy.asarray(Path.arc(first, last).vertices)
    unit = unit[1:] if turn >= 0 else unit[::-1][1:]
    # The unit circle's arc, stretched to the arc's radii, turned by its rotation, moved to its centre.
    scale = arc.radius_scale
    turned = numpy.exp(1j * numpy.radians(arc.rotation))
    points = (unit[:, 0] * (arc.radius.real * scale) + 1j * unit[:, 1] * (arc.radius.imag * scale)) * turned
    curve: list[complex] = (points + arc.center).tolist()
    # The curve's last point is the arc's end, within rounding: the path continues from there.
    curve[-1] = arc.end
    return curve
