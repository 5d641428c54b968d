"""Icons in real Jinja2 and Django templates, with autoescaping on: inline,
through a sprite sheet per rendering, with a project's defaults."""

import asyncio
import pathlib
import re
import subprocess
import sys
import threading
import time
import traceback
import xml.etree.ElementTree as ElementTree

import pytest

import tessivar_kit
from parsed_html import ParsedHTML
from tessivar_kit import UnknownIcon, UnknownIconWarning, render

HOSTILE = '"><script>alert(1)</script></title>&amp;'
SVG = "{http://www.w3.org/2000/svg}"
DJANGO_TEMPLATES = {
    "menu.html": '{% load tessivar_icons %}<li>{% icon "account" class="menu" sprite=sprite %}</li>',
    "page.html": (
        "{% load tessivar_icons %}{% icon_sprite as sprite %}<ul>"
        '{% for slug in icons %}<li>{% icon slug class="menu" title=slug sprite=sprite %}{{ pause }}</li>{% endfor %}'
        '{% include "menu.html" %}</ul>{{ sprite.sheet }}'
    ),
}
JINJA_TEMPLATES = {
    "menu.html": '<li>{{ sprite.use("account", class="menu") }}</li>',
    "page.html": (
        "{% set sprite = icon_sprite() %}<ul>"
        '{% for slug in icons %}<li>{{ sprite.use(slug, class="menu", title=slug) }}{{ pause() }}</li>{% endfor %}'
        '{% include "menu.html" %}</ul>{{ sprite.sheet() }}'
    ),
}
KIT_DIRECTORY = str(pathlib.Path(tessivar_kit.__file__).parent)


@pytest.fixture(scope="module")
def django_engine():
    django = pytest.importorskip("django")
    from django.conf import settings

    if not settings.configured:
        settings.configure(
            DEBUG=True,
            INSTALLED_APPS=["tessivar_kit"],
            TEMPLATES=[
                {
                    "BACKEND": "django.template.backends.django.DjangoTemplates",
                    "OPTIONS": {"loaders": [("django.template.loaders.locmem.Loader", DJANGO_TEMPLATES)]},
                }
            ],
        )
        django.setup()
    from django.template import engines

    return engines["django"]


def render_django(engine, source, **context):
    return engine.from_string("{% load tessivar_icons %}" + source).render(context)


def check_page(page, title):
    """The page holds one button with the icon inside, its title as text and no injected element."""
    parsed = ParsedHTML(page)
    assert parsed.tags == ["button", "svg", "title", "path", "span"]
    assert parsed.titles == [title]
    attributes = parsed.elements[1][1]
    assert (attributes["width"], attributes["class"], attributes["role"]) == ("32", "btn-icon", "img")
    return parsed


def test_jinja_inserts_the_markup_and_escapes_every_value(jinja):
    template = jinja.from_string(
        '<button>{{ icon(name, size=32, class="btn-icon", title=label, data_label=label) }}'
        "<span>{{ label }}</span></button>"
    )
    page = template.render(name="rocket", label=HOSTILE)
    parsed = check_page(page, HOSTILE)
    assert parsed.elements[1][1]["data-label"] == HOSTILE
    assert page.count("<script>") == 0


def test_jinja_literal_arguments_give_what_render_gives(jinja):
    page = jinja.from_string('{{ icon("rocket", size=32, class="btn-icon", title="Launch") }}').render()
    assert page == render("rocket", size=32, class_="btn-icon", title="Launch")


@pytest.mark.parametrize(
    "source, error",
    [
        ('{{ icon("acount") }}', UnknownIcon),
        ("{{ icon(missing) }}", TypeError),
        ('{{ icon("rocket", size=0) }}', ValueError),
    ],
)
def test_jinja_errors_raise(jinja, source, error):
    with pytest.raises(error):
        jinja.from_string(source).render()


def test_django_tag_inserts_the_markup_and_escapes_every_value(django_engine):
    page = render_django(
        django_engine,
        '<button>{% icon name size=size class="btn-icon" title=label data_label=label %}'
        "<span>{{ label }}</span></button>",
        name="rocket",
        size=32,
        label=HOSTILE,
    )
    parsed = check_page(page, HOSTILE)
    assert parsed.elements[1][1]["data-label"] == HOSTILE
    assert page.count("<script>") == 0


def test_django_literal_arguments_give_what_render_gives(django_engine):
    page = render_django(django_engine, '{% icon "rocket" size=32 class="btn-icon" title="Launch" %}')
    assert page == render("rocket", size=32, class_="btn-icon", title="Launch")


def test_django_unknown_icon_raises_and_debug_shows_the_tag(django_engine):
    with pytest.raises(UnknownIcon, match=r"^unknown icon 'acount'; did you mean 'account'\?$") as raised:
        render_django(django_engine, '<p>\n{% icon "acount" size=20 %}</p>')
    assert raised.value.template_debug["during"] == '{% icon "acount" size=20 %}'
    assert raised.value.template_debug["line"] == 2


def test_deprecation_from_templates_points_outside_the_kit(jinja, django_engine):
    with pytest.warns(DeprecationWarning, match=re.escape("The icon 'xmpp' is deprecated.")) as caught:
        jinja.from_string('{{ icon("xmpp") }}').render()
        render_django(django_engine, '{% icon "xmpp" %}')
    assert len(caught) == 2
    assert not any(warning.filename.startswith(KIT_DIRECTORY) for warning in caught)


# Sprite sheets, one per rendering


def check_sprite_page(page, slugs):
    """Each use refers to a symbol of the page's own sheet, which holds exactly the icons used, in order."""
    used = list(dict.fromkeys([*slugs, "account"]))
    uses = re.findall(r'<use href="#tessivar-([a-z0-9-]+)"/>', page)
    assert uses == [*slugs, "account"]
    sheet = ElementTree.fromstring(page[page.index('<svg xmlns="http://www.w3.org/2000/svg" width="0"') :])
    assert [symbol.get("id") for symbol in sheet] == [f"tessivar-{slug}" for slug in used]
    parsed = ParsedHTML(page)
    assert parsed.titles == slugs


@pytest.fixture(scope="module")
def jinja_pages():
    jinja2 = pytest.importorskip("jinja2")
    import tessivar_kit.jinja

    environments = {}
    for mode in ("sync", "async"):
        environment = jinja2.Environment(
            autoescape=True, loader=jinja2.DictLoader(JINJA_TEMPLATES), enable_async=mode == "async"
        )
        tessivar_kit.jinja.install(environment)
        environments[mode] = environment.get_template("page.html")
    return environments


ICON_SETS = [["cog", "rocket", "cog"], ["home", "bell"], ["magnify"], [], ["rocket", "star", "heart", "cog"]]


def test_a_jinja_sprite_sheet_collects_one_rendering_includes_too(jinja_pages):
    for slugs in ICON_SETS:
        check_sprite_page(jinja_pages["sync"].render(icons=slugs, pause=lambda: ""), slugs)


def test_a_django_sprite_sheet_collects_one_rendering_includes_too(django_engine):
    template = django_engine.get_template("page.html")
    for slugs in ICON_SETS:
        check_sprite_page(template.render({"icons": slugs, "pause": ""}), slugs)


def render_in_threads(render_one):
    """Renders each icon set 20 times over in 5 threads at once, each rendering yielding between icons."""
    results, errors = [], []
    start = threading.Barrier(len(ICON_SETS))

    def run(slugs):
        try:
            start.wait()
            for _ in range(20):
                # Each result goes in as soon as it is made, while the other threads render.
                results.append((slugs, render_one(slugs, lambda: time.sleep(0.0001) or "")))  # noqa: PERF401
        except BaseException as error:
            errors.append(error)

    threads = [threading.Thread(target=run, args=(slugs,)) for slugs in ICON_SETS]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert errors == []
    return results


def test_jinja_sprites_hold_under_threads(jinja_pages):
    template = jinja_pages["sync"]
    for slugs, page in render_in_threads(lambda slugs, pause: template.render(icons=slugs, pause=pause)):
        check_sprite_page(page, slugs)


def test_django_sprites_hold_under_threads(django_engine):
    template = django_engine.get_template("page.html")
    for slugs, page in render_in_threads(lambda slugs, pause: template.render({"icons": slugs, "pause": pause})):
        check_sprite_page(page, slugs)


async def render_in_tasks(render_one):
    """Renders each icon set 20 times over in concurrent asyncio tasks."""

    async def run(slugs):
        return [(slugs, await render_one(slugs)) for _ in range(20)]

    return [result for results in await asyncio.gather(*map(run, ICON_SETS)) for result in results]


def test_jinja_sprites_hold_under_asyncio_tasks(jinja_pages):
    template = jinja_pages["async"]

    async def pause():
        await asyncio.sleep(0)
        return ""

    async def render_one(slugs):
        return await template.render_async(icons=slugs, pause=pause)

    for slugs, page in asyncio.run(render_in_tasks(render_one)):
        check_sprite_page(page, slugs)


def test_django_sprites_hold_under_asyncio_tasks(django_engine):
    asgiref = pytest.importorskip("asgiref.sync")
    template = django_engine.get_template("page.html")

    async def render_one(slugs):
        # As an ASGI view renders: the synchronous template in a worker thread.
        return await asgiref.sync_to_async(template.render, thread_sensitive=False)({"icons": slugs, "pause": ""})

    for slugs, page in asyncio.run(render_in_tasks(render_one)):
        check_sprite_page(page, slugs)


@pytest.mark.parametrize(
    "source, message",
    [
        ("{% icon missing %}", "no icon name: missing is missing or empty"),
        ("{% icon item.icon size=20 %}", "no icon name: item.icon is missing or empty"),
        ('{% icon "" %}', 'no icon name: "" is missing or empty'),
    ],
)
def test_django_names_an_empty_or_missing_icon_variable(django_engine, source, message):
    with pytest.raises(UnknownIcon, match=f"^{re.escape(message)}$"):
        render_django(django_engine, source, item={})


@pytest.mark.parametrize(
    "source, message",
    [
        ("{% icon %}", "'icon' needs an icon"),
        ('{% icon "cog" 32 %}', "'icon' takes NAME=VALUE options after the icon, not '32'"),
        ('{% icon "cog" size=1 size=2 %}', "'icon' is given 'size' twice"),
        ('{% icon "cog" colour="red" color="red" %}', "'icon' is given 'color' twice"),
        (
            '{% icon "cog" sise=32 %}',
            "'icon' is given 'sise', neither an option nor a known attribute; did you mean 'size'?",
        ),
        (
            '{% icon "cog" aria_lable="Settings" %}',
            "'icon' is given 'aria_lable', neither an option nor a known attribute; did you mean 'aria_label'?",
        ),
        (
            '{% icon "cog" sprit=s %}',
            "'icon' is given 'sprit', neither an option nor a known attribute; did you mean 'sprite'?",
        ),
        # Without a name the sprite would be printed into the page, and no icon could use it.
        ("{% icon_sprite %}", "'icon_sprite' makes a sprite for the page's icons to use: name it, as in "),
        ('{% icon_sprite href="/i.svg" %}', "'icon_sprite' makes a sprite"),
    ],
)
def test_django_tag_syntax_errors_are_named(django_engine, source, message):
    from django.template import TemplateSyntaxError

    with pytest.raises(TemplateSyntaxError, match=f"^{re.escape(message)}"):
        render_django(django_engine, source)


def test_django_sprite_must_be_a_sprite(django_engine):
    with pytest.raises(TypeError, match=r"^sprite= must be a Sprite"):
        render_django(django_engine, '{% icon "cog" sprite=other %}', other="x")


# A project's defaults


def test_jinja_install_takes_defaults():
    jinja2 = pytest.importorskip("jinja2")
    import tessivar_kit.jinja

    environment = jinja2.Environment(autoescape=True)
    renderer = tessivar_kit.jinja.install(environment, size=20, class_="icon", missing="placeholder")
    page = environment.from_string('{{ icon("cog") }}{{ icon("cog", size=32, class="big") }}').render()
    first, second = ParsedHTML(page).elements[0][1], ParsedHTML(page).elements[2][1]
    assert (first["width"], first["class"], second["width"], second["class"]) == ("20", "icon", "32", "big")
    with pytest.warns(UnknownIconWarning, match="'acount'"):
        page = environment.from_string('{% set s = icon_sprite() %}{{ icon("acount") }}{{ s.use("cog") }}').render()
    assert 'data-missing="acount"' in page and 'width="20"' in page and renderer.missing == "placeholder"


DJANGO_PROGRAM = """
import warnings, django
from django.conf import settings
from django.core.management import call_command
settings.configure(INSTALLED_APPS=["tessivar_kit"], TESSIVAR_KIT={setting},
                   TEMPLATES=[{{"BACKEND": "django.template.backends.django.DjangoTemplates"}}])
django.setup()
try:
    call_command("check")
except Exception as error:
    print(type(error).__name__, error)
    raise SystemExit(1)
from django.template import engines
warnings.simplefilter("default")
print(engines["django"].from_string(
    '{{% load tessivar_icons %}}{{% icon "cog" %}}|{{% icon "acount" class="x" %}}|{{% icon missing %}}').render({{}}))
"""


def run_django(setting):
    program = DJANGO_PROGRAM.format(setting=setting)
    return subprocess.run([sys.executable, "-c", program], capture_output=True, text=True, timeout=120)


def test_the_django_setting_sets_defaults_and_the_placeholder():
    result = run_django('{"defaults": {"size": 20, "class": "icon"}, "missing": "placeholder"}')
    assert result.returncode == 0, result.stderr
    cog, acount, missing = result.stdout.strip().split("|")
    assert 'width="20"' in cog and 'class="icon"' in cog and "data-missing" not in cog
    assert 'data-missing="acount"' in acount and 'class="x"' in acount
    assert 'data-missing=""' in missing
    warnings = [line for line in result.stderr.splitlines() if "UnknownIconWarning" in line]
    assert len(warnings) == 2
    assert "drawing a placeholder: unknown icon 'acount'; did you mean 'account'?" in warnings[0]
    assert "drawing a placeholder: no icon name: missing is missing or empty" in warnings[1]


@pytest.mark.parametrize(
    "setting, message",
    [
        ('["size", 20]', "TESSIVAR_KIT must be a dict, not list"),
        ('{"default": {}}', "TESSIVAR_KIT has the unknown key 'default'; its keys are 'defaults' and 'missing'"),
        ('{"defaults": {"size": -1}}', "TESSIVAR_KIT: invalid size -1"),
        ('{"defaults": {"title": 3}}', "TESSIVAR_KIT: title must be a str or None, not int"),
        ('{"missing": "skip"}', "TESSIVAR_KIT: missing must be 'raise' or 'placeholder', not 'skip'"),
        ('{"defaults": {"missing": "placeholder"}}', "TESSIVAR_KIT['defaults'] has 'missing'"),
        ('{"defaults": "size=20"}', "TESSIVAR_KIT['defaults'] must be a dict of render's options"),
    ],
)
def test_a_bad_django_setting_is_reported_by_the_system_checks(setting, message):
    result = run_django(setting)
    assert result.returncode == 1, result.stdout + result.stderr
    assert result.stdout.startswith("SystemCheckError ")
    assert "tessivar_kit.E001" in result.stdout and message in result.stdout


def test_jinja_passes_class_to_the_kits_calls_as_class_(jinja):
    source = '{{ icon("cog", class="a", title=f(class=1)) }}{{ sprite.use("cog", class="b") }}{{ use(class=2) }}'
    compiled = jinja.compile(source, raw=True)
    # The kit's calls go through the filter, which knows them when the page runs; f and use are left alone.
    assert "environment.filters['tessivar_kit_call']" in compiled and compiled.count("t_1(context, ") == 2
    assert "**{'class': 1, }" in compiled and "**{'class': 2, }" in compiled
    page = jinja.from_string('{{ icon("cog", class="a") }}').render()
    assert page == render("cog", class_="a")


class OtherLibrary:
    """A global of another library, whose methods are called icon and use too."""

    def icon(self, **options):
        return f"other icon {sorted(options.items())}"

    def use(self, **options):
        return f"other use {sorted(options.items())}"


# A project macro named icon, imported and defined in place, other objects'
# icon and use, a pass_context global, and the kit's own, in one template:
# only the kit's calls see class_.
PROJECT_MACROS = (
    '{% macro icon(name, class="") %}<i class="fa-{{ name }} {{ class }}">{{ caller() if caller }}</i>{% endmacro %}'
)
MIXED_TEMPLATE = (
    "{% set sprite = icon_sprite() %}"
    '{{ sprite.use("cog", class="kit") }}|'
    '{{ other.use(class="wide") }}|{{ other.icon(class="x") }}|'
    '{{ seen(class="y") }}|'
    '{% from "macros.html" import icon as fa %}{{ fa("star", class="big") }}|'
    + PROJECT_MACROS
    + '{{ icon("star", class="big") }}|{{ (icon("moon", class="m") ~ "!")|upper }}|'
    '{% call icon("a", class="c") %}x{% endcall %}|{{ sprite.sheet() }}'
)


@pytest.mark.parametrize("sandboxed", [False, True], ids=["", "sandboxed"])
def test_jinja_install_changes_nothing_in_calls_to_what_is_not_the_kit(sandboxed):
    jinja2 = pytest.importorskip("jinja2")
    sandbox = pytest.importorskip("jinja2.sandbox")
    import tessivar_kit.jinja

    kind = sandbox.SandboxedEnvironment if sandboxed else jinja2.Environment
    loader = jinja2.DictLoader({"macros.html": PROJECT_MACROS, "page.html": MIXED_TEMPLATE})

    @jinja2.pass_context
    def seen(context, **options):
        return f"seen {sorted(options.items())} with {context.get('other') is not None}"

    pages = []
    for install in (False, True):
        environment = kind(autoescape=True, loader=loader)
        if install:
            tessivar_kit.jinja.install(environment)
        else:
            environment.globals["icon_sprite"] = tessivar_kit.Sprite
        pages.append(environment.get_template("page.html").render(other=OtherLibrary(), seen=seen))
    without, with_kit = pages
    assert with_kit == without  # byte for byte, the kit's use included
    parts = with_kit.split("|")
    assert 'class="kit"' in parts[0] and "<use " in parts[0]
    assert parts[1:4] == [
        "other use [(&#39;class&#39;, &#39;wide&#39;)]",
        "other icon [(&#39;class&#39;, &#39;x&#39;)]",
        "seen [(&#39;class&#39;, &#39;y&#39;)] with True",
    ]
    assert parts[4] == parts[5] == '<i class="fa-star big"></i>'
    assert parts[6:8] == ['<I CLASS="FA-MOON M"></I>!', '<i class="fa-a c">x</i>']


def test_jinja_leaves_a_macro_head_alone_in_line_statements():
    jinja2 = pytest.importorskip("jinja2")
    import tessivar_kit.jinja

    environment = jinja2.Environment(autoescape=True, line_statement_prefix="#")
    tessivar_kit.jinja.install(environment)
    source = '# macro icon(name, class="")\n<i class="{{ class }}">{{ name }}</i>\n# endmacro\n'
    source += '{{ icon("a", class="b") }}'
    assert environment.from_string(source).render() == '<i class="b">a</i>\n'


def test_jinja_refuses_class_and_class_in_one_call_to_the_kit(jinja):
    with pytest.raises(TypeError, match="'class_' is given twice"):
        jinja.from_string('<p>\n{{ icon("cog", class_="a",\n class="b") }}</p>').render()


def test_templates_take_colour_and_pass_htmx_and_alpine_attributes_through(jinja, django_engine):
    expected = render("cog", color="#c00", hx_get="/menu", hx_target="#menu", x_data="{open: false}", data_id="7")
    jinja_page = jinja.from_string(
        '{{ icon("cog", colour="#c00", hx_get="/menu", hx_target="#menu", x_data="{open: false}", data_id="7") }}'
    ).render()
    django_page = render_django(
        django_engine,
        '{% icon "cog" colour="#c00" hx_get="/menu" hx_target="#menu" x_data="{open: false}" data_id="7" %}',
    )
    assert jinja_page == django_page == expected
    assert 'hx-get="/menu"' in expected and 'x-data="{open: false}"' in expected and 'fill="#c00"' in expected


@pytest.mark.parametrize(
    "source, message",
    [
        ('{{ icon("cog", sise=32) }}', "'sise' is neither an option nor a known attribute; did you mean 'size'?"),
        ('{{ icon("cog", clas="x") }}', "'clas' is neither an option nor a known attribute; did you mean 'class_'?"),
        (
            '{{ sprite.use("cog", strok_width=2) }}',
            "'strok_width' is neither an option nor a known attribute; did you mean 'stroke_width'?",
        ),
        (
            '{{ icon("cog", colour="red", color="red") }}',
            "color and colour are the same option: give one of them",
        ),
    ],
)
def test_jinja_refuses_a_misspelt_name_at_its_line(jinja, source, message):
    # What a call named icon refers to is known only when the page renders:
    # the kit's render refuses the name there, and the traceback shows the line.
    template = jinja.from_string("<p>\n" + source + "</p>")
    with pytest.raises(TypeError, match=f"^{re.escape(message)}$") as raised:
        template.render(sprite=tessivar_kit.Sprite())
    assert ("<template>", 2) in [(frame.filename, frame.lineno) for frame in traceback.extract_tb(raised.tb)]


@pytest.mark.parametrize("mode", ["sync", "async"])
def test_jinja_warnings_name_the_template_file_and_line(tmp_path, mode):
    jinja2 = pytest.importorskip("jinja2")
    import tessivar_kit.jinja

    (tmp_path / "page.html").write_text(
        '{% set sprite = icon_sprite() %}<p>\n{{ icon("acount") }}\n{{ sprite.use("xmpp") }}\n</p>', encoding="utf-8"
    )
    environment = jinja2.Environment(
        autoescape=True, loader=jinja2.FileSystemLoader(tmp_path), enable_async=mode == "async"
    )
    tessivar_kit.jinja.install(environment, missing="placeholder")
    template = environment.get_template("page.html")
    with pytest.warns((UnknownIconWarning, DeprecationWarning)) as caught:
        asyncio.run(template.render_async()) if mode == "async" else template.render()
    page = str(tmp_path / "page.html")
    assert [(warning.category, warning.filename, warning.lineno) for warning in caught] == [
        (UnknownIconWarning, page, 2),
        (DeprecationWarning, page, 3),
    ]
