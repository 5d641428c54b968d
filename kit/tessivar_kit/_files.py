"""Writing a set of files whole or not at all, even when the user presses Ctrl-C.

Each file is first written under a temporary name in its own directory.
Only when every one is complete are they renamed into place, with SIGINT
and SIGTERM held back meanwhile; a renaming that fails puts back the files
already renamed, as they were. Any other failure, or an interrupt, removes
every temporary file. A path that is a symbolic link is written through:
the file it points to is replaced, in that file's directory.
"""

import os
import pathlib
import signal
import threading

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Mapping

__all__ = ["write_all"]

_HELD_SIGNALS = frozenset({signal.SIGINT, signal.SIGTERM})


def write_all(files: "Mapping[pathlib.Path, bytes]") -> None:
    """Writes every file of `files` (path to content), or none; raises OSError or KeyboardInterrupt if none."""
    targets = {pathlib.Path(os.path.realpath(path)): data for path, data in files.items()}
    temporaries: dict[pathlib.Path, pathlib.Path] = {}
    try:
        for target, data in targets.items():
            temporary = _temporary_name(target, "new")
            # Named before it exists, so an interrupt at any point leaves
            # nothing that the cleanup below does not know of.
            temporaries[target] = temporary
            _write_new(temporary, data)
        for target in targets:
            if target.is_dir():
                raise IsADirectoryError(21, os.strerror(21), str(target))
        _rename_all_uninterrupted(temporaries)
        temporaries.clear()
    finally:
        for temporary in temporaries.values():
            _remove(temporary)


def _write_new(path: pathlib.Path, data: bytes) -> None:
    # os.open applies the umask to 0o666, so the file gets the mode any new
    # file would; O_EXCL never follows or truncates anything already there.
    descriptor = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL | getattr(os, "O_BINARY", 0), 0o666)
    with open(descriptor, "wb") as file:
        file.write(data)


def _rename_all(temporaries: "Mapping[pathlib.Path, pathlib.Path]") -> None:
    """Renames each temporary file onto its target; on failure, restores every target renamed before it."""
    done: list[tuple[pathlib.Path, pathlib.Path | None]] = []
    try:
        for target, temporary in temporaries.items():
            backup = _backup(target)
            try:
                os.replace(temporary, target)
            except BaseException:
                if backup is not None:
                    _remove(backup)
                raise
            done.append((target, backup))
    except BaseException:
        for target, backup in reversed(done):
            if backup is None:
                _remove(target)
            else:
                os.replace(backup, target)
        raise
    for _, backup in done:
        if backup is not None:
            _remove(backup)


def _backup(target: pathlib.Path) -> pathlib.Path | None:
    """A second name for the file at `target`, if there is one, so that it can be put back."""
    backup = _temporary_name(target, "old")
    try:
        os.link(target, backup, follow_symlinks=False)
    except FileNotFoundError:
        return None
    return backup


def _temporary_name(target: pathlib.Path, purpose: str) -> pathlib.Path:
    return target.with_name(f".{target.name}.{purpose}-{os.urandom(6).hex()}.tmp")


def _remove(path: pathlib.Path) -> None:
    try:
        os.unlink(path)
    except FileNotFoundError:
        pass


def _rename_all_uninterrupted(temporaries: "Mapping[pathlib.Path, pathlib.Path]") -> None:
    """`_rename_all` with SIGINT and SIGTERM held back until it is done.

    One that arrived before ends the writing here, as KeyboardInterrupt;
    one that arrives meanwhile is delivered once every file is in place.
    Only the main thread of a POSIX system can hold signals back.
    """
    if not hasattr(signal, "pthread_sigmask") or threading.current_thread() is not threading.main_thread():
        _rename_all(temporaries)
        return
    before = signal.pthread_sigmask(signal.SIG_BLOCK, _HELD_SIGNALS)
    try:
        pending = _HELD_SIGNALS & signal.sigpending()
        if pending:
            signal.sigtimedwait(pending, 0)
            raise KeyboardInterrupt
        _rename_all(temporaries)
    finally:
        signal.pthread_sigmask(signal.SIG_SETMASK, before)
