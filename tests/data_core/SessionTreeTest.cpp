/*
 * Checks the session tree that is built from a loaded data set: the text, images, overlay and
 * carried data of each line, and what a selected range of lines stands for. Sessions are put in a
 * set and divided into days first, because the tree's lines are made from those days. The lines
 * are a flat list in which level 0 is the patient, 1 a day, 2 a session's part in that day and 3
 * its details. A selection is worked out from that same list together with the set, so both have
 * to belong to each other.
 */
#include <gtest/gtest.h>

#include <QHash>
#include <functional>

#include "LogBuilder.h"
#include "TextRecords.h"
#include "data/core/SessionDays.h"
#include "data/core/SessionTree.h"

namespace session_tree_test {

using namespace log_fixture;
using device::DeviceModel;
using platform::DateTime;
namespace I = data::TreeImage;

namespace {

// Only passed on to the day calculation; the sessions' own times are fixed, so it does not show in
// the trees.
const double kNow = at(2026, 12, 14, 8, 30);
const double t0 = at(2024, 3, 1, 22);
constexpr double kHour = 1.0 / 24.0;

// Stands in for the translated texts with a table by record position. A record that is not in the
// table comes out as a question mark and its number, so a line that asks for an unexpected text
// fails with the number in view.
data::TreeTexts englishTexts()
{
    // Static because the lambda below reads the table long after this function has returned.
    static const QHash<int, QString> records{
        {35, "Mean"},          {48, "cmH2O"},         {150, "IPAP"},         {151, "EPAP"},      {155, "CPAP"},
        {163, "Insp Trig"},    {164, "Exp Trig"},     {166, "Flow"},         {179, "AHI"},       {310, "Q-mode"},
        {328, "Mean leakage"}, {360, "Backup rate"},  {363, "Tidal volume"}, {366, "RT"},        {377, "Velvi"},
        {378, "Velvi Level"},  {379, "Disabled"},     {380, "Ramp Only"},    {381, "Enabled"},   {382, "Off"},
        {txt::position(txt::sessionEndMissing), "end not recorded"}, {txt::position(txt::litresPerMinute), "l/min"},
        {270, "Error"},        {325, "h"},            {326, "min"},          {327, "s"},         {398, "Desat dur mean"},
        {399, "SpO2 min"},     {400, "SpO2 mean"},    {401, "HR mean"},      {402, "Patient breaths(%)"},
        {txt::position(txt::millilitres), "ml"},
    };
    data::TreeTexts t;
    t.patientName = QStringLiteral("Bert");
    t.record = [](txt::Id id) {
        const int r = txt::position(id);
        return records.value(r, QStringLiteral("?%1").arg(r));
    };
    return t;
}

// The texts of the level-3 lines of the first session in the tree.
QStringList sessionLines(const QList<data::TreeLine> &lines)
{
    QStringList texts;
    // Lines above the first session are passed over because no text has been gathered yet; after
    // that, the first line of a level below 3 ends the session. With no session in the tree the
    // list stays empty.
    for (const data::TreeLine &l : lines) {
        if (l.level == 3)
            texts << l.text;
        else if (l.level < 3 && !texts.isEmpty())
            break;
    }
    return texts;
}

// What a tree line shows and carries.
struct Row {
    int level;
    QString text;
    int image, selectedImage, overlay, data;
    bool operator==(const Row &) const = default;
};

// Has to be in the namespace of Row for GoogleTest to find it; without it a failed comparison
// would be hard to read.
void PrintTo(const Row &r, std::ostream *os)
{
    *os << r.level << " \"" << r.text.toStdString() << "\" image " << r.image << "/" << r.selectedImage << " overlay "
        << r.overlay << " data " << r.data;
}

// The rows of the lines up to maxLevel.
QList<Row> rows(const QList<data::TreeLine> &lines, int maxLevel = 3)
{
    QList<Row> r;
    for (const data::TreeLine &l : lines)
        if (l.level <= maxLevel)
            r.append({l.level, l.text, l.image, l.selectedImage, l.overlay, l.data});
    return r;
}

// A plain CPAP session that the cases change as they need. Pressures are in tenths, so 95 is shown
// as 9.5 cmH2O. The end and the duration are worked out from t0 and the hours, so a test that
// moves the start has to set the end again; the duration stays right as long as the length does.
data::DetailSession detailSession(double hours = 7)
{
    data::DetailSession s;
    s.startTime = t0;
    s.endTime = t0 + hours * kHour;
    s.durationSeconds = qint32(hours * 3600);
    s.mode = 2;
    s.cpapPressure = 95;
    s.ahi = 4;
    s.meanPressure = 93;
    s.meanLeak = 12;
    return s;
}

// Dividing the sessions into days is part of making the set, as a set without days would give no
// lines below the patient. The version decides whether oximetry lines can appear.
data::LoadedDataSet detailSet(DeviceModel model, QList<data::DetailSession> sessions, int version = 20)
{
    data::LoadedDataSet set = dataSet(model);
    set.detailDataVersion = version;
    set.detailSessions = std::move(sessions);
    data::detailedDays(set, QTime(12, 0), kNow);
    return set;
}

} // namespace

// Half a minute counts as a full one: 29 s give 0 minutes and 30 s give 1, so 3599 s become a
// whole hour. Hours are not cut to two digits, and the sign is dropped: -90 s is 1.5 minutes and
// reads as 2.
TEST(SessionTree, DurationTextRoundsMinutesHalfUp)
{
    const std::pair<qint64, const char *> cases[] = {{0, "00 h:00"},      {29, "00 h:00"},   {30, "00 h:01"},
                                                     {3599, "01 h:00"},   {5400, "01 h:30"}, {86400, "24 h:00"},
                                                     {360000, "100 h:00"}, {-90, "00 h:02"}};
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(data::durationText(seconds, QStringLiteral("h")), QLatin1String(text)) << seconds;
}

TEST(SessionTree, DetailSessionLinesByKind)
{
    using Edit = std::function<void(data::DetailSession &)>;
    // Each case gives a change to the plain session and the lines expected from it, in order.
    // Oximetry lines need both the session's flag and a high enough data version: they appear with
    // 33 and not with 31, even though hasSpO2 is set in both.
    struct Case {
        const char *name;
        DeviceModel model;
        Edit edit;
        QStringList lines;
        int version = 20;
    } cases[] = {
        {"CPAP", DeviceModel::PeloraK3, [](data::DetailSession &) {},
         {"01/03/2024 22:00:00", "CPAP: 9.5 cmH2O", "02/03/2024 05:00:00", "CPAP Mean: 9.3 cmH2O", "Mean leakage: 12 l/min",
          "AHI: 4"}},
        {"CPAP session whose end the device never wrote", DeviceModel::PeloraK3,
         [](data::DetailSession &s) {
             // The end time is still shown for such a session, with the note on a line of its own
             // after it.
             s.incomplete = true;
             s.ahi = data::kNoAhi;
         },
         {"01/03/2024 22:00:00", "CPAP: 9.5 cmH2O", "02/03/2024 05:00:00", "end not recorded", "CPAP Mean: 9.3 cmH2O",
          "Mean leakage: 12 l/min", "AHI: --"}},
        {"bilevel on a K6: no mean and no AHI", DeviceModel::PeloraK6,
         [](data::DetailSession &s) {
             s.mode = 1;
             s.ipapPressure = 160;
             s.epapPressure = 60;
         },
         {"01/03/2024 22:00:00", "IPAP: 16.0/EPAP: 6.0 cmH2O", "02/03/2024 05:00:00", "Mean leakage: 12 l/min"}},
        {"Q-mode with a ramp", DeviceModel::PeloraK5,
         [](data::DetailSession &s) {
             // A ramp adds a line after the settings, with its start pressure taken from the field
             // of the session's mode: 45 tenths and 15 minutes give "Pi: 4.5 cmH2O/Ti: 15.0 min".
             s.mode = 3;
             s.qmodeMinPressure = 40;
             s.qmodeMaxPressure = 120;
             s.rampCount = 1;
             s.rampStartQmode = 45;
             s.rampMinutes = 15;
         },
         {"01/03/2024 22:00:00", "P\u0304 4.0/12.0 cmH2O", "Pi: 4.5 cmH2O/Ti: 15.0 min", "02/03/2024 05:00:00",
          "Q-mode Mean:9.3 cmH2O", "Mean leakage: 12 l/min", "AHI: 4"}},
        {"K7 in mode 1", DeviceModel::PeloraK7,
         [](data::DetailSession &s) {
             // On this model the mean pressure field is shown as a tidal volume, ten times its
             // value: 51 becomes 510 ml. An AHI of 31 is above what is shown as a number and reads
             // as ">30". The trigger that is not set here reads as auto.
             s.mode = 1;
             s.ipapPressure = 160;
             s.epapPressure = 60;
             s.rampCount = 2;
             s.rampStartBilevel = 50;
             s.rampMinutes = 5;
             s.backupRate = 12;
             s.riseTime = 3;
             s.expTrigger = 5;
             s.meanPressure = 51;
             s.ahi = 31;
             s.patientBreathsPercent = 37;
         },
         {"01/03/2024 22:00:00", "IPAP: 16.0/EPAP: 6.0 cmH2O", "Pi: 5.0 cmH2O/Ti: 5.0 min", "Backup rate: 12", "RT: 3",
          "Insp Trig: auto", "Exp Trig: 5", "02/03/2024 05:00:00", "Tidal volume: 510 ml", "Mean leakage: 12 l/min",
          "AHI: >30", "Patient breaths(%): 37"},
         33},
        {"K4 CPAP with Velvi", DeviceModel::PeloraK4,
         [](data::DetailSession &s) {
             // Setting 1 gives "Ramp Only", and the level, which is not set here, reads as Off.
             s.velviSetting = 1;
             s.ahi = 255;
         },
         {"01/03/2024 22:00:00", "CPAP: 9.5 cmH2O", "Velvi: Ramp Only", "Velvi Level: Off", "02/03/2024 05:00:00",
          "CPAP Mean: 9.3 cmH2O", "Mean leakage: 12 l/min", "AHI: --"}},
        {"K4 outside CPAP: empty Velvi lines", DeviceModel::PeloraK4,
         [](data::DetailSession &s) {
             // Outside CPAP the two lines keep their places but are empty, whatever the setting
             // and level hold. The pressures are 0.0 because the plain session sets only the CPAP
             // one.
             s.mode = 1;
             s.velviSetting = 2;
             s.velviLevel = 3;
         },
         {"01/03/2024 22:00:00", "IPAP: 0.0/EPAP: 0.0 cmH2O", "", "", "02/03/2024 05:00:00", "Mean leakage: 12 l/min", "AHI: 4"}},
        {"unknown mode with a ramp: no settings, an empty ramp line, no mean", DeviceModel::PeloraK3,
         [](data::DetailSession &s) {
             // A mode without settings gives no settings line at all, while the ramp still takes
             // up a line, which is empty.
             s.mode = 0;
             s.rampCount = 1;
         },
         {"01/03/2024 22:00:00", "", "02/03/2024 05:00:00", "Mean leakage: 12 l/min", "AHI: 4"}},
        {"oximetry", DeviceModel::PeloraK5,
         [](data::DetailSession &s) {
             s.hasSpO2 = true;
             s.odi = 2.5f;
             s.meanDesaturationSeconds = 14.3f;
             s.spo2Min = 88;
             s.spo2Mean = 95.3f;
             s.meanHeartRate = 61;
             s.ahi = 12;
         },
         {"01/03/2024 22:00:00", "CPAP: 9.5 cmH2O", "02/03/2024 05:00:00", "CPAP Mean: 9.3 cmH2O", "Mean leakage: 12 l/min",
          "AHI: 12", "ODI: 2.50", "Desat dur mean: 14.3 s", "SpO2 min: 88 %", "SpO2 mean: 95.3 %",
          "HR mean: 61 / min"},
         33},
        {"oximetry values of none", DeviceModel::PeloraK5,
         [](data::DetailSession &s) {
             // Values of -1 are shown as two dashes instead of a number. The heart rate is not set
             // here and is expected to read the same, so its initial value counts as none too.
             s.hasSpO2 = true;
             s.odi = s.meanDesaturationSeconds = s.spo2Mean = -1;
             s.spo2Min = -1;
         },
         {"01/03/2024 22:00:00", "CPAP: 9.5 cmH2O", "02/03/2024 05:00:00", "CPAP Mean: 9.3 cmH2O", "Mean leakage: 12 l/min",
          "AHI: 4", "ODI: --", "Desat dur mean: --", "SpO2 min: --", "SpO2 mean: --", "HR mean: --"},
         33},
        {"SpO2 of a session on data without oximetry", DeviceModel::PeloraK5, [](data::DetailSession &s) { s.hasSpO2 = true; },
         {"01/03/2024 22:00:00", "CPAP: 9.5 cmH2O", "02/03/2024 05:00:00", "CPAP Mean: 9.3 cmH2O", "Mean leakage: 12 l/min",
          "AHI: 4"},
         31},
    };
    for (const Case &c : cases) {
        // A new session for each case keeps one case's changes out of the next.
        data::DetailSession s = detailSession();
        c.edit(s);
        const data::LoadedDataSet set = detailSet(c.model, {s}, c.version);
        const QList<data::TreeLine> lines = data::detailTreeLines(set, englishTexts());
        EXPECT_EQ(sessionLines(lines), c.lines) << c.name;
        // The start line carries the session, and so does the last line.
        ASSERT_GE(lines.size(), 4) << c.name;
        // Positions 0 to 2 are the patient, the day and the session's node, so the start line is
        // at 3. Its data is the session's position in the set, here 0 as there is only one.
        EXPECT_EQ(lines[3].data, 0) << c.name;
        EXPECT_EQ(lines[3].image, I::StartLine) << c.name;
        EXPECT_EQ(lines.last().data, 0) << c.name;
        // The lines between the start line and the last one carry no session, which is written as
        // -1.
        for (qsizetype i = 4; i + 1 < lines.size(); ++i)
            EXPECT_EQ(lines[i].data, -1) << c.name << " line " << i;
    }
}

// A node shows only the time that falls in its day. The 30-hour session gives 16 hours to 1 March
// and 14 to 2 March, where the 20 minutes at 01:00 on 3 March are added, as that night's day began
// at noon on the 2nd.
TEST(SessionTree, DetailNodesShowTimeInTheDayAndTheFilters)
{
    // A session of 30 h from 20:00, one of 20 min and a day of exactly 3 hours.
    data::DetailSession longOne = detailSession(30);
    longOne.startTime = at(2024, 3, 1, 20);
    longOne.endTime = longOne.startTime + 30 * kHour;
    data::DetailSession shortOne = detailSession(1.0 / 3);
    shortOne.startTime = at(2024, 3, 3, 1);
    shortOne.endTime = shortOne.startTime + kHour / 3;
    data::DetailSession threeHours = detailSession(3);
    threeHours.startTime = at(2024, 3, 5, 22);
    threeHours.endTime = threeHours.startTime + 3 * kHour;
    const data::LoadedDataSet set = detailSet(DeviceModel::PeloraK3, {longOne, shortOne, threeHours});
    // A day of exactly 3 hours still gets the image of a short day, while its session of the same
    // length has the ordinary one. The data of a day line is the day's position counted from 0,
    // and the continued part differs from the session's first part in its selected image.
    const QList<Row> expected{
        {0, "Bert", -1, -1, -1, -1},
        {1, "01/03/2024<< 16 h:00 >>", I::Day, I::DaySelected, -1, 0},
        {2, "20:00:00<< 16 h:00 >>", I::Session, I::Session, -1, -1},
        {1, "02/03/2024<< 14 h:20 >>", I::Day, I::DaySelected, -1, 1},
        {2, "12:00:00<< 14 h:00 >>", I::Session, I::SessionSelected, -1, -1},
        {2, "01:00:00<< 00 h:20 >>", I::ShortSession, I::ShortSession, -1, -1},
        {1, "05/03/2024<< 03 h:00 >>", I::ShortDay, I::ShortDay, -1, 2},
        {2, "22:00:00<< 03 h:00 >>", I::Session, I::Session, -1, -1},
    };
    EXPECT_EQ(rows(data::detailTreeLines(set, englishTexts()), 2), expected);
    // The continuation's lines start at the day start and end at the session's end.
    const QList<data::TreeLine> lines = data::detailTreeLines(set, englishTexts());
    const auto cont = std::find_if(lines.begin(), lines.end(), [](const data::TreeLine &l) { return l.text.startsWith("12:00:00<<"); });
    // The lines after the found one are read below, so the test has to stop here if there is none.
    ASSERT_NE(cont, lines.end());
    // One line after the node is the start, two after it the settings and three after it the end.
    EXPECT_EQ((cont + 1)->text, "02/03/2024 12:00:00");
    EXPECT_EQ((cont + 3)->text, "03/03/2024 02:00:00");
}

TEST(SessionTree, BreathLinesAndOverlays)
{
    // Fills in the settings of both modes for each session, so the lines show which ones were
    // chosen: mode 3 takes 40, 120 and a ramp from 45, mode 2 takes 90 and a ramp from 40.
    auto breath = [](double start, double hours, int mode, bool detail) {
        data::BreathSession s;
        s.startTime = start;
        s.endTime = start + hours * kHour;
        // Rounded because hours such as 0.4 have no exact double, and cutting off the fraction
        // could lose a second.
        s.durationSeconds = qint32(qRound(hours * 3600));
        s.mode = mode;
        s.cpapPressure = 90;
        s.qmodeMinPressure = 40;
        s.qmodeMaxPressure = 120;
        s.rampStartCpap = 40;
        s.rampStartQmode = 45;
        s.rampMinutes = 15;
        s.rampCount = 1;
        s.hasDetailData = detail;
        return s;
    };
    data::LoadedDataSet set = dataSet(DeviceModel::PeloraK5);
    // The first session crosses noon and is split into 14 and 2 hours. The others are short ones,
    // with and without detail data, and the last has a day to itself.
    set.breathSessions = {breath(at(2024, 3, 1, 22), 16, 3, true), breath(at(2024, 3, 2, 20), 0.4, 2, true),
                          breath(at(2024, 3, 2, 21), 0.2, 2, false), breath(at(2024, 3, 4, 20), 0.25, 2, false)};
    data::breathDays(set, QTime(12, 0), kNow);
    const QList<data::TreeLine> lines = data::breathTreeLines(set, englishTexts());
    // The overlay tells short from ordinary and detail data from none: 24 minutes with detail data
    // have ShortDetailMark, 12 minutes without have ShortMark. On 2 March the day adds up to 2 h +
    // 24 min + 12 min and has no overlay, while the day of only 15 minutes has ShortMark itself.
    // Texts are compared exactly, so the blanks after the closing arrows count.
    const QList<Row> expected{
        {0, "Bert", -1, -1, -1, -1},
        {1, "01/03/2024<< 14 h:00 >>", I::Day, I::DaySelected, -1, 0},
        {2, "22:00:00<< 14 h:00 >> ", I::Session, I::SessionSelected, I::DetailMark, -1},
        {3, "01/03/2024 22:00:00", I::StartLine, I::StartLine, -1, 0},
        {3, "P\u0304 4.0/12.0 cmH2O", I::SettingsLine, I::SettingsLine, -1, -1},
        {3, "Pi: 4.5 cmH2O/Ti: 15.0 min", I::SettingsLine, I::SettingsLine, -1, -1},
        {3, "02/03/2024 12:00:00", I::EndLine, I::EndLine, -1, 0},
        {1, "02/03/2024<< 02 h:36 >>", I::ShortDay, I::ShortDay, -1, 1},
        {2, "12:00:00<< 02 h:00 >>  +Flow", I::Session, I::SessionSelected, I::DetailMark, -1},
        {3, "02/03/2024 12:00:00", I::StartLine, I::StartLine, -1, 0},
        {3, "P\u0304 4.0/12.0 cmH2O", I::SettingsLine, I::SettingsLine, -1, -1},
        {3, "Pi :4.5 cmH2O/Ti: 15.0 min", I::SettingsLine, I::SettingsLine, -1, -1},
        {3, "02/03/2024 14:00:00", I::EndLine, I::EndLine, -1, 0},
        {2, "20:00:00<< 00 h:24 >> ", I::ShortSession, I::ShortSession, I::ShortDetailMark, -1},
        {3, "02/03/2024 20:00:00", I::StartLine, I::StartLine, -1, 1},
        {3, "CPAP: 9.0 cmH2O", I::SettingsLine, I::SettingsLine, -1, -1},
        {3, "Pi: 4.0 cmH2O/Ti: 15.0 min", I::SettingsLine, I::SettingsLine, -1, -1},
        {3, "02/03/2024 20:24:00", I::EndLine, I::EndLine, -1, 1},
        {2, "21:00:00<< 00 h:12 >> ", I::ShortSession, I::ShortSession, I::ShortMark, -1},
        {3, "02/03/2024 21:00:00", I::StartLine, I::StartLine, -1, 2},
        {3, "CPAP: 9.0 cmH2O", I::SettingsLine, I::SettingsLine, -1, -1},
        {3, "Pi: 4.0 cmH2O/Ti: 15.0 min", I::SettingsLine, I::SettingsLine, -1, -1},
        {3, "02/03/2024 21:12:00", I::EndLine, I::EndLine, -1, 2},
        {1, "04/03/2024<< 00 h:15 >>", I::ShortDay, I::ShortDay, I::ShortMark, 2},
        {2, "20:00:00<< 00 h:15 >> ", I::ShortSession, I::ShortSession, I::ShortMark, -1},
    };
    // Only as many rows as the expected list holds are compared; it ends at the last session's
    // node, before that session's own lines.
    EXPECT_EQ(rows(lines).mid(0, expected.size()), expected);
}

TEST(SessionTree, SelectionChoosesSessionsDaysAndSpan)
{
    // A (day 1), B (day 1, into day 2), C (day 2).
    data::DetailSession a = detailSession(2), b = detailSession(20), c = detailSession(1);
    a.startTime = at(2024, 3, 1, 14);
    a.endTime = a.startTime + 2 * kHour;
    b.startTime = at(2024, 3, 1, 22);
    b.endTime = b.startTime + 20 * kHour;
    c.startTime = at(2024, 3, 2, 20);
    c.endTime = c.startTime + kHour;
    const data::LoadedDataSet set = detailSet(DeviceModel::PeloraK3, {a, b, c});
    const QList<data::TreeLine> lines = data::detailTreeLines(set, englishTexts());
    // The level is needed as well as the prefix, since a session's start line begins with the same
    // date as its day. If nothing matches, the failure is recorded and the patient's line is used,
    // so the cases still run with a valid position.
    auto find = [&](int level, const QString &prefix) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].level == level && lines[i].text.startsWith(prefix))
                return int(i);
        ADD_FAILURE() << prefix.toStdString();
        return 0;
    };
    const int day1 = find(1, "01/03"), day2 = find(1, "02/03"), nodeA = find(2, "14:00"), nodeB = find(2, "22:00"),
              contB = find(2, "12:00"), nodeC = find(2, "20:00");
    // Noon on 2 March, where B's first part ends and its continued part begins.
    const double day1End = at(2024, 3, 2, 12);
    // The selected level decides what is covered. Choosing the first day ends at noon, not at B's
    // end at 18:00, as only B's part in that day counts. Choosing B's continued part starts at
    // noon for the same reason, and its day is then position 1. A line below a node stands for its
    // session, and a range of such lines counts for the session of the first one only.
    struct Case {
        const char *name;
        int first, last;
        int firstSession, lastSession, firstDay, lastDay;
        double start, end;
    } cases[] = {
        {"the patient", 0, 0, 0, 2, 0, 1, a.startTime, c.endTime},
        {"one day", day1, day1, 0, 1, 0, 0, a.startTime, day1End},
        {"two days", day1, day2, 0, 2, 0, 1, a.startTime, c.endTime},
        {"a session", nodeA, nodeA, 0, 0, 0, 0, a.startTime, a.endTime},
        {"two sessions stay in the first one's day", nodeA, nodeB, 0, 1, 0, 0, a.startTime, day1End},
        {"a continued session", contB, contB, 1, 1, 1, 1, day1End, b.endTime},
        {"a line of a session", nodeC + 3, nodeC + 3, 2, 2, 1, 1, c.startTime, c.endTime},
        {"lines of two sessions take the first one's session", nodeA + 1, nodeC + 1, 0, 0, 0, 0, a.startTime, a.endTime},
    };
    for (const Case &k : cases) {
        const data::TreeSelection s = data::detailTreeSelection(set, lines, k.first, k.last);
        EXPECT_EQ(s.firstLine, k.first) << k.name;
        EXPECT_EQ(s.level, lines[k.first].level) << k.name;
        EXPECT_EQ(s.firstSession, k.firstSession) << k.name;
        EXPECT_EQ(s.lastSession, k.lastSession) << k.name;
        EXPECT_EQ(s.firstDay, k.firstDay) << k.name;
        EXPECT_EQ(s.lastDay, k.lastDay) << k.name;
        EXPECT_TRUE(DateTime::equal(s.start, k.start)) << k.name;
        EXPECT_TRUE(DateTime::equal(s.end, k.end)) << k.name;
    }
    // A range that runs backwards and one whose last line is just past the end both give a
    // selection without a span.
    EXPECT_FALSE(data::detailTreeSelection(set, lines, 5, 2).hasSpan());
    EXPECT_FALSE(data::detailTreeSelection(set, lines, 0, int(lines.size())).hasSpan());
    // Without sessions the tree is the patient's line alone, and selecting it gives no span
    // either.
    const data::LoadedDataSet empty = detailSet(DeviceModel::PeloraK3, {});
    const QList<data::TreeLine> rootOnly = data::detailTreeLines(empty, englishTexts());
    ASSERT_EQ(rootOnly.size(), 1);
    EXPECT_FALSE(data::detailTreeSelection(empty, rootOnly, 0, 0).hasSpan());
}

} // namespace session_tree_test
