// What a person types or stores comes back as it was, and every date has the interface
// language's short date with a four-digit year.
#include "analysis/CalendarPage.h"
#include "analysis/GraphViewsFixture.h"
#include "data/DocumentRoadFixture.h"
#include "data/TdfOnStubFixture.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QListView>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolButton>
#include <QAction>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QTableWidget>
#include <QRegularExpression>

#include "platform/TypedDateEdit.h"
#include "data/PatientPage.h"
#include "data/core/PatientRules.h"
#include "data/core/TdfCodec.h"
#include "platform/core/IniFile.h"
#include "platform/ColorButton.h"
#include "shell/Sett.h"
#include "common/NamedChild.h"
#include "analysis/StatisticsFixture.h"
#include "analysis/UsageProfilePage.h"
#include "data_core/RecordingFixture.h"

using testing_support::ModalScript;

namespace {

// Waits at most this long for a file dialog to list its folder.
constexpr int kFolderListingMs = 5000;

// Saves a picture for a person to look at when PELORA_SCREENSHOTS names a folder.
void keepPicture(QWidget &w, const QString &name)
{
    const QString folder = qEnvironmentVariable("PELORA_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    w.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The file names the dialog's own list shows under its current filter, once it holds `expected` rows.
QStringList listedNames(QFileDialog &dialog, int expected)
{
    auto *list = dialog.findChild<QListView *>(QStringLiteral("listView"));
    EXPECT_NE(list, nullptr);
    if (!list)
        return {};
    QElapsedTimer waited;
    waited.start();
    QStringList names;
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        names.clear();
        const QModelIndex root = list->rootIndex();
        for (int r = 0; r < list->model()->rowCount(root); ++r)
            names << list->model()->index(r, 0, root).data().toString();
    } while (names.size() != expected && waited.elapsed() < kFolderListingMs);
    names.sort();
    return names;
}

// The pages over a stub face in an interface language (GraphViewsTest::pagesOnStub), a file
// read into the document.
using DatesOnPagesTest = GraphViewsTest;

} // namespace

// The birth date, the period pickers and the clipboard text show the language's short date.
TEST_F(DatesOnPagesTest, DatesShowTheLanguagesShortDateWithFourDigitYears)
{
    const struct {
        int lan;
        const char *birth;
        const char *periodStart;
    } cases[] = {{0x0009, "5/14/1961", "1/1/2008"},
                 {0x0007, "14.05.1961", "01.01.2008"},
                 {0x0011, "1961/05/14", "2008/01/01"},
                 {0x0013, "14-5-1961", "1-1-2008"}};
    // A night of 2008 for a patient born on 14 May 1961.
    data::PatientHeader h;
    h.patientName = QStringLiteral("Anna");
    h.firmware = QStringLiteral("PK2 1.50");
    h.birthDate = QStringLiteral("22415");
    for (const auto &c : cases) {
        PagesOnStub &f = pagesOnStub(QSize(1024, 740), c.lan, false);
        ASSERT_EQ(f.read("anna.tdf", DocumentRoadTest::nightFile(h)), 0) << c.lan;
        EXPECT_EQ(namedChild<platform::TypedDateEdit>(*f.set.patient, "DateTimePickerBirthDate")->text(), QLatin1String(c.birth)) << c.lan;
        EXPECT_EQ(namedChild<platform::TypedDateEdit>(*f.set.calendar, "CompDateStart")->text(), QLatin1String(c.periodStart)) << c.lan;
        f.set.calendar->copySummary();
        const QString clip = QApplication::clipboard()->text();
        EXPECT_TRUE(clip.contains(QLatin1String(c.birth))) << c.lan << ": " << clip.toStdString();
        EXPECT_TRUE(clip.contains(QLatin1String(c.periodStart))) << c.lan << ": " << clip.toStdString();
        f.owner.show();
        f.show(f.set.calendar);
        keepPicture(f.owner, QStringLiteral("calendar-0x%1").arg(c.lan, 4, 16, QLatin1Char('0')));
    }
}

// The graph pages and their session trees write every unit in the interface language: the
// Russian and Japanese hours, minutes and seconds, never the Latin "h:", "min" or " s".
TEST_F(DatesOnPagesTest, UnitsOnTheGraphPagesSpeakTheInterfaceLanguage)
{
    const struct {
        int lan;
        const char *hour, *minute, *second;
    } cases[] = {{0x0019, "\u0447", "\u043C\u0438\u043D", "\u0441"}, {0x0011, "\u6642\u9593", "\u5206", "\u79D2"},
                 {0x0009, "h", "min", "s"}};
    const QRegularExpression latin(QStringLiteral("[0-9] (h|min|s)\\b|(?<![lL])/ ?min\\b"));
    for (const auto &c : cases) {
        PagesOnStub &f = pagesOnStub(QSize(1280, 860), c.lan, false);
        ASSERT_EQ(f.read("bert.tdf", recording_fixture::k5File()), 0) << c.lan;
        QStringList texts;
        for (const QTreeWidget *tree : f.owner.findChildren<QTreeWidget *>())
            for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
                texts << (*it)->text(0);
        for (const QLabel *label : f.owner.findChildren<QLabel *>())
            texts << label->text();
        const QString all = texts.join(QLatin1Char('\n'));
        const QString hour = QString::fromUtf8(c.hour), minute = QString::fromUtf8(c.minute), second = QString::fromUtf8(c.second);
        if (c.lan != 0x0009) {
            EXPECT_FALSE(latin.match(all).hasMatch()) << c.lan << ": " << latin.match(all).captured(0).toStdString();
        }
        EXPECT_TRUE(all.contains(QLatin1Char(' ') + hour + QLatin1Char(':'))) << c.lan;           // "07 ч:30" on the days
        EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("[0-9][.,]0 ") + minute))) << c.lan; // the ramp's "10,0 мин"
        EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("[0-9] ") + second + QStringLiteral("$"),
                                                    QRegularExpression::MultilineOption)))
            << c.lan;                                                                                // the desaturation's seconds
    }
}

// The usage profile's heads stand whole in their columns: Dutch and Italian, a K6 whose last
// column is the mean leakage.
TEST_F(DatesOnPagesTest, UsageProfileHeadsFitTheirColumns)
{
    for (const int lan : {0x0013, 0x0010, 0x0009}) {
        PagesOnStub &f = pagesOnStub(QSize(1024, 740), lan, true);
        ASSERT_EQ(f.read("carl.tdf", statistics_fixture::k6File()), 0) << lan;
        f.show(f.set.usageProfile);
        QApplication::processEvents();
        const QTableWidget *grid = namedChild<QTableWidget>(*f.set.usageProfile, "CompGrid");
        for (int col = 0; col < grid->columnCount(); ++col) {
            const QTableWidgetItem *head = grid->item(0, col);
            if (col == 1 || !head)
                continue;
            QFont font = grid->font();
            font.setBold(true);
            EXPECT_LE(QFontMetrics(font).horizontalAdvance(head->text()) + 6, grid->columnWidth(col))
                << lan << " " << head->text().toStdString();
        }
    }
}

// No birth date in the file: the picker, the clipboard and the report show none, in every language.
TEST_F(DatesOnPagesTest, AMissingBirthDateStaysEmptyOnTheClipboard)
{
    data::PatientHeader h;
    h.patientName = QStringLiteral("Anna");
    h.firmware = QStringLiteral("PK2 1.50");
    for (const int lan : {0x0009, 0x0019, 0x0011}) {
        PagesOnStub &f = pagesOnStub(QSize(1024, 740), lan, false);
        ASSERT_EQ(f.read("anna.tdf", DocumentRoadTest::nightFile(h)), 0) << lan;
        f.set.calendar->copySummary();
        const QString clip = QApplication::clipboard()->text();
        const QStringList lines = clip.split('\n');
        ASSERT_GT(lines.size(), 4) << lan;
        // Line 4 is the birth date's: its caption, a tab and nothing.
        EXPECT_EQ(lines[3], namedChild<QLabel>(*f.set.patient, "BirthDateLabel")->text() + "\t") << lan << ": " << clip.toStdString();
        EXPECT_FALSE(clip.contains("1900")) << lan << ": " << clip.toStdString();
    }
}

// The Open and Save As dialogs list the data files of a folder whatever the case of their
// names, through the dialog's own filter handling: the device's upper-case names included.
TEST_F(TdfOnStubTest, FileDialogsListDataFilesOfBothCases)
{
    const QString folder = on.dir.filePath("mixed");
    QDir().mkpath(folder);
    const QStringList tdf{"Carte_Anna_1197800000.TDF", "lower.tdf", "~K5A04711_1197800000.TDF"};
    const QStringList tef{"UPPER.TEF", "mail.tef"};
    for (const QString &name : tdf + tef + QStringList{"notes.txt", "report.pdf"})
        on.writeFile("mixed/" + name, tdf_files::annaFile());
    platform::IniFile(on.stub.state.iniPath).writeString("Dir", "LastOpen", folder + "/");
    platform::IniFile(on.stub.state.iniPath).writeString("Dir", "LastSave", folder + "/");

    QStringList openTdf, openTef, saveTdf;
    QString openFilter;
    {
        ModalScript script;
        script.then([&](QDialog &d) {
            auto &dialog = static_cast<QFileDialog &>(d);
            dialog.resize(1024, 740);
            dialog.show();
            openFilter = dialog.selectedNameFilter();
            openTdf = listedNames(dialog, int(tdf.size()));
            keepPicture(dialog, "open-dialog-tdf");
            dialog.selectNameFilter(dialog.nameFilters().value(1));
            openTef = listedNames(dialog, int(tef.size()));
            keepPicture(dialog, "open-dialog-tef");
            dialog.hide();
            return int(QDialog::Rejected);
        });
        on.commands->open();
    }
    EXPECT_EQ(openFilter, "Aldmark File (*.tdf *.TDF)");
    QStringList sortedTdf = tdf, sortedTef = tef;
    sortedTdf.sort();
    sortedTef.sort();
    EXPECT_EQ(openTdf, sortedTdf);
    EXPECT_EQ(openTef, sortedTef);

    ASSERT_EQ(read(QDir(folder).filePath("lower.tdf")), 0);
    {
        ModalScript script;
        script.then([&](QDialog &d) {
            auto &dialog = static_cast<QFileDialog &>(d);
            dialog.resize(1024, 740);
            dialog.show();
            saveTdf = listedNames(dialog, int(tdf.size()));
            keepPicture(dialog, "saveas-dialog");
            dialog.hide();
            return int(QDialog::Rejected);
        });
        on.commands->saveAs();
    }
    EXPECT_EQ(saveTdf, sortedTdf);
}

// Opening a file never edits its header: long notes, notes of many lines, CR LF line ends and
// a name with the characters file names cannot hold are shown as they are, the document stays
// unmodified, and Save writes the file back byte for byte.

// Texts outside code page 1252 survive a restart in every interface language: a provider
// name typed in Russian, the Russian defaults left untouched, and a recent file in a folder
// with Japanese letters, which stays a live entry of the File menu.
TEST_F(DocumentRoadTest, TypedTextsAndPathsSurviveARestart)
{
    const QString russianName = QString::fromUtf8("Областная больница №1");
    const QString japaneseFolder = dir.filePath(QString::fromUtf8("患者データ"));
    QDir().mkpath(japaneseFolder);
    const QString recent = writeFile(QString::fromUtf8("患者データ/山田_K2.TDF"), annaFile());
    const struct {
        const char *lan;
        const char *picture;
    } cases[] = {{"0x0019", "settings-russian-after-restart"}, {"0x0009", "settings-english-after-restart"}};
    for (const auto &c : cases) {
        QFile::remove(platform::AppPaths::iniPath());
        platform::IniFile(platform::AppPaths::iniPath()).writeString("Config", "LAN", QLatin1String(c.lan));
        QString defaultTown;
        {
            TMainForm &f = mainForm();
            f.setSettingsWindow(new TPeloraK2Set(&f));
            defaultTown = f.settingsWindow()->providerTownText();
            ModalScript script;
            script.then([&](QDialog &d) {
                auto &s = static_cast<TPeloraK2Set &>(d);
                s.ProviderName->setText(russianName);
                s.ApplySess->click();
                return int(QDialog::Rejected);
            });
            f.CallFormReg(f.SetBtn());
            f.AddMRUmenu(recent);
            form.reset();
        }
        // The next start reads what was stored.
        TMainForm &f = mainForm();
        f.setSettingsWindow(new TPeloraK2Set(&f));
        EXPECT_EQ(f.settingsWindow()->providerNameText(), russianName) << c.lan;
        EXPECT_EQ(f.settingsWindow()->providerTownText(), defaultTown) << c.lan;
        EXPECT_FALSE(defaultTown.contains(QLatin1Char('?'))) << c.lan;
        ASSERT_FALSE(f.mruItems().isEmpty());
        EXPECT_TRUE(f.mruItems().first()->text().endsWith(QString::fromUtf8("山田_K2.TDF"))) << f.mruItems().first()->text().toStdString();
        ModalScript script;
        script.then([&](QDialog &d) {
            d.resize(1024, 740);
            d.show();
            QApplication::processEvents();
            keepPicture(d, QLatin1String(c.picture));
            d.hide();
            return int(QDialog::Rejected);
        });
        f.CallFormReg(f.SetBtn());
        form.reset();
    }
}

// The patient page in Japanese with a Japanese patient: every field as the file holds it and
// the birth date in the Japanese short date.
TEST_F(DatesOnPagesTest, JapanesePatientPageShowsTheFileAsItIs)
{
    data::PatientHeader h;
    h.patientName = QString::fromUtf8("山田");
    h.firstName = QString::fromUtf8("花子");
    h.birthDate = QStringLiteral("22415");
    h.address = QString::fromUtf8("東京都千代田区1-2-3");
    h.city = QString::fromUtf8("東京");
    h.hospital = QString::fromUtf8("中央病院");
    h.notes = QString::fromUtf8("夜間の使用は良好。\r\nマスクの漏れなし。");
    h.firmware = QStringLiteral("PK2 1.50");
    h.serialNumber = QStringLiteral("K2-7");
    PagesOnStub &f = pagesOnStub(QSize(1024, 740), 0x0011, false);
    ASSERT_EQ(f.read("yamada.tdf", DocumentRoadTest::nightFile(h)), 0);
    f.owner.show();
    f.show(f.set.patient);
    EXPECT_EQ(namedChild<QLineEdit>(*f.set.patient, "NameEdit")->text(), h.patientName);
    EXPECT_EQ(namedChild<QLineEdit>(*f.set.patient, "FirstNameEdit")->text(), h.firstName);
    EXPECT_EQ(namedChild<QLineEdit>(*f.set.patient, "AdressEdit")->text(), h.address);
    EXPECT_EQ(namedChild<QLineEdit>(*f.set.patient, "HosEdit")->text(), h.hospital);
    EXPECT_EQ(namedChild<QPlainTextEdit>(*f.set.patient, "NotesMemo")->toPlainText(), QString(h.notes).replace("\r\n", "\n"));
    EXPECT_EQ(namedChild<platform::TypedDateEdit>(*f.set.patient, "DateTimePickerBirthDate")->text(), "1961/05/14");
    keepPicture(f.owner, QStringLiteral("patient-page-japanese"));
}

TEST_F(TdfOnStubTest, OpeningAndSavingKeepsTheHeaderAsItWas)
{
    const QString longNotes = QString(600, QLatin1Char('a')) + "\n" + QString(400, QLatin1Char('b')) + "\n" + QString(223, QLatin1Char('c'));
    const struct {
        const char *what;
        QString name;
        QString notes;
    } cases[] = {
        {"1,225 characters in 3 lines", "Anna", longNotes},
        {"8 lines", "Anna", "1\n2\n3\n4\n5\n6\n7\n8"},
        {"CR LF line ends", "Anna", "first line\r\nsecond line\r\n"},
        {"mixed line ends", "Anna", "Ёж\r\n睡眠\nthird\rlast 😀"},
        {"blanks and quotes", "Anna", "  \"quoted\" 'single' \r\n\t tab line  "},
        {"name with file-name characters", "AC/DC: \"Band\" <1|2>?*\\", "notes"},
    };
    for (const auto &c : cases) {
        data::PatientHeader h;
        h.patientName = c.name;
        h.notes = c.notes;
        h.firmware = QStringLiteral("PK2 1.50");
        h.serialNumber = QStringLiteral("K2-7");
        const QByteArray original = DocumentRoadTest::nightFile(h);
        const QString path = on.writeFile("kept.tdf", original);
        ASSERT_EQ(read(path), 0) << c.what;
        EXPECT_EQ(namedChild<QLineEdit>(*on.set.patient, "NameEdit")->text(), c.name) << c.what;
        EXPECT_EQ(on.patientLabel->text(), c.name) << c.what;
        EXPECT_EQ(namedChild<QPlainTextEdit>(*on.set.patient, "NotesMemo")->toPlainText(), QString(c.notes).replace("\r\n", "\n").replace('\r', '\n')) << c.what;
        EXPECT_FALSE(on.document.state().modifiedFlag) << c.what;
        forgetTold();
        on.commands->save();
        EXPECT_EQ(on.stub.messages.size(), 1) << c.what << ": " << told().toStdString(); // the written file's notice
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), original) << c.what;

        // The user deletes the first character of the notes: the rest stays, however long.
        const QString shown = namedChild<QPlainTextEdit>(*on.set.patient, "NotesMemo")->toPlainText();
        QTextCursor cursor(namedChild<QPlainTextEdit>(*on.set.patient, "NotesMemo")->document());
        cursor.deleteChar();
        EXPECT_EQ(namedChild<QPlainTextEdit>(*on.set.patient, "NotesMemo")->toPlainText(), shown.mid(1)) << c.what;
        EXPECT_TRUE(on.document.state().modifiedFlag) << c.what;
        // Saved, the notes keep every line end they had.
        forgetTold();
        on.commands->save();
        EXPECT_EQ(on.stub.messages.size(), 1) << c.what << ": " << told().toStdString();
        EXPECT_EQ(data::readTdfHeaderFile(path).header.notes, c.notes.mid(1)) << c.what;
        // A new line typed at the end takes the file format's CR LF.
        if (data::notesLineCount(c.notes) < data::kNotesMaxLines && c.notes.size() + 4 <= data::kNotesMaxLength) {
            QTextCursor end(namedChild<QPlainTextEdit>(*on.set.patient, "NotesMemo")->document());
            end.movePosition(QTextCursor::End);
            end.insertText(QStringLiteral("\nnew"));
            on.commands->save();
            EXPECT_EQ(data::readTdfHeaderFile(path).header.notes, c.notes.mid(1) + "\r\nnew") << c.what;
        }
        on.commands->clear();
    }
}
