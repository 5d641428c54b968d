"""Property-based tests: get_icon over arbitrary input, and the generator's reader."""

import string

import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

from catalogue_reference import reference_catalogue
from generator_input import GOOD_INPUT, run_generator

BY_SLUG = {icon.slug: icon for icon in reference_catalogue()}
SLUGS = sorted(BY_SLUG)

# Every code point, lone surrogates and NUL included.
any_character = st.characters(min_codepoint=0, max_codepoint=0x10FFFF, exclude_categories=())
slug_alphabet = string.ascii_lowercase + string.digits + "-"


@st.composite
def near_misses(draw):
    """A real slug with one small change: a character added, dropped or swapped, or its case changed."""
    slug = draw(st.sampled_from(SLUGS))
    at = draw(st.integers(0, len(slug)))
    change = draw(st.sampled_from(["insert", "delete", "replace", "upper", "underscore", "suffix", "prefix"]))
    if change == "insert":
        return slug[:at] + draw(st.sampled_from(slug_alphabet + "_ .\0é")) + slug[at:]
    if change == "delete":
        return slug[:at] + slug[at + 1 :]
    if change == "replace":
        return slug[:at] + draw(any_character) + slug[at + 1 :]
    if change == "upper":
        return slug[:at] + slug[at:].upper()
    if change == "underscore":
        return slug.replace("-", "_")
    if change == "suffix":
        return slug + draw(st.sampled_from([".svg", "-", "-outline", " ", "\n", "\0"]))
    return draw(st.sampled_from(["qev-", " ", "-", "a"])) + slug


texts = st.one_of(
    st.text(any_character, max_size=100),
    st.text(st.sampled_from(slug_alphabet), min_size=0, max_size=50),
    near_misses(),
    st.sampled_from(SLUGS),
)


def is_encodable(text):
    try:
        text.encode("utf-8")
    except UnicodeEncodeError:
        return False
    return True


@settings(max_examples=3000, deadline=None, suppress_health_check=[HealthCheck.function_scoped_fixture])
@given(text=texts)
def test_get_icon_agrees_with_the_release(text, notices, tessivar):
    notices.clear()
    expected = BY_SLUG.get(text)
    if not is_encodable(text):
        with pytest.raises(UnicodeEncodeError):
            tessivar.get_icon(text)
        assert notices == []
        return
    found = tessivar.get_icon(text)
    if expected is None:
        assert found is None
        assert notices == []
        return
    assert (found.svg, found.slug, found.version, found.deprecated, found.author) == (
        expected.svg,
        expected.slug,
        expected.version,
        expected.deprecated,
        expected.author,
    )
    assert [value.args for _, value, _ in notices] == (
        [(f"The icon '{text}' is deprecated.",)] if expected.deprecated else []
    )


argument_values = st.one_of(
    st.sampled_from([*SLUGS[:50], "", "no-such-icon", "�"]),
    st.integers(),
    st.none(),
    st.binary(max_size=4),
    st.floats(allow_nan=False),
)
keyword_names = st.sampled_from(["slug", "x", "SLUG", "slug2", "\udc80", "é"])


def expected_outcome(positional, keywords):
    """What the call convention says get_icon(*positional, **keywords) does."""
    if len(positional) > 1:
        return TypeError, f"get_icon() takes 1 positional arguments but {len(positional)} were given"
    value = positional[0] if positional else None
    filled = bool(positional)
    for name, keyword_value in keywords.items():
        if name != "slug":
            shown = name.encode("utf-8", "surrogatepass").decode("utf-8", "replace")
            return TypeError, f"get_icon() got an unexpected keyword argument '{shown}'"
        if filled:
            return TypeError, "get_icon() got multiple values for argument 'slug'"
        value, filled = keyword_value, True
    if not filled:
        return TypeError, "get_icon() missing 1 required positional argument: 'slug'"
    if not isinstance(value, str):
        return TypeError, f"argument 'slug': '{type(value).__qualname__}' object cannot be converted to 'str'"
    if not is_encodable(value):
        return UnicodeEncodeError, None
    return None, BY_SLUG.get(value)


@settings(max_examples=1500, deadline=None, suppress_health_check=[HealthCheck.function_scoped_fixture])
@given(
    positional=st.lists(argument_values, max_size=3),
    keywords=st.dictionaries(keyword_names, argument_values, max_size=3),
)
def test_call_shapes_follow_the_call_convention(positional, keywords, notices, tessivar):
    kind, detail = expected_outcome(positional, keywords)
    if kind is None:
        found = tessivar.get_icon(*positional, **keywords)
        assert (found and found.slug) == (detail and detail.slug)
        return
    with pytest.raises(kind) as caught:
        tessivar.get_icon(*positional, **keywords)
    assert type(caught.value) is kind
    if detail is not None:
        assert caught.value.args == (detail,)
    assert caught.value.__cause__ is None


@st.composite
def damaged_inputs(draw):
    """The small good catalogue with a few bytes or lines changed."""
    data = bytearray(GOOD_INPUT)
    for _ in range(draw(st.integers(1, 3))):
        kind = draw(st.sampled_from(["replace", "insert", "delete", "duplicate line", "drop line", "truncate"]))
        at = draw(st.integers(0, max(len(data) - 1, 0)))
        if kind == "replace" and data:
            data[at] = draw(st.sampled_from(b'\t\n\r\0\x80\xff"<-_ aZ09.'))
        elif kind == "insert":
            data[at:at] = draw(st.binary(min_size=1, max_size=3))
        elif kind == "delete":
            del data[at : at + draw(st.integers(1, 4))]
        elif kind in ("duplicate line", "drop line"):
            lines = bytes(data).split(b"\n")
            index = draw(st.integers(0, len(lines) - 1))
            if kind == "duplicate line":
                lines.insert(index, lines[index])
            else:
                del lines[index]
            data = bytearray(b"\n".join(lines))
        else:
            del data[at:]
    return bytes(data)


@settings(max_examples=300, deadline=None, suppress_health_check=[HealthCheck.function_scoped_fixture])
@given(data=damaged_inputs())
def test_generator_refuses_damaged_input_cleanly_or_accepts_it_whole(generator, tmp_path_factory, data):
    directory = tmp_path_factory.mktemp("fuzz")
    source = directory / "icons.tsv"
    source.write_bytes(data)
    output = directory / "out"
    result = run_generator(generator, source, output)
    assert result.returncode >= 0, "the generator crashed"
    if result.returncode == 0:
        assert (output / "catalogue_data.cpp").exists()
        assert not list(output.rglob("*.tmp"))
        return
    lines = result.stderr.splitlines()
    assert len(lines) == 1
    prefix = f"{source}:"
    assert lines[0].startswith(prefix)
    line_number, _, reason = lines[0][len(prefix) :].partition(": ")
    assert line_number.isdigit() and reason
    assert not output.exists()
