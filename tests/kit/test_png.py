"""tessivar_kit.png: icons as PNG images through the png extra's rasteriser."""

import io
import struct
import subprocess
import sys
import warnings

import pytest

import tessivar
import tessivar_kit
from tessivar_kit import UnknownIcon

pytest.importorskip("resvg_py")


def pixels(data):
    """The PNG's pixels, as an array of rows of RGBA bytes."""
    image = pytest.importorskip("matplotlib.image")
    return (image.imread(io.BytesIO(data), format="png") * 255).round().astype("uint8")


@pytest.mark.parametrize(
    ("options", "pixels"),
    [
        ({}, 24),
        ({"size": 64}, 64),
        ({"size": 16, "scale": 2}, 32),
        ({"size": 10, "scale": 1.5}, 15),
        ({"size": 4096}, 4096),
    ],
)
def test_the_image_is_size_times_scale_pixels_square(options, pixels):
    data = tessivar_kit.png("rocket", **options)
    assert data[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", data[16:24]) == (pixels, pixels)


def test_the_image_is_the_icon_in_its_colour_on_transparency():
    image = pixels(tessivar_kit.png(tessivar.SQUARE, size=24, color="#ff0000"))
    opaque = image[image[:, :, 3] == 255]
    assert len(opaque) > 200 and {tuple(pixel) for pixel in opaque} == {(255, 0, 0, 255)}
    assert image[0, 0, 3] == 0 and tuple(image[12, 12]) == (255, 0, 0, 255)
    # Black, without a colour: an image has no text colour around it.
    assert tuple(pixels(tessivar_kit.png("square", size=24))[12, 12]) == (0, 0, 0, 255)


def test_slug_and_icon_give_the_same_image_and_calls_agree():
    first = tessivar_kit.png("rocket", size=32, color="teal")
    assert tessivar_kit.png(tessivar.ROCKET, size=32, color="teal") == first
    assert tessivar_kit.png("rocket", size=32, color="teal") is first
    assert tessivar_kit.png("rocket", size=16, scale=2, color="teal") == first


@pytest.mark.parametrize(
    ("options", "error", "message"),
    [
        ({"size": 0}, ValueError, "size must be whole pixels from 1 to 4096, not 0"),
        ({"size": 4097}, ValueError, "size must be whole pixels from 1 to 4096, not 4097"),
        ({"size": 24.0}, ValueError, "size must be whole pixels from 1 to 4096, not 24.0"),
        ({"size": "24"}, ValueError, "size must be whole pixels from 1 to 4096, not '24'"),
        ({"size": True}, ValueError, "size must be whole pixels from 1 to 4096, not True"),
        ({"scale": 0}, ValueError, "scale must be a positive number, not 0"),
        ({"scale": float("nan")}, ValueError, "scale must be a positive number, not nan"),
        ({"size": 3, "scale": 0.5}, ValueError, "size × scale must be whole pixels from 1 to 4096, not 3 × 0.5"),
        ({"size": 4096, "scale": 2}, ValueError, "size × scale must be whole pixels from 1 to 4096, not 4096 × 2"),
        ({"color": "red\x00"}, ValueError, "color holds '\\x00', which markup cannot carry"),
        ({"color": 5}, TypeError, "color must be a str or None, not int"),
    ],
)
def test_bad_options_are_refused(options, error, message):
    with pytest.raises(error) as raised:
        tessivar_kit.png("rocket", **options)
    assert str(raised.value) == message


def test_unknown_and_deprecated_icons_behave_as_render_makes_them():
    with pytest.raises(UnknownIcon, match="unknown icon 'rockett'; did you mean 'rocket'"):
        tessivar_kit.png("rockett")
    deprecated = next(icon for icon in vars(tessivar).values() if type(icon) is tessivar.Icon and icon.deprecated)
    for _ in range(2):
        with pytest.warns(DeprecationWarning, match=deprecated.slug) as caught:
            tessivar_kit.png(deprecated.slug, size=20)
        assert caught[0].filename == __file__
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        tessivar_kit.png(deprecated, size=20)


def test_without_the_extra_the_error_names_it():
    code = "import sys; sys.modules['resvg_py'] = None\nimport tessivar_kit\ntessivar_kit.png('rocket')"
    result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True)
    assert result.returncode == 1
    assert result.stderr.splitlines()[-1] == (
        "ModuleNotFoundError: PNG images need the extra 'tessivar[png]': pip install 'tessivar[png]'"
    )
