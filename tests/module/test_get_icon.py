"""tessivar.get_icon: exact lookup, deprecation notices and the call convention."""

import inspect
import subprocess
import sys

import pytest

FIELDS = ("svg", "slug", "version", "deprecated", "author")


@pytest.fixture
def get_icon(tessivar):
    return tessivar.get_icon


def fields(icon):
    return tuple(getattr(icon, name) for name in FIELDS)


def test_every_slug_finds_its_icon(catalogue, notices, tessivar, get_icon):
    for icon in catalogue:
        found = get_icon(icon.slug)
        constant = getattr(tessivar, icon.constant_name)
        assert type(found) is tessivar.Icon
        assert found is not constant
        assert fields(found) == fields(constant), icon.slug
    assert len(notices) == sum(icon.deprecated for icon in catalogue)


def test_each_call_returns_a_new_object(tessivar, get_icon):
    first, second = get_icon("ab-testing"), get_icon(slug="ab-testing")
    assert first is not second and first != second
    assert fields(first) == fields(second) == fields(tessivar.AB_TESTING)


def test_str_subclass_and_non_compact_text_are_read_as_their_text(get_icon):
    class Slug(str):
        pass

    assert get_icon(Slug("zodiac-virgo")).slug == "zodiac-virgo"
    assert get_icon(slug=Slug("windsock")).slug == "windsock"
    assert get_icon("wiper").slug == "wiper" and get_icon("wiper-wash").slug == "wiper-wash"


MISSES = [
    "",
    "a",
    "x" * 43,
    "x" * 1000,
    "AB-TESTING",
    "Ab-testing",
    "ab_testing",
    "AB_TESTING",
    " ab-testing",
    "ab-testing ",
    "ab-testing\n",
    "ab-testing\0",
    "\0ab-testing",
    "ab-testin",
    "ab-testingg",
    "ab-testing.svg",
    "qev-ab-testing",
    "ab",
    "XMPP",
    "xmpp ",
    "zodiac-virgo-",
    "zodiac",
    "numeric-1-0",
    "ab-testíng",
    "ab-testing\u00e9",
    "\u00e9" * 5,
    "\U0001f600",
    "abcdefghijkl",
]


@pytest.mark.parametrize("text", MISSES)
def test_anything_but_an_exact_slug_finds_nothing(text, notices, capsys, get_icon):
    assert get_icon(text) is None
    assert notices == []
    assert capsys.readouterr() == ("", "")


def test_deprecated_icon_prints_one_notice_per_lookup(notices, get_icon):
    icon = get_icon("xmpp")
    assert icon.slug == "xmpp" and icon.deprecated is True
    assert len(notices) == 1
    kind, value, traceback = notices[0]
    assert kind is DeprecationWarning
    assert type(value) is DeprecationWarning
    assert value.args == ("The icon 'xmpp' is deprecated.",)
    assert traceback is None
    get_icon("xmpp")
    assert len(notices) == 2


def test_deprecated_icon_in_a_late_partition_prints_exactly_once(notices, get_icon):
    assert get_icon("svg").deprecated is True
    assert [value.args[0] for _, value, _ in notices] == ["The icon 'svg' is deprecated."]


def test_constants_and_attributes_print_no_notice(notices, tessivar):
    assert tessivar.MIDI.deprecated is True
    assert tessivar.XMPP.slug == "xmpp"
    assert notices == []


def test_notice_leaves_no_exception_and_keeps_last_exc(notices, get_icon):
    sentinel = ValueError("last")
    sys.last_exc = sentinel
    try:
        get_icon("xmpp")
        assert sys.exc_info() == (None, None, None)
        assert sys.last_exc is sentinel
    finally:
        del sys.last_exc


def test_notice_inside_except_block_chains_the_handled_exception(notices, get_icon):
    handled = KeyError("handled")
    try:
        raise handled
    except KeyError:
        get_icon("xmpp")
    assert notices[0][1].__context__ is handled


def test_notice_ignores_warning_filters(build):
    code = (
        "import sys, warnings, tessivar\n"
        "warnings.simplefilter('ignore')\n"
        "icon = tessivar.get_icon('xmpp')\n"
        "warnings.simplefilter('error')\n"
        "icon = tessivar.get_icon('xmpp')\n"
        "print(icon.slug)\n"
    )
    result = subprocess.run(
        [sys.executable, "-W", "error", "-c", code],
        capture_output=True,
        text=True,
        timeout=120,
        env={**build.env(), "PYTHONWARNINGS": "ignore"},
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout == "xmpp\n"
    assert result.stderr == "DeprecationWarning: The icon 'xmpp' is deprecated.\n" * 2


@pytest.mark.parametrize("thread", [False, True], ids=["main thread", "worker thread"])
def test_a_hook_that_raises_system_exit_ends_the_process(thread, build):
    # The extension prints the notice through the interpreter's exception
    # printer, which exits on SystemExit from the hook as it does for
    # anything it prints. Python code cannot exit that way: the pure-Python
    # build raises the SystemExit on, which ends the process from the main
    # thread and only the thread from any other.
    code = (
        "import sys, threading, tessivar\n"
        "def hook(*exc_info):\n"
        "    raise SystemExit(3)\n"
        "sys.excepthook = hook\n"
        "def look_up():\n"
        "    print('before', flush=True)\n"
        "    tessivar.get_icon('xmpp')\n"
        "    print('after')\n"
        f"if {thread}:\n"
        "    thread = threading.Thread(target=look_up)\n"
        "    thread.start()\n"
        "    thread.join()\n"
        "else:\n"
        "    look_up()\n"
    )
    if thread and build.name == "native" and sys.version_info >= (3, 15):
        # From a worker thread the interpreter finalizes on that thread. 3.15
        # waits there for the main thread, which waits for the worker: the
        # process never ends, so only the early end is seen.
        with pytest.raises(subprocess.TimeoutExpired) as expired:
            subprocess.run([sys.executable, "-c", code], capture_output=True, timeout=10, env=build.env())
        assert expired.value.stdout == b"before\n"
        return
    result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=60, env=build.env())
    assert result.stdout == "before\n"
    if not thread:
        assert result.returncode == 3
    elif build.name == "pure":
        assert result.returncode == 0
    # From a worker thread, 3.13 and 3.14 finalize on that thread, which they
    # do not always survive (3.14 sometimes dies of SIGSEGV there): only the
    # early end is certain.


def test_function_metadata(build, get_icon):
    assert get_icon.__name__ == "get_icon"
    assert get_icon.__qualname__ == "get_icon"
    assert get_icon.__module__ == "tessivar"
    assert get_icon.__text_signature__ == "(slug)"
    assert get_icon.__doc__ is None
    assert str(inspect.signature(get_icon)) == "(slug)"
    assert build.module.__all__[:3] == ["get_icon", "Icon", "AB_TESTING"]
    if build.name == "native":
        assert get_icon.__self__ is build.module
        assert type(get_icon).__name__ == "builtin_function_or_method"


class Unprintable(str):
    def __str__(self):
        raise RuntimeError("no text")


CONVERSION = "' object cannot be converted to 'str'"
ARGUMENT_ERRORS = {
    "too many positional": (
        lambda get_icon: get_icon("a", "b"),
        TypeError,
        "get_icon() takes 1 positional arguments but 2 were given",
    ),
    "too many before a bad type": (
        lambda get_icon: get_icon(3, 4, 5),
        TypeError,
        "get_icon() takes 1 positional arguments but 3 were given",
    ),
    "too many before keywords": (
        lambda get_icon: get_icon("a", "b", x=1),
        TypeError,
        "get_icon() takes 1 positional arguments but 2 were given",
    ),
    "unexpected keyword": (
        lambda get_icon: get_icon(slug="a", slug2=1),
        TypeError,
        "get_icon() got an unexpected keyword argument 'slug2'",
    ),
    "unexpected before slug": (
        lambda get_icon: get_icon(x=1, slug="a"),
        TypeError,
        "get_icon() got an unexpected keyword argument 'x'",
    ),
    "unexpected before bad type": (
        lambda get_icon: get_icon(slug=3, x=1),
        TypeError,
        "get_icon() got an unexpected keyword argument 'x'",
    ),
    "unexpected before missing": (
        lambda get_icon: get_icon(x=1),
        TypeError,
        "get_icon() got an unexpected keyword argument 'x'",
    ),
    "keyword differs in case": (
        lambda get_icon: get_icon(SLUG="a"),
        TypeError,
        "get_icon() got an unexpected keyword argument 'SLUG'",
    ),
    "surrogate keyword": (
        lambda get_icon: get_icon(**{"\udc80": 1}),
        TypeError,
        "get_icon() got an unexpected keyword argument '\ufffd\ufffd\ufffd'",
    ),
    "non-ASCII keyword": (
        lambda get_icon: get_icon(slüg=1),
        TypeError,
        "get_icon() got an unexpected keyword argument 'slüg'",
    ),
    "multiple values": (
        lambda get_icon: get_icon("a", slug="b"),
        TypeError,
        "get_icon() got multiple values for argument 'slug'",
    ),
    "missing": (lambda get_icon: get_icon(), TypeError, "get_icon() missing 1 required positional argument: 'slug'"),
    "int": (lambda get_icon: get_icon(3), TypeError, "argument 'slug': 'int" + CONVERSION),
    "None": (lambda get_icon: get_icon(None), TypeError, "argument 'slug': 'NoneType" + CONVERSION),
    "bytes": (lambda get_icon: get_icon(b"ab-testing"), TypeError, "argument 'slug': 'bytes" + CONVERSION),
    "bad type by keyword": (lambda get_icon: get_icon(slug=1.5), TypeError, "argument 'slug': 'float" + CONVERSION),
    "function": (
        lambda get_icon: get_icon(test_function_metadata),
        TypeError,
        "argument 'slug': 'function" + CONVERSION,
    ),
}


@pytest.mark.parametrize("call, kind, message", ARGUMENT_ERRORS.values(), ids=ARGUMENT_ERRORS.keys())
def test_argument_errors(call, kind, message, get_icon):
    with pytest.raises(kind) as caught:
        call(get_icon)
    assert type(caught.value) is kind
    assert caught.value.args == (message,)
    assert caught.value.__cause__ is None


def test_conversion_error_suppresses_its_context_even_inside_except(get_icon):
    try:
        raise KeyError("handled")
    except KeyError:
        with pytest.raises(TypeError) as caught:
            get_icon(3)
    assert caught.value.__cause__ is None
    assert caught.value.__suppress_context__ is True


def test_lone_surrogate_raises_the_interpreters_encode_error(get_icon):
    with pytest.raises(UnicodeEncodeError) as caught:
        get_icon("\ud800")
    assert not str(caught.value).startswith("argument")
    assert caught.value.__suppress_context__ is False
    with pytest.raises(UnicodeEncodeError):
        get_icon(slug="ab-\udcfftesting")


def test_unprintable_keyword_name_is_reported_and_named_by_type(monkeypatch, get_icon):
    reported = []
    monkeypatch.setattr(sys, "unraisablehook", reported.append)
    with pytest.raises(TypeError) as caught:
        get_icon(**{Unprintable("x"): 1})
    assert caught.value.args == ("get_icon() got an unexpected keyword argument '<unprintable Unprintable object>'",)
    assert len(reported) == 1
    assert type(reported[0].exc_value) is RuntimeError


def test_interpreter_refuses_bad_keyword_calls_itself(get_icon):
    with pytest.raises(TypeError, match="keywords must be strings"):
        get_icon(**{1: "a"})
    first, second = {"slug": "a"}, {"slug": "b"}
    with pytest.raises(TypeError, match="multiple values for keyword argument 'slug'"):
        get_icon(**first, **second)


def test_failed_calls_leak_nothing(tessivar, get_icon):
    calls = [lambda: get_icon(3), get_icon, lambda: get_icon(x=1), lambda: get_icon("\ud800")]
    for call in calls:
        with pytest.raises((TypeError, UnicodeEncodeError)):
            call()
    get_icon("ab-testing")
    before = sys.getrefcount(tessivar.Icon), sys.getallocatedblocks()
    for _ in range(2000):
        for call in calls:
            try:
                call()
            except (TypeError, UnicodeEncodeError):
                pass
        get_icon("ab-testing")
        get_icon("nothing")
    after = sys.getrefcount(tessivar.Icon), sys.getallocatedblocks()
    assert after[0] == before[0]
    assert after[1] - before[1] < 100
