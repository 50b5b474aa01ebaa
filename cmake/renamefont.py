#!/usr/bin/env python3
"""Copies a TrueType font under another family name: renamefont.py <in.ttf> <out.ttf> <family>.

The app registers its own copy of a face under its own name, so that no system copy of the same family
(possibly a compressed one) is ever picked in its place. Only the naming table changes; the file's
checksums are made right again.
"""
import struct
import sys

FAMILY_IDS = {1, 4, 16}  # family, full name, typographic family
POSTSCRIPT_ID = 6


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def encode(text, platform):
    # Windows and Unicode records hold UTF-16BE, Macintosh ones a single-byte text.
    return text.encode("utf-16-be") if platform in (0, 3) else text.encode("latin-1")


def renamed_names(table, family):
    _, count, storage_at = struct.unpack(">HHH", table[:6])
    postscript = family.replace(" ", "") + "-Regular"
    records = []
    for i in range(count):
        platform, encoding, language, name_id, length, offset = struct.unpack(
            ">6H", table[6 + 12 * i:18 + 12 * i])
        text = table[storage_at + offset:storage_at + offset + length]
        if name_id in FAMILY_IDS:
            text = encode(family, platform)
        elif name_id == POSTSCRIPT_ID:
            text = encode(postscript, platform)
        records.append((platform, encoding, language, name_id, text))
    header = struct.pack(">HHH", 0, len(records), 6 + 12 * len(records))
    storage = b""
    entries = b""
    for platform, encoding, language, name_id, text in records:
        entries += struct.pack(">6H", platform, encoding, language, name_id, len(text), len(storage))
        storage += text
    return header + entries + storage


def main(source, target, family):
    with open(source, "rb") as f:
        font = bytearray(f.read())
    count = struct.unpack(">H", font[4:6])[0]
    tables = {}
    for i in range(count):
        at = 12 + 16 * i
        tag, _, offset, length = struct.unpack(">4sIII", font[at:at + 16])
        tables[tag] = (at, offset, length)
    at, offset, length = tables[b"name"]
    names = renamed_names(bytes(font[offset:offset + length]), family)
    font += b"\0" * (-len(font) % 4)
    new_offset = len(font)
    font += names + b"\0" * (-len(names) % 4)
    struct.pack_into(">4sIII", font, at, b"name", checksum(names), new_offset, len(names))
    head_at, head_offset, head_length = tables[b"head"]
    struct.pack_into(">I", font, head_offset + 8, 0)
    struct.pack_into(">I", font, head_at + 4, checksum(bytes(font[head_offset:head_offset + head_length])))
    struct.pack_into(">I", font, head_offset + 8, (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF)
    with open(target, "wb") as f:
        f.write(font)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
