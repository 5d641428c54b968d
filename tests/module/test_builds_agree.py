"""The extension and the pure-Python build give the same answers, compared with each other."""

import copy
import pickle
import subprocess
import sys
import traceback

import pytest

import builds

FIELDS = ("svg", "slug", "version", "deprecated", "author")


@pytest.fixture(scope="module")
def both(other_build):
    """Both builds, the extension first."""
    import tessivar

    installed = builds.Build(builds.INSTALLED, tessivar, None)
    by_name = {installed.name: installed, other_build.name: other_build}
    return [by_name["native"], by_name["pure"]]


def icon_answer(icon):
    if icon is None:
        return None
    return (type(icon).__qualname__, repr(icon), str(icon), *(getattr(icon, field) for field in FIELDS))


def printed(call, *arguments):
    """What `call(*arguments)` returns and what reaches sys.excepthook on the way, as plain values."""
    seen = []
    saved = sys.excepthook
    sys.excepthook = lambda kind, value, trace: seen.append(
        (kind.__name__, type(value).__name__, value.args, trace, repr(value.__context__), value.__suppress_context__)
    )
    try:
        return call(*arguments), seen
    finally:
        sys.excepthook = saved


def test_every_slug_gives_the_same_icon_and_the_same_notice(both, catalogue):
    native, pure = (build.module for build in both)
    assert native.__all__ == pure.__all__
    for name in native.__all__[2:]:
        assert icon_answer(getattr(native, name)) == icon_answer(getattr(pure, name)), name
    for icon in catalogue:
        answers = [
            printed(lambda get_icon, slug: icon_answer(get_icon(slug)), module.get_icon, icon.slug)
            for module in (native, pure)
        ]
        assert answers[0] == answers[1], icon.slug
        assert answers[0][0] is not None


class Name(str):
    """A keyword name whose str() is Python code."""

    def __str__(self):
        return "shown as " + str.__str__(self)


class Unprintable(str):
    def __str__(self):
        raise RuntimeError("no text")


class Slug(str):
    def __eq__(self, other):
        return True

    __hash__ = str.__hash__


CALLS = {
    "empty": (("",), {}),
    "one byte": (("a",), {}),
    "43 bytes": (("x" * 43,), {}),
    "capitals": (("AB-TESTING",), {}),
    "constant name": (("AB_TESTING",), {}),
    "trailing NUL": (("ab-testing\0",), {}),
    "file name": (("ab-testing.svg",), {}),
    "id": (("qev-ab-testing",), {}),
    "non-ASCII": (("ab-testíng",), {}),
    "emoji": (("\U0001f600",), {}),
    "lone surrogate": (("\ud800",), {}),
    "lone surrogate by keyword": ((), {"slug": "ab-\udcfftesting"}),
    "str subclass": ((Slug("windsock"),), {}),
    "str subclass that matches anything": ((Slug("nothing"),), {}),
    "by keyword": ((), {"slug": "zodiac-virgo"}),
    "deprecated by keyword": ((), {"slug": "svg"}),
    "none": ((), {}),
    "two": (("a", "b"), {}),
    "three ints": ((3, 4, 5), {}),
    "two and a keyword": (("a", "b"), {"x": 1}),
    "unexpected": ((), {"slug": "a", "slug2": 1}),
    "unexpected first": ((), {"x": 1, "slug": "a"}),
    "unexpected before a bad type": ((), {"slug": 3, "x": 1}),
    "unexpected alone": ((), {"x": 1}),
    "capital keyword": ((), {"SLUG": "a"}),
    "surrogate keyword": ((), {"\udc80": 1}),
    "non-ASCII keyword": ((), {"slüg": 1}),
    "keyword with str()": ((), {Name("other"): 1}),
    "twice": (("a",), {"slug": "b"}),
    "int": ((3,), {}),
    "None": ((None,), {}),
    "bytes": ((b"ab-testing",), {}),
    "float by keyword": ((), {"slug": 1.5}),
    "a type": ((str,), {}),
}


def outcome(get_icon, args, kwargs):
    """The answer of one call, or its error with everything a caller can see of it."""
    try:
        return "returned", icon_answer(get_icon(*args, **kwargs))
    except BaseException as error:
        frames = [frame.name for frame in traceback.extract_tb(error.__traceback__)]
        return (
            "raised",
            type(error).__name__,
            error.args,
            repr(error.__cause__),
            repr(error.__context__),
            error.__suppress_context__,
            frames,
        )


@pytest.mark.parametrize("handling", [False, True], ids=["", "inside except"])
@pytest.mark.parametrize("args, kwargs", CALLS.values(), ids=CALLS.keys())
def test_misses_and_bad_arguments_give_the_same_answer_or_error(both, args, kwargs, handling, monkeypatch):
    reported = []
    monkeypatch.setattr(
        sys,
        "unraisablehook",
        lambda unraisable: reported.append(
            (unraisable.exc_type.__name__, unraisable.exc_value.args, unraisable.err_msg, unraisable.object)
        ),
    )

    def call(get_icon):
        if not handling:
            return outcome(get_icon, args, kwargs)
        try:
            raise KeyError("handled")
        except KeyError:
            return outcome(get_icon, args, kwargs)

    answers = [printed(call, build.module.get_icon) for build in both]
    assert answers[0] == answers[1]
    assert reported[: len(reported) // 2] == reported[len(reported) // 2 :]


def test_an_unprintable_keyword_is_reported_alike(both, monkeypatch):
    reported = []
    monkeypatch.setattr(sys, "unraisablehook", reported.append)
    errors = []
    for build in both:
        with pytest.raises(TypeError) as caught:
            build.module.get_icon(**{Unprintable("x"): 1})
        errors.append(caught.value.args)
    assert (
        errors[0] == errors[1] == ("get_icon() got an unexpected keyword argument '<unprintable Unprintable object>'",)
    )
    native, pure = reported
    assert (native.exc_type, native.exc_value.args, native.err_msg, native.object) == (
        pure.exc_type,
        pure.exc_value.args,
        pure.err_msg,
        pure.object,
    )
    assert traceback.format_tb(native.exc_traceback) == traceback.format_tb(pure.exc_traceback)


# Each prints what the interpreter prints of a notice in one situation.
PRINTING = {
    "the default hook": "tessivar.get_icon('xmpp')",
    "inside except": "try:\n    raise KeyError('handled')\nexcept KeyError:\n    tessivar.get_icon('midi')",
    "a hook that fails": (
        "def hook(*exc_info):\n    raise ValueError('hook failed')\nsys.excepthook = hook\ntessivar.get_icon('xmpp')"
    ),
    "no hook": "del sys.excepthook\ntessivar.get_icon('xmpp')",
    "a hook that is None": "sys.excepthook = None\ntessivar.get_icon('xmpp')",
    "an audit hook that fails": (
        "def audit(event, args):\n    if event == 'sys.excepthook':\n        raise ValueError('audit failed')\n"
        "sys.addaudithook(audit)\ntessivar.get_icon('xmpp')"
    ),
    "an audit hook that refuses": (
        "def audit(event, args):\n    if event == 'sys.excepthook':\n        raise RuntimeError('refused')\n"
        "sys.addaudithook(audit)\ntessivar.get_icon('xmpp')"
    ),
    "an unprintable keyword": (
        "class Name(str):\n    def __str__(self):\n        raise RuntimeError('no text')\n"
        "try:\n    tessivar.get_icon(**{Name('x'): 1})\nexcept TypeError as error:\n    print(error)"
    ),
}


@pytest.mark.parametrize("from_file", [False, True], ids=["-c", "file"])
@pytest.mark.parametrize("code", PRINTING.values(), ids=PRINTING.keys())
def test_the_notice_is_printed_alike(both, code, from_file, tmp_path):
    # A traceback shows source lines where the printer finds them: in a
    # file, not in a -c script.
    script = "import sys, tessivar\n" + code + "\nprint('returned')\n"
    (tmp_path / "script.py").write_text(script)
    command = [sys.executable, str(tmp_path / "script.py")] if from_file else [sys.executable, "-c", script]
    results = [
        subprocess.run(command, capture_output=True, text=True, timeout=120, env=build.env(), cwd=tmp_path)
        for build in both
    ]
    native, pure = ((result.returncode, result.stdout, result.stderr) for result in results)
    assert native == pure
    assert "returned" in native[1]


class Unchained:
    """A mixin whose __init_subclass__ ends the chain of calls: the class after it is never asked."""

    def __init_subclass__(cls, **kwargs):
        pass


# What Python code does with the module's function and type, beyond calling them.
USES = {
    "get_icon as a class attribute": lambda module: type("C", (), {"lookup": module.get_icon})().lookup("cog").slug,
    "subclass after a mixin that does not chain": lambda module: type("X", (Unchained, module.Icon), {}),
    "subclass": lambda module: type("X", (module.Icon,), {}),
    "Icon()": lambda module: module.Icon(),
    "Icon.__new__(Icon)": lambda module: module.Icon.__new__(module.Icon),
    "Icon.__new__(int)": lambda module: module.Icon.__new__(int),
    "Icon.__new__()": lambda module: module.Icon.__new__(),
    "get_icon's defaults": lambda module: hasattr(module.get_icon, "__defaults__"),
    "get_icon's owner": lambda module: module.get_icon.__self__ is module,
    "repr of get_icon": lambda module: repr(module.get_icon),
    "pickled get_icon": lambda module: pickle.loads(pickle.dumps(module.get_icon)) is module.get_icon,
    "copied get_icon": lambda module: copy.deepcopy(module.get_icon) is module.get_icon,
    "the module's builtins": lambda module: "__builtins__" in vars(module),
}


@pytest.mark.parametrize("use", USES.values(), ids=USES.keys())
def test_python_code_sees_the_same_function_and_type(both, use, monkeypatch):
    answers = []
    for build in both:
        # Pickling names the function by its module, which has to be this build.
        monkeypatch.setitem(sys.modules, "tessivar", build.module)
        try:
            answer = use(build.module)
        except (AttributeError, TypeError) as error:
            answer = (type(error).__name__, str(error))
        answers.append("a new class" if isinstance(answer, type) else answer)
    assert answers[0] == answers[1]
