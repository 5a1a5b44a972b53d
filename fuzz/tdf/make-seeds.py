#!/usr/bin/env python3
"""Writes the hand-made seeds of tdf_reader_fuzz into corpus/ beside this script (see
README.md); k5-detail-breath-logs.bin comes from the tests' K5 recording instead.

Each seed is the harness's first byte (bit 0: a detail-capable model loaded before; bits 1-3:
the model the detail and breath decoders run with) followed by a TDF file: big-endian header
words, then the little-endian body (event index, compliance words, detail and breath blocks,
end-of-data word).
"""
import os
import struct


def header(fields, extra=()):
    """Magic, version 3, length, each tag with its UTF-16 text, the end word, then `extra`
    words that the length still counts."""
    words = [0xBBBB, 3, 0]
    for tag, text in fields:
        words += [tag] + [ord(c) for c in text]
    words += [0xEEEE] + list(extra)
    words[2] = len(words)
    return struct.pack(">%dH" % len(words), *words)


def index(count):
    return struct.pack("<Hi", 0xABAB, count) + struct.pack("<%dI" % count, *range(count))


def block(marker, data):
    return struct.pack("<Hi", marker, len(data)) + data


# A night of 1 March 2020 as a device logs it: year, settings, start at 22:00, ramp, end, values.
WORDS = struct.pack("<14I", 0xA80007E4, 0xA00A0028, 0x18C36000, 0x38C36005, 0x40C36280, 0x20C46780,
                    0x983C005A, 0xD818005F, 0xC0000078, 0xB8000000, 0xE8000004, 0x70C47000,
                    0xB0000023, 0x14420000)
END = struct.pack("<H", 0x7000)

SEEDS = {
    "k2-index-words.bin": b"\x00" + header([(0xFFA6, "PK2 1.50"), (0xFFA7, "Anna")]) + index(14) + WORDS + END,
    "k3-empty-index-detail.bin": b"\x01" + header([(0xFFA6, "PK3 1.18")]) + index(0)
    + block(0xC011, bytes(range(16))) + END,
    "k5-all-blocks.bin": b"\x00"
    + header([(0xFF01, "Anna"), (0xFF03, "43831"), (0xFF09, "F"), (0xFFB0, "note\r\nline"),
              (0xFFA6, "PK5 1.00"), (0xFFA7, "Doe"), (0xFFA9, "Prototype")])
    + index(14) + WORDS + block(0xC011, bytes(32)) + block(0xDE11, b"\x11" * 16) + END,
    "early-end-word.bin": b"\x00" + header([(0xFF01, "Bo")], extra=[ord("A")]) + WORDS[:16],
    "no-firmware-detail.bin": b"\x01" + header([]) + WORDS + END,
}

if __name__ == "__main__":
    corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    for name, data in SEEDS.items():
        with open(os.path.join(corpus, name), "wb") as f:
            f.write(data)
