/*
 * Folds bytes into a 256-byte digest and a running four-word key, then enciphers the digest with
 * that key. A context needs InitLMD, then UpdateLMD for each piece of input, then FinalizeLMD
 * once; HashLMD runs the three in order. In the cipher, InitEncryptLBC prepares the subkeys that
 * EncryptLBC reads, and their order alone sets the direction.
 */
#include "data/core/LmdDigest.h"

#include "data/core/TefConstants.h"

#include <QtEndian>

#include <algorithm>

namespace data::tef {

void mixWords(quint32 &a, quint32 &b, quint32 &c, quint32 &d)
{
    a += d; d += a; a ^= a >> 7;
    b += a; a += b; b ^= b << 13;
    c += b; b += c; c ^= c >> 17;
    d += c; c += d; d ^= d << 9;
    a += d; d += a; a ^= a >> 3;
    b += a; a += b; b ^= b << 7;
    c += b; b += c; c ^= d >> 15; // d, not c, is shifted here
    d += c; c += d; d ^= d << 11;
}

void mixKeyWords(quint32 &a, quint32 &b, quint32 &c, quint32 &d, quint32 &e, quint32 &f, quint32 &g, quint32 &h)
{
    a ^= b << 11; d += a; b += c;
    b ^= c >> 2; e += b; c += d;
    c ^= d << 8; f += c; d += e;
    d ^= e >> 16; g += d; e += f;
    e ^= f << 10; h += e; f += g;
    f ^= g >> 4; a += f; g += h;
    g ^= h << 8; b += g; h += a;
    h ^= a >> 9; c += h; a += b;
}

void InitEncryptLBC(const quint8 key[16], LbcContext &context, int rounds, bool encrypt)
{
    context.encrypt = encrypt;
    context.rounds = std::clamp(rounds, 4, 16);
    quint32 k[4];
    qFromLittleEndian<quint32>(key, 4, k);
    // Each pass fills eight words, so four give the 32 that 16 rounds need at two a round. Only
    // the salt word differs between passes.
    for (int t = 0; t < 4; ++t) {
        quint32 a = k[0], c = k[1], e = k[2], g = k[3];
        quint32 b = lbcSaltWords[t], d = b, f = b, h = b;
        for (int i = 0; i < 8; ++i)
            mixKeyWords(a, b, c, d, e, f, g, h);
        quint32 *s = &context.subkeys[8 * t];
        s[0] = a; s[1] = b; s[2] = c; s[3] = d; s[4] = e; s[5] = f; s[6] = g; s[7] = h;
    }
    // Reversed subkeys undo the enciphering: with 8 rounds, pair 0 changes places with 7, 1 with
    // 6, 2 with 5 and 3 with 4.
    if (!encrypt)
        for (int j = 0; j < context.rounds / 2; ++j) {
            const int other = context.rounds - 1 - j;
            std::swap(context.subkeys[2 * j], context.subkeys[2 * other]);
            std::swap(context.subkeys[2 * j + 1], context.subkeys[2 * other + 1]);
        }
}

void EncryptLBC(const LbcContext &context, quint8 block[16])
{
    quint32 w[4];
    qFromLittleEndian<quint32>(block, 4, w);
    quint32 l0 = w[0], l1 = w[1], r0 = w[2], r1 = w[3];
    for (int r = 0; r < context.rounds; ++r) {
        quint32 a = l0, b = context.subkeys[2 * r], c = l1, d = context.subkeys[2 * r + 1];
        mixWords(a, b, c, d);
        std::swap(a, c);
        std::swap(b, d);
        mixWords(a, b, c, d);
        const quint32 n0 = b ^ a ^ r0, n1 = d ^ c ^ r1;
        r0 = l0;
        r1 = l1;
        l0 = n0;
        l1 = n1;
    }
    // The halves leave crossed over, so the same loop with reversed subkeys takes back the last
    // round first. The mixing needs no inverse, as its result is only XORed onto the other half.
    const quint32 out[4] = {r0, r1, l0, l1};
    qToLittleEndian<quint32>(out, 4, block);
}

void InitLMD(LmdContext &context)
{
    context.digestIndex = 0;
    context.digest = lmdInitialDigest;
    context.keyIndex = 0;
    context.key.fill(lmdInitialKeyWord);
}

void UpdateLMD(LmdContext &context, QByteArrayView bytes)
{
    for (const char ch : bytes) {
        const quint8 x = quint8(ch);
        context.digest[context.digestIndex] ^= x;
        context.digestIndex = (context.digestIndex + 1) % 256;
        const int word = int(context.keyIndex / 4), shift = int(8 * (context.keyIndex % 4));
        context.key[word] ^= quint32(x) << shift;
        // Input touches only key bytes 0 to 7, and the eighth sets off the mixing. The words go in
        // reversed, so the next bytes fall on what came from K3 and K2.
        if (++context.keyIndex == 8) {
            quint32 a = context.key[3], b = context.key[2], c = context.key[1], d = context.key[0];
            for (int i = 0; i < 4; ++i)
                mixWords(a, b, c, d);
            context.key = {a, b, c, d};
            context.keyIndex = 0;
        }
    }
}

void FinalizeLMD(LmdContext &context, quint8 *digest, int size)
{
    // Always at least one more key mixing.
    static const char closing[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    // Adds one to eight bytes, whatever is pending: after 3 left-over bytes it feeds 1, 0, 0, 0,
    // 0, which completes the eight. They change the digest as well as the key.
    UpdateLMD(context, QByteArrayView(closing, 8 - qsizetype(context.keyIndex)));
    quint8 key[16];
    qToLittleEndian<quint32>(context.key.data(), 4, key);
    LbcContext lbc;
    InitEncryptLBC(key, lbc, 8, true);
    for (int i = 0; i < 16; ++i)
        EncryptLBC(lbc, context.digest.data() + 16 * i);
    std::copy_n(context.digest.begin(), std::clamp(size, 0, 256), digest);
}

void HashLMD(quint8 *digest, int size, QByteArrayView bytes)
{
    LmdContext context;
    InitLMD(context);
    UpdateLMD(context, bytes);
    FinalizeLMD(context, digest, size);
}

void GenerateLMDKey(quint8 *key, int keySize, QByteArrayView text)
{
    HashLMD(key, keySize, text);
}

} // namespace data::tef
