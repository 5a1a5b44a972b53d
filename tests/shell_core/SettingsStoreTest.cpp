/*
 * Checks that SettingsStore holds one copy of the program settings in step with an ini and signals
 * the differences. Both save and reload end in the changed signal, which carries the values before
 * and after, and only when something differs. The fixture records these signals, so a test can
 * count them and then compare the store's values with a separate reading of the file. Report
 * switches, folders, box states and the logo are not held that way and go straight to the ini.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include "platform/core/IniFile.h"
#include "shell/core/ProgramIni.h"
#include "shell/core/SettingsStore.h"

namespace {

using shell::SettingsChange;
using shell::SettingsStore;

// Members are initialised in the order they are declared, so dir has to stand above path, whose
// initializer calls it. The lambda in the constructor keeps this; the QObject member rules out
// copying, so that pointer stays valid.
struct StoreOnIni {
    QTemporaryDir dir;
    QString path = dir.filePath("PeloraK2.ini");
    SettingsStore store;
    std::vector<SettingsChange> changes;

    StoreOnIni()
    {
        store.open(path);
        // Connected after open, so changes holds only signals that the test itself causes.
        QObject::connect(&store, &SettingsStore::changed, [this](const SettingsChange &c) { changes.push_back(c); });
    }
    // Reading stays allowed, so a test can still compare the file after a refused write.
    // Permissions can only be set on an existing file, so something has to be written before this
    // is called.
    void readOnly(bool on)
    {
        QFile::setPermissions(path, on ? QFileDevice::ReadOwner : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

} // namespace

// Each Save tells which of the session values changed, with the values before and after, and
// holds what it wrote; a Save of the values held tells nothing.
TEST(SettingsStore, SaveSignalsWhichValuesChanged)
{
    // Each case gives a full set of values, and those not under test repeat the defaults 12:00, 30
    // and 3. One second is enough to count as a changed day start.
    const struct {
        const char *what;
        QTime dayStart;
        int minSession;
        int minTreatment;
        QString providerName;
        bool dayStartChanged, minSessionChanged, minTreatmentChanged, providerChanged;
    } cases[] = {
        {"day start", QTime(18, 0), 30, 3, "Aldmark", true, false, false, false},
        {"minimum session", QTime(12, 0), 45, 3, "Aldmark", false, true, false, false},
        {"minimum treatment", QTime(12, 0), 30, 5, "Aldmark", false, false, true, false},
        {"day start by a second, and the treatment", QTime(12, 0, 1), 30, 0, "Aldmark", true, false, true, false},
        {"provider only", QTime(12, 0), 30, 3, "Clinic", false, false, false, true},
    };
    for (const auto &c : cases) {
        StoreOnIni on;
        const ProgramSettings before = on.store.settings();
        ProgramSettings edited = before;
        edited.sessions.dayStart = c.dayStart;
        edited.sessions.minSessionMinutes = c.minSession;
        edited.sessions.minTreatmentHours = c.minTreatment;
        edited.provider.name = c.providerName;
        ASSERT_TRUE(on.store.save(edited)) << c.what;
        // One Save gives one signal however many values differ, as in the case that changes both
        // day start and treatment.
        ASSERT_EQ(on.changes.size(), 1u) << c.what;
        // This refers into the vector, where another push_back could move the elements, so it is
        // used only before the second save.
        const SettingsChange &change = on.changes.front();
        EXPECT_EQ(change.before, before) << c.what;
        EXPECT_EQ(change.after, edited) << c.what;
        EXPECT_EQ(change.dayStartChanged(), c.dayStartChanged) << c.what;
        EXPECT_EQ(change.minSessionChanged(), c.minSessionChanged) << c.what;
        EXPECT_EQ(change.minTreatmentChanged(), c.minTreatmentChanged) << c.what;
        EXPECT_EQ(change.sessionsChanged(), c.dayStartChanged || c.minSessionChanged || c.minTreatmentChanged) << c.what;
        EXPECT_EQ(change.providerChanged(), c.providerChanged) << c.what;
        EXPECT_EQ(on.store.settings(), edited) << c.what;
        EXPECT_EQ(ProgramIni(on.path).readSettings(), edited) << c.what << ": the ini holds what the store holds";

        ASSERT_TRUE(on.store.save(edited)) << c.what;
        EXPECT_EQ(on.changes.size(), 1u) << c.what << ": the same values again change nothing";
    }
}

// A Save the ini refuses changes nothing the program uses and signals nothing: the views keep
// the values the file holds; the same Save once the file takes it signals the change.
TEST(SettingsStore, AFailedWriteChangesNothing)
{
    StoreOnIni on;
    ProgramSettings stored = on.store.settings();
    stored.sessions.minSessionMinutes = 20;
    // This save creates the file that is made read-only later, and its 20 minutes differ from the
    // default, so a store that fell back to defaults would be noticed below.
    ASSERT_TRUE(on.store.save(stored));
    on.changes.clear();

    ProgramSettings edited = stored;
    edited.sessions.dayStart = QTime(20, 30);
    edited.sessions.minTreatmentHours = 1;
    on.readOnly(true);
    EXPECT_FALSE(on.store.save(edited));
    EXPECT_TRUE(on.changes.empty());
    EXPECT_EQ(on.store.settings(), stored);
    EXPECT_EQ(ProgramIni(on.path).readSettings(), stored);

    on.readOnly(false);
    // The retry also proves that the refused save left nothing behind: had the store kept the
    // edited values, it would find no difference now and stay silent.
    ASSERT_TRUE(on.store.save(edited));
    ASSERT_EQ(on.changes.size(), 1u);
    EXPECT_TRUE(on.changes.front().dayStartChanged());
    EXPECT_TRUE(on.changes.front().minTreatmentChanged());
    EXPECT_FALSE(on.changes.front().minSessionChanged());
    EXPECT_EQ(on.changes.front().before, stored);
}

// Values another instance stored are taken at the next reading, and the change is told.
TEST(SettingsStore, ReloadTellsWhatAnotherWriterChanged)
{
    StoreOnIni on;
    // A separate IniFile writes behind the store's back, as another running instance would.
    platform::IniFile(on.path).writeString("Sessions", "SessMinDur", "60");
    EXPECT_TRUE(on.changes.empty()) << "nothing is told before the store reads again";
    on.store.reload();
    ASSERT_EQ(on.changes.size(), 1u);
    EXPECT_TRUE(on.changes.front().minSessionChanged());
    EXPECT_FALSE(on.changes.front().dayStartChanged());
    EXPECT_EQ(on.store.settings().sessions.minSessionMinutes, 60);
    // The second reload finds the values it already holds, so the count stays at 1.
    on.store.reload();
    EXPECT_EQ(on.changes.size(), 1u);
}

// The other keys are read from the ini at each ask and written through, a refused write told.
TEST(SettingsStore, OtherKeysGoThroughToTheIni)
{
    StoreOnIni on;
    EXPECT_FALSE(on.store.reportSwitch("DetailOption"));
    ASSERT_TRUE(on.store.setReportSwitch("DetailOption", true));
    EXPECT_EQ(platform::IniFile(on.path).readString("REPORT", "DetailOption", ""), "1");
    // Unlike the session settings, this outside change is seen at once, without a reload. The
    // folder passed to lastSave is only the fallback.
    platform::IniFile(on.path).writeString("Dir", "LastSave", "/elsewhere/");
    EXPECT_EQ(on.store.lastSave("/program/"), "/elsewhere/");
    ASSERT_TRUE(on.store.setSummaryBoxStates({{"AHIBox", "0"}}));
    // The answers follow the order of the names asked for, and a box never stored gives an empty
    // text, so it can be told from a stored "0".
    EXPECT_EQ(on.store.summaryBoxStates({"AHIBox", "LeakBox"}), QStringList({"0", ""}));
    // The writes above have already created the file, so taking away the write permission has
    // something to act on.
    on.readOnly(true);
    EXPECT_FALSE(on.store.setProviderLogo("/logo.jpg"));
    EXPECT_EQ(on.store.providerLogo(), "");
}
