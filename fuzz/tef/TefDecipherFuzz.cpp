// Deciphers arbitrary bytes as a TEF file. The first byte gives the length of the password
// taken from the bytes that follow (at most 15); the rest is the file. Whatever deciphers
// must encipher back to the same whole blocks.
#include "data/core/TefFile.h"

#include <QByteArray>

#include "common/FuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype passwordBytes = std::min<qsizetype>(bytes[0] & 0x0F, qsizetype(size) - 1);
    const QByteArrayView password(reinterpret_cast<const char *>(bytes) + 1, passwordBytes);
    const QByteArrayView tef(reinterpret_cast<const char *>(bytes) + 1 + passwordBytes, qsizetype(size) - 1 - passwordBytes);
    const data::tef::TefKey key = data::tef::tefKeyFromPassword(password);

    QByteArray plain;
    const data::CipherResult result = data::decipherTef(tef, key, plain);
    if (result.status != data::CipherStatus::Ok) {
        check(result.status == data::CipherStatus::InvalidFileFormat);
        check(plain.isEmpty());
        return 0;
    }
    const qsizetype blocks = tef.size() / 8;
    check(plain.size() >= 8 * (blocks - 1) && plain.size() <= 8 * blocks - 1);
    QByteArray again;
    check(data::encipherTef(plain, key, again).status == data::CipherStatus::Ok);
    check(again.size() == 8 * blocks);
    // Every block but the last, whose unused bytes are not kept, comes back as it was.
    check(QByteArrayView(again).first(8 * (blocks - 1)) == tef.first(8 * (blocks - 1)));
    return 0;
}
