#!/usr/bin/env python3
"""Writes the seeds of card_folder_fuzz into corpus/ beside this script (see README.md).

Each seed is a memory card as the tests build it: EVENT.CRD, DETAIL.CRD, BREATH.CRD and
SETTINGS.CRD joined by "#CRD#". A log file is a 512-byte header (model text at 0, serial number
at 24, little-endian write position at 48) followed by its data area.
"""
import datetime
import os
import random
import struct

SEPARATOR = b"#CRD#"


def crd(ident, serial, position, area):
    header = bytearray(512)
    header[0:len(ident)] = ident
    header[24:24 + len(serial)] = serial
    header[48:52] = struct.pack("<I", position & 0xFFFFFFFF)
    return bytes(header) + area


def unwrapped(ident, serial, log, erased=64):
    """A log never wrapped: its write position at the end of its data, erased bytes after it."""
    return crd(ident, serial, len(log), log + b"\xff" * erased)


def card(event, detail, breath, settings=bytes(64)):
    parts = [event, detail, breath] + ([settings] if settings is not None else [])
    return SEPARATOR.join(parts)


def value_word(kind, value, value2=0):
    return kind << 27 | (value2 & 0x7FF) << 16 | (value & 0xFFFF)


def time_word(kind, t):
    return (kind << 27 | (t.year & 1) << 26 | t.month << 22 | t.day << 17 | t.hour << 12
            | t.minute << 6 | t.second)


def words(values):
    return struct.pack("<%dI" % len(values), *values)


def dated(size, kind, t, b7, rest=()):
    r = bytearray(size)
    r[0:8] = bytes([kind, t.year - 2000, t.month, t.day, t.hour, t.minute, t.second, b7])
    r[8:8 + len(rest)] = bytes(rest)
    return bytes(r)


def record(size, kind, values):
    r = bytearray(size)
    r[0] = kind
    r[1:1 + len(values)] = bytes(values)
    return bytes(r)


def recording(nights, year_word=2024):
    """The K5 recording of tests/data_core/RecordingFixture.h: per night its start, hours of
    use, seconds of detail data and minutes of breath data (Q-mode)."""
    usage = [value_word(0, 0), value_word(21, year_word), value_word(18, 3), value_word(20, 40, 10)]
    detail, breath = b"", b""
    second = datetime.timedelta(seconds=1)
    for n, (start, hours, detail_seconds, breath_minutes) in enumerate(nights):
        usage.append(time_word(3, start))
        if n == 0:  # a ten-minute ramp in the first night
            usage += [time_word(7, start + 5 * second), time_word(8, start + 605 * second)]
        usage += [time_word(4, start + datetime.timedelta(hours=hours)), value_word(19, 90),
                  value_word(27, 95, 12), value_word(29, 3 + n % 8)]
        detail += dated(16, 1, start, 33) + record(16, 4, [3, 0, 90, 120, 40, 0, 0, 40, 40, 45, 15])
        for s in range(detail_seconds):
            spo2 = 90 if 130 <= s < 160 else 96 + s % 2
            detail += record(16, 3, [128 + (s % 4) * 8] * 10 + [90 + s % 20, 95, 10 + s % 15, 6, spo2])
        detail += dated(16, 2, start + detail_seconds * second, 3 + n % 8, [95, 12, 0, 0, 0, 0, 62, 0])
        breath += dated(8, 1, start, 0) + record(8, 5, [3, 0, 90, 120, 40, 40, 15]) + record(8, 6, [0, 0, 0, 45])
        breath += record(8, 4, [0, 0, 95, 14, 0, 90]) * (breath_minutes * 2)
        breath += dated(8, 2, start + breath_minutes * 60 * second, 4 + n % 8)
    return words(usage), detail, breath


def k5_card(logs, detail_file=None):
    event, detail, breath = logs
    return card(unwrapped(b"PK5 1.20", b"K5-0042", event),
                detail_file if detail_file is not None else unwrapped(b"PK5 1.20", b"K5-0042", detail),
                unwrapped(b"PK5 1.20", b"K5-0042", breath))


def noise(size, seed):
    rng = random.Random(seed)
    return bytes(rng.randrange(256) for _ in range(size))


def seeds():
    at = datetime.datetime
    six = [(at(2024, 3, 1 + n, 22), 7, 60, 10) for n in range(6)]
    one = [(at(2024, 3, 1, 22, 30), 7, 40, 10)]
    six_logs, one_logs = recording(six), recording(one)
    k5_one_detail = unwrapped(b"PK5 1.20", b"K5-0042", one_logs[1])
    # tests/data/DocumentRoadFixture.h: one night of 2008 with an alarm, detail and breath filler.
    night = words([value_word(21, 2008), value_word(18, 2), 3 << 27 | 1 << 22 | 1 << 17 | 22 << 12,
                   4 << 27 | 1 << 22 | 2 << 17 | 6 << 12, value_word(27, 95), 14 << 27 | 1 << 22 | 2 << 17 | 7 << 12])
    # tests/inspect_cli/InspectTest.cpp: a K3 usage log wrapped after an erased word.
    k3_newer = words([value_word(21, 2008), 3 << 27 | 1 << 22 | 1 << 17 | 22 << 12, 4 << 27 | 1 << 22 | 2 << 17 | 6 << 12])
    k3_events = k3_newer + b"\xff" * 4 + words([value_word(18, 2)] * 3)
    return {
        "one-night-k5": card(crd(b"PK5 1.20", b"K5-0042", len(night), night + b"\xff" * 64),
                             crd(b"PK5 1.20", b"K5-0042", 64, b"\x21" * 64 + b"\xff" * 160),
                             crd(b"PK5 1.20", b"K5-0042", 32, b"\x42" * 32 + b"\xff" * 80)),
        "six-nights-k5": k5_card(six_logs),
        # The usage log cut after two nights, short of its write position.
        "six-nights-event-cut": card(unwrapped(b"PK5 1.20", b"K5-0042", six_logs[0])[:512 + 64],
                                     unwrapped(b"PK5 1.20", b"K5-0042", six_logs[1]),
                                     unwrapped(b"PK5 1.20", b"K5-0042", six_logs[2])),
        "usage-year-1752": k5_card(recording(six, year_word=1752)),
        "detail-cut-188": k5_card(one_logs, k5_one_detail[:512 + 188]),
        "detail-position-outside": k5_card(one_logs, k5_one_detail[:48] + struct.pack("<I", 0xFFFFFFF0) + k5_one_detail[52:]),
        "detail-other-serial": k5_card(one_logs, crd(b"PK5 1.20", b"K5-9999", len(one_logs[1]), one_logs[1])),
        "detail-header-cut": k5_card(one_logs, k5_one_detail[:100]),
        "foreign-files": card(noise(5000, 51), b"SectionCol;NameCol;Index;0x000C;0x0007;0x0009;0x000A\r\n" + b"x" * 600,
                              noise(3000, 52)),
        "k3-wrapped": card(crd(b"PK3 1.23", b"K3-77", 12, k3_events),
                           crd(b"PK3 1.23", b"K3-77", 16, b"n" * 16 + b"o" * 32),
                           crd(b"PK3 1.23", b"K3-77", 8, b"b" * 8)),
        "erased-k3": card(*[crd(b"PK3 1.23", b"", 0, b"\xff" * 64)] * 3),
        "no-settings": card(*k5_card(one_logs).split(SEPARATOR)[:3], settings=None),
    }


if __name__ == "__main__":
    corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(corpus, exist_ok=True)
    for name, data in seeds().items():
        with open(os.path.join(corpus, name), "wb") as f:
            f.write(data)
