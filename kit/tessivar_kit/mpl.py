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

import re
from itertools import pairwise
from math import acos, ceil, cos, degrees, floor, pi, radians, sin, sqrt, tan

import tessivar
from tessivar_kit._lookup import find, warn_deprecated
from tessivar_kit._render import BODY_AFTER, BODY_START

try:
    import numpy
    from matplotlib.path import Path
except ImportError as error:
    raise ModuleNotFoundError(
        f"tessivar_kit.mpl needs matplotlib, which the extra 'tessivar[plot]' installs: "
        f"pip install 'tessivar[plot]' ({error})",
        name=error.name,
    ) from None

__all__ = ["marker"]

_HALF_BOX = 12.0
_MOVETO, _LINETO, _CURVE3, _CURVE4, _CLOSEPOLY = (
    int(code) for code in (Path.MOVETO, Path.LINETO, Path.CURVE3, Path.CURVE4, Path.CLOSEPOLY)
)
_PATH_DATA = ' d="'
# Each icon's path, made once: a plot asks for the same few markers again and again.
_MARKERS: dict[str, Path] = {}
# SVG path data: a command letter and its arguments, numbers that need no
# separator where a sign or a second point tells where one ends.
_COMMAND = re.compile(r"([MmZzLlHhVvCcSsQqTtAa])([^MmZzLlHhVvCcSsQqTtAa]*)")
_NUMBER = r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?"
_NUMBERS = re.compile(_NUMBER)
# An arc's flags are one digit each, which may run into what follows ("011 1").
_SEPARATOR = r"[\s,]*"
_ARC = re.compile(
    _SEPARATOR + _SEPARATOR.join([f"({_NUMBER})"] * 3 + ["([01])"] * 2 + [f"({_NUMBER})"] * 2) + _SEPARATOR
)
# How many numbers each command takes a segment; Z takes none, and _ARC reads an arc's.
_ARGUMENTS = {"M": 2, "L": 2, "H": 1, "V": 1, "C": 6, "S": 4, "Q": 4, "T": 2}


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
    current = subpath_start = control = 0j
    # The command before, for the control point that S and T reflect.
    previous = "M"
    for letter, text in _COMMAND.findall(data):
        command = letter.upper()
        relative = letter != command
        if command == "Z":
            points.append(subpath_start)
            codes.append(_CLOSEPOLY)
            current = subpath_start
            previous = command
            continue
        for values in _arguments(command, text):
            origin = current if relative else 0j
            if command == "M":
                current = subpath_start = origin + complex(values[0], values[1])
                points.append(current)
                codes.append(_MOVETO)
                # Further pairs after a move are lines.
                command = "L"
                previous = "M"
                continue
            if command == "L":
                current = origin + complex(values[0], values[1])
            elif command == "H":
                current = complex(values[0] + (current.real if relative else 0), current.imag)
            elif command == "V":
                current = complex(current.real, values[0] + (current.imag if relative else 0))
            elif command in "CS":
                # S gives the second control point and the end; C the first before them.
                rest = values[-4:]
                if command == "C":
                    first = origin + complex(values[0], values[1])
                else:
                    first = 2 * current - control if previous in "CS" else current
                control = origin + complex(rest[0], rest[1])
                current = origin + complex(rest[2], rest[3])
                points += (first, control, current)
                codes += (_CURVE4, _CURVE4, _CURVE4)
            elif command in "QT":
                if command == "Q":
                    control = origin + complex(values[0], values[1])
                else:
                    control = 2 * current - control if previous in "QT" else current
                current = origin + complex(values[-2], values[-1])
                points += (control, current)
                codes += (_CURVE3, _CURVE3)
            else:
                end = origin + complex(values[5], values[6])
                curve = _arc(current, end, values)
                current = end
                points += curve
                codes += [_CURVE4] * len(curve) if len(curve) > 1 else [_LINETO]
            if command in "LHV":
                points.append(current)
                codes.append(_LINETO)
            previous = command
    vertices = numpy.empty((len(points), 2))
    complex_points = numpy.array(points)
    # The icon's box, 0 to 24 with y downwards, becomes -1 to 1 with y upwards.
    vertices[:, 0] = (complex_points.real - _HALF_BOX) / _HALF_BOX
    vertices[:, 1] = (_HALF_BOX - complex_points.imag) / _HALF_BOX
    return Path(vertices, numpy.array(codes, dtype=Path.code_type), readonly=True)


def _arguments(command: str, text: str) -> list[list[float]]:
    """The command's arguments, as many at a time as one of its segments takes."""
    if command == "A":
        found = []
        at = 0
        while at < len(text):
            matched = _ARC.match(text, at)
            if matched is None:
                if text[at:].strip(" \t\r\n,"):
                    raise ValueError(f"unreadable path data: arc arguments {text[at:]!r}")
                break
            found.append([float(value) for value in matched.groups()])
            at = matched.end()
        return found
    numbers = [float(value) for value in _NUMBERS.findall(text)]
    size = _ARGUMENTS[command]
    if not numbers or len(numbers) % size:
        raise ValueError(f"unreadable path data: {command} takes its numbers {size} at a time, not {len(numbers)}")
    return [numbers[at : at + size] for at in range(0, len(numbers), size)]


def _arc(start: complex, end: complex, values: list[float]) -> list[complex]:
    """The arc as cubic Béziers, the points after its start, three a curve;
    or its end alone, for a line, when it has no radius or no length.

    The arc's centre and angles come from its end points as the SVG
    specification's implementation notes (F.6.5) derive them, radii too small
    to reach the end scaled up.
    """
    radius_x, radius_y, rotation, large, sweep = abs(values[0]), abs(values[1]), values[2], values[3], values[4]
    if start == end or not radius_x or not radius_y:
        return [end]
    cos_r, sin_r = cos(radians(rotation)), sin(radians(rotation))
    half_x, half_y = (start.real - end.real) / 2, (start.imag - end.imag) / 2
    x1 = cos_r * half_x + sin_r * half_y
    y1 = -sin_r * half_x + cos_r * half_y
    scale = (x1 * x1) / (radius_x * radius_x) + (y1 * y1) / (radius_y * radius_y)
    if scale > 1:
        radius_x *= sqrt(scale)
        radius_y *= sqrt(scale)
    rx2, ry2 = radius_x * radius_x, radius_y * radius_y
    t1, t2 = rx2 * y1 * y1, ry2 * x1 * x1
    factor = sqrt(abs((rx2 * ry2 - t1 - t2) / (t1 + t2)))
    if large == sweep:
        factor = -factor
    cx1, cy1 = factor * radius_x * y1 / radius_y, -factor * radius_y * x1 / radius_x
    center = complex(
        (cos_r * cx1 - sin_r * cy1) + (start.real + end.real) / 2,
        (sin_r * cx1 + cos_r * cy1) + (start.imag + end.imag) / 2,
    )
    ux, uy = (x1 - cx1) / radius_x, (y1 - cy1) / radius_y
    vx, vy = (-x1 - cx1) / radius_x, (-y1 - cy1) / radius_y
    theta = degrees(acos(ux / sqrt(ux * ux + uy * uy)))
    theta = (-theta if uy < 0 else theta) % 360
    cosine = (ux * vx + uy * vy) / sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy))
    turn = degrees(acos(min(1.0, max(-1.0, cosine))))
    turn = (-turn if ux * vy - uy * vx < 0 else turn) % 360
    if not sweep:
        turn -= 360
    first, last = (theta, theta + turn) if turn >= 0 else (theta + turn, theta)
    unit = _unit_arc(first, last)
    unit = unit[1:] if turn >= 0 else unit[::-1][1:]
    # The unit circle's arc, stretched to the radii, turned by the rotation, moved to the centre.
    turned = complex(cos_r, sin_r)
    curve = [complex(point.real * radius_x, point.imag * radius_y) * turned + center for point in unit]
    # The curve's last point is the arc's end, within rounding: the path continues from there.
    curve[-1] = end
    return curve


def _unit_arc(first: float, last: float) -> list[complex]:
    """The unit circle from `first` to `last` degrees, anticlockwise, as cubic
    Béziers of at most a quarter turn each: its start, then three points a
    curve. The curves are those `matplotlib.path.Path.arc` makes, made
    without numpy, which costs more than the arithmetic for so few points."""
    turns = (last - first) / 360
    nearest = round(turns)
    # A whole turn within rounding is a circle, not an arc of nothing.
    last = first + 360 if nearest and abs(turns - nearest) <= 1e-12 else last - 360 * floor(turns)
    start, end = radians(first), radians(last)
    count = int(2 ** ceil((end - start) / (pi / 2)))
    step = (end - start) / count
    half_tangent = tan(step / 2)
    # How far along each end's tangent its control point lies.
    reach = sin(step) * (sqrt(4 + 3 * half_tangent * half_tangent) - 1) / 3
    ends = [complex(cos(angle), sin(angle)) for angle in (start + step * at for at in range(count))]
    ends.append(complex(cos(end), sin(end)))
    points = [ends[0]]
    for before, after in pairwise(ends):
        # A point's tangent is the point turned a quarter: times i.
        points += (before + reach * 1j * before, after - reach * 1j * after, after)
    return points
