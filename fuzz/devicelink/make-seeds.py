#!/usr/bin/env python3
"""Writes the seeds of devicelink_packet_fuzz into corpus/ beside this script (see README.md).

Each seed is the harness's first byte, 3 (the stream is fed in reads of 4 bytes), followed by
one wire frame: the start byte 0xFF, then the stuffed packet.
"""
import os

SEEDS = {
    # The published packet vectors (tests/devicelink/PacketCodecTest.cpp), as they go on the wire.
    "short-1c": "ff 1c",
    "a0-seq0": "ff a0 02 0a 00 ac",
    "b8-seq3": "ff b8 61 00 19",
    "a9-empty": "ff a9 20 c9",
    "a1-80-ffff": "ff a1 06 80 00 00 80 02 80 02 23",
    "a1-ff12": "ff a1 06 05 00 80 12 00 00 bd",
    "a1-ff00": "ff a1 06 05 00 80 01 00 00 00 ab",
    "a1-80ff": "ff a1 06 05 00 80 00 80 02 7f a9",
    "a0-cs-ff": "ff a0 02 5d 00 80 01",
    # Malformed frames the receiver must abandon.
    "abandon-escape": "ff a0 02 80 80 00 ac",
    "abandon-start": "ff a0 02 0a ff 1c",
}

if __name__ == "__main__":
    corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    for name, frame in SEEDS.items():
        with open(os.path.join(corpus, name), "wb") as f:
            f.write(bytes([3]) + bytes.fromhex(frame))
