"""A page drawn through a sprite sheet looks and reads as the same page with inline icons, in headless Chromium."""

import base64

import pytest

from tessivar_kit import Sprite

pytestmark = pytest.mark.browser

PAGE = """<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>icons</title>
<style>body { font: 20px sans-serif; color: rgb(0, 100, 0); margin: 8px; } button { color: rgb(128, 0, 128); }
.box { width: 50px; height: 50px; } .warn { opacity: 0.7; }</style></head>
<body>
<p><button>{{ draw("rocket", size=32, title="Launch") }} Launch</button>
{{ draw("rocket", size="2em", color="#ff0000", class="warn", title="Launch now") }}</p>
<div class="box">{{ draw("account", size="100%") }}</div>
<p>{% for slug in ["cog", "home", "magnify", "bell", "cog", "heart", "account", "cog"] %}
{{ draw(slug, size=loop.index * 4 + 12) }}{% endfor %}</p>
<p>{{ draw("delete", color="rgb(0, 0, 255)", title="Delete") }} {{ draw("pencil", size=18.5) }}</p>
{{ sheet }}
</body>
</html>
"""
ORIGIN = "http://icons.test"
TITLED = {"Launch": 1, "Launch now": 1, "Delete": 1}
ICON_COUNT = 13


@pytest.fixture(scope="module")
def pages(browser, jinja):
    """The page inline, with its sprite sheet inside, and with the sheet served as a file; each with its screenshot."""
    template = jinja.from_string(PAGE)
    inside, outside = Sprite(), Sprite(href="/static/icons.svg")
    sources = {
        "inline": template.render(draw=jinja.globals["icon"], sheet=""),
        "sheet inside": template.render(draw=inside.use, sheet=""),
        "sheet as a file": template.render(draw=outside.use, sheet=""),
    }
    sources["sheet inside"] = sources["sheet inside"].replace("\n</body>", inside.sheet() + "\n</body>")
    files = {"/static/icons.svg": (outside.sheet(), "image/svg+xml")}
    opened = {}
    for name, source in sources.items():
        page = browser.new_page(viewport={"width": 480, "height": 320})
        page.route(f"{ORIGIN}/**", serving({"/page.html": (source, "text/html"), **files}))
        page.goto(f"{ORIGIN}/page.html")
        page.wait_for_load_state("networkidle")
        opened[name] = (page, page.screenshot())
    yield opened, sources
    for page, _ in opened.values():
        page.close()


def serving(files):
    """A route handler that answers with `files` (path to body and type)."""

    def fulfil(route):
        body, content_type = files[route.request.url.removeprefix(ORIGIN)]
        route.fulfill(body=body, content_type=content_type)

    return fulfil


# The number of pixels that differ between two PNG images, and the largest
# difference of a colour channel, read back through a canvas.
COMPARE = """async ([first, second]) => {
    const pixels = async (png) => {
        const image = new Image();
        image.src = "data:image/png;base64," + png;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext("2d");
        context.drawImage(image, 0, 0);
        return context.getImageData(0, 0, image.width, image.height).data;
    };
    const [a, b] = [await pixels(first), await pixels(second)];
    let differing = 0, largest = 0;
    for (let i = 0; i < a.length; i += 4) {
        const difference = Math.max(...[0, 1, 2, 3].map(c => Math.abs(a[i + c] - b[i + c])));
        if (difference) { differing += 1; largest = Math.max(largest, difference); }
    }
    return [differing, largest, a.length === b.length];
}"""


@pytest.mark.parametrize("name", ["sheet inside", "sheet as a file"])
def test_the_sprite_page_looks_the_same_as_the_inline_page(pages, name):
    opened, sources = pages
    assert sources[name].count("<use href=") == ICON_COUNT
    page, screenshot = opened[name]
    encoded = [base64.b64encode(image).decode() for image in (screenshot, opened["inline"][1])]
    differing, largest, same_size = page.evaluate(COMPARE, encoded)
    # The browser may smooth an edge differently when it draws through
    # <use>: a few pixels, each by a shade.
    assert same_size and differing <= 10 and largest <= 8, (differing, largest)


@pytest.mark.parametrize("name", ["inline", "sheet inside", "sheet as a file"])
def test_titled_icons_keep_their_names_and_the_others_stay_hidden(pages, name):
    page = pages[0][name][0]
    for title, count in TITLED.items():
        assert page.get_by_role("img", name=title, exact=True).count() == count
    assert page.get_by_role("img").count() == len(TITLED)
    assert page.get_by_role("img", include_hidden=True).count() == ICON_COUNT + (name == "sheet inside")
    assert page.get_by_role("button", name="Launch").count() == 1
