"""Many threads importing and looking up at once."""

import pytest

from catalogue_reference import MODULE_NAMES, reference_catalogue
from threads_at_once import run_script


def run_python(code, build=None):
    return run_script(code, build.env() if build else None).stdout


def test_threads_importing_at_once_get_one_module(build):
    output = run_python(
        f"""
        modules = []

        def load():
            import tessivar
            modules.append(tessivar)

        run_in_threads(load)
        assert len(modules) == 8
        assert all(module is modules[0] for module in modules)
        assert len(modules[0].__all__) == {len(MODULE_NAMES) + len(reference_catalogue())}
        print("ok")
        """,
        build,
    )
    assert output == "ok\n"


@pytest.mark.native_only
def test_module_cell_is_shared_by_threads_creating_at_once():
    # Bypasses the import system's own per-module lock, so the threads meet
    # in the module's init function itself.
    output = run_python(
        """
        import _imp, importlib.util
        spec = importlib.util.find_spec("tessivar")
        modules = []
        run_in_threads(lambda: modules.append(_imp.create_dynamic(spec)))
        assert len(modules) == 8
        assert all(module is modules[0] for module in modules)
        assert modules[0].__all__.count("AB_TESTING") == 1
        print("ok")
        """
    )
    assert output == "ok\n"


def test_threads_looking_up_at_once_get_correct_results_and_one_notice_each(build):
    output = run_python(
        """
        import collections
        import tessivar
        notices = collections.Counter()
        lock = threading.Lock()

        def hook(kind, value, traceback):
            with lock:
                notices[value.args[0]] += 1

        sys.excepthook = hook
        texts = ["ab-testing", "zodiac-virgo", "xmpp", "svg", "", "no-such-icon", "AB-TESTING", "midi"]
        expected = {text: getattr(tessivar, text.upper().replace("-", "_"), None) for text in texts}
        rounds = 2000
        failures = []

        def look_up():
            for _ in range(rounds):
                for text in texts:
                    found = tessivar.get_icon(text)
                    constant = expected[text] if text.islower() else None
                    if (found is None) != (constant is None) or (found and found.svg != constant.svg):
                        failures.append(text)

        run_in_threads(look_up)
        assert failures == [], failures[:5]
        deprecated = [text for text in texts if expected.get(text) is not None and expected[text].deprecated]
        assert sorted(deprecated) == ["midi", "svg", "xmpp"]
        assert dict(notices) == {f"The icon '{text}' is deprecated.": 8 * rounds for text in deprecated}
        print("ok")
        """,
        build,
    )
    assert output == "ok\n"
