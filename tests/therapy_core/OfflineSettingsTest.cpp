// The offline settings window without its widgets: serial number rules, types, modes,
// limits and defaults.
#include <gtest/gtest.h>

#include <vector>

#include "TherapyTestSupport.h"
#include "platform/core/InterfaceNumbers.h"
#include "therapy/core/OfflineSettings.h"
#include "therapy/core/SettingsEdits.h"

using namespace therapy;
using namespace therapy::testing;
using E = SettingEdit;
using C = OfflineChoice;

namespace {

// The check upper-cases the text and gives two separate answers. A start that may still grow, such
// as "X5" or "X12345", is neither a fault nor valid, so the user is not told off halfway through
// typing; an empty text counts the same.
TEST(SerialNumber, CheckedAsItIsTyped)
{
    // The digits after the X are judged as soon as they are there: "X54" is a fault at its third
    // character and "X540000" stays one, while "X533333" is valid. An eighth character
    // ("X1234567") takes validity away without raising a fault.
    const struct {
        const char *typed;
        const char *shown;
        bool fault;
        bool valid;
    } cases[] = {
        {"x", "X", false, false},         {"X5", "X5", false, false},         {"X54", "X54", true, false},
        {"1", "1", true, false},          {"x123456", "X123456", false, true}, {"X533333", "X533333", false, true},
        {"X540000", "X540000", true, false}, {"XAB1234", "XAB1234", true, false}, {"X12345", "X12345", false, false},
        {"X1234567", "X1234567", false, false}, {"", "", false, false},    {"1123456", "1123456", true, false},
    };
    for (const auto &c : cases) {
        const SerialCheck check = checkSerialNumber(QString::fromLatin1(c.typed));
        EXPECT_EQ(check.text, QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(check.fault, c.fault) << c.typed;
        EXPECT_EQ(check.valid, c.valid) << c.typed;
    }
}

// The letter decides alone for A, J, Y and Z (in the series) and for K and W (outside it), while X
// and T also depend on the number.
TEST(SerialNumber, VelviSeries)
{
    // The neighbours pin both bounds: X counts from 380386 upwards and T up to 250316. "X38038A"
    // has no readable number and so stays outside.
    const struct {
        const char *serial;
        bool velvi;
    } cases[] = {{"A123456", true},  {"J123456", true},  {"K123456", false}, {"W123456", false},
                 {"Y123456", true},  {"Z123456", true},  {"X380386", true},  {"X380385", false},
                 {"T250316", true},  {"T250317", false}, {"X38038A", false}};
    for (const auto &c : cases)
        EXPECT_EQ(isVelviSeries(QString::fromLatin1(c.serial)), c.velvi) << c.serial;
}

// Type 0 covers two models, and the serial number decides between them. X380386 lies in the Velvi
// series and X380385 just below it, so one digit switches the mode choices, the upper row and the
// card variant.
TEST(OfflineWindow, FirstTypeTellsAK4FromAK3ByItsSerialNumber)
{
    OfflineSettings o;
    o.chooseDeviceType(0);
    o.setSerialText(QStringLiteral("X380386"));
    EXPECT_TRUE(o.velviSeries());
    EXPECT_TRUE(o.choiceVisible(C::ChkVelvi));
    EXPECT_EQ(o.checkedChoice(), C::ChkVelvi);
    EXPECT_TRUE(o.rowVisible(E::PMax));
    EXPECT_TRUE(o.velviChoicesVisible());
    EXPECT_EQ(o.pMaxLabel(englishTexts()), "Velvi Level");
    EXPECT_EQ(o.record().variant, CardVariant::A);

    // Leaving the Velvi series goes back to CPAP, the first type's only mode.
    o.setSerialText(QStringLiteral("X380385"));
    // The Velvi choice was checked when the series was left. It has to give way to CPAP together
    // with its button and its row, or the record would be written for a mode the window no longer
    // offers.
    EXPECT_FALSE(o.velviSeries());
    EXPECT_FALSE(o.choiceVisible(C::ChkVelvi));
    EXPECT_EQ(o.checkedChoice(), C::ChkCPAP);
    EXPECT_FALSE(o.rowVisible(E::PMax));
    const CardSettingsRecord r = o.record();
    EXPECT_EQ(r.variant, CardVariant::C);
    EXPECT_EQ(r.modelText, "PK3 x.xx");
    // The card holds pressures in half centimetres, so 8 cmH2O is written as 16.
    EXPECT_EQ(r.cpapPressure, 16); // the CPAP pressure of 8 is kept
}

// In Q-mode the ramp belongs to the therapy: it is on, and neither of its two switches can be
// changed. The settings stay hidden until the serial number is valid, even though the type is
// already chosen.
TEST(OfflineWindow, K5OpensInQmodeWithTheRampAlwaysStarted)
{
    OfflineSettings o;
    o.chooseDeviceType(1);
    EXPECT_FALSE(o.settingsVisible());
    o.setSerialText(QStringLiteral("A123456"));
    EXPECT_TRUE(o.settingsVisible());
    EXPECT_EQ(o.checkedChoice(), C::ChkQMode);
    EXPECT_EQ(o.pMinLabel(englishTexts()), "P_ cmH2O");
    EXPECT_FALSE(o.rampDisabled());
    EXPECT_FALSE(o.rampDisabledEnabled());
    EXPECT_TRUE(o.rampActive());
    EXPECT_FALSE(o.rampActiveEnabled());
    EXPECT_EQ(o.therapyMode(), 3);
    const QStringList shown{o.editText(E::PMin), o.editText(E::PMax), o.editText(E::PStart), o.editText(E::TStart)};
    EXPECT_EQ(shown, (QStringList{"4", "10", "4", "15"}));
}

// The settings need both a type and a valid serial number, in that order: choosing a type empties
// the serial text, so a number typed beforehand has to be typed again.
TEST(OfflineWindow, ChangingTheTypeAsksForTheSerialNumberAgain)
{
    OfflineSettings o;
    o.setSerialText(QStringLiteral("A123456"));
    EXPECT_TRUE(o.serialValid());
    EXPECT_FALSE(o.settingsVisible()); // no type yet
    o.chooseDeviceType(2);
    EXPECT_TRUE(o.serialText().isEmpty());
    EXPECT_FALSE(o.settingsVisible());
    o.setSerialText(QStringLiteral("A123456"));
    EXPECT_TRUE(o.settingsVisible());
    EXPECT_TRUE(o.choiceVisible(C::ChkBilevel));
    EXPECT_FALSE(o.choiceVisible(C::ChkQMode));
}

// Both types share the trigger row but not its lower end. Values and steps work here without a
// serial number, since choosing the type is enough to load the defaults.
TEST(OfflineWindow, K7TriggersGoDownToAutoAndK6OnlyTo1)
{
    OfflineSettings k7;
    k7.chooseDeviceType(3);
    EXPECT_EQ(k7.editText(E::TrigI), "auto");
    EXPECT_EQ(k7.editText(E::TrigE), "auto");
    EXPECT_EQ(k7.editText(E::BackUp), "4");
    EXPECT_EQ(k7.editText(E::RiseTime), "2");
    // The trigger already stands at its lowest place, so this step must change nothing; the step
    // up that follows then gives 1, not 2.
    k7.step(E::TrigI, -1);
    EXPECT_EQ(k7.editText(E::TrigI), "auto");
    k7.step(E::TrigI, +1);
    EXPECT_EQ(k7.editText(E::TrigI), "1");

    // From 3 it takes two steps to reach 1; the other three of the five must be swallowed there
    // and not go on to "auto".
    OfflineSettings k6;
    k6.chooseDeviceType(2);
    EXPECT_EQ(k6.editText(E::TrigI), "3");
    for (int i = 0; i < 5; ++i)
        k6.step(E::TrigI, -1);
    EXPECT_EQ(k6.editText(E::TrigI), "1");
    EXPECT_TRUE(k6.rowVisible(E::TrigI));
    EXPECT_FALSE(k6.rowVisible(E::BackUp));
}

// EPAP may rise as far as IPAP and IPAP may fall as far as EPAP. The buttons move by 0.5, so the
// gap between 6 and 10 is eight steps, and the other twelve of the twenty push against the stop.
TEST(OfflineWindow, BilevelPressuresStopAtEachOther)
{
    OfflineSettings o;
    o.chooseDeviceType(2);
    o.setSerialText(QStringLiteral("A123456"));
    ASSERT_EQ(o.editText(E::PMin), "6"); // EPAP
    ASSERT_EQ(o.editText(E::PMax), "10"); // IPAP
    for (int i = 0; i < 20; ++i)
        o.step(E::PMin, +1);
    EXPECT_EQ(o.editText(E::PMin), "10");
    // Choosing the type again brings back the defaults. Without that EPAP would still stand at 10
    // and IPAP could not come down to 6.
    o.chooseDeviceType(2);
    for (int i = 0; i < 20; ++i)
        o.step(E::PMax, -1);
    EXPECT_EQ(o.editText(E::PMax), "6");
}

// The pressure has to go up first, because the ramp start is held at or below it. From 8 to 20
// cmH2O takes 24 half steps, so the loop of 40 runs well into the limit.
TEST(OfflineWindow, CpapPressureUpTo20AndTheRampStartUpToIt)
{
    OfflineSettings o;
    o.chooseDeviceType(0);
    o.setSerialText(QStringLiteral("K123456"));
    for (int i = 0; i < 40; ++i)
        o.step(E::PMin, +1);
    EXPECT_EQ(o.editText(E::PMin), "20");
    for (int i = 0; i < 40; ++i)
        o.step(E::PStart, +1);
    EXPECT_EQ(o.editText(E::PStart), "20");
    // Now the pressure cannot go below the ramp start.
    o.step(E::PMin, -1);
    EXPECT_EQ(o.editText(E::PMin), "20");
    // Lowering the ramp start first gives the pressure room; the same step down was refused a
    // moment ago.
    o.step(E::PStart, -1);
    o.step(E::PMin, -1);
    EXPECT_EQ(o.editText(E::PMin), "19.5");
}

// The pressures show the interface language's decimal sign, and a shown or typed value is read
// back with either sign, so a step goes on from what the window shows.
TEST(OfflineWindow, PressuresShowAndReadTheInterfaceLanguagesDecimalSign)
{
    // The half value is the one that shows the sign; the list holds three languages with a comma
    // and two with a point.
    const struct {
        int language;
        const char *half;
    } cases[] = {{0x07, "19,5"}, {0x1D, "19,5"}, {0x19, "19,5"}, {0x09, "19.5"}, {0x11, "19.5"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // The language is a setting of the whole process and not of the window, so it is set
        // before the window fills its edits.
        platform::InterfaceNumbers::setLanguage(c.language);
        OfflineSettings o;
        o.chooseDeviceType(0);
        o.setSerialText(QStringLiteral("K123456"));
        for (int i = 0; i < 40; ++i)
            o.step(E::PMin, +1);
        // One step below the maximum of 20 gives the first value with a decimal sign. The next
        // step starts from that shown text, so reading "19,5" as 19 would end at 18.5 and not at
        // 19.
        o.step(E::PMin, -1);
        EXPECT_EQ(o.editText(E::PMin), QString::fromLatin1(c.half));
        o.step(E::PMin, -1);
        EXPECT_EQ(o.editText(E::PMin), "19");
        o.step(E::PMin, +1);
        EXPECT_EQ(o.editText(E::PMin), QString::fromLatin1(c.half));
        // The expected text is built from the same sample: "19,5" becomes "4,5" and "19.5" becomes
        // "4.5".
        EXPECT_EQ(formatPressure(4.5f), QString::fromLatin1(c.half).replace("19", "4"));
        for (const char *typed : {"10,5", "10.5", " 10,5 "})
            EXPECT_EQ(readNumber(QString::fromLatin1(typed)), 10.5f) << typed;
        // A text without a number reads as 0.
        EXPECT_EQ(readNumber(QStringLiteral("--")), 0.0f);
    }
    // Later tests in the same process expect texts such as "19.5", so the language must not stay
    // at the last one of the list.
    platform::InterfaceNumbers::reset();
}

// The humidifier's row follows its switch, and disabling the ramp overrules the ramp's own switch.
TEST(OfflineWindow, RampAndHumidifierSwitches)
{
    OfflineSettings o;
    o.chooseDeviceType(3);
    o.setSerialText(QStringLiteral("A123456"));
    EXPECT_FALSE(o.rowEnabled(E::humidifier));
    o.setHumidifierActive(true);
    EXPECT_TRUE(o.rowEnabled(E::humidifier));
    EXPECT_EQ(o.editText(E::humidifier), "3");

    // The ramp is switched on first, so that finding it off afterwards shows that disabling it
    // cleared the switch.
    o.setRampActive(true);
    o.setRampDisabled(true);
    EXPECT_FALSE(o.rampActive());
    EXPECT_FALSE(o.rampActiveEnabled());
    EXPECT_FALSE(o.rowEnabled(E::PStart));
    EXPECT_FALSE(o.rowEnabled(E::TStart));
    o.setRampDisabled(false);
    EXPECT_TRUE(o.rampActiveEnabled());
    EXPECT_TRUE(o.rowEnabled(E::TStart));
    const CardSettingsRecord r = o.record();
    EXPECT_EQ(r.rampDisabled, 0);
    EXPECT_EQ(r.humidifierActive, 1);
}

// A mode change keeps the number in the edit though its meaning changes: the EPAP of 6.5 becomes
// the CPAP pressure of 6.5. The delivery settings then put the CPAP default of 8 in its place.
TEST(OfflineWindow, ModeChangeKeepsValuesAndDeliverySettingsResetThem)
{
    OfflineSettings o;
    o.chooseDeviceType(2);
    o.setSerialText(QStringLiteral("A123456"));
    o.step(E::PMin, +1);
    o.chooseMode(C::ChkCPAP);
    EXPECT_EQ(o.editText(E::PMin), "6.5");
    EXPECT_EQ(o.pMinLabel(englishTexts()), "P cmH2O");
    EXPECT_FALSE(o.rowVisible(E::TrigI));
    EXPECT_EQ(o.therapyMode(), 2);
    o.resetDefaults();
    EXPECT_EQ(o.editText(E::PMin), "8");
    EXPECT_EQ(o.editText(E::PMax), "10"); // kept in CPAP
}

// Every value the card record takes lies inside the limits of the mode it is written for.
void expectRecordWithinLimits(const OfflineSettings &o)
{
    // The record has pressure fields for several modes, so the switch looks at those of the mode
    // it is written for. Pressures count in half centimetres: 8 is 4 cmH2O and 40 is 20 cmH2O.
    const CardSettingsRecord r = o.record();
    const int ipapMax = o.deviceType() == 3 ? 50 : 40; // 25 or 20 cmH2O, in half centimetres
    switch (int(r.therapyMode)) {
    case 2:
        EXPECT_GE(int(r.cpapPressure), 8);
        EXPECT_LE(int(r.cpapPressure), 40);
        EXPECT_GE(int(r.cpapRampStartPressure), 8);
        EXPECT_LE(int(r.cpapRampStartPressure), int(r.cpapPressure));
        break;
    case 1:
        // The limits form a chain: ramp start at least 8, then EPAP, then IPAP up to the type's
        // maximum. That bounds the values in between on both sides without a check of their own.
        EXPECT_LE(int(r.ipap), ipapMax);
        EXPECT_GE(int(r.epap), 8);
        EXPECT_LE(int(r.epap), int(r.ipap));
        EXPECT_GE(int(r.bilevelRampStartPressure), 8);
        EXPECT_LE(int(r.bilevelRampStartPressure), int(r.epap));
        break;
    case 3:
        EXPECT_LE(int(r.qmodeMaxPressure), 40);
        EXPECT_GE(int(r.qmodeMinPressure), 8);
        EXPECT_LE(int(r.qmodeMinPressure), int(r.qmodeMaxPressure));
        EXPECT_GE(int(r.qmodeRampStartPressure), 8);
        EXPECT_LE(int(r.qmodeRampStartPressure), int(r.qmodeMinPressure));
        break;
    // A mode without limits here fails the test, so a new mode cannot pass unchecked.
    default: ADD_FAILURE() << "therapy mode " << int(int(r.therapyMode));
    }
    // These fields are checked whatever the mode is, so a value left over from another mode must
    // fit as well.
    EXPECT_LE(int(r.velviLevel), 5);
    EXPECT_LE(int(r.rampTime), 60);
    EXPECT_LE(int(r.inspTrigger), 9);
    EXPECT_LE(int(r.expTrigger), 9);
    EXPECT_GE(int(r.backupRate), 4);
    EXPECT_LE(int(r.backupRate), 30);
    EXPECT_GE(int(r.riseTime), 1);
    EXPECT_LE(int(r.riseTime), 5);
    EXPECT_LE(int(r.humidifierLevel), 9);
    // What the window shows stands inside the limits its buttons keep.
    for (int i = 0; i < kSettingEditCount; ++i) {
        const E e = E(i);
        if (!o.rowVisible(e))
            continue;
        const SettingRange &range = o.range(e);
        EXPECT_GE(range.value, range.min) << editName(e);
        EXPECT_LE(range.value, range.max) << editName(e);
    }
}

// Holds every shown row's button in one direction until it stops, the upper pressure first.
void pushAll(OfflineSettings &o, int direction)
{
    // Upwards the upper pressure goes first, as EPAP stops at IPAP and the ramp start at EPAP;
    // downwards the reversed order frees them from below. In the wrong order EPAP would stop at
    // the default IPAP of 10. Sixty steps are enough for the widest pressure range, 4 to 25 cmH2O
    // in 42 half steps.
    const std::vector<E> upwards{E::PMax, E::PMin, E::PStart, E::TStart, E::TrigI, E::TrigE, E::BackUp, E::RiseTime,
                                 E::humidifier};
    const std::vector<E> order = direction > 0 ? upwards : std::vector<E>(upwards.rbegin(), upwards.rend());
    for (const E e : order)
        if (o.rowVisible(e))
            for (int i = 0; i < 60; ++i)
                o.step(e, direction);
}

// Tries each pair of modes a device offers, a mode with itself included, with the values pushed to
// either end beforehand. Type 0 stands in the list twice, because its serial number decides
// whether it has the Velvi mode.
TEST(OfflineWindow, AChangeOfModeBringsEveryValueInsideTheNewModesLimits)
{
    const struct {
        int type;
        const char *serial;
        std::vector<C> modes;
    } devices[] = {
        {0, "K123456", {C::ChkCPAP}},               {0, "X380386", {C::ChkVelvi, C::ChkCPAP}},
        {1, "A123456", {C::ChkQMode, C::ChkCPAP}},  {2, "A123456", {C::ChkBilevel, C::ChkCPAP}},
        {3, "A123456", {C::ChkBilevel, C::ChkCPAP}},
    };
    for (const auto &d : devices)
        for (const C from : d.modes)
            for (const C to : d.modes)
                for (const int direction : {+1, -1}) {
                    SCOPED_TRACE(::testing::Message() << "type " << d.type << " " << d.serial << " from " << int(from)
                                                    << " to " << int(to) << " pushed " << direction);
                    OfflineSettings o;
                    o.chooseDeviceType(d.type);
                    o.setSerialText(QString::fromLatin1(d.serial));
                    // Without this the humidifier's row would be disabled while pushAll steps it.
                    o.setHumidifierActive(true);
                    o.chooseMode(from);
                    pushAll(o, direction);
                    expectRecordWithinLimits(o);
                    // No button is pressed between the mode change and the check, so the change
                    // itself has to bring the values inside the new limits.
                    o.chooseMode(to);
                    expectRecordWithinLimits(o);
                    // And back again after the values were pushed in the new mode.
                    pushAll(o, direction);
                    o.chooseMode(from);
                    expectRecordWithinLimits(o);
                }
}

// The K7 is the type whose bi-level limit of 25 cmH2O lies above the CPAP limit of 20, so a value
// carried over unchanged would be too high for CPAP.
TEST(OfflineWindow, K7BilevelAt25ThenCpapWritesTheCpapMaximum)
{
    OfflineSettings o;
    o.chooseDeviceType(3);
    o.setSerialText(QStringLiteral("A123456"));
    pushAll(o, +1); // IPAP, EPAP and the ramp start at 25
    ASSERT_EQ(o.editText(E::PMin), "25");
    o.chooseMode(C::ChkCPAP);
    EXPECT_EQ(o.editText(E::PMin), "20");
    EXPECT_EQ(o.editText(E::PStart), "20");
    // Looks at the bytes as they go on the card, 20 cmH2O being 40 half centimetres. The positions
    // are fixed by the card's layout, and the casts keep a byte above 127 from reading as
    // negative.
    const QByteArray bytes = o.record().toBytes();
    EXPECT_EQ(quint8(bytes.at(34)), 40); // CPAP 20 cmH2O
    EXPECT_EQ(quint8(bytes.at(49 + 7)), 40); // its ramp start no higher
    // Back in bi-level the values the CPAP limits brought down stay as they are.
    o.chooseMode(C::ChkBilevel);
    // The cut to 20 is not undone on the way back: EPAP has lost its 25, while IPAP, which CPAP
    // does not use, still has it.
    EXPECT_EQ(o.editText(E::PMin), "20");
    EXPECT_EQ(o.editText(E::PMax), "25");
}

} // namespace
