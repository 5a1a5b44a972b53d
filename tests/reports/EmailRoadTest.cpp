// The main window's e-mail command: save questions, the report offer and the window it opens.
#include "reports/EmailWindowFixture.h"

#include <QAction>
#include <QFileDialog>
#include <QToolButton>

#include "common/FileDialogAnswer.h"
#include "platform/core/IniFile.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/MenuAccelerators.h"

using testing_support::ModalScript;
using testing_support::chooseFile;

namespace {

// The scripted answers return these as the dialogs' results.
constexpr int kYes = 6, kNo = 7, kCancel = 2;

// The e-mail window as the command shows it: its caption and attachments are noted.
struct ShownWindow {
    QString caption;
    QStringList attachments;
    // Stays false when the command ends without opening the window, which is how the tests tell
    // the two outcomes apart.
    bool shown = false;
};

// The answer keeps a reference to seen, which therefore has to outlive the command. Text is copied
// out because the window is gone once the command returns.
testing_support::DialogAnswer noteWindow(ShownWindow &seen)
{
    return [&seen](QDialog &d) {
        auto *w = qobject_cast<TPeloraSMTPForm *>(&d);
        EXPECT_NE(w, nullptr) << testing_support::dialogText(d).toStdString();
        if (w) {
            seen.shown = true;
            seen.caption = w->windowTitle();
            // One attachment a line. An empty memo still splits into one empty string, so a size
            // of 1 alone doesn't prove an attachment; the tests compare the path too.
            seen.attachments = w->Memo_Attachment->toPlainText().split('\n');
        }
        return 1;
    };
}

// The tick is separate from the answer, so that a report can be viewed without being attached, as
// in the case "no, view" below.
testing_support::DialogAnswer tickViewReportAnd(int answer)
{
    return [answer](QDialog &d) {
        auto *box = d.findChild<QCheckBox *>(QStringLiteral("ViewReportBox"));
        EXPECT_NE(box, nullptr);
        if (box)
            box->setChecked(true);
        return answer;
    };
}

} // namespace

TEST_F(EmailWindowTest, YesAttachesTheReportAfterTheDataFile)
{
    const QString path = loadAnna();
    TMainForm &f = mainForm();
    // At least one report switch has to be on for a report to be made; with all of them off the
    // e-mail goes without one, as the case "yes, clips only" shows.
    platform::IniFile(iniPath()).writeInteger("REPORT", "DetailOption", 1);
    ShownWindow seen;
    ModalScript script;
    script.then(expectMessage("Do you want to attach the report to the email?", kYes))
        .then(expectMessage("Choose the contents of the report:", 1))
        .then(noteWindow(seen));
    // Triggered through the menu action, so the connection from the menu to the command is tested
    // too; the other tests call the handler directly.
    f.SendByEmail1()->trigger();
    ASSERT_TRUE(seen.shown);
    // The order counts: the data file first, then the report.
    EXPECT_EQ(seen.attachments, (QStringList{path, f.reportPath()}));
    EXPECT_TRUE(QFile::exists(f.reportPath()));
    EXPECT_EQ(seen.caption, kProgramCaption + ".Send by e-mail:Meyer_S1234.TDF");
    EXPECT_TRUE(f.findChildren<TPeloraSMTPForm *>().isEmpty()) << "the window lives only inside the command";
    EXPECT_EQ(f.SendByEmail1()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    EXPECT_EQ(f.SendTDF()->toolTip(), shell::plainCaption(f.SendByEmail1()->text()));
}

TEST_F(EmailWindowTest, TheReportAnswerDecidesWhatIsMadeShownAndAttached)
{
    const QString path = loadAnna();
    const struct {
        const char *name;
        testing_support::DialogAnswer answer;
        int switchesOn;       // report switches set in [REPORT]
        const char *viewer;   // the desktop's PDF program, empty for none
        // The contents are asked for whenever a report is wanted, to attach or to view, so "no,
        // view" expects the question as well.
        bool optionsAsked;
        QStringList extraMessages;
        bool windowShown;
        bool reportAttached;
        bool reportOpened;
    } cases[] = {
        {"cancel", [](QDialog &) { return kCancel; }, 1, "", false, {}, false, false, false},
        {"no", [](QDialog &) { return kNo; }, 1, "", false, {}, true, false, false},
        {"no, view", tickViewReportAnd(kNo), 1, "viewer.desktop", true, {}, true, false, true},
        {"yes, view", tickViewReportAnd(kYes), 1, "viewer.desktop", true, {}, true, true, true},
        {"yes, clips only", [](QDialog &) { return kYes; }, 0, "", true, {}, true, false, false},
        {"yes, view without viewer", tickViewReportAnd(kYes), 1, "", true,
         {"No PDF viewer is set up to open it."}, true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMainForm &f = mainForm();
        platform::IniFile(iniPath()).writeInteger("REPORT", "BrGraphs", c.switchesOn);
        programs.add(QStringLiteral("xdg-mime"), QString::fromLatin1(c.viewer));
        // Arguments left by an earlier case would otherwise count as this case's viewer start.
        QFile::remove(programs.folder() + "/xdg-open.args");
        ShownWindow seen;
        ModalScript script;
        script.then(c.answer);
        // The switches are cleared while the contents dialog is open, so the command finds them
        // off when it goes on to make the report.
        if (c.optionsAsked)
            script.then([&c, this](QDialog &) {
                // The user leaves only the clip pages chosen: every switch the road reads is off.
                if (c.switchesOn == 0)
                    for (const char *key : {"SimplifiedReportOption", "BrGraphs", "Breath", "DetailOption", "UsageGraphsOption"})
                        platform::IniFile(iniPath()).writeInteger("REPORT", key, 0);
                return 1;
            });
        // The message about the missing viewer comes before the e-mail window and doesn't stop it:
        // the report is still attached.
        for (const QString &m : c.extraMessages)
            script.then(expectMessage(m));
        if (c.windowShown)
            script.then(noteWindow(seen));
        f.SendByEmail1Click(&f);
        EXPECT_EQ(seen.shown, c.windowShown);
        // Without a window the list of attachments is empty, and first() below needs an element.
        if (!c.windowShown)
            continue;
        EXPECT_EQ(seen.attachments.size(), c.reportAttached ? 2 : 1);
        EXPECT_EQ(seen.attachments.first(), path);
        // The viewer is started and not waited for.
        if (c.reportOpened) {
            EXPECT_TRUE(mailtest::waitFor([&] { return !programs.arguments(QStringLiteral("xdg-open")).isEmpty(); }, 10000));
        }
        // The whole list is compared, so the viewer must get the report's path as its one
        // argument; where no report is to be opened, the list must be empty.
        EXPECT_EQ(programs.arguments(QStringLiteral("xdg-open")), c.reportOpened ? QStringList{f.reportPath()} : QStringList());
    }
}

TEST_F(EmailWindowTest, AReportThatCannotBeWrittenEndsTheCommand)
{
    loadAnna();
    platform::IniFile ini(iniPath());
    ini.writeInteger("REPORT", "DetailOption", 1);
    // A folder that exists but takes no file, even for root.
    ini.writeString("Dir", "LastSave", QStringLiteral("/proc/"));
    ModalScript script;
    // Yes to attaching, then 1 to the contents, then the error. No answer is queued for an e-mail
    // window, as the command has to end with the message.
    script.thenReturn(kYes).thenReturn(1).then(expectMessage("Print Error"));
    mainForm().SendByEmail1Click(nullptr);
}

TEST_F(EmailWindowTest, SaveQuestionsComeFirstAndEitherCancelEndsTheCommand)
{
    const QString path = loadAnna();
    const QString saved = dir.filePath("Patients/Meyer_saved.TDF");
    const struct {
        const char *name;
        bool modified;
        bool deviceData;
        // In "both, cancel then no" the Cancel doesn't skip the second question: the device data
        // is still asked about, and only then does the command end without a window.
        QList<testing_support::DialogAnswer> answers; // up to the e-mail window
        bool windowShown;
        QString attachment;
    } cases[] = {
        {"changed, cancel", true, false, {expectMessage("This file was changed", kCancel)}, false, {}},
        {"changed, no", true, false, {expectMessage("This file was changed", kNo), expectMessage("attach the report", kNo)}, true, path},
        {"both, cancel then no", true, true,
         {expectMessage("This file was changed", kCancel), expectMessage("save the file before e-mailing it", kNo)}, false, {}},
        {"device data, yes, save cancelled", false, true,
         {expectMessage("save the file before e-mailing it", kYes), [](QDialog &) { return int(QDialog::Rejected); }}, false, {}},
        {"device data, yes, saved", false, true,
         {expectMessage("save the file before e-mailing it", kYes), chooseFile(saved), [](QDialog &) { return 1; },
          expectMessage("attach the report", kNo)},
         true, saved},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMainForm &f = mainForm();
        if (c.deviceData)
            f.document().cardDataKept(writeFile("~device.TDF", annaFile()));
        // With device data alone no file is read; in the case with both, the file is read after
        // the device data has been kept.
        if (!c.deviceData || c.modified)
            f.document().fileRead(path);
        // Setting the patient to the same values is enough to make the document count as changed.
        if (c.modified)
            f.document().editPatient(f.document().patient());
        ShownWindow seen;
        ModalScript script;
        for (const auto &a : c.answers)
            script.then(a);
        if (c.windowShown)
            script.then(noteWindow(seen));
        f.SendByEmail1Click(&f);
        EXPECT_EQ(seen.shown, c.windowShown);
        if (c.windowShown) {
            // After a save, the attachment is the file just saved, not the device's own
            // "~device.TDF".
            EXPECT_EQ(seen.attachments, QStringList{c.attachment});
        }
        // The window is built anew and Anna's file loaded again, so that one case's changes and
        // device data don't bring up questions in the next.
        form.reset();
        loadAnna();
    }
}
