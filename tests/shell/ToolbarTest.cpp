// The main window's tool bar: which buttons show before and after a load, one button per
// command, each enabled as its menu item and clicked through the button itself.
#include <QAction>
#include "TextRecords.h"
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "MainWindowFixture.h"
#include "analysis/CalendarPage.h"
#include "common/ModalScript.h"
#include "data_core/RecordingFixture.h"
#include "platform/ExecModal.h"
#include "platform/core/IniFile.h"
#include "shell/core/MenuAccelerators.h"
#include "common/NamedChild.h"

namespace {

// Sorted, so the result does not depend on the order in which the children were created.
// isVisible() is false while a parent is hidden, so the window must be shown before the names mean
// anything.
QString visibleButtons(TMainForm &f)
{
    QStringList names;
    for (QToolButton *b : f.ToolBar1()->findChildren<QToolButton *>())
        if (b->isVisible())
            names << b->objectName();
    names.sort();
    return names.join(' ');
}

// Handling one event may post another, such as a layout after a show, so a single pass could leave
// the bar half updated.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The path is returned whether or not the open succeeded; the assertion on ReadTdf at the call is
// the check that follows.
QString writeK5(const QString &folder)
{
    const QString path = folder + QStringLiteral("/bert.tdf");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(recording_fixture::k5File());
    return path;
}

} // namespace

TEST_F(MainWindowTest, ToolbarShowsOneButtonPerCommandEnabledAsItsMenuItem)
{
    TMainForm &f = mainForm();
    f.show();
    settle();
    // Kept in the order QString sorts, capitals before small letters ("DBPatientButt" before
    // "DownloadBut"), because it is compared with the sorted names without being sorted itself.
    const QStringList always{"BtnSaveCard", "CFOpenButton", "DBPatientButt", "DownloadBut", "OpenButton",
                             "QuitButton",  "SetBtn",       "SetButton"};
    EXPECT_EQ(visibleButtons(f), always.join(' '));

    ASSERT_EQ(f.ReadTdf(writeK5(dir.path())), 0);
    settle();
    QStringList loaded = always;
    loaded << "BtnClip" << "BtnCopyClib" << "CloseFileButt" << "PrintPrevTDF" << "SaveTDF" << "SendTDF";
    // The six data buttons were appended at the end, so the list of fourteen must be sorted again
    // to match visibleButtons().
    loaded.sort();
    EXPECT_EQ(visibleButtons(f), loaded.join(' '));
    // No command shows twice.
    QSet<QString> hints;
    // Two buttons with the same hint would fall together in the set and give 13 instead of 14.
    for (const QString &name : loaded)
        hints.insert(f.ToolBar1()->findChild<QToolButton *>(name)->toolTip());
    EXPECT_EQ(hints.size(), loaded.size());

    // Eleven of the fourteen buttons are paired here; BtnClip, BtnCopyClib and DBPatientButt are
    // not.
    const std::pair<QToolButton *, QAction *> pairs[] = {
        {f.OpenButton(), f.Open1()},       {f.SaveTDF(), f.Save1()},     {f.CloseFileButt(), f.CloseFile()}, {f.DownloadBut(), f.Download1()},
        {f.CFOpenButton(), f.OpenFlashCard()}, {f.BtnSaveCard(), f.SavesettingstoCard1()}, {f.SetButton(), f.RemoteControl1()},
        {f.SendTDF(), f.SendByEmail1()},   {f.PrintPrevTDF(), f.Print1()}, {f.SetBtn(), f.Settings1()},    {f.QuitButton(), f.Exit1()}};
    for (const auto &[button, item] : pairs) {
        SCOPED_TRACE(button->objectName().toStdString());
        // The state is compared as the load left it before the item is switched both ways. The
        // last switch leaves the item enabled, which the card button's click further down needs.
        EXPECT_EQ(button->isEnabled(), item->isEnabled());
        item->setEnabled(false);
        EXPECT_FALSE(button->isEnabled());
        item->setEnabled(true);
        EXPECT_TRUE(button->isEnabled());
    }

    // A click on the button runs the menu item's command, and nothing while the item is disabled.
    testing_support::ModalScript script;
    f.Print1()->setEnabled(false);
    QTest::mouseClick(f.PrintPrevTDF(), Qt::LeftButton);
    EXPECT_EQ(script.seen(), 0);
    f.Print1()->setEnabled(true);
    // The answer must be queued before the click, because the dialog opens and is answered while
    // the click is still being handled.
    script.thenReturn(QDialog::Rejected);
    QTest::mouseClick(f.PrintPrevTDF(), Qt::LeftButton);
    EXPECT_EQ(script.seen(), 1);
    EXPECT_TRUE(script.allUsed());

    // The card buttons, which the window connects to its card commands, ask first what their menu
    // items ask first (every window they open cancelled).
    const std::pair<QToolButton *, QAction *> deviceButtons[] = {{f.CFOpenButton(), f.OpenFlashCard()}};
    for (const auto &[button, item] : deviceButtons) {
        SCOPED_TRACE(button->objectName().toStdString());
        // Cancels each dialog the command opens and returns the text of the first, or an empty
        // string if none opened, since value(0) accepts an empty list.
        const auto firstAsked = [](const std::function<void()> &run) {
            const testing_support::ModalScript none; // puts back the handler that fails on a dialog
            QStringList asked;
            platform::setModalHandler([&asked](QDialog &d) {
                asked << testing_support::dialogText(d);
                return int(QDialog::Rejected);
            });
            run();
            return asked.value(0);
        };
        // The names come from a structured binding, which a C++17 lambda cannot capture directly,
        // hence the copies in the captures.
        const QString byItem = firstAsked([item = item] { item->trigger(); });
        const QString byButton = firstAsked([button = button] { QTest::mouseClick(button, Qt::LeftButton); });
        // Two commands that ask nothing would also compare equal, so an empty text is ruled out
        // first.
        EXPECT_FALSE(byItem.isEmpty());
        EXPECT_EQ(byButton, byItem);
    }

    // Closing the data hides the data buttons again.
    f.CloseFileClick(f.CloseFile());
    settle();
    EXPECT_EQ(visibleButtons(f), always.join(' '));
}

TEST_F(MainWindowTest, ToolbarHintsAndTheResetButtonFollowTheLanguage)
{
    for (const char *lan : {"0x0019", "0x0011", "0x0007"}) {
        SCOPED_TRACE(lan);
        // The language is stored before the old window is dropped and mainForm() is called again,
        // so each round looks at a window made after the change. For the same reason f is bound
        // inside the loop.
        platform::IniFile(iniPath()).writeString("Config", "LAN", lan);
        form.reset();
        TMainForm &f = mainForm();
        const struct {
            QToolButton *button;
            QAction *item;
        } twins[] = {{f.SaveTDF(), f.Save1()}, {f.PrintPrevTDF(), f.Print1()}, {f.SendTDF(), f.SendByEmail1()}};
        for (const auto &t : twins) {
            SCOPED_TRACE(t.button->objectName().toStdString());
            EXPECT_EQ(t.button->toolTip(), shell::plainCaption(t.item->text()));
        }
        // Button and item would also agree if both had stayed English, so the English words are
        // excluded separately.
        EXPECT_NE(f.SaveTDF()->toolTip(), "Save");
        EXPECT_NE(f.PrintPrevTDF()->toolTip(), "View / Print");
        EXPECT_EQ(namedChild<QPushButton>(*f.Tabuse(), "ResetButton")->text(), f.recordText(txt::Reset));
        EXPECT_NE(namedChild<QPushButton>(*f.Tabuse(), "ResetButton")->text(), "Reset");
    }
}
