#!/usr/bin/env python3
"""Writes the seeds of crd_reader_fuzz into corpus/ beside this script (see README.md).

Each seed is the harness's first byte (0 event words, 1 detail records, 2 breath records)
followed by a card log file: a 512-byte header with the model text at 0, the serial number at
24 and the little-endian write position at 48, then the data area.
"""
import os


def crd(kind, ident, serial, position, area):
    header = bytearray(512)
    header[0:len(ident)] = ident
    header[24:24 + len(serial)] = serial
    header[48:52] = position.to_bytes(4, "little")
    return bytes([kind]) + bytes(header) + area


SEEDS = {
    # Event words written past the end of the ring: the newer words stand before the erased run.
    "event-wrapped": crd(0, b"PK5 1.00", b"S1", 8, b"AAAABBBB" + b"\xff" * 4 + b"CCCCDDDD"),
    # Detail records with the write position back at 0: the whole area is the older part.
    "detail-position0": crd(1, b"PK3 1.23", b"S2", 0, bytes(range(64))),
    # Breath records never wrapped: data, then the erased rest of the ring.
    "breath-unwrapped": crd(2, b"PK5 1.00", b"S3", 16, b"x" * 16 + b"\xff" * 32),
    # An erased card: no texts, every data byte 0xFF.
    "erased": crd(1, b"PK7", b"", 0, b"\xff" * 96),
    # A file cut inside its header (60 of 512 bytes).
    "short": bytes([0]) + crd(0, b"PK2", b"", 0, b"")[1:61],
}

if __name__ == "__main__":
    corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    for name, data in SEEDS.items():
        with open(os.path.join(corpus, name), "wb") as f:
            f.write(data)
