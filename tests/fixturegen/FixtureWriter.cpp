// Writes a folder of sample data files made the way the tests and benchmarks make them:
//   k5-week.tdf    three K5 nights with detail and breath data (the tests' recording)
//   k5-large.tdf   the largest K5 memory: 78 nights, 3 MiB detail, 512 KiB breath
//   k2-usage.tdf   a K2 usage log of 40 nights, no detail
//   k3-night.tdf   one K3 night with a short detail log
//   k3-wrong-clock.tdf  two K3 nights, on 1/1/2000 and, by a clock gone wrong, on 12/30/2190
//   k5-wrong-clock.tdf  K5 nights with breath data on 3/1 and 3/2/2024 and, by a clock gone wrong, on 3/3/2100
//   card/          EVENT.CRD, DETAIL.CRD and BREATH.CRD of the K5 week as a memory card holds them,
//                  beside a SETTINGS.CRD
// Usage: pelora-fixtures OUT_FOLDER
#include <QCoreApplication>
#include <QDir>
#include <QtEndian>

#include <cstdio>

#include "CrdFixture.h"
#include "RecordingFixture.h"
#include "TdfFixture.h"
#include "analysis/PeriodFixture.h"
#include "devsim/LogFixtures.h"

namespace {

using recording_fixture::Night;

QList<qint32> littleWords(const QByteArray &bytes)
{
    QList<qint32> words;
    for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4)
        words << qFromLittleEndian<qint32>(bytes.constData() + i);
    return words;
}

QByteArray littleBytes(const QList<qint32> &words)
{
    QByteArray b(4 * words.size(), '\0');
    qToLittleEndian<qint32>(words.constData(), words.size(), b.data());
    return b;
}

QByteArray bytesOf(const std::vector<uint8_t> &v) { return QByteArray(reinterpret_cast<const char *>(v.data()), qsizetype(v.size())); }

data::LoadedDataSet largeK5()
{
    constexpr int kDetailBytes = 3145728, kBreathBytes = 524288, kNights = 78;
    QList<Night> nights;
    const int detailSeconds = kDetailBytes / 16 / kNights - 3;
    const int breathMinutes = (kBreathBytes / 8 / kNights - 4) / 2;
    for (int n = 0; n < kNights; ++n)
        nights.append({log_fixture::at(2024, 3, 1, 22) + n, 7, detailSeconds, breathMinutes});
    return recording_fixture::k5Recording(nights);
}

data::LoadedDataSet usageOnly(device::DeviceModel model, int nights)
{
    data::LoadedDataSet set = log_fixture::dataSet(model);
    set.loadComplianceWords(littleWords(bytesOf(devsim::complianceLogFixture(nights))), true);
    return set;
}

data::LoadedDataSet nightsOn(device::DeviceModel model, const std::vector<devsim::NightDate> &nights)
{
    data::LoadedDataSet set = log_fixture::dataSet(model);
    set.loadComplianceWords(littleWords(bytesOf(devsim::complianceLogOfNights(nights))), true);
    return set;
}

data::PatientHeader header(const char *name, const char *firmware)
{
    data::PatientHeader h;
    h.patientName = QString::fromUtf8(name);
    h.firmware = QString::fromLatin1(firmware);
    return h;
}

bool write(const QDir &dir, const QString &name, const data::PatientHeader &h, const data::LoadedDataSet &set)
{
    return data::writeTdfFile(dir.filePath(name), h, set) == data::TdfStatus::Ok;
}

bool writeCard(const QDir &dir)
{
    if (!dir.mkpath(QStringLiteral("card")))
        return false;
    const QDir card(dir.filePath(QStringLiteral("card")));
    const data::LoadedDataSet set = recording_fixture::k5Recording();
    const QByteArray events = littleBytes(set.complianceWords);
    const QByteArray erased(64, '\xFF');
    auto crd = [&](const char *name, const QByteArray &area) {
        return tdf_fixture::writeFile(card.filePath(QString::fromLatin1(name)),
                                      crd_fixture::crdFile("PK5 1.20", "K5A04711", quint32(area.size()), area + erased));
    };
    return crd("EVENT.CRD", events) && crd("DETAIL.CRD", set.detailBytes.left(set.detailByteCount))
        && crd("BREATH.CRD", set.breathBytes.left(set.breathByteCount))
        && tdf_fixture::writeFile(card.filePath(QStringLiteral("SETTINGS.CRD")), QByteArray(64, '\0'));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // An option is no folder name: "--help" once left a folder of that name in the sources.
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: pelora-fixtures OUT_FOLDER\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "pelora-fixtures: cannot make %s\n", argv[1]);
        return 1;
    }
    const bool ok = write(dir, QStringLiteral("k5-week.tdf"), recording_fixture::k5Header(), recording_fixture::k5Recording())
        && write(dir, QStringLiteral("k5-large.tdf"), header("Большой Пациент", "PK5 1.20"), largeK5())
        && write(dir, QStringLiteral("k2-usage.tdf"), header("Yamada 山田", "PK2 2.01"),
                 usageOnly(device::DeviceModel::PeloraK2, 40))
        && write(dir, QStringLiteral("k3-night.tdf"), header("Ines", "PK3 1.23"), usageOnly(device::DeviceModel::PeloraK3, 1))
        && write(dir, QStringLiteral("k3-wrong-clock.tdf"), header("Ines", "PK3 1.23"),
                 nightsOn(device::DeviceModel::PeloraK3, {{2000, 1, 1}, {2190, 12, 30}}))
        && tdf_fixture::writeFile(dir.filePath(QStringLiteral("k5-wrong-clock.tdf")), period_fixture::misdatedK5File())
        && writeCard(dir);
    if (!ok) {
        std::fprintf(stderr, "pelora-fixtures: cannot write the files\n");
        return 1;
    }
    return 0;
}
