// The themed messages over a plain owner widget, no main window: the services they give show
// each message in the themed box with the texts' button captions and the theme's colours, tell a
// failed write naming the file, and show a refused value in the standard error box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QWidget>

#include "common/ModalScript.h"
#include "platform/ColorButton.h"
#include "platform/core/FileAccess.h"
#include "shell/MainForm.h"
#include "shell/ThemedMessages.h"
#include "shell/core/TranslatedTexts.h"

using testing_support::ModalScript;

TEST(ThemedMessages, ShowTellAndRefuseThroughTheServicesWithoutTheMainWindow)
{
    QWidget owner;
    ThemeColours colours{QColor(200, 220, 255), QColor(Qt::black), QColor(160, 180, 215)};
    TranslatedTexts texts;
    InitMainTexts(texts);
    texts.setText(txt::no, QStringLiteral("Nope"));
    ConfigState state;
    const shell::ThemedMessages messages(owner, colours, texts, state);
    const shell::UiServices ui = messages.services();

    ModalScript script;
    script.then([&](QDialog &d) {
        EXPECT_EQ(d.objectName(), "MyMessageBox");
        EXPECT_EQ(d.parentWidget(), &owner);
        EXPECT_EQ(d.palette().color(QPalette::Window), colours.windowColour);
        auto *no = d.findChild<platform::ColorButton *>(QStringLiteral("NoButton"));
        EXPECT_NE(no, nullptr);
        EXPECT_EQ(no ? no->text() : QString(), "Nope");
        return 7; // No
    });
    EXPECT_EQ(ui.message(shell::question("Go on?", "Caption", shell::MessageButtons::YesNo, 30)), shell::MessageAnswer::No);

    script.thenReturn(1);
    EXPECT_TRUE(ui.reportWrite(true, "/kept/anna.tdf")); // a write that worked is not told
    EXPECT_FALSE(ui.reportWrite(false, "/gone/anna.tdf"));
    ASSERT_EQ(script.texts().size(), 2);
    EXPECT_TRUE(script.texts()[1].contains("/gone/anna.tdf")) << script.texts()[1].toStdString();

    script.then([&](QDialog &d) {
        auto *box = qobject_cast<QMessageBox *>(&d);
        EXPECT_NE(box, nullptr);
        EXPECT_EQ(box ? box->icon() : QMessageBox::NoIcon, QMessageBox::Critical);
        EXPECT_EQ(box ? box->text() : QString(), "No weight");
        return int(QMessageBox::Ok);
    });
    ui.reportError(QStringLiteral("No weight"));
    EXPECT_TRUE(script.allUsed());
}

// The box names a file as a person reads its name: a byte that is not text as \xHH, never a blank
// box; and a file that could not be read is told as not read, not as not saved.
TEST(ThemedMessages, NamesShowTheirBytesAndAFailedReadIsNoFailedSave)
{
    QWidget owner;
    ThemeColours colours{QColor(200, 220, 255), QColor(Qt::black), QColor(160, 180, 215)};
    TranslatedTexts texts;
    InitMainTexts(texts);
    ConfigState state;
    const shell::ThemedMessages messages(owner, colours, texts, state);
    const shell::UiServices ui = messages.services();
    const QString file = QStringLiteral("/media/caf") + QChar(0xDCE9) + QStringLiteral("/K2.tdf");

    ModalScript script;
    script.thenReturn(1).thenReturn(1).thenReturn(1);
    ui.message(shell::notice(QStringLiteral("Pelora: ") + file, QStringLiteral("Pelora Soft: ") + file, shell::MessageIcon::Error, 30));
    platform::noteFileFailure(QStringLiteral("/data/PeloraK2.ini"), platform::FileFailure::of(platform::FileFault::NotText), true);
    EXPECT_FALSE(ui.reportWrite(false, QStringLiteral("/data/PeloraK2.ini")));
    platform::noteFileFailure(QStringLiteral("/data/PeloraK2.ini"), platform::FileFailure::of(platform::FileFault::NoSpace));
    EXPECT_FALSE(ui.reportWrite(false, QStringLiteral("/data/PeloraK2.ini")));
    ASSERT_EQ(script.texts().size(), 3);
    EXPECT_TRUE(script.texts()[0].contains("/media/caf\\xE9/K2.tdf")) << script.texts()[0].toStdString();
    EXPECT_FALSE(script.texts()[0].contains(QChar(0xDCE9)));
    EXPECT_TRUE(script.texts()[0].startsWith("Pelora Soft: /media/caf\\xE9/K2.tdf")) << script.texts()[0].toStdString();
    EXPECT_TRUE(script.texts()[1].contains("Could not open file")) << script.texts()[1].toStdString();
    EXPECT_FALSE(script.texts()[1].contains("Could not save file")) << script.texts()[1].toStdString();
    EXPECT_TRUE(script.texts()[2].contains("Could not save file")) << script.texts()[2].toStdString();
}
