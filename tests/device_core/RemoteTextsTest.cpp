// The composed texts of the remote unit and the download's power warning.
#include <gtest/gtest.h>

#include <QMap>

#include "device/core/LogErase.h"
#include "device/core/PowerTimeouts.h"
#include "device/core/RemoteUnitStatics.h"

namespace remote_texts_test {

using namespace device;

namespace {

// The English wording of the records the compositions use.
QString english(txt::Id id)
{
    // Texts are looked up by record number. A record missing from the table comes back as its
    // number, 7 as "<7>", so a composition using an unexpected record shows which one in the
    // failed comparison.
    const int record = txt::position(id);
    static const QMap<int, QString> texts = {
        {18, "Pressure"},  {48, "cmH2O"},       {86, "Start Pressure"}, {87, "Ramp Time"}, {99, "Not possible to"},
        {143, "Increase value"}, {144, "Decrease value"}, {150, "IPAP"}, {151, "EPAP"}, {163, "Insp Trig"},
        {164, "Exp Trig"}, {196, "on"},      {360, "Backup rate"},   {361, "Rise time"}, {378, "Velvi Level"},
        {382, "Off"},      {386, "Humidity level"}};
    return texts.value(record, QStringLiteral("<%1>").arg(record));
}

} // namespace

TEST(RemoteUnitStatics, LimitTextsAsComposed)
{
    // The cases refer to the members of s and do not copy them, so s has to outlive the table and
    // be composed before the loop compares.
    RemoteUnitStatics s;
    s.composeLimitTexts(english);
    const struct {
        // Spacing is part of what is checked: some texts have no blank after the sign, and some
        // end in a blank or an open bracket.
        const QString &text;
        const char *expected;
    } cases[] = {
        {s.pressureAbove20Text, "Pressure <= 20 cmH2O"},
        {s.minAboveMaxPressureText, "P_ <= P\u00AF cmH2O"},
        {s.ipapBelowEpapText, "IPAP >=EPAP"},
        {s.epapAboveIpapText, "EPAP <= IPAP >= 4"},
        {s.velviLevelAbove5Text, "Velvi Level <=5 "},
        {s.velviLevelBelowOffText, "Velvi Level >= Off"},
        {s.rampStartAboveEpapText, "Start Pressure <=EPAP ("},
        {s.rampTimeAbove60Text, "Ramp Time <= 60 min"},
        {s.rampTimeBelow5Text, "Ramp Time>= 5 min"},
        {s.inspTriggerBelowAutoText, "Insp Trig >= auto"},
        {s.humidifierLevelBelowOffText, "Humidity level >=off "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.text, QString::fromUtf8(c.expected));
    // A printf format, at least three characters wide with one decimal: 4.5 gives "4.5" and 12
    // gives "12.0".
    EXPECT_EQ(s.oneDecimalFormat, "%3.1f");
    EXPECT_EQ(s.configSectionName, "Config");
}

TEST(RemoteUnitStatics, RefusalsEndOnTheirOwnLine)
{
    // The six words go in by position. "Patient" appears in the counter's refusal alone and
    // "Calendar" in the erase refusal alone. The device name brings its own colon and the
    // composition adds another before "on", hence "PeloraK2::on.".
    RemoteUnitStatics s;
    s.composeRefusals(english, {"Clear patient hour counter", "Patient", "Clear logs", "Calendar", "Set date and time",
                                "PeloraK2:"});
    EXPECT_EQ(s.clearCounterRefusal, "Not possible to: Clear patient hour counter Patient. PeloraK2::on.\n");
    EXPECT_EQ(s.eraseLogsRefusal, "Not possible to: Clear logs Calendar. PeloraK2::on.\n");
    EXPECT_EQ(s.setClockRefusal, "Not possible to: Set date and time. PeloraK2::on.\n");
}

// Languages whose "Not possible to" ends in a colon of its own lead the refused command with it
// once, as the memory's erase failure does.
TEST(RemoteUnitStatics, ARecordEndingInAColonLeadsItsCommandOnce)
{
    for (const char *notPossible : {"Nicht m\u00F6glich:", "\u6B21\u306E\u64CD\u4F5C\u306F\u3067\u304D\u307E\u305B\u3093:"}) {
        SCOPED_TRACE(notPossible);
        // Replaces record 99 and leaves the other records in English, so the lead is the one thing
        // that differs from the test above.
        const auto T = [notPossible](txt::Id id) {
            return txt::position(id) == 99 ? QString::fromUtf8(notPossible) : english(id);
        };
        RemoteUnitStatics s;
        s.composeRefusals(T, {"Clear patient hour counter", "Patient", "Clear logs", "Calendar", "Set date and time", "PeloraK2:"});
        // One colon and one blank: a composition that added its own colon would give ":: " and
        // fail the comparison with this lead.
        const QString lead = QString::fromUtf8(notPossible) + QLatin1Char(' ');
        EXPECT_TRUE(s.setClockRefusal.startsWith(lead + QStringLiteral("Set date and time."))) << s.setClockRefusal.toStdString();
        EXPECT_TRUE(s.clearCounterRefusal.startsWith(lead)) << s.clearCounterRefusal.toStdString();
        EXPECT_TRUE(s.eraseLogsRefusal.startsWith(lead)) << s.eraseLogsRefusal.toStdString();
        // Compared at the end because the device name is passed in as well. Both sides take the
        // command's words from the same lookup, so its wording does not matter here.
        EXPECT_TRUE(eraseFailedText(T, QStringLiteral("PeloraK5:")).endsWith(lead + english(txt::clearLogs)));
    }
}

TEST(PowerTimeouts, OnlyTimeOutsShorterThanTheTransfer)
{
    // A line appears when the time-out is above 0 and strictly below the transfer's seconds: 600
    // against 700 is listed, 700 against 700 is not. The saver's time-out also needs the flag
    // before it, so 300 is left out when that is false. The order is video, standby, saver, and
    // the saver's line has no line end.
    const struct {
        PowerTimeouts t;
        int seconds;
        const char *lines;
    } cases[] = {
        {{600, 0, false, 0}, 700, "Video:\t\t600\n\r"},
        {{0, 0, true, 300}, 700, "Saver:\t300"},
        {{600, 900, false, 300}, 700, "Video:\t\t600\n\r"}, // no active screen saver: its time-out is not read
        {{600, 650, true, 100}, 700, "Video:\t\t600\n\rStandby:\t\t650\n\rSaver:\t100"},
        {{700, 0, false, 0}, 700, ""},
        {{0, 0, false, 0}, 10000, ""}, // 0 is never
    };
    for (const auto &c : cases)
        EXPECT_EQ(powerTimeoutLines(c.t, c.seconds, "Video", "Standby", "Saver"), QString::fromLatin1(c.lines));
}

} // namespace remote_texts_test
