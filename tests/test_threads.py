"""Many threads importing and looking up at once."""

import subprocess
import sys
import textwrap


def run_python(code):
    result = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True, timeout=300)
    assert result.returncode == 0, result.stderr[-3000:]
    return result.stdout


def test_threads_importing_at_once_get_one_module():
    output = run_python(
        """
        import sys, threading
        sys.setswitchinterval(1e-6)
        start = threading.Barrier(8)
        modules = []

        def load():
            start.wait()
            import tessivar
            modules.append(tessivar)

        threads = [threading.Thread(target=load) for _ in range(8)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        assert len(modules) == 8
        assert all(module is modules[0] for module in modules)
        assert len(modules[0].__all__) == 7449
        print("ok")
        """
    )
    assert output == "ok\n"


def test_module_cell_is_shared_by_threads_creating_at_once():
    # Bypasses the import system's own per-module lock, so the threads meet
    # in the module's init function itself.
    output = run_python(
        """
        import _imp, importlib.util, sys, threading
        sys.setswitchinterval(1e-6)
        spec = importlib.util.find_spec("tessivar")
        start = threading.Barrier(8)
        modules = []

        def create():
            start.wait()
            modules.append(_imp.create_dynamic(spec))

        threads = [threading.Thread(target=create) for _ in range(8)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        assert len(modules) == 8
        assert all(module is modules[0] for module in modules)
        assert modules[0].__all__.count("AB_TESTING") == 1
        print("ok")
        """
    )
    assert output == "ok\n"


def test_threads_looking_up_at_once_get_correct_results_and_one_notice_each():
    output = run_python(
        """
        import collections, sys, threading
        import tessivar
        sys.setswitchinterval(1e-6)
        notices = collections.Counter()
        lock = threading.Lock()

        def hook(kind, value, traceback):
            with lock:
                notices[value.args[0]] += 1

        sys.excepthook = hook
        texts = ["ab-testing", "zodiac-virgo", "xmpp", "svg", "", "no-such-icon", "AB-TESTING", "midi"]
        expected = {text: getattr(tessivar, text.upper().replace("-", "_"), None) for text in texts}
        rounds = 2000
        start = threading.Barrier(8)
        failures = []

        def look_up():
            start.wait()
            for _ in range(rounds):
                for text in texts:
                    found = tessivar.get_icon(text)
                    constant = expected[text] if text.islower() else None
                    if (found is None) != (constant is None) or (found and found.svg != constant.svg):
                        failures.append(text)

        threads = [threading.Thread(target=look_up) for _ in range(8)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        assert failures == [], failures[:5]
        deprecated = [text for text in texts if expected.get(text) is not None and expected[text].deprecated]
        assert sorted(deprecated) == ["midi", "svg", "xmpp"]
        assert dict(notices) == {f"The icon '{text}' is deprecated.": 8 * rounds for text in deprecated}
        print("ok")
        """
    )
    assert output == "ok\n"
