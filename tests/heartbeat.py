"""A line every ten seconds that nothing else is printed, saying how far the run is and what is running.

Without it a long test (a build, the allocation-failure scan) leaves the
screen still for minutes. The line goes straight to the terminal, past
pytest's capture of the test's own output.
"""

from __future__ import annotations

import os
import threading
import time

import pytest

EVERY = 10.0
WIDTH = 160


class Heartbeat:
    def __init__(self, config: pytest.Config) -> None:
        self.config = config
        self.started = time.monotonic()
        self.last_report = self.started
        self.total: int | None = None
        self.done = 0
        self.running: dict[str, float] = {}
        self.lock = threading.Lock()
        self.stopped = threading.Event()
        self.terminal_fd = -1

    def pytest_sessionstart(self) -> None:
        # Output capture is suspended between tests: this descriptor stays
        # the terminal while a test runs with its own output captured.
        self.terminal_fd = os.dup(1)
        threading.Thread(target=self.beat, name="heartbeat", daemon=True).start()

    def pytest_sessionfinish(self) -> None:
        self.stopped.set()

    def pytest_unconfigure(self) -> None:
        self.stopped.set()
        with self.lock:
            if self.terminal_fd >= 0:
                os.close(self.terminal_fd)
                self.terminal_fd = -1

    def pytest_collection_finish(self, session: pytest.Session) -> None:
        if session.items:
            self.total = len(session.items)

    @pytest.hookimpl(optionalhook=True)
    def pytest_xdist_node_collection_finished(self, node: object, ids: list[str]) -> None:
        self.total = len(ids)

    def pytest_runtest_logstart(self, nodeid: str) -> None:
        with self.lock:
            self.running[nodeid] = time.monotonic()
            self.last_report = time.monotonic()

    def pytest_runtest_logreport(self, report: pytest.TestReport) -> None:
        with self.lock:
            self.last_report = time.monotonic()
            if report.when == "teardown":
                self.running.pop(report.nodeid, None)
                self.done += 1

    def beat(self) -> None:
        while not self.stopped.wait(1.0):
            with self.lock:
                now = time.monotonic()
                if now - self.last_report < EVERY:
                    continue
                self.last_report = now
                self.write(self.line(now))

    def line(self, now: float) -> str:
        elapsed = round(now - self.started)
        text = f"… {elapsed // 60} min {elapsed % 60:02d} s: "
        if self.total is None and not self.running:
            text += "collecting the tests, starting the workers"
        else:
            text += f"{self.done} of {self.total} tests done" if self.total is not None else f"{self.done} tests done"
        running = ", ".join(
            f"{nodeid.rpartition('/')[2]} ({round(now - since)} s)"
            for nodeid, since in sorted(self.running.items(), key=lambda item: item[1])
        )
        if running:
            text += f"; running {running}"
        return text if len(text) <= WIDTH else text[: WIDTH - 1] + "…"

    def write(self, line: str) -> None:
        if self.terminal_fd < 0:
            return
        terminal = self.config.pluginmanager.get_plugin("terminalreporter")
        writer = getattr(terminal, "_tw", None)
        # The line starts on a line of its own; the dots of the tests that
        # finish later start a new line after it.
        separate = bool(writer is not None and writer.width_of_current_line)
        os.write(self.terminal_fd, (("\n" if separate else "") + line + "\n").encode())
        if separate:
            writer._current_line = ""
