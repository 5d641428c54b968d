"""The generated binary files' container, taken apart to damage and put together again.

Written from the container's description (tools/catalogue-generator/
section_file.hpp), not from either reader, so that the tests can make any
damage, and reseal it as a careful forger would.
"""

import binascii
import struct

HEADER_BYTES = 16
ENTRY_BYTES = 16


class Layout:
    """A section file's header, table and sections, by name."""

    def __init__(self, data):
        self.data = bytearray(data)
        self.header = (self.data.index(b"\0") // 4 + 1) * 4
        self.kind = bytes(self.data[self.header : self.header + 4])
        _, self.count, _ = struct.unpack_from("<3I", self.data, self.header + 4)
        self.table = self.header + HEADER_BYTES
        names = bytes(self.section(0)).decode().split("\n")
        self.number = {name: number for number, name in enumerate(names)}

    def entry(self, name):
        """The section's offset and length."""
        return struct.unpack_from("<2I", self.data, self.table + ENTRY_BYTES * self.number[name])

    def set_entry(self, name, offset, length):
        struct.pack_into("<2I", self.data, self.table + ENTRY_BYTES * self.number[name], offset, length)

    def set_type(self, name, type_):
        struct.pack_into("<I", self.data, self.table + ENTRY_BYTES * self.number[name] + 8, type_)

    def section(self, number):
        offset, length = struct.unpack_from("<2I", self.data, self.table + ENTRY_BYTES * number)
        return self.data[offset : offset + length]

    def at(self, name):
        return self.entry(name)[0]

    def sealed(self):
        return resealed(self.data)


def resealed(data):
    """The bytes with every checksum made right again, as far as the table lets them be."""
    data = bytearray(data)
    nul = data.find(b"\0", 0, 4096)
    header = (nul // 4 + 1) * 4
    if nul < 0 or len(data) < header + HEADER_BYTES:
        return bytes(data)
    (count,) = struct.unpack_from("<I", data, header + 8)
    table = header + HEADER_BYTES
    if len(data) < table + ENTRY_BYTES * count:
        return bytes(data)
    for number in range(count):
        entry = table + ENTRY_BYTES * number
        offset, length = struct.unpack_from("<2I", data, entry)
        if offset + length <= len(data):
            struct.pack_into("<I", data, entry + 12, binascii.crc32(data[offset : offset + length]))
    struct.pack_into("<I", data, header + 12, binascii.crc32(data[table : table + ENTRY_BYTES * count]))
    return bytes(data)
