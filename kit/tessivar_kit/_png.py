"""Icons as PNG images, through the rasteriser of the `png` extra (resvg).

The image is drawn from the markup `render` writes, so a PNG shows what a
page shows; only the pixel count is checked here.
"""

import tessivar
from tessivar_kit._lookup import find
from tessivar_kit._render import render

TYPE_CHECKING = False
if TYPE_CHECKING:
    from types import ModuleType

__all__ = ["LARGEST_PNG", "PNG_EXTRA", "png", "rasteriser"]

PNG_EXTRA = "tessivar[png]"
# The largest image asks the rasteriser for 64 MB of pixels.
LARGEST_PNG = 4096

# The rasteriser costs a millisecond or more a call, most of it before it
# reads the markup; a program asks for the same few images again and again.
_MADE: dict[tuple[object, ...], bytes] = {}
_MADE_COUNT_LIMIT = 256


def rasteriser() -> "ModuleType":
    """The rasteriser's module; ModuleNotFoundError naming the extra where it is not installed."""
    try:
        import resvg_py
    except ImportError:
        raise ModuleNotFoundError(
            f"PNG images need the extra {PNG_EXTRA!r}: pip install '{PNG_EXTRA}'", name="resvg_py"
        ) from None
    return resvg_py


def png(icon: tessivar.Icon | str, /, *, size: int = 24, color: str | None = None, scale: int | float = 1) -> bytes:
    """The icon as a PNG image `size` × `scale` pixels square, with a transparent background.

    `size` is whole pixels; `scale` multiplies it for a screen of that
    device pixel ratio, so `png(icon, size=32, scale=2)` is 64 pixels
    square. The image is at most 4096 pixels square. `color` is the fill,
    as `render` takes it; black by default, since an image has no text
    colour around it to take.

    >>> png("rocket", size=64, color="#0b57d0")[:8]
    b'\\x89PNG\\r\\n\\x1a\\n'

    An unknown slug raises `UnknownIcon`; without the `png` extra,
    ModuleNotFoundError says how to install it.
    """
    key = (icon, size, color, scale)
    plain = type(icon) in (tessivar.Icon, str) and type(color) in (str, type(None))
    if plain and type(size) is int and type(scale) in (int, float):
        made = _MADE.get(key)
        if made is not None:
            return made
    pixels = _pixels(size, scale)
    # A file has no page around it to hide the icon from screen readers,
    # so the attributes that do that are left out.
    markup = render(icon, size=pixels, color=color, aria_hidden=None, focusable=None)
    image: bytes = rasteriser().svg_to_bytes(svg_string=str.__str__(markup), skip_system_fonts=True)
    # A deprecated icon named by its slug warns at every call, as render does.
    if plain and (type(icon) is tessivar.Icon or not find(icon).deprecated):
        if len(_MADE) >= _MADE_COUNT_LIMIT:
            _MADE.clear()
        _MADE[key] = image
    return image


def _pixels(size: object, scale: object) -> int:
    if type(size) is not int or not 1 <= size <= LARGEST_PNG:
        raise ValueError(f"size must be whole pixels from 1 to {LARGEST_PNG}, not {size!r}")
    if type(scale) not in (int, float) or not 0 < scale < float("inf"):  # type: ignore[operator]
        raise ValueError(f"scale must be a positive number, not {scale!r}")
    pixels = size * scale  # type: ignore[operator]
    if pixels != int(pixels) or not 1 <= pixels <= LARGEST_PNG:
        raise ValueError(f"size × scale must be whole pixels from 1 to {LARGEST_PNG}, not {size} × {scale!r}")
    return int(pixels)
