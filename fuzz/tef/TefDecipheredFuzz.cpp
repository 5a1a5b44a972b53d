// Enciphers arbitrary bytes as a TDF file with a fixed password and opens them as the program
// opens a TEF file: decipher, then the deciphered file's check before it may take its name.
// The first byte says whether the model loaded before keeps a detail log (bit 0), as in the
// TDF reader's target, so its seeds serve here too; the rest is the file.
#include "data/core/TdfCodec.h"
#include "data/core/TdfFormat.h"
#include "data/core/TefFile.h"

#include <QByteArray>

#include "common/FuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 1)
        return 0;
    static const data::tef::TefKey key = data::tef::tefKeyFromPassword("pw");
    const bool loadedDetailModel = bytes[0] & 1;
    const QByteArrayView file(reinterpret_cast<const char *>(bytes) + 1, qsizetype(size - 1));

    QByteArray tef;
    check(data::encipherTef(file, key, tef).status == data::CipherStatus::Ok);
    check(tef.size() % 8 == 0 && tef.size() > file.size() && tef.size() <= file.size() + 8);
    QByteArray plain;
    check(data::decipherTef(tef, key, plain).status == data::CipherStatus::Ok);
    check(plain == file);

    const data::CipherStatus status = data::decipheredTdfCheck(loadedDetailModel)(plain);
    check(status == data::CipherStatus::Ok || status == data::CipherStatus::Rejected
          || status == data::CipherStatus::InvalidFileFormat);
    check((status == data::CipherStatus::Rejected) == !data::startsWithTdfMagic(plain));
    if (status != data::CipherStatus::Ok)
        return 0;
    // A file the check lets through is one the reader takes, or names the version it refuses.
    const data::TdfReadResult r = data::readTdf(plain, loadedDetailModel);
    check(r.status == data::TdfStatus::Ok || r.status == data::TdfStatus::OlderVersion
          || r.status == data::TdfStatus::UnknownVersion);
    check(r.complianceWords.size() <= plain.size() / 4);
    check(r.detailBytes.size() <= plain.size() && r.breathBytes.size() <= plain.size());
    return 0;
}
