"""tessivar_kit.mpl: icons as matplotlib markers, drawn with the real matplotlib and compared with resvg's images."""

import io
import warnings

import pytest

numpy = pytest.importorskip("numpy")
matplotlib = pytest.importorskip("matplotlib")
from matplotlib.backends.backend_agg import FigureCanvasAgg  # noqa: E402
from matplotlib.figure import Figure  # noqa: E402
from matplotlib.markers import MarkerStyle  # noqa: E402
from matplotlib.patches import PathPatch  # noqa: E402
from matplotlib.path import Path  # noqa: E402

import tessivar  # noqa: E402
import tessivar_kit  # noqa: E402
from tessivar_kit import UnknownIcon, _index, mpl  # noqa: E402

PIXELS = 64


def drawn(path):
    """The coverage (0 to 1) of the path filled over the box -1 to 1, PIXELS square, by matplotlib's Agg."""
    figure = Figure(figsize=(1, 1), dpi=PIXELS)
    canvas = FigureCanvasAgg(figure)
    figure.patch.set_alpha(0)
    axes = figure.add_axes((0, 0, 1, 1))
    axes.set_xlim(-1, 1)
    axes.set_ylim(-1, 1)
    axes.set_axis_off()
    axes.add_patch(PathPatch(path, facecolor="black", edgecolor="none", linewidth=0, snap=False))
    canvas.draw()
    return numpy.asarray(canvas.buffer_rgba())[:, :, 3] / 255


def rasterised(icon):
    """The coverage of the icon as resvg draws it, PIXELS square."""
    image = pytest.importorskip("matplotlib.image")
    return image.imread(io.BytesIO(tessivar_kit.png(icon, size=PIXELS)), format="png")[:, :, 3]


@pytest.fixture(scope="module")
def icons():
    index = _index.load()
    return [index.icon(rank) for rank in range(len(index.slugs))]


def test_every_icon_becomes_a_path_within_its_box(icons):
    for icon in icons:
        path = mpl.marker(icon)
        assert path.vertices.shape == (len(path.codes), 2) and path.vertices.flags.writeable is False, icon.slug
        assert list(path.codes[:3]) == [Path.MOVETO] * 3, icon.slug
        assert numpy.isfinite(path.vertices).all(), icon.slug
        # Control points may lie a little outside the box.
        assert numpy.abs(path.vertices).max() <= 1.25, icon.slug
        # Every curve comes whole: two or three points of the same kind in a row.
        codes = list(path.codes)
        at = 0
        while at < len(codes):
            step = {Path.CURVE3: 2, Path.CURVE4: 3}.get(codes[at], 1)
            assert codes[at : at + step] == [codes[at]] * step, icon.slug
            at += step


def sample(icons):
    """Every 60th icon, and every icon whose path data has a command the others lack."""
    chosen = {icon.slug: icon for icon in icons[::60]}
    for command in "QTqtcslhvma":
        having = [icon for icon in icons if command in icon.svg.split(' d="')[1]]
        chosen.update((icon.slug, icon) for icon in having[:3])
    return list(chosen.values())


def test_a_sample_draws_as_resvg_draws_the_svg(icons):
    pytest.importorskip("resvg_py")
    differences = {icon.slug: numpy.abs(drawn(mpl.marker(icon)) - rasterised(icon)).mean() for icon in sample(icons)}
    assert max(differences.values()) < 0.015, sorted(differences.items(), key=lambda item: item[1])[-5:]


def test_arcs_turn_the_way_the_svg_says():
    # A half disc below the line y = 12 (y downwards), then one above: swept either way.
    for data, below in [("M6 12A6 6 0 0 0 18 12Z", True), ("M6 12A6 6 0 0 1 18 12Z", False)]:
        path = outline(data)
        lowest = path.vertices[2:, 1].min()
        assert bool(lowest < -0.4) is below, data


def outline(data):
    return mpl._outline(f'<svg xmlns="http://www.w3.org/2000/svg" id="x" viewBox="0 0 24 24"><path d="{data}"/></svg>')


@pytest.mark.parametrize(
    "data, same_as",
    [
        ("M2 2 4 4", "M2 2L4 4"),  # pairs after a move are lines
        ("m2 2 2 2l1 1", "M2 2L4 4L5 5"),
        ("M2 2h2v2H1V1", "M2 2L4 2L4 4L1 4L1 1"),
        ("M2 2C3 3 4 4 5 5S7 7 8 8", "M2 2C3 3 4 4 5 5C6 6 7 7 8 8"),  # the control point reflected
        ("M2 2L5 5S7 7 8 8", "M2 2L5 5C5 5 7 7 8 8"),  # nothing to reflect after a line
        ("M2 2Q3 3 4 4T6 6", "M2 2Q3 3 4 4Q5 5 6 6"),
        ("M2 2q1 1 2 2t2 2", "M2 2Q3 3 4 4Q5 5 6 6"),
        ("M1.5.5-1-2e0", "M1.5 0.5L-1 -2"),  # signs and second points end numbers
        ("M6 12a6,6 0 0012,0", "M6 12A6 6 0 0 0 18 12"),  # an arc's flags may run into its end point
        ("M6 12A0 6 0 0 0 18 12", "M6 12L18 12"),  # an arc without a radius is a line
        ("M4 4L8 4ZL8 8", "M4 4L8 4ZM4 4L8 8"),  # after Z the next command starts at the subpath's start
    ],
)
def test_path_data_is_read_as_svg_reads_it(data, same_as):
    found, expected = outline(data), outline(same_as)
    # A closed subpath's restart is implied, not a vertex.
    if "ZL" in data:
        expected = Path(numpy.delete(expected.vertices, -2, axis=0), numpy.delete(expected.codes, -2))
    assert list(found.codes) == list(expected.codes)
    assert numpy.allclose(found.vertices, expected.vertices)


@pytest.mark.parametrize("data", ["M1 2 3", "M1 2C1 2 3", "M1 2A1 1 0 2 0 3 3", "M1 2A1 1 0 0 0 3"])
def test_unreadable_path_data_is_a_value_error(data):
    with pytest.raises(ValueError, match="unreadable path data"):
        outline(data)


def test_the_marker_is_centred_and_sized_as_matplotlibs_own(icons):
    square = MarkerStyle(mpl.marker("square"))
    # The marker's box spans the marker size, as matplotlib's "s" does.
    outline = square.get_path().transformed(square.get_transform())
    assert numpy.allclose(outline.vertices[:2], [[-0.5, -0.5], [0.5, 0.5]])
    figure = Figure(figsize=(2, 2), dpi=50)
    axes = figure.add_subplot()
    axes.scatter([0, 1], [0, 1], marker=mpl.marker(tessivar.ROCKET), s=400)
    axes.plot([0, 1], [1, 0], marker=mpl.marker("weather-sunny"), markersize=20)
    FigureCanvasAgg(figure).draw()


def test_markers_are_made_once_and_refuse_what_render_refuses():
    assert mpl.marker("rocket") is mpl.marker(tessivar.ROCKET)
    with pytest.raises(UnknownIcon, match="unknown icon 'rockett'; did you mean 'rocket'"):
        mpl.marker("rockett")
    with pytest.raises(TypeError, match=r"icon must be a tessivar\.Icon or a slug"):
        mpl.marker(5)
    deprecated = next(icon for icon in vars(tessivar).values() if type(icon) is tessivar.Icon and icon.deprecated)
    with pytest.warns(DeprecationWarning, match=deprecated.slug):
        mpl.marker(deprecated.slug)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        mpl.marker(deprecated)
