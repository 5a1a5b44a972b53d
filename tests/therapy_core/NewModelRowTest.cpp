// A new model of a known family is one more row of the model table, with a model value of its
// own: the settings half reads, plans, steps, asks and writes it as its family by the row's
// facts, limits, delivery settings and layout, and no code finds it by its model value.
#include <gtest/gtest.h>

#include "TherapyTestSupport.h"
#include "device_core/NewModelRow.h"
#include "therapy/core/HoldToRepeat.h"
#include "therapy/core/OnlineSample.h"
#include "therapy/core/PanelModel.h"
#include "therapy/core/RemoteLayout.h"
#include "therapy/core/SettingsReaders.h"

using namespace therapy;
using namespace therapy::testing;
using A = ActiveControl;
using E = SettingEdit;
using M = DeviceModel;

namespace {

// The settings session opens on a device of the new row (the shared state holds the row's own
// model) and reads it as its family; a step of its Q-mode minimum is planned with the row's numbering and
// limits and written; its online view and card readers follow the row too.
TEST(NewModelRow, IsReadPlannedAndWrittenAsItsFamily)
{
    Rig rig(M::PeloraK5, {{19, 3}, {20, 2}, {86, 0}, {36, 0}, {17, 195}, {18, 200}, {41, 40}, {21, 10}, {28, 3}});
    rig.link.setIdentity(QStringLiteral("PK9 1.00"), 150);
    rig.link.row = &new_model::kK5FamilyRow;
    rig.shared.deviceMode = 3;
    rig.view.selectedChoice = ModeChoice::Bilevel;
    const Effects read = rig.controller.getProgram(rig.view);
    EXPECT_TRUE(messages(read).isEmpty()) << messages(read).join(' ').toStdString();
    EXPECT_EQ(&rig.controller.row(), &new_model::kK5FamilyRow);
    EXPECT_EQ(rig.shared.deviceModel, new_model::kK5FamilyModel);
    EXPECT_EQ(rig.view.edits.text(E::PMin), "19.5");
    EXPECT_EQ(rig.view.edits.value(E::PMin), 195);
    rig.link.clearJournal();

    HoldToRepeat buttons(rig.controller, rig.shared);
    EXPECT_TRUE(buttons.press(rig.view, A::PMinUp).repeat);
    const Effects written = buttons.release(rig.view, A::PMinUp).effects;
    EXPECT_EQ(rig.link.writes(), QStringList{"17=200"}) << effectTexts(written).join(' ').toStdString();
    EXPECT_TRUE(messages(written).isEmpty()) << messages(written).join(' ').toStdString();

    // The plan takes the row's limits and numbering: above 20 cmH2O is refused.
    const SettingsModel &model = rig.controller.settingsModel();
    SettingsChange change;
    change.chainMode = 3;
    change.expectedMode = 3;
    change.pressures = {{settingsPoints(new_model::kK5FamilyRow).qmodeMaxPressure, 205}};
    EXPECT_EQ(planSettingsWrite(model, model, change).refusal, PlanRefusal::OutOfLimits);
    EXPECT_EQ(pressureLimits(new_model::kK5FamilyRow, 17), (std::pair<qint32, qint32>{40, 200}));
    EXPECT_EQ(pressureChain(new_model::kK5FamilyRow, 3), (QList<int>{41, 17, 18}));
    EXPECT_TRUE(hasOnlineView(new_model::kK5FamilyRow));
    // Its delivery settings are the Q-mode model's: a ramp of 15 minutes in CPAP.
    const std::optional<DeliverySettings> delivery = deliverySettingsFor(new_model::kK5FamilyRow, 2);
    ASSERT_TRUE(delivery);
    EXPECT_EQ(delivery->rampTime, 15.0f);
    SettingsReaders readers(new_model::kK5FamilyRow, [](int point) { return std::optional<qint32>(point == 19 ? 3 : 100); });
    EXPECT_EQ(readers.getMode(), 3);
    EXPECT_FLOAT_EQ(readers.getCPAPPressure(), 10.0f);
}

// The rig of a new row: the device answers as a model of it.
void answerAs(Rig &rig, const device::ModelDescriptor &row, const char *idText)
{
    rig.link.setIdentity(QString::fromLatin1(idText), 150);
    rig.link.row = &row;
}

QList<RemoteMessage> messagesOf(const Effects &fx, MessageKind kind)
{
    QList<RemoteMessage> found;
    for (const Effect &e : fx)
        if (e.kind == EffectKind::Message && e.message.kind == kind)
            found << e.message;
    return found;
}

// A bi-level row with the backup rate: its EPAP is stepped and written above 20 cmH2O up to its
// IPAP, its delivery settings are asked about and written as the K7's, an edit stands confirmed
// by the model, its layout shows the K7's bi-level rows, and a value its card record cannot
// hold is refused by name.
TEST(NewModelRow, ABilevelRowWithTheBackupRateGoesEveryRoadAsItsFacts)
{
    const std::map<int, qint32> bilevel{{19, 1}, {20, 2}, {86, 0}, {36, 0}, {8, 240}, {9, 200}, {40, 40}, {21, 20},
                                        {15, 3}, {16, 2}, {13, 12}, {11, 3}, {28, 3}};
    const device::ModelDescriptor &row = new_model::kK7FamilyRow;
    {
        Rig rig(M::PeloraK7, bilevel);
        answerAs(rig, row, "PK8 1.00");
        rig.shared.deviceMode = 1;
        rig.view.selectedChoice = ModeChoice::Bilevel;
        rig.readOut();
        EXPECT_EQ(&rig.controller.row(), &row);
        EXPECT_EQ(rig.view.edits.value(E::PMax), 200);
        EXPECT_TRUE(editConfirmed(E::PMax, rig.controller.settingsModel(), 1, 200));
        HoldToRepeat buttons(rig.controller, rig.shared);
        EXPECT_TRUE(buttons.press(rig.view, A::PMaxUp).repeat);
        EXPECT_FALSE(editConfirmed(E::PMax, rig.controller.settingsModel(), 1, rig.view.edits.value(E::PMax)));
        const Effects written = buttons.release(rig.view, A::PMaxUp).effects;
        EXPECT_EQ(rig.link.writes(), QStringList{"9=205"}) << effectTexts(written).join(' ').toStdString();
        EXPECT_EQ(pressureLimits(row, 9), (std::pair<qint32, qint32>{40, 250}));
    }
    {
        std::map<int, qint32> points = bilevel;
        points[8] = 120;
        points[9] = 50;
        Rig rig(M::PeloraK7, points);
        answerAs(rig, row, "PK8 1.00");
        rig.shared.deviceMode = 1;
        rig.readOut();
        QStringList asked;
        const Effects fx = rig.controller.deliverySettings(rig.view, [&](const RemoteMessage &q) {
            asked << q.text;
            return true;
        });
        ASSERT_EQ(asked.size(), 1) << effectTexts(fx).join(' ').toStdString();
        // The ramp start the device holds already is not named as replaced, nor written.
        EXPECT_TRUE(asked.front().startsWith(QStringLiteral("IPAP: 12 cmH2O \u2192 10 cmH2O\nEPAP: 5 cmH2O \u2192 6 cmH2O")))
            << asked.front().toStdString();
        QStringList written{"8=100", "9=60", "21=10", "15=0", "16=0", "11=2", "13=4"};
        for (const auto &[point, value] : points)
            written.removeAll(QStringLiteral("%1=%2").arg(point).arg(value));
        EXPECT_EQ(rig.link.writes(), written);
    }
    {
        std::map<int, qint32> points = bilevel;
        points[8] = 1300;
        Rig rig(M::PeloraK7, points);
        answerAs(rig, row, "PK8 1.00");
        std::optional<CardSettingsRecord> record;
        const Effects fx = rig.controller.readCardRecord(rig.view, QStringLiteral("A1"), record);
        EXPECT_FALSE(record);
        const QList<RemoteMessage> refused = messagesOf(fx, MessageKind::CardValueOutOfRange);
        ASSERT_EQ(refused.size(), 1) << effectTexts(fx).join(' ').toStdString();
        EXPECT_EQ(refused.front().text, "IPAP 130 cmH2O");
    }
    const ModeLayoutRows rows = modeLayoutRows(row, 1);
    EXPECT_TRUE(rows.backUpRow && rows.riseTimeRow && rows.trigERow);
    EXPECT_EQ(rows.labels, PressureLabels::BilevelK7);
}

// The K5-family row's running switch into Q-mode carries its values and gives back, point by
// point, each the rules let back once the ramp is over.
TEST(NewModelRow, AQmodeRowGetsItsValuesBackPointByPoint)
{
    Rig rig(M::PeloraK5, {{86, 1}, {19, 2}, {20, 2}, {10, 160}, {17, 40}, {18, 100}, {41, 40}, {39, 40}, {38, 600}, {21, 10}});
    answerAs(rig, new_model::kK5FamilyRow, "PK9 1.00");
    rig.shared.deviceMode = 2;
    rig.view.selectedChoice = ModeChoice::Cpap;
    rig.view.shownRunning = true;
    rig.readOut();
    rig.controller.modeMouseDown(rig.view, ModeChoice::Bilevel);
    ASSERT_EQ(rig.link.writes(), (QStringList{"18=160", "17=160", "41=160", "19=3", "36=1"}));
    ASSERT_TRUE(rig.qmode.pending);
    rig.controller.getProgram(rig.view);
    rig.link.setPoint(17, 120);
    rig.link.setPoint(38, 0);
    rig.link.clearJournal();
    const Effects fx = rig.controller.changeQmodeSettings();
    EXPECT_EQ(rig.link.writes(), QStringList{"41=40"});
    EXPECT_FALSE(rig.qmode.pending);
    const QList<RemoteMessage> kept = messagesOf(fx, MessageKind::QmodeKept);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.front().text, "P_ 12 cmH2O");
    EXPECT_EQ(kept.front().third, QStringLiteral("P\u00AF 16 cmH2O"));
}

} // namespace
