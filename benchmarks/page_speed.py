"""Icons on whole pages, for benchmarks/run.py.

Measures the installed kit the way templates use it: `render` called with
`class=` (as templates pass it) against `class_=`, a call repeated with the
same arguments and a new one, Jinja and Django pages of 50 icons written as
the docs write them, and the bytes of a page of 20 distinct icons used 300
times, inline and through a sprite sheet.
"""

from __future__ import annotations

import gzip
import itertools
import timeit

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Callable

# Twenty icons of a typical application's menus and buttons.
PAGE_ICONS = [
    "account",
    "cog",
    "magnify",
    "home",
    "rocket",
    "bell",
    "heart",
    "star",
    "delete",
    "pencil",
    "plus",
    "close",
    "check",
    "menu",
    "email",
    "calendar",
    "download",
    "upload",
    "share-variant",
    "logout",
]
PAGE_ICON_COUNT = 50
SIZE_PAGE_USES = 300
CALL = "f(i, size=32, class_='x', title='Launch')"
# The pages' times before the template path was made fast (µs; benchmarks/run.py
# on the development machine, 2 cores, CPython 3.13), which the goals halve.
BEFORE_US = {"Jinja page of 50 icons": 327.6, "Django page of 50 icons": 347.6}
# More distinct calls than the kit keeps, taken in turn, so that each one is new to it.
NEW_CALL_ICONS = 4096
TEMPLATE_CALLS = 100


def _jinja_page() -> str:
    return (
        "<ul>\n"
        + "".join(
            f'<li>{{{{ icon("{slug}", size=20, class="menu-icon"{title}) }}}} {slug}</li>\n'
            for slug, title in _page_entries()
        )
        + "</ul>\n"
    )


def _django_page() -> str:
    return (
        "{% load tessivar_icons %}<ul>\n"
        + "".join(
            f'<li>{{% icon "{slug}" size=20 class="menu-icon"{title.replace(", ", " ")} %}} {slug}</li>\n'
            for slug, title in _page_entries()
        )
        + "</ul>\n"
    )


def _page_entries() -> list[tuple[str, str]]:
    """Fifty icons, every fifth one titled."""
    slugs = itertools.islice(itertools.cycle(PAGE_ICONS), PAGE_ICON_COUNT)
    return [(slug, ', title="Open"' if index % 5 == 0 else "") for index, slug in enumerate(slugs)]


def _django_engine():  # type: ignore[no-untyped-def]
    import django
    from django.conf import settings

    if not settings.configured:
        settings.configure(
            INSTALLED_APPS=["tessivar_kit"],
            TEMPLATES=[{"BACKEND": "django.template.backends.django.DjangoTemplates"}],
        )
        django.setup()
    from django.template import engines

    return engines["django"]


def _jinja_environment():  # type: ignore[no-untyped-def]
    import jinja2

    import tessivar_kit.jinja

    environment = jinja2.Environment(autoescape=True)
    tessivar_kit.jinja.install(environment)
    return environment


def _best_us(call, number: int, rounds: int) -> float:  # type: ignore[no-untyped-def]
    call()
    return min(timeit.Timer(call).timeit(number) / number for _ in range(rounds)) * 1e6


def call_times(rounds: int, number: int) -> dict[str, float]:
    """ns per render call: repeated with the same arguments and new to the kit; class= against class_=.

    The repeated and new calls are timed as Python code writes them. class=
    and class_= are timed in Jinja templates, each rendering calling icon
    100 times, and as Python code passes class= (in a dict, as `class` is
    a keyword); Django's tag passes class_ itself.
    """
    import tessivar
    import tessivar_kit

    by_length = sorted(
        (getattr(tessivar, name) for name in tessivar.__all__[2:] if not getattr(tessivar, name).deprecated),
        key=lambda icon: len(icon.svg),
    )
    middle = len(by_length) // 2
    # Icons of about the median length, so that a new call costs what a typical one does.
    fresh = by_length[middle - NEW_CALL_ICONS // 2 : middle + NEW_CALL_ICONS // 2]
    render = tessivar_kit.render
    cases = {
        "repeated call": (CALL, {"f": render, "i": tessivar.ROCKET}),
        "repeated call by slug": (CALL, {"f": render, "i": "rocket"}),
        "new call": (CALL.replace("f(i,", "f(next(c),"), {"f": render, "c": itertools.cycle(fresh)}),
        "floor: next icon": ("next(c)", {"c": itertools.cycle(fresh)}),
        "Python repeated call, class= in a dict": (
            "f(i, size=32, title='Launch', **o)",
            {"f": render, "i": tessivar.ROCKET, "o": {"class": "x"}},
        ),
    }
    environment = _jinja_environment()
    batches = [fresh[start : start + TEMPLATE_CALLS] for start in range(0, len(fresh), TEMPLATE_CALLS)]
    for option in ("class_", "class"):
        template = environment.from_string(
            f'{{% for i in icons %}}{{{{ icon(i, size=32, {option}="x", title="Launch") }}}}{{% endfor %}}'
        )
        cases[f"Jinja repeated call, {option}="] = (
            "t.render(icons=s)",
            {"t": template, "s": [tessivar.ROCKET] * TEMPLATE_CALLS},
            TEMPLATE_CALLS,
        )
        cases[f"Jinja new call, {option}="] = (
            "t.render(icons=next(c))",
            {"t": template, "c": itertools.cycle(batches)},
            TEMPLATE_CALLS,
        )
    best = {name: float("inf") for name in cases}
    for _ in range(rounds):
        for name, (statement, namespace, *calls) in cases.items():
            per_statement = calls[0] if calls else 1
            elapsed = timeit.Timer(statement, globals=namespace).timeit(number // per_statement)
            best[name] = min(best[name], elapsed / (number // per_statement) / per_statement * 1e9)
    floor = best.pop("floor: next icon")
    best["new call"] -= floor
    best.update(placeholder_times(rounds, number))
    return best


def placeholder_times(rounds: int, number: int) -> dict[str, float]:
    """ns per render of an unknown slug under missing="placeholder", named again (its warning shown once)."""
    import warnings

    import tessivar_kit

    renderer = tessivar_kit.Renderer(missing="placeholder")
    with warnings.catch_warnings(record=True):
        warnings.simplefilter("default")
        cases = {
            "placeholder, repeated unknown slug": lambda: renderer.render("acount", size=32),
            "placeholder, repeated unknown slug, warning ignored": lambda: renderer.render("acount", size=32),
        }
        best = {}
        for name, call in cases.items():
            if name.endswith("ignored"):
                warnings.simplefilter("ignore")
            best[name] = _best_us(call, number // 10, rounds) * 1e3
    return best


def page_times(rounds: int, number: int) -> dict[str, float]:
    """µs per page of 50 icons, inline, in Jinja and Django templates."""
    jinja = _jinja_environment().from_string(_jinja_page())
    django = _django_engine().from_string(_django_page())
    return {
        "Jinja page of 50 icons": _best_us(jinja.render, number, rounds),
        "Django page of 50 icons": _best_us(lambda: django.render({}), number, rounds),
    }


def page_sizes() -> dict[str, int]:
    """Bytes of a page of 20 distinct icons shown 300 times in all, inline and through a sprite sheet."""
    import tessivar_kit

    def page(draw: Callable[..., str], sheet: Callable[[], str]) -> str:
        items = "".join(
            f"<li>{draw(slug, size=20, class_='menu-icon', title='Open' if index % 5 == 0 else None)} {slug}</li>\n"
            for index, slug in enumerate(itertools.islice(itertools.cycle(PAGE_ICONS), SIZE_PAGE_USES))
        )
        return f'<!DOCTYPE html>\n<html lang="en"><body>\n<ul>\n{items}</ul>\n{sheet()}\n</body></html>\n'

    sprite = tessivar_kit.Sprite()
    pages = {"inline": page(tessivar_kit.render, lambda: ""), "sprite": page(sprite.use, sprite.sheet)}
    sizes = {}
    for name, text in pages.items():
        data = text.encode()
        sizes[f"{name} page"] = len(data)
        sizes[f"{name} page, gzipped"] = len(gzip.compress(data, 9, mtime=0))
    return sizes


def worst_cases(rounds: int) -> dict[str, float]:
    """ms per render and data_uri call on long hostile texts: the cost must grow at most linearly."""
    import tessivar_kit

    text = 'Tom & Jerry\'s <b>café</b> "∞"\n'
    cases = {}
    for label, length in (("1 KB", 1_000), ("1 MB", 1_000_000)):
        long = (text * (length // len(text.encode()) + 1)).encode()[:length].decode(errors="ignore")
        for option in ("title", "data_note"):
            cases[f"render, {option} of {label}"] = lambda o=option, t=long: tessivar_kit.render("cog", **{o: t})
            cases[f"data_uri, {option} of {label}"] = lambda o=option, t=long: tessivar_kit.data_uri("cog", **{o: t})
        cases[f"render, size of {label}"] = lambda t="1" * (length - 2) + "px": tessivar_kit.render("cog", size=t)
    cases.update(check_cases())
    return {name: min(timeit.Timer(call).timeit(1) for _ in range(rounds)) * 1e3 for name, call in cases.items()}


def check_cases() -> dict[str, Callable[[], object]]:
    """`tessivar check` reading files with a reference every few bytes: its places must cost linear time."""
    import pathlib

    from tessivar_kit import _check

    template = '<p>é</p>{{ icon("zz") }}' * 50_000  # about 1.3 MB on one line
    python = "from tessivar_kit import render\n" + 'x = "é"; render("zz"); ' * 50_000
    project = _sprite_project()
    return {
        f"check --sprite, {project.size // 1000} KB in {project.count} templates, a sprite each": project.check,
        f"check, a template of {len(template.encode()) // 1000} KB": lambda: _check.references(
            [(pathlib.Path("page.html"), template)]
        ),
        f"check, Python code of {len(python.encode()) // 1000} KB": lambda: _check.references(
            [(pathlib.Path("view.py"), python)]
        ),
    }


class _SpriteProject:
    """About 1 MB of templates, each with its own sprite, as the command reads them; removed at exit."""

    def __init__(self) -> None:
        import pathlib
        import tempfile

        self._directory = tempfile.TemporaryDirectory(prefix="tessivar-check-")
        self.root = pathlib.Path(self._directory.name)
        self.size = self.count = 0
        while self.size < 1_000_000:
            name = f"s{self.count}"
            items = f'<li>{{{{ {name}.use("cog", class="x") }}}} {{{{ icon("rocket") }}}}</li>' * 6
            text = f"{{% set {name} = icon_sprite() %}}<ul>{items}</ul>\n"
            (self.root / f"t{self.count}.html").write_text(text)
            self.size += len(text.encode())
            self.count += 1

    def check(self) -> None:
        import contextlib
        import io

        from tessivar_kit import cli

        with contextlib.redirect_stdout(io.StringIO()):
            status = cli.main(["check", str(self.root), "--sprite", str(self.root / "sheet.svg")])
        assert status == 0, status


_SPRITE_PROJECT: _SpriteProject | None = None


def _sprite_project() -> _SpriteProject:
    global _SPRITE_PROJECT
    if _SPRITE_PROJECT is None:
        _SPRITE_PROJECT = _SpriteProject()
    return _SPRITE_PROJECT


def measure(quick: bool) -> dict[str, dict[str, float] | dict[str, int]]:
    rounds, number, pages = (3, 20_000, 100) if quick else (9, 100_000, 500)
    return {
        "calls (ns)": call_times(rounds, number),
        "pages (µs)": page_times(rounds, pages),
        "page bytes": page_sizes(),
        "long texts (ms)": worst_cases(3),
    }


def report(figures: dict) -> None:  # type: ignore[type-arg]
    calls, pages, sizes = figures["calls (ns)"], figures["pages (µs)"], figures["page bytes"]
    print("\ntemplates and pages (tessivar_kit):")
    for name, value in calls.items():
        print(f"  {name} (ns): {value:.1f}")
    for name in ("Jinja repeated call", "Jinja new call"):
        print(f"  {name}, class= ÷ class_=: {calls[name + ', class='] / calls[name + ', class_=']:.2f}")
    print(
        f"  Python repeated call, class= in a dict ÷ class_=: "
        f"{calls['Python repeated call, class= in a dict'] / calls['repeated call']:.2f}"
    )
    for name, value in pages.items():
        print(f"  {name} (µs): {value:.1f}, ÷ before {value / BEFORE_US[name]:.2f} (before {BEFORE_US[name]:.1f})")
    for name, value in sizes.items():
        print(f"  {name} (bytes): {value}")
    print(
        f"  sprite ÷ inline: raw {sizes['sprite page'] / sizes['inline page']:.2f}, "
        f"gzipped {sizes['sprite page, gzipped'] / sizes['inline page, gzipped']:.2f}"
    )
    for name, value in figures["long texts (ms)"].items():
        print(f"  {name} (ms): {value:.2f}")


def goals(figures: dict) -> list[tuple[str, float, float, str]]:  # type: ignore[type-arg]
    calls, pages, sizes = figures["calls (ns)"], figures["pages (µs)"], figures["page bytes"]
    long_texts = figures["long texts (ms)"]
    return [
        ("render, a repeated call ≤ 0.3 µs", calls["repeated call"] / 1e3, 0.3, "≤"),
        ("render, a new call ≤ 1 µs", calls["new call"] / 1e3, 1, "≤"),
        (
            "icon in a Jinja template, class= ≤ 1.1 × class_= (new call)",
            calls["Jinja new call, class="] / calls["Jinja new call, class_="],
            1.1,
            "≤",
        ),
        (
            "icon in a Jinja template, class= ≤ 1.1 × class_= (repeated call)",
            calls["Jinja repeated call, class="] / calls["Jinja repeated call, class_="],
            1.1,
            "≤",
        ),
        *((f"{name} ≤ 0.5 × before", value / BEFORE_US[name], 0.5, "≤") for name, value in pages.items()),
        ("sprite page ≤ 0.4 × inline page, raw bytes", sizes["sprite page"] / sizes["inline page"], 0.4, "≤"),
        (
            "render and data_uri of 1 KB of text, worst ≤ 2 ms",
            max(value for name, value in long_texts.items() if name.endswith("1 KB")),
            2,
            "≤",
        ),
        # Snapshots taken before these figures existed have none.
        *(
            ("placeholder, a repeated unknown slug ≤ 5 µs", value / 1e3, 5, "≤")
            for name, value in calls.items()
            if name == "placeholder, repeated unknown slug"
        ),
        *(
            (f"{name} ≤ 0.5 s", value / 1e3, 0.5, "≤")
            for name, value in long_texts.items()
            if name.startswith("check --sprite")
        ),
        (
            "render and data_uri of 1 MB of text, worst ≤ 100 ms",
            max(value for name, value in long_texts.items() if name.endswith("1 MB")),
            100,
            "≤",
        ),
    ]
