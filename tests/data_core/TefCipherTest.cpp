#include <gtest/gtest.h>

#include "data_core/TdfFixture.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "data/core/BlowfishCipher.h"
#include "data/core/LmdDigest.h"
#include "data/core/LoadedDataSet.h"
#include "data/core/TdfCodec.h"
#include "data/core/TefFile.h"
#include "platform/core/CodePage.h"
#include "platform/core/FileAccess.h"

namespace tef_cipher_test {

using namespace data;
using namespace tdf_fixture;

namespace {

QByteArray pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(i * 37 + size);
    return b;
}

QByteArray hexKey(const tef::TefKey &key)
{
    return QByteArray(reinterpret_cast<const char *>(key.data()), 16).toHex();
}

// The first bytes of every TDF file.
CipherStatus startsLikeTdf(QByteArrayView output)
{
    return output.size() >= 2 && quint8(output[0]) == 0xBB && quint8(output[1]) == 0xBB ? CipherStatus::Ok
                                                                                         : CipherStatus::Rejected;
}

} // namespace

// Keys and block values computed by the second implementation in tests/inspect_cli/tef_cross_check.py.
TEST(TefCipher, KeysAndBlockValuesMatchTheSecondImplementation)
{
    const struct {
        QByteArray password;
        const char *key;
        const char *mask;
    } cases[] = {
        {QByteArray(), "0bd132aa831c56ac1f92e61084a342d2", "d74c6462883ffb0d"}, // only the closing bytes pass through
        {"secret", "60e8a60079326715d45041bc99bd2369", "7dd85d09310ed5f7"},
        {platform::CodePage::fromUnicode(1252, QStringLiteral("Grüße")), "c6438f4767115bd5009f51865e6b24b4", "3af1f6aff132f6e9"},
    };
    for (const auto &c : cases) {
        const tef::TefKey key = tef::tefKeyFromPassword(c.password);
        EXPECT_EQ(hexKey(key), c.key) << c.password.toStdString();
        char zero[8] = {};
        tef::BlockTransform(key).apply(zero, 8);
        EXPECT_EQ(QByteArray(zero, 8).toHex(), c.mask) << c.password.toStdString();
    }
    QByteArray tef;
    ASSERT_EQ(encipherTef(QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"),
                          tef::tefKeyFromPassword("secret"), tef).status, CipherStatus::Ok);
    EXPECT_EQ(tef.toHex(), "7dd95f0a350bd3f075d157023d03dbf87dd85d09310ed5f7");
}

// The round values cancel: a block is XORed with one value, the same in both directions.
TEST(TefCipher, BlockTransformIsOneXorValueInBothDirections)
{
    const tef::TefKey key = tef::tefKeyFromPassword("secret");
    tef::BlowfishContext context;
    tef::InitEncryptBF(key.data(), context);
    quint8 zero[8] = {};
    tef::EncryptBF(context, zero, true);
    QRandomGenerator random(7);
    for (int i = 0; i < 200; ++i) {
        quint8 block[8];
        for (quint8 &b : block)
            b = quint8(random.bounded(256));
        quint8 enc[8], dec[8];
        std::copy_n(block, 8, enc);
        std::copy_n(block, 8, dec);
        tef::EncryptBF(context, enc, true);
        tef::EncryptBF(context, dec, false);
        for (int k = 0; k < 8; ++k) {
            ASSERT_EQ(enc[k], quint8(block[k] ^ zero[k]));
            ASSERT_EQ(dec[k], enc[k]);
        }
    }
}

TEST(TefCipher, LbcDecipherUndoesEncipher)
{
    const quint8 key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (int rounds : {4, 8, 16}) {
        tef::LbcContext enc, dec;
        tef::InitEncryptLBC(key, enc, rounds, true);
        tef::InitEncryptLBC(key, dec, rounds, false);
        quint8 block[16], original[16];
        for (int i = 0; i < 16; ++i)
            block[i] = original[i] = quint8(i * 11);
        tef::EncryptLBC(enc, block);
        EXPECT_FALSE(std::equal(block, block + 16, original)) << rounds;
        tef::EncryptLBC(dec, block);
        EXPECT_TRUE(std::equal(block, block + 16, original)) << rounds;
    }
}

// Sizes and final blocks: the TEF file is whole blocks, its last one counts the bytes left.
TEST(TefCipher, FramingOfTheFinalBlock)
{
    const struct {
        int plainBytes;
        int tefBytes;
        int count;
    } cases[] = {{0, 8, 0}, {1, 8, 1}, {7, 8, 7}, {8, 16, 0}, {16, 24, 0}, {23, 24, 7}};
    const tef::TefKey key = tef::tefKeyFromPassword("pw");
    for (const auto &c : cases) {
        QByteArray tef;
        ASSERT_EQ(encipherTef(pattern(c.plainBytes), key, tef).status, CipherStatus::Ok);
        ASSERT_EQ(tef.size(), c.tefBytes) << c.plainBytes;
        QByteArray last = tef.right(8);
        tef::BlockTransform(key).apply(last.data(), 8);
        EXPECT_EQ(int(last[7]), c.count) << c.plainBytes;
        EXPECT_EQ(last.left(c.count), pattern(c.plainBytes).right(c.count)) << c.plainBytes;
    }
}

TEST(TefCipher, FilesRoundTripForEverySizeAndPassword)
{
    QTemporaryDir dir;
    const QByteArray passwords[] = {QByteArray(), "secret", platform::CodePage::fromUnicode(1252, QStringLiteral("Grüße"))};
    for (int size : {0, 1, 7, 8, 9, 4099}) {
        for (const QByteArray &password : passwords) {
            const QString plain = dir.filePath("plain.tdf"), tef = dir.filePath("plain.tef"), back = dir.filePath("back.tdf");
            ASSERT_TRUE(writeFile(plain, pattern(size)));
            ASSERT_EQ(BlowfishFileTransform(true, plain, tef, password).status, CipherStatus::Ok);
            EXPECT_EQ(QFileInfo(tef).size(), size / 8 * 8 + 8);
            ASSERT_EQ(BlowfishFileTransform(false, tef, back, password).status, CipherStatus::Ok);
            EXPECT_EQ(fileBytes(back), pattern(size)) << size << " " << password.toStdString();
            EXPECT_EQ(QFileInfo(back).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
            QFile::remove(back);
        }
    }
}

TEST(TefCipher, EncipheringTwiceNeedsDecipheringTwice)
{
    const tef::TefKey key = tef::tefKeyFromPassword("twice");
    QByteArray once, twice, back;
    ASSERT_EQ(encipherTef(pattern(100), key, once).status, CipherStatus::Ok);
    ASSERT_EQ(encipherTef(once, key, twice).status, CipherStatus::Ok);
    ASSERT_EQ(decipherTef(twice, key, back).status, CipherStatus::Ok);
    EXPECT_EQ(back, once);
    ASSERT_EQ(decipherTef(back, key, back).status, CipherStatus::Ok);
    EXPECT_EQ(back, pattern(100));
}

// A bad file or the wrong password leaves no output and an existing output as it was.
TEST(TefCipher, FailuresLeaveNoOutputBehind)
{
    QTemporaryDir dir;
    const tef::TefKey key = tef::tefKeyFromPassword("right");
    QByteArray tdf = QByteArray::fromHex("bbbb0003") + pattern(60);
    QByteArray good;
    ASSERT_EQ(encipherTef(tdf, key, good).status, CipherStatus::Ok);
    // A final block that counts nine bytes.
    QByteArray nine = good;
    QByteArray last(8, '\0');
    last[7] = 9;
    tef::BlockTransform(key).apply(last.data(), 8);
    nine.replace(nine.size() - 8, 8, last);

    const struct {
        const char *name;
        QByteArray tef;
        QByteArray password;
        CipherStatus status;
    } cases[] = {
        {"five bytes", good.left(5), "right", CipherStatus::InvalidFileFormat},
        {"empty", QByteArray(), "right", CipherStatus::InvalidFileFormat},
        {"count above seven", nine, "right", CipherStatus::InvalidFileFormat},
        {"wrong password", good, "wrong", CipherStatus::Rejected},
    };
    for (const auto &c : cases) {
        const QString in = dir.filePath("in.tef"), fresh = dir.filePath("fresh.tdf"), kept = dir.filePath("kept.tdf");
        ASSERT_TRUE(writeFile(in, c.tef));
        ASSERT_TRUE(writeFile(kept, "old contents"));
        const CipherResult fresh1 = BlowfishFileTransform(false, in, fresh, c.password, startsLikeTdf);
        const CipherResult kept1 = BlowfishFileTransform(false, in, kept, c.password, startsLikeTdf);
        // A wrong password may also break the final block's count; either way nothing is written.
        if (c.status == CipherStatus::Rejected)
            EXPECT_NE(fresh1.status, CipherStatus::Ok) << c.name;
        else
            EXPECT_EQ(fresh1.status, c.status) << c.name;
        EXPECT_EQ(kept1.status, fresh1.status) << c.name;
        EXPECT_FALSE(QFile::exists(fresh)) << c.name;
        EXPECT_EQ(fileBytes(kept), "old contents") << c.name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << c.name; // no temporary file left
        EXPECT_EQ(cipherFailureText(fresh1, in, fresh), "The password is wrong or the file is damaged.") << c.name;
    }

    const CipherResult missing = BlowfishFileTransform(false, dir.filePath("none.tef"), dir.filePath("x.tdf"), "right");
    EXPECT_EQ(missing.status, CipherStatus::CannotOpen);
    EXPECT_TRUE(cipherFailureText(missing, dir.filePath("none.tef"), QString()).startsWith("Cannot open file \""));
    ASSERT_TRUE(writeFile(dir.filePath("ok.tef"), good));
    const QString unwritable = dir.filePath("no-such-folder/x.tdf");
    const CipherResult noFolder = BlowfishFileTransform(false, dir.filePath("ok.tef"), unwritable, "right");
    EXPECT_EQ(noFolder.status, CipherStatus::CannotCreate);
    EXPECT_TRUE(cipherFailureText(noFolder, QString(), unwritable).startsWith("Cannot create file \"" + unwritable));
}

// The enciphered file goes the program's one file road: an output without write permission is
// left alone (for root too), a write the disk refuses leaves the old file whole; each failure
// names the system's cause and stays noted on the output for the message that names it.
TEST(TefCipher, OutputFailuresKeepTheOldFileAndSayTheirCause)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.tdf");
    ASSERT_TRUE(writeFile(plain, pattern(4099)));
    const struct {
        const char *name;
        QFileDevice::Permissions mode;
        int diskError; // the system's answer to the write; 0 for none
        const char *cause;
    } cases[] = {
        {"read-only output", QFileDevice::ReadOwner, 0, "Permission denied"},
        {"full disk", QFileDevice::ReadOwner | QFileDevice::WriteOwner, ENOSPC, "No space left on device"},
        {"failing disk", QFileDevice::ReadOwner | QFileDevice::WriteOwner, EIO, "Input/output error"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = dir.filePath("out.tef");
        QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_TRUE(writeFile(out, "old contents"));
        ASSERT_TRUE(QFile::setPermissions(out, c.mode));
        platform::setWriteErrorForTests([&](const QString &path) { return path == out ? c.diskError : 0; });
        const CipherResult result = BlowfishFileTransform(true, plain, out, "secret");
        platform::setWriteErrorForTests({});
        EXPECT_EQ(result.status, CipherStatus::CannotCreate);
        EXPECT_EQ(result.systemError.toStdString(), c.cause);
        EXPECT_EQ(fileBytes(out), "old contents");
        EXPECT_TRUE(platform::takeFileFailure(out));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file left";
    }
    const CipherResult missing = BlowfishFileTransform(true, dir.filePath("none.tdf"), dir.filePath("none.tef"), "secret");
    EXPECT_EQ(missing.systemError.toStdString(), "No such file or directory");
}

// The key is made from the password's bytes in the interface's code page, as every TEF file
// was keyed; a password that page cannot carry is refused rather than keyed with "?" in place
// of its letters (every six-letter Cyrillic password would give one and the same key).
TEST(TefCipher, PasswordBytesInTheInterfaceCodePageOrRefused)
{
    const struct {
        const char *password;
        int codePage;
        std::optional<QByteArray> bytes;
    } cases[] = {
        {"secret", 1252, QByteArray("secret")},
        {"", 1252, QByteArray()},
        {"Grüße", 1252, QByteArray("Gr\xFC\xDF" "e")},
        {"пароль", 1251, QByteArray("\xEF\xE0\xF0\xEE\xEB\xFC")},
        {"パス", 932, QByteArray("\x83\x70\x83\x58")},
        {"пароль", 1252, std::nullopt},
        {"секрет", 1252, std::nullopt},
        {"pass€ж", 1252, std::nullopt},
        {"Grüße", 1251, std::nullopt},
        {"パス", 1251, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tefPasswordBytes(QString::fromUtf8(c.password), c.codePage), c.bytes) << c.password << " " << c.codePage;
    // The accepted bytes give the key every TEF file of that password was made with.
    EXPECT_EQ(hexKey(tef::tefKeyFromPassword(*tefPasswordBytes(QStringLiteral("Grüße"), 1252))), "c6438f4767115bd5009f51865e6b24b4");
}

// A .tef cut inside its body at a block boundary: the last whole block then deciphers as a
// final block whenever its eighth byte is below 8, as in a run of zero detail bytes. The
// deciphered bytes must read as a whole TDF file before they take the name; else nothing stays.
TEST(TefCipher, ACutFileNeverDeciphersIntoACutTdf)
{
    const QByteArray tdf = tdf_fixture::k5FileWithZeroDetail();
    const tef::TefKey key = tef::tefKeyFromPassword("pw");
    QByteArray tef;
    ASSERT_EQ(encipherTef(tdf, key, tef).status, CipherStatus::Ok);

    QTemporaryDir dir;
    const QString in = dir.filePath("cut.tef"), out = dir.filePath("~cut.TDF");
    int cutsThatDecipher = 0;
    for (qsizetype cut = 8; cut < tef.size(); cut += 8 * 5) {
        ASSERT_TRUE(writeFile(in, tef.left(cut)));
        // What the unchecked transform makes of it: a shorter file, now and then without complaint.
        QByteArray plain;
        if (decipherTef(tef.left(cut), key, plain).status == CipherStatus::Ok)
            ++cutsThatDecipher;
        const CipherResult r = BlowfishFileTransform(false, in, out, "pw", decipheredTdfCheck(false));
        EXPECT_NE(r.status, CipherStatus::Ok) << cut;
        EXPECT_FALSE(QFile::exists(out)) << cut;
    }
    EXPECT_GT(cutsThatDecipher, 0) << "the zero run gives cuts that decipher without complaint";
    ASSERT_TRUE(writeFile(in, tef));
    EXPECT_EQ(BlowfishFileTransform(false, in, out, "pw", decipheredTdfCheck(false)).status, CipherStatus::Ok);
    EXPECT_EQ(fileBytes(out), tdf);
}

// What the reader takes whole: every cut of a file of each kind is refused.
TEST(TefCipher, OnlyAWholeTdfFileReadsAsWhole)
{
    data::PatientHeader h;
    h.patientName = QStringLiteral("Anna");
    data::LoadedDataSet k2;
    k2.loadComplianceWords({1, 2, 3, 4, 5}, false);
    data::LoadedDataSet k3 = k2;
    k3.loadComplianceWords({1, 2, 3, 4, 5}, true);
    k3.capabilityFlags.hasDetailLog = true;
    k3.detailBytes = QByteArray(64, '\x11');
    k3.detailByteCount = 64;
    const struct {
        const char *name;
        QByteArray bytes;
        bool detailModel;
    } cases[] = {{"K2 words", *data::encodeTdf(h, k2), false}, {"K3 index and detail", *data::encodeTdf(h, k3), true}};
    for (const auto &c : cases) {
        EXPECT_TRUE(data::isWholeTdf(c.bytes, c.detailModel)) << c.name;
        for (qsizetype n = 0; n < c.bytes.size(); ++n)
            EXPECT_FALSE(data::isWholeTdf(c.bytes.left(n), c.detailModel)) << c.name << " cut to " << n;
    }
}

} // namespace tef_cipher_test
