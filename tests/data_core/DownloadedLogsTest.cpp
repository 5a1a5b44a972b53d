// The logs of a download handed to the data set, and the check that the data file written from
// them holds them before the device's logs may be erased.
#include "data/core/DownloadedLogs.h"
#include "data/core/LoadedDataSet.h"
#include "data/core/PatientHeader.h"
#include "data/core/TdfCodec.h"
#include "device/core/ModelIdentification.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace downloaded_logs_test {

using namespace data;

namespace {

// Writes each word lowest byte first, as the raw usage log handed to takeDownloadedLogs. The cast
// to unsigned comes before the shift, so a negative word splits by its bit pattern: 0xA80007D8
// gives D8 07 00 A8, and -1 gives four FF bytes.
QByteArray littleEndian(std::initializer_list<qint32> words)
{
    QByteArray bytes;
    for (qint32 w : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(char((quint32(w) >> shift) & 0xFF));
    return bytes;
}

LoadedDataSet downloadedK5(const QByteArray &detail, const QByteArray &breath)
{
    LoadedDataSet set;
    set.capabilityFlags = device::getWhichMachine(u"PK5 1.00", false).capabilityFlags;
    // Set by hand before the logs are taken, and equal to the four words of four bytes passed
    // below.
    set.complianceByteCount = 16;
    takeDownloadedLogs(set, littleEndian({qint32(0xA8000000 | 2008), 1, 2, -1}), detail, breath);
    return set;
}

} // namespace

TEST(DownloadedLogs, TheUsageLogBecomesTheWordsAsReadEachWithAZeroIndex)
{
    const LoadedDataSet set = downloadedK5(QByteArray(64, '\x5a'), QByteArray());
    const QList<qint32> words{qint32(0xA8000000 | 2008), 1, 2, -1};
    EXPECT_EQ(set.complianceWords, words);
    EXPECT_EQ(set.complianceWordsAsRead, words);
    // loadComplianceWords numbers its device words 0, 1, 2; a downloaded log gets a zero for each
    // word instead.
    EXPECT_EQ(set.eventIndexValues, (QList<quint32>{0, 0, 0, 0}));
    EXPECT_EQ(set.complianceByteCount, 16);
    EXPECT_EQ(set.detailBytes, QByteArray(64, '\x5a'));
    EXPECT_EQ(set.detailByteCount, 64);
    EXPECT_TRUE(set.breathBytes.isEmpty());
    EXPECT_EQ(set.breathByteCount, 0);
}

TEST(DownloadedLogs, OnlyAFileThatReadsBackAsTheLogsHoldsTheDownload)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("~A1_1.TDF"));
    const LoadedDataSet set = downloadedK5(QByteArray(64, '\x5a'), QByteArray(24, '\x11'));
    PatientHeader header;
    header.firmware = QStringLiteral("PK5 1.00");
    // A failed write must stop the test here, since the later checks that expect false would then
    // pass for want of a file.
    ASSERT_EQ(writeTdfFile(path, header, set), TdfStatus::Ok);
    EXPECT_TRUE(fileHoldsDownload(path, set));

    const struct {
        const char *what;
        LoadedDataSet other;
    } others[] = {
        {"another detail log", downloadedK5(QByteArray(64, '\x5b'), QByteArray(24, '\x11'))},
        {"no breath log", downloadedK5(QByteArray(64, '\x5a'), QByteArray())},
    };
    // Both variants carry the same usage words and overwrite the same path, while the comparison
    // stays with the first set. A difference in the detail or breath log alone must therefore be
    // enough to refuse the file.
    for (const auto &o : others) {
        ASSERT_EQ(writeTdfFile(path, header, o.other), TdfStatus::Ok) << o.what;
        EXPECT_FALSE(fileHoldsDownload(path, set)) << o.what;
    }
    QFile file(path);
    ASSERT_TRUE(file.resize(40));
    EXPECT_FALSE(fileHoldsDownload(path, set)) << "cut short";
    EXPECT_FALSE(fileHoldsDownload(dir.filePath(QStringLiteral("none.TDF")), set));
}

} // namespace downloaded_logs_test
