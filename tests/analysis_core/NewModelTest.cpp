// A new model of a known family is one descriptor: a K5-family row that no name in the code
// knows decodes and gives statistics exactly as the K5 does.
#include <gtest/gtest.h>

#include "analysis/core/StatsService.h"
#include "data/core/ComplianceDecoder.h"
#include "data/core/DetailBreathLoad.h"
#include "data/core/SessionTree.h"
#include "data_core/RecordingFixture.h"
#include "device_core/NewModelRow.h"

namespace new_model_test {

namespace {

using device::DeviceModel;
using device::ModelDescriptor;

constexpr double kNow = 45500.5;

// Everything the load shows of a recording decoded as the given model, one text per fact.
QStringList decodedAs(const ModelDescriptor &model, device::DeviceModel flags)
{
    data::LoadedDataSet set = recording_fixture::k5Recording();
    set.deviceModel = flags;
    set.capabilityFlags = device::CapabilityFlags::derive(model, 0);

    data::ComplianceSettings settings;
    settings.now = kNow;
    data::ComplianceResult compliance = data::decodeCompliance(set.complianceWords, set.complianceByteCount,
                                                               set.deviceModel, set.capabilityFlags, settings);
    QStringList out = compliance.eventLog;
    set.takeCompliance(std::move(compliance));
    analysis::PeriodAnalysis period;
    const analysis::StatsSettings stats;
    const analysis::PeriodDates dates = analysis::resetPeriodDates(set, stats.dayStart, kNow);
    analysis::StatsService(period, set, stats, dates.start, dates.end, kNow);
    out << period.stats.texts();
    for (const analysis::DayRecord &day : std::as_const(period.dayRecords))
        out << QStringLiteral("day %1 use %2 ahi %3").arg(day.dayStart).arg(day.useSeconds).arg(day.ahi);

    out << QStringLiteral("invalid %1").arg(data::decodeDetailAndBreath(set, stats.dayStart, kNow));
    set.graphSeries.forEach([&](const QString &name, data::GraphLine &line) {
        out << name + QStringLiteral(" active %1 points %2").arg(line.active).arg(line->count());
        for (double y : log_fixture::ys(line))
            out.last() += QLatin1Char(' ') + QString::number(y);
    });
    data::TreeTexts texts;
    texts.record = [](txt::Id r) { return QString::number(txt::position(r)); };
    for (const data::TreeLine &line : data::detailTreeLines(set, texts) + data::breathTreeLines(set, texts))
        out << line.text;
    // The data file keeps the breath log of a model that has one.
    out << QString::fromLatin1(data::encodeTdf(recording_fixture::k5Header(), set).value_or(QByteArray()).toBase64());
    return out;
}

TEST(NewModel, aK5FamilyRowDecodesAndCountsAsTheK5)
{
    const QStringList k5 = decodedAs(device::modelDescriptor(DeviceModel::PeloraK5),
                                     DeviceModel::PeloraK5);
    // No model flag is set: code that asked for the K5 by name would take another path.
    const QStringList newModel = decodedAs(new_model::kK5FamilyRow, device::DeviceModel::Unknown);
    EXPECT_EQ(newModel, k5);
    // The comparison covers the breath log, the Q-mode response and the oximetry.
    for (const char *shown : {"Brea active 1", "Response active 1", "SpO2Line active 1"})
        EXPECT_TRUE(std::any_of(k5.begin(), k5.end(), [&](const QString &s) { return s.startsWith(QLatin1String(shown)); }))
            << shown;
}

} // namespace

} // namespace new_model_test
