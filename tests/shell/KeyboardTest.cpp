// The keyboard as a person uses it: keys go to the real windows through Qt's own handling
// (the real modal loop, the focus chain, the shortcut map), not through the dialog seam.
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QCheckBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStyleOption>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

#include "MainWindowFixture.h"
#include "common/ModalScript.h"
#include "common/NamedChild.h"
#include "data/PatientPage.h"
#include "data_core/RecordingFixture.h"
#include "platform/ExecModal.h"
#include "shell/WorkAreaFit.h"
#include "shell/core/LanguageTable.h"
#include "shell/core/MenuAccelerators.h"

namespace {

using Keys = QList<std::pair<Qt::Key, Qt::KeyboardModifiers>>;

QWidget *keyTarget(QWidget *window)
{
    QWidget *focus = window->focusWidget();
    return focus ? focus : window;
}

// Opens a modal window through the real modal loop and types keys into it once it is shown
// and active; returns what the opener returned. Keys that do not close it leave it to Escape.
int typeIntoModal(const std::function<int()> &open, const Keys &keys, QStringList *focusNames = nullptr)
{
    const platform::ModalHandler previous = platform::setModalHandler({});
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        if (!w->isActiveWindow()) {
            QApplication::setActiveWindow(w);
            return;
        }
        poll.stop();
        for (const auto &[key, modifiers] : keys) {
            if (QApplication::activeModalWidget() != w)
                return;
            QTest::keyClick(keyTarget(w), key, modifiers);
            if (focusNames && QApplication::activeModalWidget() == w)
                *focusNames << keyTarget(w)->objectName();
        }
        // Whatever the keys left open is closed, so that a failing case cannot hang the test.
        if (QApplication::activeModalWidget() == w)
            QTimer::singleShot(0, w, [w] { if (auto *d = qobject_cast<QDialog *>(w)) d->done(-1); });
    });
    poll.start();
    const int result = open();
    platform::setModalHandler(previous);
    return result;
}

} // namespace

TEST_F(MainWindowTest, ThemedDialogsAnswerEnterAndEscape)
{
    TMainForm &f = mainForm();
    f.show();
    using shell::MessageAnswer;
    using shell::MessageButtons;
    const struct {
        const char *name;
        MessageButtons buttons;
        Keys keys;
        MessageAnswer result;
        shell::DefaultButton defaultButton = shell::DefaultButton::First;
    } cases[] = {
        {"Enter presses OK", MessageButtons::Ok, {{Qt::Key_Return, Qt::NoModifier}}, MessageAnswer::Ok},
        {"keypad Enter presses OK", MessageButtons::Ok, {{Qt::Key_Enter, Qt::KeypadModifier}}, MessageAnswer::Ok},
        {"Escape closes a notice", MessageButtons::Ok, {{Qt::Key_Escape, Qt::NoModifier}}, MessageAnswer::Cancel},
        {"Enter presses the first button, Yes", MessageButtons::YesNoCancel, {{Qt::Key_Return, Qt::NoModifier}}, MessageAnswer::Yes},
        {"Tab then Enter presses No", MessageButtons::YesNoCancel, {{Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}},
         MessageAnswer::No},
        {"Shift+Tab from Yes reaches Cancel", MessageButtons::YesNoCancel,
         {{Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Return, Qt::NoModifier}}, MessageAnswer::Cancel},
        {"Escape is Cancel", MessageButtons::YesNoCancel, {{Qt::Key_Escape, Qt::NoModifier}}, MessageAnswer::Cancel},
        {"Escape on Yes/No closes as the close box does", MessageButtons::YesNo, {{Qt::Key_Escape, Qt::NoModifier}},
         MessageAnswer::Cancel},
        {"Tab then Enter on Yes/No presses No", MessageButtons::YesNo, {{Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}},
         MessageAnswer::No},
        {"Enter on a Yes/No whose No is the default presses No", MessageButtons::YesNo, {{Qt::Key_Return, Qt::NoModifier}},
         MessageAnswer::No, shell::DefaultButton::Second},
        {"Space there presses No too", MessageButtons::YesNo, {{Qt::Key_Space, Qt::NoModifier}}, MessageAnswer::No,
         shell::DefaultButton::Second},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const shell::Message question{"Do you want to quit?", "Quit", shell::MessageIcon::Question, c.buttons, c.defaultButton, 60, 40};
        const int result = typeIntoModal([&] { return int(f.MyMessageBox(question)); }, c.keys);
        EXPECT_EQ(result, int(c.result));
    }
}

TEST_F(MainWindowTest, DownloadQuestionEnterPressesTheDefaultButton)
{
    TMainForm &f = mainForm();
    f.show();
    // Yes stays disabled until a box is ticked: Enter presses No, the default until then.
    EXPECT_EQ(typeIntoModal([&] { qint32 detail = 10, breath = 10;
        return int(f.AskForConfirmation("Download?", "Detail", "Breath", "Pelora", shell::MessageIcon::Question, 60, false,
                                        detail, breath)); },
                            {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier}}),
              int(shell::MessageAnswer::No));
    // Escape cancels.
    EXPECT_EQ(typeIntoModal([&] { qint32 detail = 10, breath = 10;
        return int(f.AskForConfirmation("Download?", "Detail", "Breath", "Pelora", shell::MessageIcon::Question, 60, false,
                                        detail, breath)); },
                            {{Qt::Key_Escape, Qt::NoModifier}}),
              int(shell::MessageAnswer::Cancel));
    // Space ticks the focused box, then Enter presses Yes.
    EXPECT_EQ(typeIntoModal([&] { qint32 detail = 10, breath = 10;
        return int(f.AskForConfirmation("Download?", "Detail", "Breath", "Pelora", shell::MessageIcon::Question, 60, false,
                                        detail, breath)); },
                            {{Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}}),
              int(shell::MessageAnswer::Yes));
}

TEST_F(MainWindowTest, TabWalksThroughEveryPatientFieldBothWays)
{
    TMainForm &f = mainForm();
    ASSERT_EQ(f.ReadTdf(writeFile(QStringLiteral("bert.tdf"), recording_fixture::k5File())), 0);
    f.show();
    QApplication::setActiveWindow(&f);
    f.PageControl1()->setCurrentWidget(f.Tabpat());
    namedChild<QLineEdit>(*f.Tabpat(), "NameEdit")->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(f.focusWidget(), namedChild<QLineEdit>(*f.Tabpat(), "NameEdit"));

    for (const auto &[key, modifiers] : {std::pair{Qt::Key_Tab, Qt::NoModifier}, std::pair{Qt::Key_Backtab, Qt::ShiftModifier}}) {
        SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
        namedChild<QLineEdit>(*f.Tabpat(), "NameEdit")->setFocus(Qt::TabFocusReason);
        QList<QWidget *> visited;
        int held = 0; // presses one field kept the focus (a date field steps through its parts)
        for (int i = 0; i < 300; ++i) {
            QTest::keyClick(f.focusWidget(), key, modifiers);
            QWidget *now = f.focusWidget();
            if (now == namedChild<QLineEdit>(*f.Tabpat(), "NameEdit"))
                break;
            if (!visited.isEmpty() && now == visited.last()) {
                ASSERT_LT(++held, 4) << "Tab trapped in " << qPrintable(now->objectName());
                continue;
            }
            held = 0;
            ASSERT_FALSE(visited.contains(now)) << "focus came back to " << qPrintable(now->objectName());
            visited << now;
        }
        QStringList walked;
        for (QWidget *w : visited)
            walked << w->objectName() + QLatin1Char('/') + QString::fromLatin1(w->metaObject()->className());
        EXPECT_EQ(f.focusWidget(), namedChild<QLineEdit>(*f.Tabpat(), "NameEdit")) << "the walk never came round: " << qPrintable(walked.join(' '));
        for (const char *name : {"FirstNameEdit", "AgeEdit", "HeightEdit", "WeightEdit"})
            EXPECT_TRUE(visited.contains(namedChild(*f.Tabpat(), QLatin1String(name)))) << name;
    }
    // What is typed stays as typed: an age with a letter is refused with a word as Tab leaves it.
    namedChild<QLineEdit>(*f.Tabpat(), "AgeEdit")->clear();
    namedChild<QLineEdit>(*f.Tabpat(), "AgeEdit")->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(namedChild<QLineEdit>(*f.Tabpat(), "AgeEdit"), "4x2");
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "AgeEdit")->text(), "4x2");
    testing_support::ModalScript script;
    script.thenReturn(1);
    QTest::keyClick(namedChild<QLineEdit>(*f.Tabpat(), "AgeEdit"), Qt::Key_Tab);
    EXPECT_TRUE(script.allUsed());
    EXPECT_TRUE(script.texts().value(0).contains("Invalid data\nAge\nWhole numbers from 0 to 130")) << qPrintable(script.texts().value(0));
}

TEST_F(MainWindowTest, MenusOpenFromTheKeyboardInEveryLanguage)
{
    TMainForm &f = mainForm();
    f.show();
    QApplication::setActiveWindow(&f);
    f.WriteLanguageTable();
    f.BuildLanguageMenu();
    f.XlateStrings();

    for (int language : {0x09, 0x19, 0x11, 0x07}) {
        SCOPED_TRACE(language);
        for (QAction *a : f.languageMenu())
            if (a->data().toInt() == language)
                a->trigger();
        // Every caption of the menu bar and of the File menu has a letter of its own.
        for (const QList<QAction *> &level : {f.menuBar()->actions(), f.Fichier1()->actions()}) {
            QList<QKeySequence> letters;
            for (QAction *a : level) {
                if (a->isSeparator() || a->text().isEmpty())
                    continue;
                const QKeySequence letter = QKeySequence::mnemonic(a->text());
                EXPECT_FALSE(letter.isEmpty()) << qPrintable(a->text());
                EXPECT_FALSE(letters.contains(letter)) << qPrintable(a->text());
                letters << letter;
            }
        }
    }

    // English: Alt+F opens the File menu, F10 the first menu, Escape closes.
    for (QAction *a : f.languageMenu())
        if (a->data().toInt() == 0x09)
            a->trigger();
    QTest::keyClick(&f, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), f.Fichier1());
    if (QWidget *popup = QApplication::activePopupWidget())
        QTest::keyClick(popup, Qt::Key_Escape);
    f.menuBar()->setActiveAction(nullptr);

    QTest::keyClick(&f, Qt::Key_F10);
    EXPECT_EQ(f.menuBar()->activeAction(), f.Fichier1()->menuAction());
    if (QWidget *popup = QApplication::activePopupWidget())
        QTest::keyClick(popup, Qt::Key_Escape);
    f.menuBar()->setActiveAction(nullptr);

    // The desktop's standard keys run the File commands.
    EXPECT_EQ(f.Open1()->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(f.Save1()->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(f.Print1()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    testing_support::ModalScript script;
    script.thenReturn(QDialog::Rejected); // the file dialog Ctrl+O opens
    QSignalSpy opened(f.Open1(), &QAction::triggered);
    QTest::keyClick(&f, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(script.allUsed());
}

TEST_F(MainWindowTest, WindowFitsTheScreensWorkArea)
{
    TMainForm &f = mainForm();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A window designed larger than the screen, as 1024x740 plus a title bar is on a 1024x740 screen.
    f.resize(area.width() + 200, area.height() + 100);
    f.move(area.topLeft() + QPoint(50, 50));
    shell::WorkAreaFit::watch(&f);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QSize least = f.minimumSize();
    EXPECT_LE(f.frameGeometry().width(), std::max(area.width(), least.width()));
    EXPECT_LE(f.frameGeometry().height(), std::max(area.height(), least.height()));
    if (area.width() >= least.width() && area.height() >= least.height()) {
        EXPECT_TRUE(area.contains(f.frameGeometry())) << area.width() << "x" << area.height();
    }
}

TEST_F(MainWindowTest, WorkAreaSmallerThanTheLeastWindowTakesItWhole)
{
    TMainForm &f = mainForm();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A work area lower and narrower than the window's least size, as a netbook's screen is.
    f.setMinimumSize(area.width() + 40, area.height() + 60);
    f.resize(f.minimumSize());
    f.move(area.topLeft() + QPoint(10, 10));
    shell::WorkAreaFit::watch(&f);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_TRUE(area.contains(f.frameGeometry())) << f.width() << "x" << f.height();
    EXPECT_EQ(f.minimumSize(), area.size() - (f.frameGeometry().size() - f.size()));
}

// Save As and Quit answer their keys through the shortcut map on a desktop that names no keyboard
// scheme (here, as under a plain X11 session), and the menu shows them beside the commands.
TEST_F(MainWindowTest, SaveAsAndQuitAnswerTheirKeysOnAnyDesktop)
{
    TMainForm &f = mainForm();
    ASSERT_EQ(showWithFile(f, writeFile(QStringLiteral("bert.tdf"), recording_fixture::k5File())), 0);
    QApplication::setActiveWindow(&f);
    EXPECT_EQ(f.SaveAs1()->shortcut().toString(QKeySequence::PortableText), "Ctrl+Shift+S");
    EXPECT_EQ(f.Exit1()->shortcut().toString(QKeySequence::PortableText), "Ctrl+Q");

    testing_support::ModalScript script;
    script.then([](QDialog &d) {
        EXPECT_EQ(d.objectName(), "SaveDialog");
        return int(QDialog::Rejected);
    });
    QSignalSpy savedAs(f.SaveAs1(), &QAction::triggered);
    QTest::keyClick(&f, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(savedAs.size(), 1);
    EXPECT_TRUE(script.allUsed());

    // Ctrl+Q asks before the window closes; No keeps it open.
    script.then([](QDialog &) { return int(shell::MessageAnswer::No); });
    QSignalSpy quit(f.Exit1(), &QAction::triggered);
    QTest::keyClick(&f, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit.size(), 1);
    EXPECT_TRUE(script.allUsed());
    EXPECT_TRUE(f.isVisible());
}

// The language is chosen from the keyboard as any menu item: the Settings menu's letter, the
// Language menu's letter, then arrows and Return or Enter, in English and then in German.
TEST_F(MainWindowTest, LanguageIsChosenFromTheKeyboard)
{
    TMainForm &f = mainForm();
    f.show();
    QApplication::setActiveWindow(&f);
    const auto letter = [](const QMenu *menu) { return Qt::Key(QKeySequence::mnemonic(menu->menuAction()->text())[0].key()); };
    const struct {
        int from;
        int steps; // Down presses from the first item
        Qt::Key choose;
        const char *chosen;
    } walks[] = {{0x09, 1, Qt::Key_Return, "0x0007"}, {0x07, 5, Qt::Key_Enter, "0x0013"}};
    for (const auto &w : walks) {
        SCOPED_TRACE(w.chosen);
        ASSERT_EQ(f.translatedTexts().languageColumnKey, LanguageTable::columnKeyOf(w.from));
        QTest::keyClick(&f, letter(f.Edition1()), Qt::AltModifier);
        ASSERT_EQ(QApplication::activePopupWidget(), f.Edition1());
        QTest::keyClick(f.Edition1(), letter(f.Chooselanguage1()));
        ASSERT_EQ(QApplication::activePopupWidget(), f.Chooselanguage1());
        for (int i = 0; i < w.steps; ++i)
            QTest::keyClick(f.Chooselanguage1(), Qt::Key_Down);
        QTest::keyClick(f.Chooselanguage1(), w.choose);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(f.translatedTexts().languageColumnKey, w.chosen);
        QStringList checked;
        for (QAction *a : f.languageMenu())
            if (a->isChecked())
                checked << LanguageTable::columnKeyOf(a->data().toInt());
        EXPECT_EQ(checked, QStringList{w.chosen});
    }
}

// The report contents open with the focus shown on the first box one can change; Tab goes down
// the boxes as they stand, then to OK and Cancel, and round again.
TEST_F(MainWindowTest, ReportContentsTabGoesDownTheBoxesThenToOkAndCancel)
{
    TMainForm &f = mainForm();
    ASSERT_EQ(showWithFile(f, writeFile(QStringLiteral("bert.tdf"), recording_fixture::k5File())), 0);
    QApplication::setActiveWindow(&f);
    bool focusShown = false;
    QStringList focus;
    Keys keys{{Qt::Key_Shift, Qt::NoModifier}}; // a key that moves nothing: where the focus starts
    for (int i = 0; i < 6; ++i)
        keys.append({Qt::Key_Tab, Qt::NoModifier});
    keys.append({Qt::Key_Backtab, Qt::ShiftModifier});
    keys.append({Qt::Key_Escape, Qt::NoModifier});
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isActiveWindow() || !w->focusWidget())
            return;
        look.stop();
        // What the style reads to draw the focus frame of the focused box.
        QStyleOption o;
        o.initFrom(w->focusWidget());
        focusShown = (o.state & QStyle::State_HasFocus) && (o.state & QStyle::State_KeyboardFocusChange);
    });
    look.start();
    typeIntoModal([&] { f.Print1Click(f.Print1()); return 0; }, keys, &focus);
    EXPECT_TRUE(focusShown);
    EXPECT_EQ(focus, QStringList({"UsageGraphs", "DetailedDataGraphs", "Breath", "BrGraphs", "ReportOK", "ReportCancel", "UsageGraphs",
                                  "ReportCancel"}));
}
