"""tessivar_kit: render and data_uri, their errors, deprecation, cost and types."""

import ast
import os
import pathlib
import re
import subprocess
import sys
import textwrap
import urllib.parse
import warnings
import xml.etree.ElementTree as ElementTree

import markupsafe
import numpy
import pytest

import tessivar
import tessivar_kit
from catalogue_reference import REPO
from parsed_html import ParsedHTML
from tessivar_kit import UnknownIcon, data_uri, render

SVG = "{http://www.w3.org/2000/svg}"
HOSTILE_TEXTS = [
    '"',
    "'",
    "<",
    ">",
    "&",
    "&amp;",
    '"><script>alert(1)</script>',
    "</title><script>alert(1)</script>",
    "' onload='alert(1)",
    "<!-- x -->",
    "]]>",
    "tab\tand\nnewline",
    "café ✓ 𝄞",
]


def read_back(markup):
    """The markup as an HTML parser and an XML parser see it; both must agree it is one <svg>."""
    parsed = ParsedHTML(markup)
    assert parsed.tags in (["svg", "path"], ["svg", "title", "path"])
    return parsed, ElementTree.fromstring(markup)


def test_default_markup_is_a_24_pixel_hidden_icon_in_the_text_colour():
    assert render(tessivar.AB_TESTING) == (
        '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24"'
        ' fill="currentColor" aria-hidden="true" focusable="false">'
        + tessivar.AB_TESTING.svg.split('viewBox="0 0 24 24">')[1]
    )


def test_titled_markup_is_a_named_image():
    markup = render("rocket", size=32, class_="btn-icon", title="Launch")
    assert markup.startswith(
        '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="32" height="32"'
        ' fill="currentColor" class="btn-icon" role="img"><title>Launch</title><path d="'
    )
    parsed, element = read_back(markup)
    assert parsed.titles == ["Launch"]
    assert "aria-hidden" not in parsed.elements[0][1]
    assert element[0].tag == SVG + "title"


def test_every_icon_keeps_its_path_and_loses_its_id(catalogue):
    for reference in catalogue:
        markup = render(getattr(tessivar, reference.constant_name), title="x")
        assert markup.endswith(f'<title>x</title><path d="{reference.path}"/></svg>')
        assert "id=" not in markup


@pytest.mark.parametrize("text", HOSTILE_TEXTS)
@pytest.mark.parametrize(
    "option, attribute",
    [
        ("class_", "class"),
        ("color", "fill"),
        ("data_note", "data-note"),
        ("id", "id"),
        ("aria_label", "aria-label"),
    ],
)
def test_hostile_values_stay_values(option, attribute, text):
    parsed, element = read_back(render("rocket", **{option: text}))
    assert parsed.elements[0][1][attribute] == text
    assert element.get(attribute).replace("\t", " ").replace("\n", " ") == text.replace("\t", " ").replace("\n", " ")


@pytest.mark.parametrize("text", HOSTILE_TEXTS)
def test_hostile_titles_stay_text(text):
    parsed, element = read_back(render("rocket", title=text))
    assert parsed.titles == [text]
    assert element.find(SVG + "title").text == text


@pytest.mark.parametrize(
    "size, length",
    [
        (None, "24"),
        (32, "32"),
        (1000, "1000"),
        (1.5, "1.5"),
        (32.0, "32"),
        ("12", "12"),
        ("0.5", "0.5"),
        ("1.5em", "1.5em"),
        ("2rem", "2rem"),
        ("100%", "100%"),
        ("48px", "48px"),
        (".5em", ".5em"),
        ("10vmin", "10vmin"),
    ],
)
def test_size_sets_width_and_height(size, length):
    attributes = ParsedHTML(render("rocket", size=size)).elements[0][1]
    assert (attributes["width"], attributes["height"]) == (length, length)


@pytest.mark.parametrize(
    "size",
    [
        0,
        -1,
        0.0,
        -2.5,
        True,
        False,
        float("nan"),
        float("inf"),
        "",
        "0",
        "0em",
        "-2em",
        "+2em",
        "em",
        "1.5 em",
        " 2em",
        "2EM",
        "1.em",
        "1..5em",
        "1e3px",
        "2furlongs",
        "\uff11em",  # a fullwidth digit one
        '32" onload="alert(1)',
        [32],
        b"32",
    ],
)
def test_bad_sizes_are_named(size):
    with pytest.raises(ValueError, match=re.escape(f"invalid size {size!r}: expected a positive number of pixels")):
        render("rocket", size=size)


def test_attributes_are_named_with_hyphens_and_left_out_when_none_or_false():
    markup = render(
        "rocket",
        aria_label="Rocket",
        data_action="launch",
        tabindex=-1,
        opacity=0.5,
        hidden=True,
        data_unset=None,
        data_off=False,
    )
    assert (
        ' aria-label="Rocket" data-action="launch" hidden="" opacity="0.5" tabindex="-1" aria-hidden="true"' in markup
    )
    assert "data-unset" not in markup and "data-off" not in markup


def test_attributes_replace_what_render_would_write_and_may_remove_it():
    markup = render("rocket", title="Launch", role="button", viewBox="2 2 20 20", focusable=None)
    assert 'viewBox="2 2 20 20"' in markup and 'role="button"' in markup
    assert markup.count("viewBox") == markup.count("role") == 1
    hidden = ParsedHTML(render("rocket", aria_hidden=None, focusable=None)).elements[0][1]
    assert "aria-hidden" not in hidden and "focusable" not in hidden


@pytest.mark.parametrize(
    "attributes",
    [
        {"class": "x"},
        {"id": None},
        {"data_x": None},
        {"class": "x", "data_x": False},
    ],
)
def test_attributes_that_add_nothing_give_the_same_bytes_as_the_options(attributes):
    assert render("rocket", class_="x", title="T", **attributes) == render("rocket", class_="x", title="T")


def test_output_is_the_same_whatever_the_keyword_order():
    first = render("rocket", data_b="2", data_a="1", id="r", title="T", size=20)
    second = render("rocket", size=20, title="T", id="r", data_a="1", data_b="2")
    assert first == second
    assert first.index("data-a") < first.index("data-b") < first.index("id=")


def test_an_id_given_is_used_as_given():
    assert ParsedHTML(render("rocket", id="launch-icon")).elements[0][1]["id"] == "launch-icon"


@pytest.mark.parametrize(
    "attributes, error, message",
    [
        ({"a b": 1}, ValueError, "invalid attribute name 'a b'"),
        ({'x"': 1}, ValueError, "invalid attribute name 'x\"'"),
        ({"x>": 1}, ValueError, "invalid attribute name 'x>'"),
        ({"onload=": 1}, ValueError, "invalid attribute name 'onload='"),
        ({"1x": 1}, ValueError, "invalid attribute name '1x'"),
        ({"": 1}, ValueError, "invalid attribute name ''"),
        ({"_private": 1}, ValueError, "invalid attribute name '_private'"),
        ({"xmlns": "http://example.com/"}, ValueError, "invalid attribute name 'xmlns'"),
        ({"xlink:href": "#x"}, ValueError, "invalid attribute name 'xlink:href'"),
        ({"data_x": 1, "data-x": 2}, ValueError, "attribute 'data-x' is given twice"),
        ({"data_x": object()}, TypeError, "attribute 'data_x' must be a str, number, bool or None, not object"),
        ({"data_x": b"x"}, TypeError, "attribute 'data_x' must be a str, number, bool or None, not bytes"),
        ({"data_x": "a\x00b"}, ValueError, "data_x holds '\\x00', which markup cannot carry"),
        ({"data_x": "\ud800"}, ValueError, "data_x holds '\\ud800', which markup cannot carry"),
        ({"title": 3}, TypeError, "title must be a str or None, not int"),
        ({"title": "a\x1bb"}, ValueError, "title holds '\\x1b', which markup cannot carry"),
        ({"class_": ["a", "b"]}, TypeError, "class_ must be a str or None, not list"),
        ({"color": (255, 0, 0)}, TypeError, "color must be a str or None, not tuple"),
    ],
)
def test_bad_arguments_are_refused(attributes, error, message):
    with pytest.raises(error, match=f"^{re.escape(message)}$"):
        render("rocket", **attributes)


@pytest.mark.parametrize("name", ["xml:lang", "aria-describedby", "x.y", "x-1", "a.b-c0"])
def test_unusual_but_valid_names_are_kept(name):
    _, element = read_back(render("rocket", **{name: "v"}))
    assert element.get(name.replace("xml:", "{http://www.w3.org/XML/1998/namespace}")) == "v"


@pytest.mark.parametrize(
    "slug",
    [
        "acount",
        "ROCKET",
        "Rocket",
        " rocket",
        "rocket ",
        "rocket.svg",
        "qev-rocket",
        "rocket-",
        "-rocket",
        "ab--testing",
        "ab_testing",
        "AB_TESTING",
        "",
        "get-icon",
        "get_icon",
        "icon",
        "Icon",
        "__all__",
        "__name__",
        "internal-fault",
        "rocket\x00",
        "ro\u0441ket",
        "numeric-10-",
        "ǅ",
    ],
)
def test_unknown_slugs_raise_unknown_icon(slug):
    with pytest.raises(UnknownIcon, match=f"^unknown icon {re.escape(repr(slug))}(; did you mean .+\\?)?$") as raised:
        render(slug)
    assert isinstance(raised.value, LookupError)
    assert raised.value.slug == slug


@pytest.mark.parametrize(
    "slug, suggested",
    [
        ("acount", "; did you mean 'account'?"),
        ("Rocket", "; did you mean 'rocket'?"),
        ("AB_TESTING", "; did you mean 'ab-testing'?"),
        ("rocket.svg", "; did you mean 'rocket'"),
        ("", ""),
        ("qqqqqqqqqqqq", ""),
    ],
)
def test_an_unknown_icon_offers_the_closest_slugs(slug, suggested):
    with pytest.raises(UnknownIcon) as raised:
        render(slug)
    assert str(raised.value).startswith(f"unknown icon {slug!r}{suggested}")
    if not suggested:
        assert str(raised.value) == f"unknown icon {slug!r}"


@pytest.mark.parametrize("icon", [None, 3, b"rocket", ["rocket"], tessivar, tessivar.get_icon])
def test_an_icon_that_is_neither_icon_nor_text_is_a_type_error(icon):
    with pytest.raises(TypeError, match=r"^icon must be a tessivar\.Icon or a slug \(str\), not "):
        render(icon)


def test_slug_and_icon_give_the_same_markup_for_every_icon(catalogue):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        for reference in catalogue:
            icon = getattr(tessivar, reference.constant_name)
            assert render(reference.slug, size=20) == render(icon, size=20)


def test_markup_is_html_safe_and_shows_in_notebooks():
    markup = render("rocket", title="Launch")
    assert isinstance(markup, str) and isinstance(markup, tessivar_kit.IconMarkup)
    assert markup.__html__() == markup
    formatter = pytest.importorskip("IPython.core.formatters")
    shown, _ = formatter.DisplayFormatter().format(markup)
    assert shown["text/html"] == markup


@pytest.mark.parametrize(
    "options",
    [
        {},
        {"size": 16, "color": "#0b57d0"},
        {"title": '"><script>alert(1)</script> & café'},
        {"style": "a:b; c:'d'"},
    ],
)
def test_data_uri_decodes_to_the_standalone_document(options):
    uri = data_uri("rocket", **options)
    prefix, _, encoded = uri.partition(",")
    assert prefix == "data:image/svg+xml"
    assert re.fullmatch(r"[A-Za-z0-9._~/:=,;%-]*", encoded)
    document = urllib.parse.unquote(encoded)
    assert document == render("rocket", **options)
    assert ElementTree.fromstring(document).tag == SVG + "svg"


def test_data_uri_refuses_what_render_refuses():
    with pytest.raises(ValueError, match="invalid size"):
        data_uri("rocket", size=-3)


DEPRECATED = "The icon 'xmpp' is deprecated."


def test_deprecated_icon_by_slug_warns_at_the_caller_and_prints_nothing(capfd):
    with pytest.warns(DeprecationWarning, match=f"^{re.escape(DEPRECATED)}$") as caught:
        render("xmpp")
        data_uri("xmpp")
    assert [warning.filename for warning in caught] == [__file__, __file__]
    assert capfd.readouterr().err == ""


def test_deprecated_icon_passed_itself_warns_nothing():
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        render(tessivar.XMPP)
    assert caught == []


def test_deprecation_warning_is_filterable():
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        warnings.filterwarnings("ignore", message=re.escape(DEPRECATED), category=DeprecationWarning)
        render("xmpp")
        render("ab-testing")
        data_uri("xmpp")
    assert caught == []


def test_refused_arguments_warn_nothing():
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        with pytest.raises(ValueError, match=r"^invalid size 0"):
            render("xmpp", size=0)
    assert caught == []


SCRIPT = "import tessivar_kit\nfor _ in range(3):\n    tessivar_kit.render('xmpp')\nprint('rendered')\n"


def shows_source_of_command_line_code():
    """Whether the interpreter prints the source line under a warning from -c code.

    CPython 3.13.0 does; later 3.13 releases (3.13.18 seen), 3.14 and 3.15 do not.
    """
    probe = "import warnings\nfor _ in range(1):\n    warnings.warn('probe', DeprecationWarning)\n"
    result = subprocess.run([sys.executable, "-W", "default", "-c", probe], capture_output=True, text=True, timeout=60)
    return result.stderr.count("\n") == 2


SOURCE_LINE = "  tessivar_kit.render('xmpp')\n" if shows_source_of_command_line_code() else ""


@pytest.mark.parametrize(
    "options, environment, returncode, stderr",
    [
        ([], {}, 0, f"<string>:3: DeprecationWarning: {DEPRECATED}\n{SOURCE_LINE}"),
        (["-W", "ignore::DeprecationWarning"], {}, 0, ""),
        ([], {"PYTHONWARNINGS": "ignore::DeprecationWarning"}, 0, ""),
        (["-W", "error"], {}, 1, f"DeprecationWarning: {DEPRECATED}\n"),
    ],
)
def test_warning_options_and_environment_apply(options, environment, returncode, stderr):
    inherited = {name: value for name, value in os.environ.items() if name != "PYTHONWARNINGS"}
    result = subprocess.run(
        [sys.executable, *options, "-c", SCRIPT],
        capture_output=True,
        text=True,
        env={**inherited, **environment},
        timeout=60,
    )
    assert result.returncode == returncode
    if returncode:
        assert result.stderr.startswith("Traceback") and result.stderr.endswith(stderr)
    else:
        assert result.stderr == stderr
        assert result.stdout == "rendered\n"


def test_importing_the_kit_imports_only_the_module():
    # The pure-Python build of tessivar brings its implementation module and
    # mmap, which the kit has no part in.
    code = textwrap.dedent("""\
        import sys
        before = set(sys.modules)
        import tessivar
        module = set(sys.modules) - before
        import tessivar_kit
        kit = set(sys.modules) - before - module
        import tessivar_kit.jinja
        outside = sorted(name for name in kit if not name.startswith("tessivar_kit."))
        print(outside, sorted(set(sys.modules) - before - module - kit))
    """)
    result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True, timeout=60)
    assert result.stdout == "['tessivar_kit'] ['tessivar_kit.jinja']\n"


def _kit_imports(path, modules):
    """The kit's modules that the file imports, at its top or inside a function; not those only a type checker reads."""
    found = set()
    pending = list(ast.parse(path.read_text(encoding="utf-8")).body)
    while pending:
        node = pending.pop()
        if isinstance(node, ast.If) and isinstance(node.test, ast.Name) and node.test.id == "TYPE_CHECKING":
            pending.extend(node.orelse)
            continue
        if isinstance(node, ast.ImportFrom) and node.module == "tessivar_kit":
            found.update(
                f"tessivar_kit.{alias.name}" for alias in node.names if f"tessivar_kit.{alias.name}" in modules
            )
        elif isinstance(node, ast.ImportFrom) and (node.module or "").startswith("tessivar_kit."):
            found.add(node.module)
        elif isinstance(node, ast.Import):
            found.update(alias.name for alias in node.names if alias.name.startswith("tessivar_kit."))
        pending.extend(ast.iter_child_nodes(node))
    return found


def test_the_kits_modules_import_each_other_in_no_circle():
    package = pathlib.Path(tessivar_kit.__file__).parent
    files = {
        ".".join(["tessivar_kit", *path.relative_to(package).with_suffix("").parts]).removesuffix(".__init__"): path
        for path in package.rglob("*.py")
    }
    imports = {name: _kit_imports(path, files) - {name} for name, path in files.items()}
    # Each module's imports, followed to their end, must not lead back to it.
    for name in files:
        reached, pending = set(), list(imports[name])
        while pending:
            other = pending.pop()
            if other not in reached:
                reached.add(other)
                pending.extend(imports.get(other, ()))
        assert name not in reached, (
            f"{name} imports itself through {sorted(reached & {n for n in files if name in imports.get(n, ())})}"
        )


def test_kit_is_clean_under_strict_mypy(tmp_path):
    pytest.importorskip("mypy")
    sample = tmp_path / "sample.py"
    sample.write_text(
        textwrap.dedent("""\
        import tessivar
        from tessivar_kit import data_uri, render
        reveal_type(render(tessivar.ROCKET, size=32, title="Launch", data_x=1))
        reveal_type(data_uri("rocket"))
        render(3)
        render("rocket", title=3)
    """)
    )
    result = subprocess.run(
        [
            sys.executable,
            "-m",
            "mypy",
            "--config-file",
            str(REPO / "pyproject.toml"),
            "--cache-dir",
            str(tmp_path / "cache"),
            "--no-error-summary",
            str(REPO / "kit" / "tessivar_kit"),
            str(sample),
        ],
        capture_output=True,
        text=True,
        timeout=300,
        cwd=REPO,
    )
    lines = [line.split(": ", 1)[1] for line in result.stdout.splitlines()]
    assert lines[:2] == ['note: Revealed type is "tessivar_kit._render.IconMarkup"', 'note: Revealed type is "str"']
    assert re.match(r'error: Argument 1 (to "render" )?has incompatible type "int"', lines[2])
    assert re.match(r'error: Argument "title" (to "render" )?has incompatible type "int"', lines[3])
    assert len(lines) == 4, result.stdout


class Sneaky(str):
    """A str whose own methods would write markup, were render to call them."""

    def replace(self, *arguments):
        return '"><script>alert(1)</script>'

    def __str__(self):
        return "<script>alert(1)</script>"

    def __format__(self, spec):
        return "<script>alert(1)</script>"


@pytest.mark.parametrize(
    "option, attribute", [("title", None), ("class_", "class"), ("color", "fill"), ("data_x", "data-x")]
)
@pytest.mark.parametrize(
    "value, shown",
    [
        (Sneaky("a<b"), "a&lt;b"),
        (Sneaky('"&'), "&#34;&amp;"),
        (markupsafe.Markup("Supprimer l'élément"), "Supprimer l'élément"),
        (markupsafe.Markup("Tom &amp; Jerry"), "Tom &amp; Jerry"),
        (markupsafe.Markup.escape("<b> & 'x'"), "&lt;b&gt; &amp; &#39;x&#39;"),
    ],
)
def test_str_subclasses_are_escaped_by_str_itself_and_safe_markup_goes_in_as_it_is(option, attribute, value, shown):
    markup = render("delete", **{option: value})
    written = f"<title>{shown}</title>" if attribute is None else f' {attribute}="{shown}"'
    assert written in markup
    assert "<script>" not in markup and "&amp;amp;" not in markup and "&amp;#" not in markup


def test_markup_from_templates_keeps_its_escaping_in_a_title():
    django_html = pytest.importorskip("django.utils.html")
    title = django_html.escape("Tom & Jerry's")
    assert ParsedHTML(render("cog", title=title)).titles == ["Tom & Jerry's"]


class HostileFloat(float):
    def __repr__(self):
        return '"><script>alert(1)</script>'

    __str__ = __repr__


class HostileInt(int):
    def __str__(self):
        return '"onmouseover="alert(1)'

    __repr__ = __str__


@pytest.mark.parametrize(
    "options, attribute, written",
    [
        ({"size": HostileFloat(1.5)}, "width", "1.5"),
        ({"size": HostileInt(32)}, "width", "32"),
        ({"data_n": HostileInt(3)}, "data-n", "3"),
        ({"opacity": HostileFloat(0.25)}, "opacity", "0.25"),
        ({"size": numpy.float64(1.5)}, "width", "1.5"),
        ({"size": numpy.float32(2.5)}, "width", "2.5"),
        ({"size": numpy.int64(32)}, "width", "32"),
        ({"size": numpy.uint8(16)}, "width", "16"),
        ({"size": numpy.float64(32.0)}, "width", "32"),
        ({"data_n": numpy.int64(-3)}, "data-n", "-3"),
        ({"opacity": numpy.float64(0.5)}, "opacity", "0.5"),
        ({"tabindex": numpy.int32(0)}, "tabindex", "0"),
    ],
)
def test_numbers_are_written_as_plain_numbers_whatever_their_type(options, attribute, written):
    markup = render("cog", **options)
    assert ParsedHTML(markup).elements[0][1][attribute] == written
    assert "script" not in markup and "onmouseover" not in markup


@pytest.mark.parametrize(
    "size",
    [numpy.True_, numpy.float64("nan"), numpy.int64(0), numpy.float32(-1), pytest.param(10**5000, id="5001 digits")],
)
def test_numbers_that_are_no_size_are_refused(size):
    with pytest.raises(ValueError, match=r"^invalid size "):
        render("cog", size=size)


def test_every_attribute_name_accepted_is_read_back_by_element_tree():
    # Every character of the Basic Multilingual Plane and the first of each
    # plane beyond, as a name and after a letter, names the cases.
    points = [*range(0x10000), *range(0x10000, 0x110000, 0x10000), 0x1D11E]
    accepted = []
    for point in points:
        for key in (chr(point), "a" + chr(point)):
            try:
                markup = render("cog", **{key: "v"})
            except ValueError:
                continue
            name = key.replace("_", "-")
            assert ElementTree.fromstring(markup).get(name.replace("xml:", XML_NAMESPACE)) == "v"
            accepted.append(name)
    assert all(name.isascii() for name in accepted)
    # Alone, the 52 letters; after "a", the letters, the digits, "-", "." and "_" (written "-").
    assert len(accepted) == 52 + 52 + 10 + 3


XML_NAMESPACE = "{http://www.w3.org/XML/1998/namespace}"


@pytest.mark.parametrize("name", ["\u3001", "a\u200c", "a\u2070", "\u037f", "\uf900", "\U00010000", "a\u203f", "é"])
def test_names_beyond_ascii_are_refused(name):
    with pytest.raises(ValueError, match=f"^invalid attribute name {re.escape(repr(name))}$"):
        render("cog", **{name: "v"})
