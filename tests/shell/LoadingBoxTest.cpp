// The box shown while a large data file loads: its size, its one readable line and no button; the
// window's lock while it shows; what the load stores in the ini meanwhile.
#include <QAbstractButton>
#include "TextRecords.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include "MainWindowFixture.h"
#include "analysis/DataSummaryPage.h"
#include "common/NamedChild.h"
#include "common/ModalScript.h"
#include "data_core/RecordingFixture.h"
#include "shell/DocumentCommands.h"
#include "shell/core/LanguageTable.h"

using testing_support::ModalScript;

TEST_F(MainWindowTest, LoadingBoxOfALargeFileShowsItsTextWhole)
{
    // Eight hours of detail data: more than the 400,000 bytes that bring up the box.
    using log_fixture::at;
    const QByteArray bytes = recording_fixture::k5File({{at(2024, 3, 1, 22), 8, 8 * 3600, 60}});
    const QString path = dir.filePath("large.tdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    TMainForm &f = mainForm();
    f.show();
    QApplication::processEvents();
    struct Seen {
        bool shown = false;
        QSize size;
        QString text;
        QRect label;
        QSize labelNeeds;
        bool labelEnabled = false;
        QStringList buttons;
    } seen;
    // The load lets events through while it runs: look at the box once it shows.
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (seen.shown || !f.downloadProgressBox()->isVisible())
            return;
        seen.shown = true;
        seen.size = f.downloadProgressBox()->size();
        seen.text = f.eraselab()->text();
        seen.label = f.eraselab()->geometry();
        seen.labelNeeds = f.eraselab()->sizeHint();
        seen.labelEnabled = f.eraselab()->isEnabled();
        for (QAbstractButton *b : f.downloadProgressBox()->findChildren<QAbstractButton *>())
            if (b->isVisible())
                seen.buttons << b->text();
        // A picture for a person to look at when PELORA_SCREENSHOTS names a folder.
        if (const QString folder = qEnvironmentVariable("PELORA_SCREENSHOTS"); !folder.isEmpty())
            f.downloadProgressBox()->grab().save(QDir(folder).filePath(QStringLiteral("loadingbox.png")));
    });
    look.start();
    ASSERT_EQ(f.ReadTdf(path), 0);
    look.stop();

    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.size, QSize(300, 130));
    // The loading text, then the page being built.
    EXPECT_TRUE(seen.text.startsWith(f.configState().messagePrefix + " " + f.recordText(txt::loading))) << seen.text.toStdString();
    EXPECT_TRUE(QRect(QPoint(0, 0), seen.size).contains(seen.label)) << seen.label.x() << "," << seen.label.width();
    EXPECT_GE(seen.label.width(), seen.labelNeeds.width());
    EXPECT_GE(seen.label.height(), seen.labelNeeds.height());
    EXPECT_TRUE(seen.labelEnabled);
    EXPECT_TRUE(seen.buttons.isEmpty()) << "buttons: " << seen.buttons.join(',').toStdString();
    EXPECT_FALSE(f.downloadProgressBox()->isVisible());
    EXPECT_TRUE(f.isEnabled());
}

// While the largest recording a K5 holds loads behind the progress box the window locks its
// commands as the card import and the download do: the menu bar, the tool bar and the pages take
// no input, while the window and the box stay enabled (the box, with no Cancel for a file, as
// readable as ever). The window's close, taken by its own close event as the title bar's button
// sends it, is refused without a question while the load runs. Afterwards every part takes input
// again, and a file refused as damaged leaves everything as it was.
TEST_F(MainWindowTest, AFileLoadLocksTheCommandsNotTheWindow)
{
    using log_fixture::at;
    QList<recording_fixture::Night> nights;
    for (int n = 0; n < 78; ++n)
        nights.append({at(2024, 3, 1, 22) + n, 7, 2517, 418});
    const QByteArray whole = recording_fixture::k5File(nights);
    const struct Case {
        const char *name;
        QByteArray bytes;
        int read;
    } cases[] = {
        {"the whole file", whole, 0},
        {"a file cut short", whole.left(whole.size() / 2), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("k5-78.tdf");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();

        TMainForm &f = mainForm();
        f.show();
        QApplication::processEvents();
        struct Seen {
            bool held = false, window = false, box = false, menuBar = true, toolBar = true, pages = true, cancel = true;
            bool closed = true, visibleAfterClose = false;
        } seen;
        QObject::connect(f.documentCommands(), &shell::DocumentCommands::loadHolds, &f, [&](bool held) {
            if (!held)
                return;
            seen = {true,
                    f.isEnabled(),
                    f.downloadProgressBox()->isVisible() && f.downloadProgressBox()->isEnabled(),
                    f.menuBar()->isEnabled(),
                    f.ToolBar1()->isEnabled(),
                    f.centralWidget()->isEnabled(),
                    f.CancelDLD()->isVisible()};
            // A picture for a person to look at when PELORA_SCREENSHOTS names a folder.
            if (const QString folder = qEnvironmentVariable("PELORA_SCREENSHOTS"); !folder.isEmpty())
                f.downloadProgressBox()->grab().save(QDir(folder).filePath(QStringLiteral("loadingbox-78-nights.png")));
            seen.closed = f.windowHandle()->close();
            seen.visibleAfterClose = f.isVisible();
        });
        {
            // The damaged file's message only: the close asks nothing.
            ModalScript script;
            if (c.read != 0)
                script.thenReturn(QMessageBox::Ok);
            EXPECT_EQ(f.ReadTdf(path), c.read);
        }

        EXPECT_EQ(seen.held, c.read == 0);
        if (seen.held) {
            EXPECT_TRUE(seen.window);
            EXPECT_TRUE(seen.box);
            EXPECT_FALSE(seen.menuBar);
            EXPECT_FALSE(seen.toolBar);
            EXPECT_FALSE(seen.pages);
            EXPECT_FALSE(seen.cancel);
            EXPECT_FALSE(seen.closed);
            EXPECT_TRUE(seen.visibleAfterClose);
        }
        EXPECT_FALSE(f.downloadProgressBox()->isVisible());
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.isEnabled());
        EXPECT_TRUE(f.menuBar()->isEnabled());
        EXPECT_TRUE(f.ToolBar1()->isEnabled());
        EXPECT_TRUE(f.centralWidget()->isEnabled());
        if (c.read == 0) {
            EXPECT_GT(f.loadedDataSet().detailByteCount, 0);
        }
        form.reset();
    }
}

namespace {

// The largest recording a K5 holds (78 nights with detail and breath data): loaded behind the box.
QByteArray k5LargestFile()
{
    QList<recording_fixture::Night> nights;
    for (int n = 0; n < 78; ++n)
        nights.append({log_fixture::at(2024, 3, 1, 22) + n, 7, 2517, 418});
    return recording_fixture::k5File(nights);
}

} // namespace

// The Data Summary's boxes as a load and the user's clicks store them in the ini: the states a
// load gives them (column 8 off, the others as stored) are in the file when the read returns,
// whether the load ran behind the box on a thread or at once; a box the user clicks is in the
// file the moment the click is taken, before any event more, and a later load of another file
// keeps it; a window closed right after a click leaves it stored.
TEST_F(MainWindowTest, TheDataSummaryBoxesAreInTheIniWhenTheLoadOrTheClickReturns)
{
    const QString large = writeFile(QStringLiteral("k5-78.tdf"), k5LargestFile());
    const QString week = writeFile(QStringLiteral("week.tdf"), recording_fixture::k5File());
    const platform::IniFile ini(iniPath());
    const auto stored = [&ini](const char *box) { return ini.readString(QStringLiteral("DataSummary"), QLatin1String(box), QStringLiteral("?")); };
    const auto grid = [](TMainForm &f) { return namedChild<QTableWidget>(*f.DataSum(), "StringGrid1"); };
    {
        TMainForm &f = mainForm();
        ASSERT_EQ(showWithFile(f, large), 0);
        EXPECT_EQ(stored("RChk"), "0");
        EXPECT_EQ(stored("P95Chk"), "1");
        EXPECT_EQ(stored("AHIChk"), "1");
        QCheckBox *p95 = namedChild<QCheckBox>(*f.DataSum(), "P95Chk");
        ASSERT_TRUE(p95->isChecked());
        p95->click();
        EXPECT_EQ(stored("P95Chk"), "0");
        EXPECT_EQ(grid(f)->columnWidth(10), 0);

        // Another file, read at once (no box): the user's choice stays, column 8 is off again.
        ASSERT_EQ(f.ReadTdf(week), 0);
        EXPECT_FALSE(p95->isChecked());
        EXPECT_EQ(grid(f)->columnWidth(10), 0);
        EXPECT_EQ(stored("P95Chk"), "0");
        QCheckBox *r = namedChild<QCheckBox>(*f.DataSum(), "RChk");
        EXPECT_FALSE(r->isChecked());
        r->click();
        EXPECT_GT(grid(f)->columnWidth(8), 0);
        EXPECT_EQ(stored("RChk"), "1");
        form.reset(); // closed right after the click
    }
    EXPECT_EQ(stored("RChk"), "1");
    EXPECT_EQ(stored("P95Chk"), "0");
    {
        // A new window's load puts column 8 off again and keeps the user's P95.
        TMainForm &f = mainForm();
        ASSERT_EQ(showWithFile(f, large), 0);
        EXPECT_EQ(stored("RChk"), "0");
        EXPECT_EQ(stored("P95Chk"), "0");
        EXPECT_FALSE(namedChild<QCheckBox>(*f.DataSum(), "RChk")->isChecked());
        EXPECT_FALSE(namedChild<QCheckBox>(*f.DataSum(), "P95Chk")->isChecked());
        EXPECT_EQ(grid(f)->columnWidth(8), 0);
        EXPECT_EQ(grid(f)->columnWidth(10), 0);
    }
}

// The event log the calendar page exports is the one of the file opened last: a second open of
// another file, behind the box or at once, leaves nothing of the first, and a third open of the
// first gives its log again, as a window that opened only that file holds it.
TEST_F(MainWindowTest, TheEventLogIsTheLastOpenedFiles)
{
    fixClock(); // the log's first line holds the time of the load
    const QString large = writeFile(QStringLiteral("k5-78.tdf"), k5LargestFile());
    const QString week = writeFile(QStringLiteral("week.tdf"), recording_fixture::k5File());
    const auto alone = [this](const QString &path) {
        TMainForm &f = mainForm();
        EXPECT_EQ(showWithFile(f, path), 0);
        const QString log = f.eventLogMemo()->toPlainText();
        form.reset();
        return log;
    };
    const QString largeLog = alone(large), weekLog = alone(week);
    ASSERT_FALSE(largeLog.isEmpty());
    ASSERT_FALSE(weekLog.isEmpty());
    ASSERT_NE(largeLog, weekLog);

    TMainForm &f = mainForm();
    ASSERT_EQ(showWithFile(f, large), 0);
    EXPECT_EQ(f.eventLogMemo()->toPlainText(), largeLog);
    ASSERT_EQ(f.ReadTdf(week), 0);
    EXPECT_EQ(f.eventLogMemo()->toPlainText(), weekLog);
    ASSERT_EQ(f.ReadTdf(large), 0);
    EXPECT_EQ(f.eventLogMemo()->toPlainText(), largeLog);
    EXPECT_EQ(f.eventLogMemo()->blockCount(), largeLog.count(QLatin1Char('\n')) + 1);
}

// The Data Summary's columns fit their texts as the grid's font of the moment measures them: a
// window that opened another file in English and then turned to Japanese fits the next file's
// columns as a window started in Japanese does.
TEST_F(MainWindowTest, TheDataSummaryColumnsFitTheLastFileInTheLanguageShown)
{
    const QString large = writeFile(QStringLiteral("k5-78.tdf"), k5LargestFile());
    const QString week = writeFile(QStringLiteral("week.tdf"), recording_fixture::k5File());
    const auto widths = [](TMainForm &f) {
        const QTableWidget *grid = namedChild<QTableWidget>(*f.DataSum(), "StringGrid1");
        QList<int> columns;
        for (int c = 0; c < grid->columnCount(); ++c)
            columns << grid->columnWidth(c);
        return columns;
    };
    constexpr int kJapanese = 0x11;
    setStartLanguage(LanguageTable::columnKeyOf(kJapanese));
    QList<int> alone;
    {
        TMainForm &f = mainForm();
        ASSERT_EQ(showWithFile(f, large), 0);
        alone = widths(f);
        form.reset();
    }
    setStartLanguage(LanguageTable::columnKeyOf(0x09));
    TMainForm &f = mainForm();
    ASSERT_EQ(showWithFile(f, week), 0);
    const QList<int> english = widths(f);
    chooseLanguage(f, kJapanese);
    ASSERT_EQ(f.ReadTdf(large), 0);
    EXPECT_EQ(widths(f), alone);
    EXPECT_NE(widths(f), english);
}
