"""Fuzzing render and data_uri: whatever the values, the output is one <svg>
element carrying exactly them, and the data URI decodes to that markup."""

import re
import urllib.parse
import xml.etree.ElementTree as ElementTree

import pytest
from hypothesis import example, given
from hypothesis import strategies as st

import tessivar
from fuzz_budget import fuzz
from parsed_html import ParsedHTML
from tessivar_kit import data_uri, render
from tessivar_kit._attributes import suggestion_for

SVG = "{http://www.w3.org/2000/svg}"
SLUGS = [getattr(tessivar, name).slug for name in ("COG", "ROCKET", "AB_TESTING", "HOME", "ZODIAC_VIRGO")]

# Every character an XML document may hold.
xml_text = st.text(
    st.characters(
        codec="utf-8",
        exclude_categories=("Cs",),
        exclude_characters="".join(map(chr, [*range(0x20), 0xFFFE, 0xFFFF])),
    )
    | st.sampled_from("\t\n\r<>&\"'")
)
css_lengths = st.builds(
    lambda number, unit: number + unit,
    st.from_regex(r"[1-9][0-9]{0,3}(\.[0-9]{1,3})?|0\.[0-9]{0,2}[1-9]", fullmatch=True),
    st.sampled_from(["", "px", "em", "rem", "%", "vmin", "pt"]),
)
sizes = st.none() | st.integers(1, 10**9) | st.floats(1e-6, 1e12, allow_nan=False, allow_infinity=False) | css_lengths
names = st.from_regex(r"[a-zA-Z][a-zA-Z0-9]{0,6}([-_.][a-zA-Z0-9]{1,4}){0,2}", fullmatch=True).filter(
    lambda name: name != "xmlns"
)
values = st.none() | st.booleans() | st.integers(-(10**12), 10**12) | st.floats(allow_nan=False) | xml_text


def plain(number):
    """What the number is written as: the built-in types' own text."""
    return int.__repr__(number) if isinstance(number, int) else float.__repr__(number)


def expected_length(size):
    if size is None:
        return "24"
    if isinstance(size, str):
        return size
    written = plain(size)
    return written.removesuffix(".0")


def as_xml_reads(text):
    """The value an XML parser reports: line ends normalised, and in attributes whitespace too."""
    return text.replace("\r\n", "\n").replace("\r", "\n")


@fuzz
@given(
    slug=st.sampled_from(SLUGS),
    size=sizes,
    color=st.none() | xml_text,
    class_=st.none() | xml_text,
    title=st.none() | xml_text,
    attrs=st.dictionaries(names, values, max_size=6).filter(
        lambda attrs: len({name.replace("_", "-") for name in attrs}) == len(attrs)
    ),
)
@example(slug="cog", size=None, color=None, class_=None, title=None, attrs={"CLI0": None})
def test_render_writes_exactly_the_values_given(slug, size, color, class_, title, attrs):
    # A name a typo away from an option or a known attribute ("CLI0" for
    # "clip") is refused, by both, with the name it looks like.
    if any(suggestion_for(key.replace("_", "-")) is not None for key in attrs):
        for call in (render, data_uri):
            with pytest.raises(TypeError, match="did you mean"):
                call(slug, size=size, color=color, class_=class_, title=title, **attrs)
        return
    markup = render(slug, size=size, color=color, class_=class_, title=title, **attrs)

    expected = {
        "viewBox": "0 0 24 24",
        "width": expected_length(size),
        "height": expected_length(size),
        "fill": color or "currentColor",
    }
    if class_:
        expected["class"] = class_
    for key, value in attrs.items():
        name = key.replace("_", "-")
        if value is None or value is False:
            expected.pop(name, None)
        else:
            expected[name] = "" if value is True else value if isinstance(value, str) else plain(value)
    for name, value in ({"role": "img"} if title else {"aria-hidden": "true", "focusable": "false"}).items():
        expected.setdefault(name, value)

    root = ElementTree.fromstring(markup)
    assert root.tag == SVG + "svg"
    read = dict(root.attrib)
    assert read == {name: re.sub("[\t\n\r]", " ", as_xml_reads(value)) for name, value in expected.items()}
    children = [child.tag for child in root]
    assert children == ([SVG + "title"] if title else []) + [SVG + "path"]
    if title:
        assert root[0].text == as_xml_reads(title)

    parsed = ParsedHTML(markup)
    assert parsed.tags == (["svg", "title", "path"] if title else ["svg", "path"])
    assert parsed.elements[0][1].get("class") == expected.get("class")

    uri = data_uri(slug, size=size, color=color, class_=class_, title=title, **attrs)
    prefix, _, encoded = uri.partition(",")
    assert prefix == "data:image/svg+xml"
    assert re.fullmatch(r"[A-Za-z0-9._~/:=,;%-]*", encoded)
    assert urllib.parse.unquote(encoded, errors="strict") == markup
