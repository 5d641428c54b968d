"""The CI and release commands refuse bad usage and missing pieces in one line, before they change anything."""

import os
import subprocess
import sys

import pytest

from catalogue_reference import REPO

NOT_ROOT = "needs root, for debootstrap, chroot and mount; run it as root or through sudo"


@pytest.mark.parametrize(
    "arguments, status, message",
    [
        (["test-matrix", "--allocation-sample", "0"], 2, "test-matrix: --allocation-sample must be at least 1"),
        (["test-matrix", "--benchmark"], 2, "test-matrix: --benchmark goes with --wheels"),
        (["test-matrix", "--only", "aarch64"], 2, "test-matrix: --only goes with --wheels"),
        (
            ["test-matrix", "--prepare", "--wheels", "."],
            2,
            "test-matrix: --prepare runs no tests, so it takes no --wheels",
        ),
        (["release", "--dist", "a-file"], 2, "release: --dist: a-file is not a directory"),
        (
            ["test-matrix", "--wheels", "no-such-directory"],
            2,
            "test-matrix: --wheels: no-such-directory is not a directory",
        ),
        (["release", "--upload"], 2, "release: unrecognized arguments: --upload"),
        (
            ["test-matrix", "--wheels", "."],
            1,
            "test-matrix: . holds 0 cp313 x86_64 wheels instead of one; make them with tools/release"
            if os.geteuid() == 0
            else f"test-matrix: {NOT_ROOT}",
        ),
    ],
)
def test_refusals_are_one_line(arguments, status, message, tmp_path):
    tool, *options = arguments
    (tmp_path / "a-file").write_text("")
    result = subprocess.run(
        [sys.executable, str(REPO / "tools" / tool), *options], capture_output=True, text=True, cwd=tmp_path, timeout=60
    )
    assert result.returncode == status
    assert result.stdout == ""
    assert result.stderr == message + "\n"
