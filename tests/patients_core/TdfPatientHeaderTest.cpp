// Reading the patient header of a TDF file into header lines.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "patients/core/TdfPatientHeader.h"
#include "patients_core/TdfHeaderBuilder.h"

namespace {

using tdftest::header;
using tdftest::words;

// Each field becomes text, so a whole header compares in one go and a mismatch prints readably.
// The number before the equals sign is the tag in decimal: 0xFF01 shows as 65281.
QStringList linesOf(const PatientHeaderFields &fields)
{
    QStringList out;
    for (const PatientHeaderField &f : fields)
        out << f.line();
    return out;
}

TEST(TdfPatientHeader, ReadsFieldsInHeaderOrder)
{
    // The result is the number of header words read, or a kTdfHeader constant on refusal. In
    // "fields" the four fields take 6 + 5 + 1 + 6 words and the terminator one, 19 in all; magic,
    // version and length make it 22. The end-of-data word that header() appends lies outside the
    // length and is not counted.
    struct Case {
        const char *name;
        QByteArray bytes;
        int result;
        QStringList lines;
    };
    // One character in two UTF-16 units: with the x the text has three units, so the header is 3 +
    // 1 + 3 + 1 = 8 words.
    const QString surrogatePair = QString::fromUtf16(u"\U0001F600");
    const Case cases[] = {
        {"fields", header({{0xFFA7, "Smith"}, {0xFF01, "Anna"}, {0xFF0C, ""}, {0xFFB0, "notes"}}), 22,
         {"65447=Smith", "65281=Anna", "65292=", "65456=notes"}},
        {"version 2 reads like version 3", header({{0xFF01, "Bo"}}, 2), 7, {"65281=Bo"}},
        {"version 0 passes", header({{0xFF01, "Bo"}}, 0), 7, {"65281=Bo"}},
        {"version 4 refused", header({{0xFF01, "Bo"}}, 4), kTdfHeaderVersionTooHigh, {}},
        {"bad magic", header({{0xFF01, "Bo"}}, 3, 0xBBBA), kTdfHeaderBadMagic, {}},
        {"empty file", QByteArray(), kTdfHeaderBadMagic, {}},
        {"one byte", QByteArray("\xBB", 1), kTdfHeaderBadMagic, {}},
        {"magic and version only", words({0xBBBB, 3}), 0, {}},
        {"length 3 gives no lines", words({0xBBBB, 3, 3, 0xFF01, 'A', 0xEEEE}), 3, {}},
        {"length 2", words({0xBBBB, 3, 2, 0xFF01, 'A', 0xEEEE}), 2, {}},
        {"characters before the first tag dropped", words({0xBBBB, 3, 8, 'x', 'y', 0xFF01, 'A', 0xEEEE}), 8,
         {"65281=A"}},
        {"length beyond the file reads what is there", words({0xBBBB, 3, 400, 0xFF01, 'A', 0xFF05, 'B', 0xEEEE}), 8,
         {"65281=A", "65285=B"}},
        {"a field cut off by the length is not ended", words({0xBBBB, 3, 6, 0xFF01, 'A', 'B', 0xEEEE}), 6, {}},
        {"words after the terminator start nothing", words({0xBBBB, 3, 8, 0xFF01, 'A', 0xEEEE, 'z', 0xEEEE}), 8,
         {"65281=A"}},
        {"UTF-16 pairs kept", header({{0xFF05, surrogatePair + "x"}}), 8, {"65285=" + surrogatePair + "x"}},
        {"repeated tags kept in order", header({{0xFF01, "A"}, {0xFF01, "B"}}), 8, {"65281=A", "65281=B"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The leftover line must be gone afterwards even where the header is refused, as the cases
        // expecting no lines show.
        PatientHeaderFields lines{{1, "stale"}};
        EXPECT_EQ(readTdfPatientHeaderBytes(c.bytes, lines), c.result);
        EXPECT_EQ(linesOf(lines), c.lines);
    }
}

TEST(TdfPatientHeader, FromFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("A.TDF");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes behind the header must not change the result: 6 + 4 + 1 body words and the leading
    // 3 give 14.
    f.write(header({{0xFFA7, "Smith"}, {0xFFA9, "SN1"}}) + QByteArray(100000, '\x55'));
    // Closing writes out the buffered bytes before the file is read by its path.
    f.close();
    PatientHeaderFields lines;
    EXPECT_EQ(ReadTdfPatientHeader(path, lines), 14);
    EXPECT_EQ(linesOf(lines), (QStringList{"65447=Smith", "65449=SN1"}));

    lines = {{1, "stale"}};
    EXPECT_EQ(ReadTdfPatientHeader(dir.filePath("missing.TDF"), lines), kTdfHeaderOpenFailed);
    EXPECT_TRUE(lines.isEmpty());
    // A directory exists but cannot be opened as a file, so it counts as a failed open too.
    EXPECT_EQ(ReadTdfPatientHeader(dir.path(), lines), kTdfHeaderOpenFailed);
}

} // namespace
