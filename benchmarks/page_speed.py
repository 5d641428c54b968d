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

# Twenty icons of a typical application's menus and buttons.
PAGE_ICONS = [
    "account", "cog", "magnify", "home", "rocket", "bell", "heart", "star", "delete", "pencil",
    "plus", "close", "check", "menu", "email", "calendar", "download", "upload", "share-variant", "logout",
]
PAGE_ICON_COUNT = 50
SIZE_PAGE_USES = 300
CALL = "f(i, size=32, {class_option}, title='Launch')"
# More distinct calls than the kit keeps, taken in turn, so that each one is new to it.
NEW_CALL_ICONS = 4096


def _jinja_page(use: str) -> str:
    return "<ul>\n" + "".join(
        f'<li>{{{{ {use}("{slug}", size=20, class="menu-icon"{title}) }}}} {slug}</li>\n'
        for slug, title in _page_entries()
    ) + "</ul>\n"


def _django_page(sprite: bool) -> str:
    extra = " sprite=sprite" if sprite else ""
    return "{% load tessivar_icons %}<ul>\n" + "".join(
        f'<li>{{% icon "{slug}" size=20 class="menu-icon"{title.replace(", ", " ")}{extra} %}} {slug}</li>\n'
        for slug, title in _page_entries()
    ) + "</ul>\n"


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
    """ns per render call: repeated with the same arguments, and new to the kit, with class_= and with class=."""
    import tessivar

    import tessivar_kit

    rocket = tessivar.ROCKET
    by_length = sorted(
        (getattr(tessivar, name) for name in tessivar.__all__[2:] if not getattr(tessivar, name).deprecated),
        key=lambda icon: len(icon.svg),
    )
    middle = len(by_length) // 2
    # Icons of about the median length, so that a new call costs what a typical one does.
    fresh = by_length[middle - NEW_CALL_ICONS // 2:middle + NEW_CALL_ICONS // 2]
    cases = {}
    for label, option in [("class_=", "class_='x'"), ("class=", "**{'class': 'x'}")]:
        statement = CALL.format(class_option=option)
        cases[f"repeated call, {label}"] = (statement, {"f": tessivar_kit.render, "i": rocket})
        cases[f"repeated call by slug, {label}"] = (statement, {"f": tessivar_kit.render, "i": "rocket"})
        cases[f"new call, {label}"] = (statement.replace("f(i,", "f(next(c),"),
                                       {"f": tessivar_kit.render, "c": itertools.cycle(fresh)})
    cases["floor: next icon"] = ("next(c)", {"c": itertools.cycle(fresh)})
    best = {name: float("inf") for name in cases}
    for _ in range(rounds):
        for name, (statement, namespace) in cases.items():
            best[name] = min(best[name], timeit.Timer(statement, globals=namespace).timeit(number) / number * 1e9)
    floor = best.pop("floor: next icon")
    for name in best:
        if name.startswith("new call"):
            best[name] -= floor
    return best


def page_times(rounds: int, number: int) -> dict[str, float]:
    """µs per page of 50 icons, inline, in Jinja and Django templates."""
    jinja = _jinja_environment().from_string(_jinja_page("icon"))
    django = _django_engine().from_string(_django_page(sprite=False))
    return {
        "Jinja page of 50 icons": _best_us(jinja.render, number, rounds),
        "Django page of 50 icons": _best_us(lambda: django.render({}), number, rounds),
    }
