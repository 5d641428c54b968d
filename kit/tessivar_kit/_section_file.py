"""The reader of the generated binary files: the pure-Python build's
catalogue.bin and the kit's search.index. Their container is described once,
in tools/catalogue-generator/section_file.hpp: a stamp, a header, a table of
named, typed sections with a CRC-32 each, then the sections.

This one file serves both packages. The kit imports it as its own module;
the build copies it into the pure-Python build's package, which must import
without the kit. It imports nothing of either.
"""

import sys
from binascii import crc32

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Sequence
    from typing import Literal

# The stamp and its NUL byte come within this many bytes of the start.
STAMP_LIMIT = 4096
# Kind, format, section count and the table's checksum.
HEADER_BYTES = 16
# Offset, length, type and checksum.
ENTRY_BYTES = 16
TEXT, BYTES, U16, U32 = 1, 2, 3, 4
_SIZES = {TEXT: 1, BYTES: 1, U16: 2, U32: 4}
_CODES: "dict[int, Literal['H', 'I']]" = {U16: "H", U32: "I"}
NAMES = "names"
# Numbers few enough to compare one at a time in Python.
FEW = 64


class NotASectionFile(ValueError):
    """The bytes are no file of the kind asked for."""


class OtherFormat(ValueError):
    """The file is of the kind asked for, in another format."""

    def __init__(self, found: int) -> None:
        super().__init__(found)
        self.found = found


class Damaged(ValueError):
    """The file is damaged; the message says where."""


class SectionTable:
    """The header and section table of one file, checked, with each section's place by name."""

    __slots__ = ("sections",)

    sections: "dict[str, tuple[int, int, int, int]]"
    """Each section's offset, length, type and checksum, by name."""

    def __init__(self, head: bytes, size: int, kind: bytes, form: int) -> None:
        """Reads the table from `head`, the file's first bytes up to its first section at least,
        of a file of `size` bytes that must be of `kind` in format `form`."""
        view = memoryview(head)
        header = (head.find(b"\0", 0, STAMP_LIMIT) // 4 + 1) * 4
        if header == 0 or len(head) < header + HEADER_BYTES or head[header : header + 4] != kind:
            raise NotASectionFile
        found, count, checksum = integers(view[header + 4 : header + HEADER_BYTES], "I")
        if found != form:
            raise OtherFormat(found)
        table = header + HEADER_BYTES
        end = table + ENTRY_BYTES * count
        if count == 0 or len(head) < end:
            raise Damaged("the section table is cut short")
        if crc32(view[table:end]) != checksum:
            raise Damaged("the checksum of the section table does not match")
        entries = integers(view[table:end], "I")
        places = [(entries[at], entries[at + 1], entries[at + 2], entries[at + 3]) for at in range(0, 4 * count, 4)]
        # The first section names them all, itself included.
        self.sections = {NAMES: places[0]}
        self._check_place(NAMES, end, size)
        if len(head) < places[0][0] + places[0][1]:
            raise Damaged("the section names are cut short")
        names = self.text(view, NAMES)
        if len(names) != count or names[0] != NAMES or len(set(names)) != count:
            raise Damaged("the section names do not match the sections")
        self.sections = dict(zip(names, places, strict=True))
        for name in names:
            self._check_place(name, end, size)

    def _check_place(self, name: str, end: int, size: int) -> None:
        offset, length, type_, _ = self.sections[name]
        if offset % 4:
            raise Damaged(f"section {name} does not start at a multiple of 4 bytes")
        if offset < end:
            raise Damaged(f"section {name} overlaps the section table")
        if offset + length > size:
            raise Damaged(f"section {name} runs past the end of the file")
        if type_ not in _SIZES or length % _SIZES[type_]:
            raise Damaged(f"section {name} is no whole number of entries of a known type")

    def view(self, data: memoryview, name: str, type_: int, start: int = 0, check: bool = True) -> memoryview:
        """Section `name`, of type `type_`, in `data`, the file's bytes from `start` on; checked
        against its checksum unless `check` is false."""
        try:
            offset, length, found, _checksum = self.sections[name]
        except KeyError:
            raise Damaged(f"it has no section {name}") from None
        if found != type_:
            raise Damaged(f"section {name} is of type {found}, not {type_}")
        offset -= start
        if offset < 0 or offset + length > len(data):
            raise Damaged(f"section {name} is cut short")
        section = data[offset : offset + length]
        if check:
            self.check(name, section)
        return section

    def check(self, name: str, section: memoryview) -> None:
        """Raises Damaged unless `section`, as read, matches section `name`'s checksum."""
        if crc32(section) != self.sections[name][3]:
            raise Damaged(f"the checksum of section {name} does not match")

    def text(self, data: memoryview, name: str, start: int = 0) -> list[str]:
        """The entries of a text section; an empty section has none."""
        section = self.view(data, name, TEXT, start)
        try:
            return str(section, "utf-8").split("\n") if section else []
        except UnicodeDecodeError:
            raise Damaged(f"section {name} is no UTF-8") from None

    def integers(self, data: memoryview, name: str, start: int = 0) -> "Sequence[int]":
        """The integers of a u16 or u32 section."""
        type_ = self.sections.get(name, (0, 0, U16, 0))[2]
        code = _CODES.get(type_)
        if code is None:
            raise Damaged(f"section {name} holds no integers")
        return integers(self.view(data, name, type_, start), code)


def integers(view: memoryview, code: "Literal['H', 'I']") -> "Sequence[int]":
    """The little-endian integers of `view`, as unsigned shorts ("H") or ints ("I")."""
    if sys.byteorder == "little":
        return view.cast(code)
    import array

    values = array.array(code, view.tobytes())
    values.byteswap()
    return values


def all_below(view: memoryview, limit: int, size: int = 2) -> bool:
    """Whether every little-endian unsigned integer of `size` bytes in `view` is below `limit`.

    The numbers are compared a byte column at a time in C, from the most
    significant on: a byte above the most allowed settles it; the numbers
    that equal the most allowed in every column so far are marked, one bit
    each, and compared on in the next column, or whole if they are few.
    """
    if limit <= 0:
        return not view
    if limit >= 1 << (8 * size):
        return True
    raw = bytes(view)
    most = (limit - 1).to_bytes(size, "little")
    # The numbers equal to the most allowed so far; None while all are.
    equal: int | None = None
    for byte in reversed(range(size)):
        column = raw[byte::size]
        bound = most[byte]
        above = column.translate(bytes(bound + 1) + b"\1" * (255 - bound))
        if b"\1" in above if equal is None else int.from_bytes(above) & equal:
            return False
        same = column.translate(bytes(bound) + b"\1" + bytes(255 - bound))
        if byte == 0 or b"\1" not in same:
            # What is left equals the most allowed, or lies below it.
            return True
        if equal is None and same.count(1) <= FEW:
            at = same.find(1)
            while at >= 0:
                if int.from_bytes(raw[at * size : (at + 1) * size], "little") >= limit:
                    return False
                at = same.find(1, at + 1)
            return True
        if b"\0" in same:
            equal = int.from_bytes(same) if equal is None else equal & int.from_bytes(same)
            if not equal:
                return True
    return True
