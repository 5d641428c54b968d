"""Scripts run in a fresh interpreter whose threads start at once and interleave as often as it allows."""

import subprocess
import sys
import textwrap

# The script sees `sys`, `threading` and run_in_threads(work, count), which
# runs `work` in `count` threads released together by a barrier.
PRELUDE = """
import sys, threading
sys.setswitchinterval(1e-6)

def run_in_threads(work, count=8):
    start = threading.Barrier(count)

    def run():
        start.wait()
        work()

    threads = [threading.Thread(target=run) for _ in range(count)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
"""


def run_script(code, env=None):
    """The finished process of `code` after the prelude; it must have succeeded."""
    script = PRELUDE + textwrap.dedent(code)
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=300, env=env)
    assert result.returncode == 0, result.stderr[-3000:]
    return result
