#!/usr/bin/env python3
"""Checks pelora-inspect's encipher and decipher against a second TEF implementation,
written separately from the format description, in both directions.

usage: tef_cross_check.py PELORA_INSPECT
"""
import os
import subprocess
import sys
import tempfile

M = 0xFFFFFFFF


def pi_words(count):
    """The first count 32-bit words of the fractional part of pi (Machin's formula)."""
    bits = 32 * count + 64
    one = 1 << bits

    def arctan_inv(x):
        total = term = one // x
        n, sign = 1, -1
        while term:
            term //= x * x
            total += sign * (term // (2 * n + 1))
            sign, n = -sign, n + 1
        return total

    frac = 4 * (4 * arctan_inv(5) - arctan_inv(239)) - 3 * one
    return [(frac >> (bits - 32 * (i + 1))) & M for i in range(count)]


def constants():
    """The published tables: LMD digest = pi's first 256 bytes; Blowfish P and S follow pi."""
    words = pi_words(18 + 1024)
    digest = b''.join(w.to_bytes(4, 'big') for w in words[:64])
    return digest, words[:18], [words[18 + 256 * i:18 + 256 * (i + 1)] for i in range(4)]


DIGEST0, P0, S0 = None, None, None


def mix(a, b, c, d):
    a = (a + d) & M; d = (d + a) & M; a ^= a >> 7
    b = (b + a) & M; a = (a + b) & M; b ^= (b << 13) & M
    c = (c + b) & M; b = (b + c) & M; c ^= c >> 17
    d = (d + c) & M; c = (c + d) & M; d ^= (d << 9) & M
    a = (a + d) & M; d = (d + a) & M; a ^= a >> 3
    b = (b + a) & M; a = (a + b) & M; b ^= (b << 7) & M
    c = (c + b) & M; b = (b + c) & M; c ^= d >> 15
    d = (d + c) & M; c = (c + d) & M; d ^= (d << 11) & M
    return a, b, c, d


def mix_key(w):
    a, b, c, d, e, f, g, h = w
    a ^= (b << 11) & M; d = (d + a) & M; b = (b + c) & M
    b ^= c >> 2; e = (e + b) & M; c = (c + d) & M
    c ^= (d << 8) & M; f = (f + c) & M; d = (d + e) & M
    d ^= e >> 16; g = (g + d) & M; e = (e + f) & M
    e ^= (f << 10) & M; h = (h + e) & M; f = (f + g) & M
    f ^= g >> 4; a = (a + f) & M; g = (g + h) & M
    g ^= (h << 8) & M; b = (b + g) & M; h = (h + a) & M
    h ^= a >> 9; c = (c + h) & M; a = (a + b) & M
    return [a, b, c, d, e, f, g, h]


def words_le(bs):
    return [int.from_bytes(bs[i:i + 4], 'little') for i in range(0, len(bs), 4)]


def bytes_le(ws):
    return b''.join(w.to_bytes(4, 'little') for w in ws)


def lbc_encrypt_blocks(key16, data, rounds=8):
    k = words_le(key16)
    sub = []
    for salt in (0x55555555, 0xAAAAAAAA, 0x33333333, 0xCCCCCCCC):
        w = [k[0], salt, k[1], salt, k[2], salt, k[3], salt]
        for _ in range(8):
            w = mix_key(w)
        sub += w
    out = bytearray()
    for at in range(0, len(data), 16):
        l0, l1, r0, r1 = words_le(data[at:at + 16])
        for r in range(rounds):
            a, b, c, d = mix(l0, sub[2 * r], l1, sub[2 * r + 1])
            a, b, c, d = mix(c, d, a, b)
            n0, n1 = b ^ a ^ r0, d ^ c ^ r1
            r0, r1, l0, l1 = l0, l1, n0, n1
        out += bytes_le([r0, r1, l0, l1])
    return bytes(out)


def lmd_key(password):
    digest = bytearray(DIGEST0)
    key = bytearray(bytes_le([0x55555555] * 4))
    di = ki = 0

    def feed(x):
        nonlocal di, ki, key
        digest[di] ^= x
        di = (di + 1) % 256
        key[ki] ^= x
        ki += 1
        if ki == 8:
            k0, k1, k2, k3 = words_le(key)
            a, b, c, d = k3, k2, k1, k0
            for _ in range(4):
                a, b, c, d = mix(a, b, c, d)
            key = bytearray(bytes_le([a, b, c, d]))
            ki = 0

    for x in password:
        feed(x)
    for x in [1, 0, 0, 0, 0, 0, 0, 0][:8 - ki]:
        feed(x)
    return lbc_encrypt_blocks(bytes(key), bytes(digest))[:16]


def bf_mask(key16):
    p = list(P0)
    s = [list(box) for box in S0]
    for i in range(18):
        p[i] ^= int.from_bytes(bytes(key16[(4 * i + j) % 16] for j in range(4)), 'big')

    def block(w0, w1):
        def f(x):
            return ((((s[0][x >> 24] + s[1][(x >> 16) & 255]) & M) ^ s[2][(x >> 8) & 255]) + s[3][x & 255]) & M
        fl, fr = f(w0), f(w1)
        w0 ^= p[0]
        for i in range(1, 16, 2):
            w1 ^= p[i] ^ fl
            w0 ^= p[i + 1] ^ fr
        return w0, w1 ^ p[17]

    x = (0, 0)
    for i in range(0, 18, 2):
        x = block(*x)
        p[i], p[i + 1] = x
    for box in s:
        for j in range(0, 256, 2):
            x = block(*x)
            box[j], box[j + 1] = x
    return bytes_le(block(0, 0))


def transform(data, mask):
    return bytes(b ^ mask[i % 8] for i, b in enumerate(data))


def encipher(plain, password):
    mask = bf_mask(lmd_key(password))
    q = len(plain) // 8 * 8
    last = plain[q:] + bytes(7 - (len(plain) - q)) + bytes([len(plain) - q])
    return transform(plain[:q] + last, mask)


def run(inspect, *args):
    return subprocess.run([inspect, *args], capture_output=True, text=True)


def main():
    global DIGEST0, P0, S0
    inspect = sys.argv[1]
    DIGEST0, P0, S0 = constants()
    failures = 0
    passwords = ['', 'secret', 'Grüße', 'a longer pass phrase of 40 characters..']
    with tempfile.TemporaryDirectory() as tmp:
        for size in (0, 1, 7, 8, 9, 4099):
            for password in passwords:
                plain = bytes((i * 37 + size) & 255 for i in range(size))
                expected = encipher(plain, password.encode('cp1252'))
                src = os.path.join(tmp, 'plain.bin')
                tef = os.path.join(tmp, 'out.tef')
                back = os.path.join(tmp, 'back.bin')
                open(src, 'wb').write(plain)
                r = run(inspect, 'encipher', src, tef, '--password', password)
                if r.returncode != 0 or open(tef, 'rb').read() != expected:
                    print('encipher differs: size %d password %r %s' % (size, password, r.stderr))
                    failures += 1
                # Deciphering our own file gives the plain bytes back; the program keeps only
                # what reads as a whole TDF file, so the bytes go into one: the shortest header
                # (magic, version 3, length 4, end word), the bytes as words, end of data.
                tdf = b'\xbb\xbb\x00\x03\x00\x04\xee\xee' + plain + b'\x00\x70'
                open(tef, 'wb').write(encipher(tdf, password.encode('cp1252')))
                r = run(inspect, 'decipher', tef, back, '--password', password)
                if r.returncode != 0 or open(back, 'rb').read() != tdf:
                    print('decipher differs: size %d password %r %s' % (size, password, r.stderr))
                    failures += 1
    print('%d difference(s)' % failures)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
