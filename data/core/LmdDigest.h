#pragma once
// The LMD digest that turns a typed password into the key of a TEF file, with the LBC block
// cipher that finishes it. All words are 32-bit, little-endian in memory.
#include <QByteArrayView>
#include <QtGlobal>

#include <array>

namespace data::tef {

// The eight-step word mixing shared by LMD and LBC.
void mixWords(quint32 &a, quint32 &b, quint32 &c, quint32 &d);
// The eight-word mixing of the LBC key schedule.
void mixKeyWords(quint32 &a, quint32 &b, quint32 &c, quint32 &d, quint32 &e, quint32 &f, quint32 &g, quint32 &h);

struct LbcContext {
    bool encrypt = true;
    int rounds = 0;
    std::array<quint32, 32> subkeys{}; // subkey j is the pair of words 2j, 2j + 1
};

// Rounds are clamped to 4..16; deciphering uses the first rounds subkeys in reverse order.
void InitEncryptLBC(const quint8 key[16], LbcContext &context, int rounds, bool encrypt);
// One 16-byte block in place.
void EncryptLBC(const LbcContext &context, quint8 block[16]);

struct LmdContext {
    quint32 digestIndex = 0;
    std::array<quint8, 256> digest{};
    quint32 keyIndex = 0;
    std::array<quint32, 4> key{}; // K0..K3; key bytes 0 to 7 lie in K0 and K1
};

void InitLMD(LmdContext &context);
void UpdateLMD(LmdContext &context, QByteArrayView bytes);
// Writes min(256, size) bytes of the digest.
void FinalizeLMD(LmdContext &context, quint8 *digest, int size);
void HashLMD(quint8 *digest, int size, QByteArrayView bytes);
// The key of keySize bytes (16 for TEF files) from the password's bytes.
void GenerateLMDKey(quint8 *key, int keySize, QByteArrayView text);

} // namespace data::tef
