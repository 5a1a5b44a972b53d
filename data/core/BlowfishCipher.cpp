/*
 * Turns a password into a 16-byte key, the key into a context of tables, and the context into an
 * 8-byte mask that is XORed over the data. The BlockTransform constructor runs InitEncryptBF and
 * then EncryptBF once on zeros; after that apply needs the mask alone and the context is dropped.
 */
#include "data/core/BlowfishCipher.h"

#include "data/core/LmdDigest.h"
#include "data/core/TefConstants.h"

#include <QtEndian>

#include <cstring>

namespace data::tef {

namespace {

quint32 roundValue(const BlowfishContext &c, quint32 x)
{
    return ((c.S[0][x >> 24] + c.S[1][(x >> 16) & 0xFF]) ^ c.S[2][(x >> 8) & 0xFF]) + c.S[3][x & 0xFF];
}

} // namespace

void InitEncryptBF(const quint8 key[16], BlowfishContext &context)
{
    context.P = blowfishInitialP;
    context.S = blowfishInitialS;
    int k = 0;
    // The key bytes are taken high byte first and start over after 16: the 18 words use 72 bytes,
    // so P[16] takes key bytes 0 to 3 again and P[17] bytes 4 to 7.
    for (quint32 &p : context.P) {
        quint32 word = 0;
        for (int i = 0; i < 4; ++i) {
            word = word << 8 | key[k];
            k = (k + 1) % 16;
        }
        p ^= word;
    }
    quint8 x[8] = {};
    // x carries over from call to call, and the words just stored take part in the next one, so
    // the order of filling must stay.
    auto next = [&](quint32 &w0, quint32 &w1) {
        EncryptBF(context, x, true);
        w0 = qFromLittleEndian<quint32>(x);
        w1 = qFromLittleEndian<quint32>(x + 4);
    };
    for (int i = 0; i < 18; i += 2)
        next(context.P[i], context.P[i + 1]);
    for (auto &box : context.S)
        for (int j = 0; j < 256; j += 2)
            next(box[j], box[j + 1]);
}

void EncryptBF(const BlowfishContext &context, quint8 block[8], bool encrypt)
{
    quint32 w0 = qFromLittleEndian<quint32>(block);
    quint32 w1 = qFromLittleEndian<quint32>(block + 4);
    // Taken once from the input block; the files depend on these never being recomputed.
    const quint32 fl = roundValue(context, w0);
    const quint32 fr = roundValue(context, w1);
    const auto &P = context.P;
    if (encrypt) {
        w0 ^= P[0];
        for (int i = 1; i <= 15; i += 2) {
            w1 ^= P[i] ^ fl;
            w0 ^= P[i + 1] ^ fr;
        }
        w1 ^= P[17];
    } else {
        w1 ^= P[17];
        for (int i = 16; i >= 2; i -= 2) {
            w0 ^= P[i] ^ fr;
            w1 ^= P[i - 1] ^ fl;
        }
        w0 ^= P[0];
    }
    qToLittleEndian(w0, block);
    qToLittleEndian(w1, block + 4);
}

TefKey tefKeyFromPassword(QByteArrayView password)
{
    TefKey key{};
    GenerateLMDKey(key.data(), int(key.size()), password);
    return key;
}

BlockTransform::BlockTransform(const TefKey &key)
{
    BlowfishContext context;
    InitEncryptBF(key.data(), context);
    // Every block is XORed with the transform of a zero block, in either direction.
    EncryptBF(context, m_mask.data(), true);
}

void BlockTransform::apply(char *bytes, qsizetype length) const
{
    quint64 mask;
    std::memcpy(&mask, m_mask.data(), 8);
    // A rest shorter than 8 bytes stays as it is: of 20 bytes the first 16 change. memcpy is used
    // because bytes need not be aligned.
    for (qsizetype at = 0; at + 8 <= length; at += 8) {
        quint64 block;
        std::memcpy(&block, bytes + at, 8);
        block ^= mask;
        std::memcpy(bytes + at, &block, 8);
    }
}

} // namespace data::tef
