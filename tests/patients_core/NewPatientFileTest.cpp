// The header-only data file of a new patient, the last-name rules, and which files may be opened.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "data/core/TdfCodec.h"
#include "patients/core/DataFileToOpen.h"
#include "common/ProcessReads.h"
#include "patients/core/NewPatientFile.h"
#include "patients/core/TdfPatientHeader.h"
#include "patients_core/TdfHeaderBuilder.h"

namespace {

// The index counts 16-bit words with the high byte first: word 2 is bytes 4 and 5. The index has
// to lie within the bytes, so callers check that there are any first.
quint16 wordAt(const QByteArray &bytes, int index)
{
    return qFromBigEndian<quint16>(bytes.constData() + 2 * index);
}

// The notes are filled on purpose. If the encoder wrote them, the exact word counts below would no
// longer hold.
data::PatientHeader smith()
{
    data::PatientHeader h;
    h.patientName = QStringLiteral("Smith");
    h.firmware = QStringLiteral("Not Given");
    h.serialNumber = QStringLiteral("Not Given");
    h.notes = QStringLiteral("never written by this file");
    return h;
}

TEST(NewPatientFile, HeaderOnlyFileOfTheMinimalPatient)
{
    const std::optional<QByteArray> bytes = NewPatientFile::encode(smith());
    ASSERT_TRUE(bytes);
    // 3 leading words, 22 tags, the terminator; 5 + 9 + 9 text words.
    EXPECT_EQ(wordAt(*bytes, 0), 0xBBBB);
    EXPECT_EQ(wordAt(*bytes, 1), 3);
    // 3 + 22 + 1 + 23 gives 49, and the terminator is therefore word 48. The two closing bytes are
    // not part of the header length, so the file has 2 * 49 + 2 = 100 bytes.
    EXPECT_EQ(wordAt(*bytes, 2), 49);
    EXPECT_EQ(wordAt(*bytes, 48), 0xEEEE);
    EXPECT_EQ(bytes->size(), 100);
    EXPECT_EQ(bytes->right(2), QByteArray("\x00\x70", 2));

    PatientHeaderFields lines;
    // The header reader returns the length in words, the same number the length word holds. All 22
    // tags come back, those without text included.
    EXPECT_EQ(readTdfPatientHeaderBytes(*bytes, lines), 49);
    ASSERT_EQ(lines.size(), 22);
    QList<quint16> tags;
    for (const PatientHeaderField &f : lines)
        tags << f.tag;
    EXPECT_EQ(tags, (QList<quint16>{0xFF01, 0xFF02, 0xFF03, 0xFF04, 0xFF05, 0xFF06, 0xFF07, 0xFF08, 0xFF09, 0xFF0A,
                                    0xFF0B, 0xFF0C, 0xFFA0, 0xFFA1, 0xFFA2, 0xFFA3, 0xFFA4, 0xFFA5, 0xFFA6, 0xFFA7,
                                    0xFFA8, 0xFFA9}));
    // Line texts give the tag in decimal: 0xFFA7 is 65447 and stands at index 19, after 12 tags
    // from 0xFF01 and 7 from 0xFFA0.
    EXPECT_EQ(lines.at(19).line(), "65447=Smith");
    EXPECT_EQ(lines.at(21).line(), "65449=Not Given");

    // The program reads it as a document with no therapy data.
    const data::TdfReadResult read = data::readTdf(*bytes, false);
    EXPECT_EQ(read.status, data::TdfStatus::Ok);
    EXPECT_EQ(read.header.patientName, "Smith");
    EXPECT_EQ(read.complianceByteCount, 0);
}

TEST(NewPatientFile, LengthCountsTextsInUtf16Units)
{
    struct Case {
        const char *name;
        data::PatientHeader header;
        int headerWords;
    };
    // Each case changes a copy of the minimal patient, so its length is 49 words plus or minus the
    // changed texts. Here five digits and two digits make 56 words, and the file has 114 bytes.
    data::PatientHeader born = smith();
    born.birthDate = QStringLiteral("25000");
    born.age = QStringLiteral("58");
    data::PatientHeader japanese = smith();
    // The last character lies outside the basic plane and takes two UTF-16 units, so the name
    // counts 4 words in place of the 5 of "Smith".
    japanese.patientName = QString::fromUtf8("山田\U00020BB7");
    data::PatientHeader reserved = smith();
    reserved.city = QString(QChar(0xFF21)) + QChar(0xEEEE); // full-width A, and a word that would end the header
    const Case cases[] = {
        {"birth date and age add their digits", born, 49 + 5 + 2},
        {"two kanji and a pair of surrogates", japanese, 49 - 5 + 4},
        {"reserved units stored in their safe forms", reserved, 49 + 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QByteArray> bytes = NewPatientFile::encode(c.header);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(wordAt(*bytes, 2), c.headerWords);
        EXPECT_EQ(bytes->size(), 2 * c.headerWords + 2);
        PatientHeaderFields lines;
        EXPECT_EQ(readTdfPatientHeaderBytes(*bytes, lines), c.headerWords);
        // Still 22 lines: no unit of a text was taken for a further tag or for the end of the
        // header.
        EXPECT_EQ(lines.size(), 22);
    }
}

TEST(NewPatientFile, WritesWholeOrRefuses)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Smith_Not Given.TDF");
    EXPECT_EQ(NewPatientFile::write(path, smith()), NewPatientFile::WriteStatus::Ok);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), *NewPatientFile::encode(smith()));
    f.close();

    // A header the length word cannot count is refused; the file written before stays.
    data::PatientHeader huge = smith();
    // The other parts of the header already need 49 words, so a text as long as the whole limit is
    // too long by 49.
    huge.adminNotes = QString(NewPatientFile::kMaxHeaderWords, QLatin1Char('x'));
    EXPECT_FALSE(NewPatientFile::encode(huge));
    EXPECT_EQ(NewPatientFile::write(path, huge), NewPatientFile::WriteStatus::TooLong);
    data::PatientHeader largest = smith();
    // The largest header that fits: 49 words plus the limit less 49 is the limit itself, and the
    // length word then holds 0xFFFF.
    largest.adminNotes = QString(NewPatientFile::kMaxHeaderWords - 49, QLatin1Char('x'));
    EXPECT_EQ(wordAt(*NewPatientFile::encode(largest), 2), 0xFFFF);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The largest header was only encoded, so the file still has to hold the first patient, byte
    // for byte, after the refused write.
    EXPECT_EQ(f.readAll(), *NewPatientFile::encode(smith()));
    f.close();

    // A folder in the way: nothing is written.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("taken.TDF")));
    EXPECT_EQ(NewPatientFile::write(dir.filePath("taken.TDF"), smith()), NewPatientFile::WriteStatus::WriteFailed);
    EXPECT_EQ(NewPatientFile::write(dir.filePath("no/such/folder/x.TDF"), smith()),
              NewPatientFile::WriteStatus::WriteFailed);
}

TEST(NewPatientFile, LastNameRules)
{
    using P = NewPatientFile::NameProblem;
    struct Case {
        QString name;
        P problem;
    };
    // The name becomes part of a file name, so characters that separate paths, name a drive or act
    // as a wildcard are refused. A single dot is allowed, as in "Jr.", but two in a row are not.
    const Case cases[] = {
        {"Smith", P::None},
        {"O'Brien-Smith Jr.", P::None},
        {QString::fromUtf8("山田"), P::None},
        {"", P::Empty},
        {"a/b", P::PathCharacter},
        {"a\\b", P::PathCharacter},
        {"C:x", P::PathCharacter},
        {"wild*", P::PathCharacter},
        {"\"quoted\"", P::PathCharacter},
        {"..", P::DotDot},
        {"a..b", P::DotDot},
        {"line\nbreak", P::ControlCharacter},
        {"tab\there", P::ControlCharacter},
        {QString("nul") + QChar(0) + "x", P::ControlCharacter},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(NewPatientFile::lastNameProblem(c.name), c.problem);
    }
    // Named as Save As names a patient's file: a file without a serial number says so.
    EXPECT_EQ(NewPatientFile::proposedFileName("Smith", ""), "Smith_unknown");
    // The serial number is appended as it is; the extension is not part of the proposed name.
    EXPECT_EQ(NewPatientFile::proposedFileName("Smith", "K5-001"), "Smith_K5-001");
}

// A new patient has no device and no notes yet, whatever the record it was copied from held.
TEST(NewPatientFile, NewPatientHoldsNoDeviceAndNoNotes)
{
    data::Patient typed;
    typed.name = QStringLiteral("Smith");
    typed.firmware = QStringLiteral("PK5 2.10");
    typed.serialNumber = QStringLiteral("K5A04711");
    typed.notes = QStringLiteral("night notes");
    typed.adminNotes = QStringLiteral("call first");
    // The name and the administrative notes are kept, since they describe the person. Firmware,
    // serial number and notes are emptied even though the source record has them.
    const data::Patient p = NewPatientFile::newPatient(typed);
    EXPECT_EQ(p.name, "Smith");
    EXPECT_EQ(p.adminNotes, "call first");
    EXPECT_TRUE(p.firmware.isEmpty());
    EXPECT_TRUE(p.serialNumber.isEmpty());
    EXPECT_TRUE(p.notes.isEmpty());
}

TEST(DataFileToOpen, OnlyRegularDataFilesWithTheirVersion)
{
    QTemporaryDir dir;
    // Writes the file and returns its path, so the table of cases can create its files while it is
    // being filled. The file is closed when the lambda returns, before it is checked.
    const auto file = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    };
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder.tdf")));
    // The drive scan passes over links, but a file the user names may be one: the check follows it
    // and reports the version of the target.
    QFile::link(file("target.tdf", tdftest::header({}, 2)), dir.filePath("link.TDF"));
    struct Case {
        const char *name;
        QString path;
        DataFileToOpen::Status status;
        int version;
        bool inProgram;
    };
    // The extension decides whether a file is a data file, so a script with a valid header is
    // refused. A file too short for a version is still Ok, with version -1. Folders and devices
    // count as missing.
    const Case cases[] = {
        {"version 3", file("v3.tdf", tdftest::header({}, 3)), DataFileToOpen::Ok, 3, true},
        {"version 4 upper case", file("v4.TDF", tdftest::header({}, 4)), DataFileToOpen::Ok, 4, true},
        {"version 2", file("v2.tdf", tdftest::header({}, 2)), DataFileToOpen::Ok, 2, false},
        {"enciphered", file("x.TeF", QByteArray("\x12\x34\x00\x01", 4)), DataFileToOpen::Ok, 1, false},
        {"too short for a version", file("short.tdf", "ab"), DataFileToOpen::Ok, -1, true},
        {"a link to a data file", dir.filePath("link.TDF"), DataFileToOpen::Ok, 2, false},
        {"missing", dir.filePath("gone.tdf"), DataFileToOpen::Missing, -1, true},
        {"a folder", dir.filePath("folder.tdf"), DataFileToOpen::Missing, -1, true},
        {"a device", "/dev/null", DataFileToOpen::Missing, -1, true},
        {"not a data file", file("run.sh", tdftest::header({}, 3)), DataFileToOpen::NotDataFile, -1, true},
        {"no name", QString(), DataFileToOpen::Missing, -1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DataFileToOpen r = DataFileToOpen::check(c.path);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.version, c.version);
        // Whether the program opens the file itself has a meaning only for an accepted one, so the
        // last column is not compared for the other states.
        if (r.status == DataFileToOpen::Ok) {
            EXPECT_EQ(r.opensInProgram(), c.inProgram);
        }
    }
}

// A data file over its kind's limit is refused from its size by the database too: no program is
// started for it, and the cause is its size.
TEST(DataFileToOpen, AFileOverItsLimitIsRefusedUnread)
{
    QTemporaryDir dir;
    for (const char *name : {"huge.tdf", "huge.TEF"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(name);
        // The header is a valid version 3 and the file is sparse, so the size is the one reason
        // for refusal and takes little disk space. The size exceeds a signed 32-bit number, so it
        // must be carried in 64 bits.
        ASSERT_TRUE(testing_support::makeSparseFile(path, tdftest::header({}, 3), 2306867200LL));
        const DataFileToOpen r = DataFileToOpen::check(path);
        EXPECT_EQ(r.status, DataFileToOpen::Unreadable);
        EXPECT_EQ(r.failure.fault, platform::FileFault::TooLarge);
        EXPECT_EQ(r.failure.size, 2306867200LL);
    }
}

} // namespace
