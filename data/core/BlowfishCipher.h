#pragma once
// The block transform of TEF files and its key schedule. Its round values cancel,
// so each 8-byte block is combined by exclusive or with a value derived from the key and
// enciphering equals deciphering; standard Blowfish does not read these files.
#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <array>

namespace data::tef {

using TefKey = std::array<quint8, 16>;

struct BlowfishContext {
    std::array<quint32, 18> P{};
    std::array<std::array<quint32, 256>, 4> S{};
};

void InitEncryptBF(const quint8 key[16], BlowfishContext &context);
// One 8-byte block in place (words 0 and 1 little-endian).
void EncryptBF(const BlowfishContext &context, quint8 block[8], bool encrypt);

// The 16-byte key of a password given as the program's 8-bit text.
TefKey tefKeyFromPassword(QByteArrayView password);

// Applies the block transform to whole 8-byte blocks, in place; the same in both directions.
class BlockTransform {
public:
    explicit BlockTransform(const TefKey &key);
    // Transforms every whole 8-byte block of bytes (a length that is a multiple of 8).
    void apply(char *bytes, qsizetype length) const;

private:
    std::array<quint8, 8> m_mask{};
};

// The count of valid bytes a deciphered final block holds; above 7 is outside the format.
inline int finalBlockCount(const quint8 block[8]) { return block[7]; }
inline constexpr int kTefBlockBytes = 8;

} // namespace data::tef
