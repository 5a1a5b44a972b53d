// The patient database window on a database of a few hundred rows: lists and record, search,
// sort, remove, new patient file, opening a file elsewhere, the back channel and the drive scan.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QGlyphRun>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <functional>
#include <memory>

#include <sys/stat.h>

#include "common/FieldMarkProbe.h"
#include "common/CutTexts.h"
#include "common/FileDialogAnswer.h"
#include "common/ModalScript.h"
#include "common/NamedChild.h"
#include "platform/TypedDateEdit.h"
#include "data/PatientPage.h"
#include "patients/DiskScan.h"
#include "patients/core/DiskScanThread.h"
#include "patients/PeloraPatDBSrce.h"
#include "patients/core/PatientDatabase.h"
#include "patients/core/PatientDbColumns.h"
#include "patients/core/TdfPatientHeader.h"
#include "data_core/RecordingFixture.h"
#include "patients_core/PatientDbLines.h"
#include "patients_core/TdfHeaderBuilder.h"
#include "platform/ColorButton.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/DriveWatch.h"
#include "platform/core/LanguageLocale.h"
#include "platform/core/IniFile.h"
#include "shell/MainForm.h"
#include "shell/PatientDatabaseCommand.h"
#include "shell/WindowServices.h"
#include "shell/core/Mlb2.h"
#include "data/core/TdfCodec.h"
#include "platform/core/DateTime.h"

using testing_support::ModalScript;
using dbtest::bytesOf;
using dbtest::put;

// Texts in failure messages as text.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

constexpr int kRows = 300;
constexpr int kYes = 6, kNo = 7;

// Takes the URLs the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

class PatientWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::AppPaths::setProgramFolder(dir.path());
        platform::Clock::setSource([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 0)); });
        // The drive scan and the network box see only the test's own drive.
        writeMountTable();
        data = dir.filePath("data");
        QDir().mkpath(data);
        main = std::make_unique<TMainForm>(QStringList{});
    }
    void TearDown() override
    {
        window.reset();
        main.reset();
        TPeloraPatDBForm::programOverride.clear();
        TDiskScanPanel::walkObserver = {};
        platform::DriveWatch::setSystemFiles(QString(), QString());
        platform::Clock::setSource({});
        platform::AppPaths::setProgramFolder(QString());
    }

    QString db() const { return main->patientDbPath(); }
    QString iniPath() const { return main->configState().iniPath; }

    void writeMountTable(const QString &drive = QString())
    {
        QFile f(dir.filePath("mounts"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        if (!drive.isEmpty())
            f.write("/dev/vdz " + QFile::encodeName(drive) + " ext4 rw 0 0\n");
        f.close();
        platform::DriveWatch::setSystemFiles(dir.filePath("mounts"), dir.filePath("sys"));
    }

    QString writeTdf(const QString &name, const QByteArray &bytes) const
    {
        const QString path = QDir(data).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Four patients to search for, then fillers; the first two have files on disk.
    void writeDatabase(int rows = kRows)
    {
        TMlb2 t;
        for (int p = 1; p <= PatientDbColumns::kCount; ++p)
            addField(t, PatientDbColumns::name(p));
        const QByteArray folder = QFile::encodeName(data) + "/";
        struct Special {
            const char *last, *first, *serial, *phone, *age, *folder;
        };
        const Special specials[] = {
            {"Smith", "Anna", "A100", "555-1234", "9", folder.constData()},
            {"SMALL", "Bert", "B200", "555-0000", "10", folder.constData()},
            {"Desmond", "Carl", "A300", "", "100", "/elsewhere/1234/"},
            {"Brown", "Dora", "A412349", "", "", folder.constData()},
        };
        for (int r = 0; r < rows; ++r) {
            addRow(t);
            goLast(t);
            setData(t, "1", QStringLiteral("P%1.TDF").arg(r, 3, 10, QLatin1Char('0')).toLatin1());
            if (r < 4) {
                const Special &s = specials[r];
                setData(t, "PI_LASTNAME", s.last);
                setData(t, "PI_NAME", s.first);
                setData(t, "SERIALNO", s.serial);
                setData(t, "PI_PHONE1", s.phone);
                setData(t, "PI_AGE", s.age);
                setData(t, "FOLDER", s.folder);
            } else {
                setData(t, "PI_LASTNAME", QStringLiteral("Filler%1").arg(r, 3, 10, QLatin1Char('0')).toLatin1());
                setData(t, "PI_NAME", "Fred");
                setData(t, "SERIALNO", QStringLiteral("Z%1").arg(r).toLatin1());
                setData(t, "FOLDER", folder);
            }
        }
        goFirst(t);
        setData(t, "PI_DATE_OF_BIRTH", "25000");
        setData(t, "PI_SEX", "F");
        setData(t, "PI_HEIGHT", "175");
        setData(t, "PI_WEIGHT", "70");
        setData(t, "PI_CITY", "Lyon");
        setData(t, "AI_MACHINE", "PK2 1.50");
        setData(t, "MASKTYPE", "Nasal");
        setData(t, "AI_INSURANCE_COMPANY", "Mutual");
        ASSERT_TRUE(saveToFile(t, db()));
        writeTdf("P000.TDF", tdftest::header({{0xFFA7, "Smith"}}, 3));
        writeTdf("P001.TDF", tdftest::header({{0xFFA7, "SMALL"}}, 2));
    }

    // A database of these last names, the files named P0.TDF, P1.TDF, ... unless given.
    void writeLastNames(const QStringList &names, const QStringList &files = {}) const
    {
        TMlb2 t;
        for (int p = 1; p <= PatientDbColumns::kCount; ++p)
            addField(t, PatientDbColumns::name(p));
        for (int k = 0; k < names.size(); ++k) {
            addRow(t);
            goLast(t);
            setData(t, "1", files.value(k, QStringLiteral("P%1.TDF").arg(k)).toUtf8());
            setData(t, "PI_LASTNAME", names[k].toUtf8());
            setData(t, "FOLDER", QFile::encodeName(data) + "/");
        }
        ASSERT_TRUE(saveToFile(t, db()));
    }

    TPeloraPatDBForm &openWindow()
    {
        window = std::make_unique<TPeloraPatDBForm>(shell::uiServices(*main), main->document(), *main->Tabpat(),
                                                    main->themeColours(), main.get());
        followChosenPatient(main->document(), main->Labelpat(), *window);
        window->setWindowTitle(QStringLiteral("Patients"));
        window->show();
        return *window;
    }

    // The last names of the database file, in file order.
    QStringList fileLastNames() const
    {
        TMlb2 t;
        EXPECT_TRUE(loadFromFile(t, db()));
        QStringList out;
        for (int r = 1; r <= rowCount(t); ++r)
            out << QString::fromUtf8(getCell(t, 3, r));
        return out;
    }

    int nodeOf(TPeloraPatDBForm &w, const QString &lastName) const
    {
        for (int r = 1; r <= w.gridRowCount(); ++r)
            if (w.gridCell(r, 2) == lastName)
                return r - 1;
        return -1;
    }

    // The next modal run is the patient database window's: act works in it, then it ends with 0.
    static void answerPatientWindow(ModalScript &script, const std::function<void(TPeloraPatDBForm *)> &act)
    {
        script.then([act](QDialog &d) {
            auto *w = qobject_cast<TPeloraPatDBForm *>(&d);
            EXPECT_NE(w, nullptr);
            if (w)
                act(w);
            return 0;
        });
    }

    void selectPatient(TPeloraPatDBForm &w, const QString &lastName) const
    {
        const int node = nodeOf(w, lastName);
        ASSERT_GE(node, 0) << lastName.toStdString();
        w.FileListTreeView->setCurrentItem(w.fileNode(node));
    }

    // The "tag=text" lines of a data file's patient header.
    static QStringList headerLines(const QString &path)
    {
        PatientHeaderFields fields;
        ReadTdfPatientHeader(path, fields);
        QStringList lines;
        for (const PatientHeaderField &f : fields)
            lines << f.line();
        return lines;
    }

    static int hiddenRows(TPeloraPatDBForm &w)
    {
        int hidden = 0;
        for (int r = 1; r <= w.gridRowCount(); ++r)
            hidden += w.gridRowVisible(r) ? 0 : 1;
        return hidden;
    }

    // Each letter as a key would give it (QTest::keyClicks knows ASCII keys only).
    static void typeLetters(QLineEdit *entry, const QString &text)
    {
        for (const uint letter : text.toUcs4()) {
            const QString one = QString::fromUcs4(reinterpret_cast<const char32_t *>(&letter), 1);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
            QApplication::sendEvent(entry, &press);
            QApplication::sendEvent(entry, &release);
        }
    }

    // Types the pattern into the search's last-name field letter by letter and searches with Enter or
    // a click on the find button; gives the last names of the rows shown, sorted, and shows all again.
    static QStringList searchLastName(TPeloraPatDBForm &w, const QString &pattern, bool withEnter)
    {
        ModalScript script;
        script.then([&](QDialog &d) {
            d.show();
            auto *entry = d.findChild<QLineEdit *>("searchLastNameEdit");
            typeLetters(entry, pattern);
            EXPECT_EQ(entry->text(), pattern);
            if (withEnter)
                QTest::keyClick(entry, Qt::Key_Return);
            else
                QTest::mouseClick(d.findChild<platform::ColorButton *>("searchFindButton"), Qt::LeftButton);
            EXPECT_FALSE(d.isVisible()) << "the search ends the dialog";
            return d.result();
        });
        w.BtnFindPatClick(w.BtnFindPat);
        EXPECT_TRUE(script.allUsed());
        QStringList shown;
        for (int r = 1; r <= w.gridRowCount(); ++r)
            if (w.gridRowVisible(r))
                shown << w.gridCell(r, 2);
        shown.sort();
        w.Btn_SearchStopClick(w.Btn_SearchStop);
        return shown;
    }

    // Answers the search dialog with the four patterns and the find button.
    static testing_support::DialogAnswer search(const QString &serial, const QString &last, const QString &first,
                                                const QString &all)
    {
        return [=](QDialog &d) {
            auto *find = d.findChild<platform::ColorButton *>("searchFindButton");
            EXPECT_FALSE(find->isEnabled());
            d.findChild<QLineEdit *>("searchSerialEdit")->setText(serial);
            d.findChild<QLineEdit *>("searchLastNameEdit")->setText(last);
            d.findChild<QLineEdit *>("searchFirstNameEdit")->setText(first);
            d.findChild<QLineEdit *>("searchAllFieldsEdit")->setText(all);
            EXPECT_TRUE(find->isEnabled());
            return int(QDialog::Accepted);
        };
    }

    // The arguments the stand-in program was started with, once it has written them.
    static QByteArray recordedArguments(const QString &record)
    {
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(record) && waited.elapsed() < 20000)
            QThread::msleep(10);
        QFile f(record);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<not started>");
    }

    void switchLanguage(int id)
    {
        QAction item;
        item.setData(id);
        main->LingoClick(&item);
    }

    QTemporaryDir dir;
    QString data;
    std::unique_ptr<TMainForm> main;
    std::unique_ptr<TPeloraPatDBForm> window;
};

TEST_F(PatientWindowTest, TreeGridAndRecordOfTheSelectedPatient)
{
    writeDatabase();
    TPeloraPatDBForm &w = openWindow();
    EXPECT_EQ(w.gridRowCount(), kRows);
    ASSERT_EQ(w.FileListTreeView->topLevelItemCount(), 1);
    QTreeWidgetItem *root = w.FileListTreeView->topLevelItem(0);
    EXPECT_EQ(root->text(0), db());
    EXPECT_EQ(root->childCount(), kRows);
    EXPECT_EQ(root->child(0)->text(0), "P000");
    EXPECT_EQ(root->child(kRows - 1)->text(0), QStringLiteral("P%1").arg(kRows - 1));

    // The grid: the row number first, then positions 2 to 24; no "#" column of the file.
    QAbstractItemModel *grid = w.TDFFilesGrid->model();
    EXPECT_EQ(grid->columnCount(), 24);
    EXPECT_EQ(grid->headerData(0, Qt::Horizontal).toString(), "#");
    EXPECT_EQ(grid->headerData(1, Qt::Horizontal).toString(), "File");
    EXPECT_EQ(grid->headerData(2, Qt::Horizontal).toString(), w.NameBoxLabel->text());
    EXPECT_EQ(grid->headerData(23, Qt::Horizontal).toString(), "Folder");
    EXPECT_EQ(w.gridCell(5, 0), "5");
    EXPECT_EQ(w.gridCell(1, 1), "P000.TDF");
    EXPECT_EQ(w.gridCell(4, 22), "A412349");
    EXPECT_EQ(w.gridCell(3, 23), "/elsewhere/1234/");
    EXPECT_GT(w.TDFFilesGrid->columnWidth(23), w.TDFFilesGrid->columnWidth(0));

    // The root shows nothing; the first patient shows the record with derived age and BMI.
    EXPECT_TRUE(w.NameBox->text().isEmpty());
    EXPECT_FALSE(w.BtnDeletPat->isEnabled());
    w.btnFirstClick(w.btnFirst);
    EXPECT_EQ(w.NameBox->text(), "Smith");
    EXPECT_EQ(w.FirstNameBox->text(), "Anna");
    EXPECT_EQ(w.Birthdate->text(), QDate(1968, 6, 11).toString(main->translatedTexts().languageDateFormat));
    EXPECT_EQ(w.Age->text(), "58");
    EXPECT_EQ(w.IMCEdit->text(), "22.9");
    EXPECT_EQ(w.Sex->text(), "F");
    EXPECT_EQ(w.City->text(), "Lyon");
    EXPECT_EQ(w.Firmware->text(), "PK2 1.50");
    EXPECT_EQ(w.MaskField->text(), "Nasal");
    EXPECT_EQ(w.InsCy->text(), "Mutual");
    EXPECT_EQ(w.selectedGridRow(), 1);
    EXPECT_TRUE(w.BtnDeletPat->isEnabled());
    EXPECT_TRUE(w.OpenTdf->isEnabled());
    EXPECT_FALSE(w.SelectPat->isEnabled()); // no document is open

    // Navigation: next, last, previous back to the root, which empties the record.
    w.btnNextClick(w.btnNext);
    EXPECT_EQ(w.NameBox->text(), "SMALL");
    EXPECT_TRUE(w.Birthdate->text().isEmpty());
    EXPECT_TRUE(w.Age->text().isEmpty());
    EXPECT_TRUE(w.IMCEdit->text().isEmpty());
    w.btnLastClick(w.btnLast);
    EXPECT_EQ(w.selectedGridRow(), kRows);
    w.btnFirstClick(w.btnFirst);
    w.btnPrevClick(w.btnPrev);
    EXPECT_EQ(w.FileListTreeView->currentItem(), root);
    EXPECT_TRUE(w.NameBox->text().isEmpty());
    EXPECT_EQ(w.selectedGridRow(), 0);

    // A grid click selects the tree node of its row.
    w.selectGridRow(4);
    EXPECT_EQ(w.NameBox->text(), "Brown");
    w.Btn_TabFormClick(w.Btn_TabForm);
    EXPECT_FALSE(w.TDFFilesGrid->isHidden());
    EXPECT_TRUE(w.InfoPanel->isHidden());
    EXPECT_FALSE(w.EditFields->isEnabled());
    EXPECT_EQ(w.Btn_TabForm->toolTip(), "List/Window");
    w.Btn_TabFormClick(w.Btn_TabForm);
    EXPECT_TRUE(w.TDFFilesGrid->isHidden());
    EXPECT_TRUE(w.EditFields->isEnabled());
}

TEST_F(PatientWindowTest, AMouseClickOnAGridRowSelectsItsPatient)
{
    writeDatabase(12);
    main->document().fileRead(dir.filePath("open.TDF"));
    TPeloraPatDBForm &w = openWindow();
    w.Btn_TabFormClick(w.Btn_TabForm);
    ASSERT_FALSE(w.TDFFilesGrid->isHidden());
    QCoreApplication::processEvents();

    // A click as a person makes it: pressed and released on the row in the grid's viewport.
    const auto click = [&w](int gridRow) {
        const QModelIndex cell = w.TDFFilesGrid->model()->index(gridRow - 1, 2);
        w.TDFFilesGrid->scrollTo(cell);
        QTest::mouseClick(w.TDFFilesGrid->viewport(), Qt::LeftButton, {}, w.TDFFilesGrid->visualRect(cell).center());
    };
    struct Case {
        const char *name;
        int row;
        const char *lastName;
    };
    const Case cases[] = {
        {"first click", 4, "Brown"},
        {"another row", 2, "SMALL"},
        {"the same row again", 2, "SMALL"},
        {"a row further down", 11, "Filler010"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        click(c.row);
        EXPECT_EQ(w.selectedGridRow(), c.row);
        EXPECT_EQ(w.FileListTreeView->currentItem(), w.fileNode(c.row - 1));
        EXPECT_EQ(w.NameBox->text().toStdString(), c.lastName);
        EXPECT_TRUE(w.BtnDeletPat->isEnabled());
        EXPECT_TRUE(w.OpenTdf->isEnabled());
        EXPECT_TRUE(w.SelectPat->isEnabled());
    }

    // The keys go on from the clicked row as before.
    QTest::keyClick(w.TDFFilesGrid, Qt::Key_Up);
    EXPECT_EQ(w.selectedGridRow(), 10);
    EXPECT_EQ(w.NameBox->text().toStdString(), "Filler009");
    EXPECT_TRUE(w.OpenTdf->isEnabled());

    // While a search is shown, a click on a matching row gives its commands back.
    {
        ModalScript script;
        script.then(search("", "sm*", "", ""));
        w.BtnFindPatClick(w.BtnFindPat);
    }
    click(1);
    EXPECT_EQ(w.selectedGridRow(), 1);
    EXPECT_TRUE(w.BtnDeletPat->isEnabled());
    EXPECT_TRUE(w.OpenTdf->isEnabled());
    EXPECT_TRUE(w.btnNext->isEnabled());
}

TEST_F(PatientWindowTest, TheGridShowsBirthDatesAsDates)
{
    writeDatabase(3);
    TMlb2 t;
    ASSERT_TRUE(loadFromFile(t, db()));
    const struct {
        const char *stored;
        QString shown;
    } cases[] = {
        {"25000", QDate(1968, 6, 11).toString(main->translatedTexts().languageDateFormat)},
        {"22415", QDate(1961, 5, 14).toString(main->translatedTexts().languageDateFormat)},
        {"", ""},
        {"12/03/1950", "12/03/1950"}, // a text that is no day number stands as it is
    };
    for (int r = 1; r <= 3; ++r) {
        goRow(t, r);
        setData(t, "PI_DATE_OF_BIRTH", cases[r - 1].stored);
    }
    ASSERT_TRUE(saveToFile(t, db()));
    TPeloraPatDBForm &w = openWindow();
    w.Btn_TabFormClick(w.Btn_TabForm);
    QCoreApplication::processEvents();
    QAbstractItemModel *grid = w.TDFFilesGrid->model();
    const QFontMetrics metrics(w.TDFFilesGrid->font());
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(cases[r - 1].stored);
        const QString shown = grid->data(grid->index(r - 1, 4)).toString();
        EXPECT_EQ(shown, cases[r - 1].shown);
        // The column is wide enough for the date as shown.
        EXPECT_GT(w.TDFFilesGrid->columnWidth(4), metrics.horizontalAdvance(shown));
        // The record panel shows the same text.
        w.selectGridRow(r);
        EXPECT_EQ(w.Birthdate->text(), shown);
    }
    // The file keeps its day numbers.
    ASSERT_TRUE(loadFromFile(t, db()));
    goRow(t, 1);
    EXPECT_EQ(getData(t, "PI_DATE_OF_BIRTH"), "25000");
}

TEST_F(PatientWindowTest, WindowWithoutDatabaseCreatesItAndSaysItIsEmpty)
{
    ModalScript script;
    script.thenReturn(1);
    TPeloraPatDBForm &w = openWindow();
    EXPECT_TRUE(script.texts().value(0).contains("The folder is empty"));
    TMlb2 t;
    ASSERT_TRUE(loadFromFile(t, db()));
    EXPECT_EQ(fieldCount(t), 24);
    EXPECT_EQ(rowCount(t), 0);
    EXPECT_FALSE(w.BtnFindPat->isEnabled());
    // Nothing to show, nothing to act on: the commands that need rows wait for them.
    for (QToolButton *b : {w.Btn_TabForm, w.btnFirst, w.btnNext, w.BtnDeletPatAll, w.OpenTdf})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(w.fileNode(0), nullptr);
}

TEST_F(PatientWindowTest, SearchHidesWhatDoesNotMatchUntilCleared)
{
    writeDatabase();
    TPeloraPatDBForm &w = openWindow();
    struct Case {
        const char *name;
        QString serial, last, first, all;
        QStringList matches;
    };
    const Case cases[] = {
        {"last name prefix", "", "sm*", "", "", {"Smith", "SMALL"}},
        {"serial and last name both", "A*", "B*", "", "", {"Brown"}},
        {"all fields, folder left out", "", "", "", "*1234*", {"Smith", "Brown"}},
        {"one character and a set", "", "[a-c]?own", "", "", {"Brown"}},
        {"nothing", "", "", "nobody", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            ModalScript script;
            script.then(search(c.serial, c.last, c.first, c.all));
            w.BtnFindPatClick(w.BtnFindPat);
        }
        QStringList shown;
        for (int r = 1; r <= w.gridRowCount(); ++r) {
            if (w.gridRowVisible(r)) {
                shown << w.gridCell(r, 2);
                EXPECT_EQ(w.stateImage(r), 1);
            } else {
                EXPECT_EQ(w.stateImage(r), 2);
            }
        }
        EXPECT_EQ(shown, c.matches);
        EXPECT_TRUE(w.searchActive());

        // A search is no time to rewrite the file's order.
        const QStringList before = fileLastNames();
        w.TDFFilesGridMouseDown(2);
        EXPECT_EQ(fileLastNames(), before);

        w.Btn_SearchStopClick(w.Btn_SearchStop);
        EXPECT_EQ(hiddenRows(w), 0);
        EXPECT_EQ(w.stateImage(1), 0);
        EXPECT_FALSE(w.searchActive());
    }

    // Grid view: a hidden selected row leaves nothing to act on; clearing brings the commands back.
    w.btnFirstClick(w.btnFirst);
    w.Btn_TabFormClick(w.Btn_TabForm);
    {
        ModalScript script;
        script.then(search("", "Brown", "", ""));
        w.BtnFindPatClick(w.BtnFindPat);
    }
    EXPECT_FALSE(w.BtnDeletPat->isEnabled());
    EXPECT_FALSE(w.btnNext->isEnabled());
    w.Btn_SearchStopClick(w.Btn_SearchStop);
    EXPECT_TRUE(w.BtnDeletPat->isEnabled());
    EXPECT_TRUE(w.OpenTdf->isEnabled());
    EXPECT_TRUE(w.btnNext->isEnabled());

    // Cancel leaves everything shown.
    ModalScript script;
    script.thenReturn(3);
    w.BtnFindPatClick(w.BtnFindPat);
    EXPECT_FALSE(w.searchActive());
    EXPECT_EQ(hiddenRows(w), 0);
}

TEST_F(PatientWindowTest, HeaderPressSortsTheFile)
{
    writeDatabase(6);
    TPeloraPatDBForm &w = openWindow();
    // Grid column 2 is the last name: ascending, then descending on the next press.
    w.TDFFilesGridMouseDown(2);
    EXPECT_EQ(fileLastNames(), (QStringList{"Brown", "Desmond", "Filler004", "Filler005", "SMALL", "Smith"}));
    EXPECT_EQ(w.gridCell(1, 2), "Brown");
    EXPECT_EQ(w.FileListTreeView->topLevelItem(0)->child(0)->text(0), "P003");
    w.TDFFilesGridMouseDown(2);
    EXPECT_EQ(fileLastNames(), (QStringList{"Smith", "SMALL", "Filler005", "Filler004", "Desmond", "Brown"}));
    EXPECT_FALSE(w.sortAscending);
    // Another column starts ascending again; numbers order as texts.
    w.TDFFilesGridMouseDown(10);
    const QStringList order = fileLastNames();
    EXPECT_LT(order.indexOf("SMALL"), order.indexOf("Desmond")); // "10" < "100"
    EXPECT_LT(order.indexOf("Desmond"), order.indexOf("Smith")); // "100" < "9"
    EXPECT_EQ(w.sortColumn, 10);
    EXPECT_TRUE(w.sortAscending);
}

TEST_F(PatientWindowTest, RemoveGoesByKeyAfterTheFileWasResorted)
{
    writeDatabase();
    TPeloraPatDBForm &w = openWindow();
    selectPatient(w, "Desmond");
    // Meanwhile another instance sorted the file: the row's position in it changed.
    PatientDatabase::sortByPosition(db(), 3, false, QLocale(QLocale::English));
    ModalScript script;
    script.then([](QDialog &d) {
               EXPECT_TRUE(testing_support::dialogText(d).contains(
                   "Are you sure you want to remove it?\n\rPatient:\tDesmond Carl"));
               return kYes;
           })
        .thenReturn(1);
    w.BtnDeletPatClick(w.BtnDeletPat);
    EXPECT_TRUE(script.texts().value(1).contains("Desmond Carl removed."));
    const QStringList names = fileLastNames();
    EXPECT_EQ(names.size(), kRows - 1);
    EXPECT_FALSE(names.contains("Desmond"));
    EXPECT_TRUE(names.contains("Brown"));
    EXPECT_EQ(w.gridRowCount(), kRows - 1);
    EXPECT_EQ(nodeOf(w, "Desmond"), -1);
    EXPECT_TRUE(w.NameBox->text().isEmpty());

    // No keeps the row.
    selectPatient(w, "Brown");
    script.thenReturn(kNo);
    w.BtnDeletPatClick(w.BtnDeletPat);
    EXPECT_EQ(fileLastNames().size(), kRows - 1);
}

TEST_F(PatientWindowTest, RemoveAllNeedsTwoYes)
{
    writeDatabase(5);
    TPeloraPatDBForm &w = openWindow();
    struct Case {
        QList<int> answers;
        int rowsAfter;
    };
    const Case cases[] = {{{kNo}, 5}, {{kYes, kNo}, 5}, {{kYes, kYes, 1}, 0}};
    for (const Case &c : cases) {
        ModalScript script;
        for (int a : c.answers)
            script.thenReturn(a);
        w.BtnDeletPatAllClick(w.BtnDeletPatAll);
        EXPECT_TRUE(script.texts().value(0).contains("Do you want to delete all the patients from the list?"));
        if (c.answers.size() > 1) {
            EXPECT_TRUE(script.texts().value(1).contains("Confirm remove"));
        }
        EXPECT_EQ(fileLastNames().size(), c.rowsAfter);
        EXPECT_EQ(w.gridRowCount(), c.rowsAfter);
        EXPECT_EQ(w.BtnFindPat->isEnabled(), c.rowsAfter > 0);
    }
    QFile f(db());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("#;1;PI_LASTNAME;"));
    // Nothing left to remove.
    ModalScript script;
    script.thenReturn(1);
    w.BtnDeletPatAllClick(w.BtnDeletPatAll);
    EXPECT_TRUE(script.texts().value(0).contains("0 tdf files found"));
}

TEST_F(PatientWindowTest, NewPatientFileIsWrittenAndRegistered)
{
    writeDatabase(3);
    TPeloraPatDBForm &w = openWindow();
    w.EditFieldsClick(w.EditFields);
    ASSERT_TRUE(w.editMode());
    EXPECT_TRUE(w.InfoPanel->isEnabled());
    EXPECT_FALSE(w.NameBox->isReadOnly());
    EXPECT_FALSE(w.PickerBirthDate->isHidden());
    EXPECT_TRUE(w.Birthdate->isHidden());
    EXPECT_FALSE(w.FileListTreeView->isEnabled());
    EXPECT_FALSE(w.BtnFindPat->isEnabled());
    EXPECT_TRUE(w.btnAddPat->isEnabled());
    EXPECT_TRUE(w.SerialNb->text().isEmpty());
    EXPECT_EQ(w.SerialNb->placeholderText(), "Not Given");

    // A pasted name with path characters is refused at save time; edit mode stays.
    w.NameBox->setText("../evil");
    {
        ModalScript script;
        script.thenReturn(1);
        w.btnAddPatClick(w.btnAddPat);
        EXPECT_TRUE(script.texts().value(0).contains("Invalid data\n\t" + w.NameBoxLabel->text()));
    }
    EXPECT_TRUE(w.editMode());
    w.NameBox->clear();
    {
        ModalScript script;
        script.thenReturn(1);
        w.btnAddPatClick(w.btnAddPat);
        EXPECT_TRUE(script.texts().value(0).contains("You must type a value in this field"));
    }

    w.NameBox->setText("Smith");
    const QString path = QDir(data).filePath("Smith_unknown.TDF");
    QString proposed;
    ModalScript script;
    script
        .then([&](QDialog &d) {
            auto *dialog = qobject_cast<QFileDialog *>(&d);
            EXPECT_NE(dialog, nullptr);
            proposed = dialog->selectedFiles().value(0);
            dialog->selectFile(path);
            return int(QDialog::Accepted);
        })
        .thenReturn(1);
    w.btnAddPatClick(w.btnAddPat);
    EXPECT_EQ(proposed, dir.path() + "/Patients/Smith_unknown.TDF");
    EXPECT_TRUE(script.texts().value(1).contains("Pelora: Save as\n" + path));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The five letters of Smith are the header's only text: 26 words of magic, tags and end, and 5.
    EXPECT_EQ(f.size(), 64);
    PatientHeaderFields lines;
    EXPECT_EQ(ReadTdfPatientHeader(path, lines), 31);
    EXPECT_EQ(lines.size(), 22);
    bool registered = false;
    for (int r = 1; r <= w.gridRowCount(); ++r)
        registered = registered || w.gridCell(r, 1) == "Smith_unknown.TDF";
    EXPECT_TRUE(registered);
    EXPECT_EQ(platform::IniFile(iniPath()).readString("Dir", "LastSave", QString()), data + "/");

    // Back to browsing.
    EXPECT_FALSE(w.editMode());
    EXPECT_FALSE(w.InfoPanel->isEnabled());
    EXPECT_TRUE(w.NameBox->isReadOnly());
    EXPECT_TRUE(w.PickerBirthDate->isHidden());
    EXPECT_TRUE(w.FileListTreeView->isEnabled());
    EXPECT_TRUE(w.BtnFindPat->isEnabled());
    EXPECT_FALSE(w.btnAddPat->isEnabled());
}

// A new patient copied from a record with a device, typed and saved with the window's own keys and
// button: the product version and serial number left as the form shows them ("Not Given", in the
// face of the other fields) are stored empty, the file is named as a file without serial number,
// and its owner and the owner's group may read it as the umask lets them, others never.
TEST_F(PatientWindowTest, NewPatientLeftWithoutDeviceIsStoredEmpty)
{
    const mode_t umaskBefore = ::umask(022);
    writeDatabase(3);
    TPeloraPatDBForm &w = openWindow();
    selectPatient(w, "Smith");
    ASSERT_EQ(w.Firmware->text(), "PK2 1.50");
    ASSERT_EQ(w.SerialNb->text(), "A100");
    QTest::mouseClick(w.EditFields, Qt::LeftButton);
    ASSERT_TRUE(w.editMode());
    // Drawn as the main window draws its patient fields, as every other field here.
    const QFont pageField = namedChild<QLineEdit>(*main->Tabpat(), "FirmwareEdit")->font();
    for (QLineEdit *e : {w.Firmware, w.SerialNb, w.MaskField, w.NameBox}) {
        SCOPED_TRACE(e->objectName().toStdString());
        EXPECT_EQ(e->font().pointSizeF(), pageField.pointSizeF());
        EXPECT_EQ(e->font().family(), pageField.family());
        EXPECT_FALSE(e->font().bold());
    }
    for (QLineEdit *e : {w.Firmware, w.SerialNb}) {
        EXPECT_TRUE(e->text().isEmpty());
        EXPECT_EQ(e->placeholderText(), "Not Given");
    }
    w.NameBox->setFocus();
    w.NameBox->selectAll();
    typeLetters(w.NameBox, QStringLiteral("I\u015F\u0131k"));
    ASSERT_EQ(w.NameBox->text(), QStringLiteral("I\u015F\u0131k"));

    QString proposed;
    ModalScript script;
    script
        .then([&](QDialog &d) {
            proposed = static_cast<QFileDialog &>(d).selectedFiles().value(0);
            d.accept(); // the proposed name as it stands
            return d.result();
        })
        .thenReturn(1);
    QTest::mouseClick(w.btnAddPat, Qt::LeftButton);
    const QString path = dir.path() + QStringLiteral("/Patients/I\u015F\u0131k_unknown.TDF");
    EXPECT_EQ(proposed, path);
    ASSERT_TRUE(QFileInfo(path).isFile());
    EXPECT_FALSE(w.editMode());
    EXPECT_TRUE(w.SerialNb->placeholderText().isEmpty());

    const QStringList lines = headerLines(path);
    EXPECT_TRUE(lines.contains("65446=")) << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines.contains("65449=")) << lines.join(" | ").toStdString();
    EXPECT_FALSE(lines.join(" ").contains("Not Given"));
    const int node = nodeOf(w, QStringLiteral("I\u015F\u0131k"));
    ASSERT_GE(node, 0);
    EXPECT_EQ(w.gridCell(node + 1, 20), "");
    EXPECT_EQ(w.gridCell(node + 1, 22), "");
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::ReadGroup);
    ::umask(umaskBefore);
}

TEST_F(PatientWindowTest, NewPatientFileIsProposedWhereItCanBeSaved)
{
    writeDatabase(3);
    TPeloraPatDBForm &w = openWindow();
    const QString patients = dir.path() + "/Patients";
    struct Case {
        const char *name;
        QString lastSave; // empty: none in the ini
        QString proposedFolder;
    };
    const Case cases[] = {
        {"fresh install", "", patients},
        {"the folder saved in last", data + "/", data},
        {"a last folder that is gone", dir.path() + "/gone/", patients},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::IniFile ini(iniPath());
        if (c.lastSave.isEmpty())
            ini.deleteKey("Dir", "LastSave");
        else
            ini.writeString("Dir", "LastSave", c.lastSave);
        w.EditFieldsClick(w.EditFields);
        ASSERT_TRUE(w.editMode());
        const QString name = QStringLiteral("Case%1").arg(&c - cases);
        w.NameBox->setText(name);
        w.FirstNameBox->setText("Anna");
        QString proposed;
        ModalScript script;
        script
            .then([&](QDialog &d) {
                auto *dialog = qobject_cast<QFileDialog *>(&d);
                EXPECT_NE(dialog, nullptr);
                if (!dialog)
                    return int(QDialog::Rejected);
                proposed = dialog->selectedFiles().value(0);
                // The dialog's own OK: it takes the proposed name as it stands.
                d.accept();
                return d.result();
            })
            .thenReturn(1);
        w.btnAddPatClick(w.btnAddPat);
        const QString expected = c.proposedFolder + "/" + name + "_unknown.TDF";
        EXPECT_EQ(proposed, expected);
        EXPECT_TRUE(script.texts().value(1).contains("Pelora: Save as\n" + expected)) << script.texts().value(1).toStdString();
        EXPECT_TRUE(QFileInfo(expected).isFile());
        EXPECT_FALSE(w.editMode());
        EXPECT_GE(nodeOf(w, name), 0);
        EXPECT_EQ(platform::IniFile(iniPath()).readString("Dir", "LastSave", QString()), c.proposedFolder + "/");
    }
    EXPECT_FALSE(QFileInfo::exists(patients + "/Patients"));
}

TEST_F(PatientWindowTest, AFailedNewPatientSaveKeepsTheEntries)
{
    writeDatabase(3);
    TPeloraPatDBForm &w = openWindow();
    w.EditFieldsClick(w.EditFields);
    w.NameBox->setText("Meyer");
    w.FirstNameBox->setText("Anna");
    w.Phone1->setText("555-1234");
    w.City->setText("Lyon");
    // A folder that cannot be: a plain file stands where it would be.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString impossible = dir.filePath("blocker/Meyer_unknown.TDF");
    {
        ModalScript script;
        script.then(testing_support::chooseFile(impossible)).thenReturn(1);
        w.btnAddPatClick(w.btnAddPat);
        EXPECT_TRUE(script.texts().value(1).contains("Could not save file")) << script.texts().value(1).toStdString();
        EXPECT_EQ(script.seen(), 2);
    }
    EXPECT_TRUE(w.editMode());
    EXPECT_TRUE(w.btnAddPat->isEnabled());
    EXPECT_EQ(w.NameBox->text(), "Meyer");
    EXPECT_EQ(w.FirstNameBox->text(), "Anna");
    EXPECT_EQ(w.Phone1->text(), "555-1234");
    EXPECT_EQ(w.City->text(), "Lyon");
    EXPECT_TRUE(platform::IniFile(iniPath()).readString("Dir", "LastSave", QString()).isEmpty());
    EXPECT_EQ(nodeOf(w, "Meyer"), -1);

    // The kept entries are saved by the next attempt.
    const QString path = QDir(data).filePath("Meyer_unknown.TDF");
    ModalScript script;
    script.then(testing_support::chooseFile(path)).thenReturn(1);
    w.btnAddPatClick(w.btnAddPat);
    EXPECT_FALSE(w.editMode());
    const QStringList lines = headerLines(path);
    EXPECT_TRUE(lines.contains("65281=Anna")) << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines.contains("65286=555-1234"));
    EXPECT_GE(nodeOf(w, "Meyer"), 0);
}

TEST_F(PatientWindowTest, OpeningStartsTheProgramOrTheDesktopsChoice)
{
    writeDatabase(4);
    TPeloraPatDBForm &w = openWindow();
    TPeloraPatDBForm::programOverride = QStringLiteral(ARGV_RECORDER);
    const QString record = dir.filePath("argv.txt");
    qputenv("PELORA_ARGV_RECORD", QFile::encodeName(record));

    // Version 3: a new instance with the path as its one argument.
    selectPatient(w, "Smith");
    EXPECT_FALSE(w.Timer1->isActive());
    w.OpenTdfClick(w.OpenTdf);
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_EQ(recordedArguments(record), QFile::encodeName(QDir(data).filePath("P000.TDF")) + "\n");
    w.Timer1->stop();

    // Version 2: the desktop's program, after the back channel learned where the file came from.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    selectPatient(w, "SMALL");
    w.FileListTreeViewDblClick(w.FileListTreeView);
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(QDir(data).filePath("P001.TDF"))});
    EXPECT_TRUE(platform::IniFile(iniPath()).readBool("Config", "OpenFromDB", false));
    EXPECT_TRUE(w.Timer1->isActive());
    w.Timer1->stop();

    // A row whose file is gone: a message, nothing started, no poll.
    selectPatient(w, "Brown");
    ModalScript script;
    script.thenReturn(1);
    w.OpenTdfClick(w.OpenTdf);
    EXPECT_TRUE(script.texts().value(0).contains("Specified file can not be found " + QDir(data).filePath("P003.TDF")));
    EXPECT_FALSE(w.Timer1->isActive());

    // A row whose file grew past what a data file can be: refused from its size, unread, said so,
    // and no program started for it.
    const QByteArray started = recordedArguments(record);
    ASSERT_TRUE(QFile(QDir(data).filePath("P000.TDF")).resize(2306867200LL));
    selectPatient(w, "Smith");
    script.thenReturn(1);
    w.OpenTdfClick(w.OpenTdf);
    const QString refused = script.texts().value(1);
    EXPECT_TRUE(refused.contains("Could not open file: \n" + QDir(data).filePath("P000.TDF"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains("It is too large: 2,306,867,200 bytes")) << refused.toStdString();
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_EQ(recordedArguments(record), started);
    qunsetenv("PELORA_ARGV_RECORD");
}

TEST_F(PatientWindowTest, SaveInAnotherInstanceReloadsTheLists)
{
    writeDatabase(3);
    TPeloraPatDBForm &w = openWindow();
    platform::IniFile ini(iniPath());
    ASSERT_TRUE(ini.writeBool("Config", "Appliclose", false));
    // Another instance saves a file and says so.
    const QString saved = writeTdf("Later.TDF", tdftest::header({{0xFFA7, "Later"}}, 3));
    PatientDatabase::AddTDFFileToDatabaseOpen(db(), saved);
    w.Timer1->start();
    w.Timer1Timer(w.Timer1);
    EXPECT_EQ(w.gridRowCount(), 3);
    EXPECT_TRUE(w.Timer1->isActive());
    ASSERT_TRUE(ini.writeBool("Config", "Appliclose", true));
    w.Timer1Timer(w.Timer1);
    EXPECT_EQ(w.gridRowCount(), 4);
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_FALSE(ini.readBool("Config", "Appliclose", true));
    // A missing key counts as a save.
    ASSERT_TRUE(ini.deleteKey("Config", "Appliclose"));
    w.Timer1->start();
    w.Timer1Timer(w.Timer1);
    EXPECT_FALSE(w.Timer1->isActive());
}

// The rows shown are read again whenever the file changed, larger or smaller: the search, the
// grid and a removal go by the rows of the last load, never by those of an earlier one.
TEST_F(PatientWindowTest, SearchAndRemovalAfterTheDatabaseGrewAndShrank)
{
    writeDatabase(3);
    TPeloraPatDBForm &w = openWindow();
    platform::IniFile ini(iniPath());
    // Another instance adds a few hundred files, one of them with escapes in its cells, and says so.
    QStringList names;
    for (int k = 0; k < 300; ++k)
        names << QStringLiteral("Grown%1").arg(k, 3, 10, QLatin1Char('0'));
    names[299] = QStringLiteral("Zeta;Last\\nLine");
    writeLastNames(names);
    ASSERT_TRUE(ini.writeBool("Config", "Appliclose", true));
    w.Timer1->start();
    w.Timer1Timer(w.Timer1);
    ASSERT_EQ(w.gridRowCount(), 300);
    EXPECT_EQ(w.gridCell(300, 2), QStringLiteral("Zeta;Last\\nLine"));
    EXPECT_EQ(w.gridCell(300, 1), QStringLiteral("P299.TDF"));
    {
        ModalScript script;
        script.then(search("", "zeta;*", "", ""));
        w.BtnFindPatClick(w.BtnFindPat);
    }
    QList<int> shown;
    for (int r = 1; r <= w.gridRowCount(); ++r)
        if (w.gridRowVisible(r))
            shown << r;
    EXPECT_EQ(shown, QList<int>{300});
    // The tree draws its nodes from the rows and states of now: the new node's name, the state images.
    EXPECT_EQ(w.fileNode(299)->text(0), QStringLiteral("P299"));
    const auto picture = [&w](int node) { return w.fileNode(node)->icon(0).cacheKey(); };
    EXPECT_NE(picture(299), picture(0));
    EXPECT_EQ(picture(1), picture(0));
    w.Btn_SearchStopClick(w.Btn_SearchStop);
    EXPECT_EQ(picture(299), picture(0));

    // Smaller again: the row removed is the one selected, by its file and folder.
    writeLastNames({QStringLiteral("Alpha"), QStringLiteral("Beta")}, {QStringLiteral("P0.TDF"), QStringLiteral("P299.TDF")});
    ASSERT_TRUE(ini.writeBool("Config", "Appliclose", true));
    w.Timer1->start();
    w.Timer1Timer(w.Timer1);
    ASSERT_EQ(w.gridRowCount(), 2);
    EXPECT_EQ(w.fileNode(1)->text(0), QStringLiteral("P299"));
    EXPECT_EQ(w.fileNode(2), nullptr);
    selectPatient(w, QStringLiteral("Beta"));
    ModalScript script;
    script.thenReturn(kYes).thenReturn(1);
    w.BtnDeletPatClick(w.BtnDeletPat);
    EXPECT_EQ(fileLastNames(), QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(w.gridRowCount(), 1);
}

TEST_F(PatientWindowTest, DriveScanRegistersWhatItFinds)
{
    const QString drive = dir.filePath("drive");
    QDir().mkpath(drive + "/deep/er");
    const auto put = [&](const QString &name, const QByteArray &bytes) {
        QFile f(drive + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    put("new.tdf", tdftest::header({{0xFFA7, "Found"}}, 3));
    put("deep/er/Other.TDF", tdftest::header({{0xFFA7, "Deep"}}, 3));
    put("deep/newer.tdf", tdftest::header({}, 4)); // counted, but its header is refused
    put("OLD.TDF", tdftest::header({}, 2));
    writeMountTable(drive);
    writeDatabase(3);
    TPeloraPatDBForm &w = openWindow();
    EXPECT_TRUE(w.FindNetChkBox->isHidden());

    QString countShown;
    const auto waitForScan = [&](QDialog &d) {
        auto *panel = qobject_cast<TDiskScanPanel *>(&d);
        EXPECT_NE(panel, nullptr);
        if (!panel)
            return int(QDialog::Rejected);
        EXPECT_EQ(panel->StopScanThreadBtn->text(), "Cancel");
        QEventLoop loop;
        QObject::connect(panel, &QDialog::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        if (!panel->scanEnded())
            loop.exec();
        EXPECT_TRUE(panel->scanEnded());
        countShown = panel->FileCountLabel->text();
        return panel->result();
    };
    // The counter and the result say what each number counts: files found on the drive, then
    // those of them new to the database.
    const QString database = main->DBPatientButt()->toolTip() + ": +";
    {
        ModalScript script;
        script.then(waitForScan).thenReturn(1);
        w.Btn_ScanDrivesClick(w.Btn_ScanDrives);
        EXPECT_TRUE(script.texts().value(1).contains("3 TDF files found\n" + database + "2")) << script.texts().value(1).toStdString();
    }
    EXPECT_EQ(countShown, "3 TDF files found");
    EXPECT_EQ(w.gridRowCount(), 5);
    EXPECT_GE(nodeOf(w, "Found"), 0);
    EXPECT_GE(nodeOf(w, "Deep"), 0);

    // Scanning again adds nothing.
    {
        ModalScript script;
        script.then(waitForScan).thenReturn(1);
        w.Btn_ScanDrivesClick(w.Btn_ScanDrives);
        EXPECT_TRUE(script.texts().value(1).contains("3 TDF files found\n" + database + "0")) << script.texts().value(1).toStdString();
    }

    // Stop at once: the window closes when the worker has ended; what was added stays and is counted.
    for (const QString &found : {drive + "/new.tdf", drive + "/deep/er/Other.TDF"})
        RemoveTDFFileFromDatabase(db(), found);
    ASSERT_EQ(PatientDatabase::countRows(db()), 3);
    ModalScript script;
    script
        .then([](QDialog &d) {
            auto *panel = qobject_cast<TDiskScanPanel *>(&d);
            panel->StopScanThreadBtn->click();
            EXPECT_TRUE(panel->scanEnded());
            EXPECT_EQ(panel->scanThread, nullptr);
            EXPECT_FALSE(panel->StopScanThreadBtn->isEnabled());
            return panel->result();
        })
        .thenReturn(1);
    w.Btn_ScanDrivesClick(w.Btn_ScanDrives);
    const int added = PatientDatabase::countRows(db()) - 3;
    EXPECT_TRUE(script.texts().value(1).contains(database + QString::number(added))) << script.texts().value(1).toStdString();
}

TEST_F(PatientWindowTest, DriveScanOnALargeDatabaseStaysLiveAndStopsAtOnce)
{
    // A database as large as a clinic's, and a drive whose walk takes seconds.
    constexpr int kDatabaseRows = 20000;
    constexpr int kFolders = 30, kFilesPerFolder = 10;
    const QString drive = dir.filePath("drive");
    for (int f = 0; f < kFolders; ++f) {
        const QString folder = QStringLiteral("%1/group%2").arg(drive).arg(f);
        ASSERT_TRUE(QDir().mkpath(folder));
        for (int i = 0; i < kFilesPerFolder; ++i) {
            QFile file(QStringLiteral("%1/S%2.TDF").arg(folder).arg(i));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(tdftest::header({{0xFFA7, QStringLiteral("Scan%1_%2").arg(f).arg(i)}}, 3));
        }
    }
    writeMountTable(drive);
    writeDatabase(kDatabaseRows);
    TPeloraPatDBForm &w = openWindow();
    TDiskScanPanel::walkObserver = [] { QThread::msleep(6); };

    int shownAtStop = -1;
    ModalScript script;
    script
        .then([&](QDialog &d) {
            auto *panel = qobject_cast<TDiskScanPanel *>(&d);
            EXPECT_NE(panel, nullptr);
            if (!panel)
                return int(QDialog::Rejected);
            const auto found = [panel] { return panel->scanThread ? panel->scanThread->foundCount() : -1; };
            const auto shown = [panel] { return panel->FileCountLabel->text().section(' ', 0, 0).toInt(); };
            QElapsedTimer waited;
            waited.start();
            while (found() >= 0 && found() < 40 && waited.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            EXPECT_GE(found(), 40) << "the walk ended early";

            // The counter follows the walk: what the worker has found is shown at once.
            const int target = found();
            QElapsedTimer live;
            live.start();
            while (shown() < target && live.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            EXPECT_GE(shown(), target);
            EXPECT_LT(live.elapsed(), 1000) << "the counter lagged the walk";

            // The animation runs meanwhile.
            const int frame = panel->Animate1->frame();
            QElapsedTimer moving;
            moving.start();
            while (panel->Animate1->frame() == frame && moving.elapsed() < 1000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            EXPECT_NE(panel->Animate1->frame(), frame) << "the animation stood still";
            EXPECT_TRUE(panel->Animate1->isRunning());
            EXPECT_FALSE(panel->scanEnded()) << "the walk ended before Cancel";

            // Cancel is honoured within about a second, the files found so far registered.
            QElapsedTimer stopping;
            stopping.start();
            panel->StopScanThreadBtn->click();
            EXPECT_LT(stopping.elapsed(), 1500) << "Cancel took too long";
            EXPECT_TRUE(panel->scanEnded());
            shownAtStop = shown();
            return panel->result();
        })
        .thenReturn(1);
    const auto bytesAndFile = [this] {
        QFile f(db());
        struct stat info {};
        ::stat(QFile::encodeName(db()).constData(), &info);
        return std::make_pair(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), qint64(info.st_ino));
    };
    const auto [before, file] = bytesAndFile();
    w.Btn_ScanDrivesClick(w.Btn_ScanDrives);
    const int added = PatientDatabase::countRows(db()) - kDatabaseRows;
    EXPECT_GT(added, 0);
    EXPECT_EQ(added, shownAtStop) << "every file counted is registered, no more";
    // The finds were appended to the database the scan read once: the same file, its rows in place.
    const auto [bytesAfter, fileAfter] = bytesAndFile();
    EXPECT_EQ(fileAfter, file) << "the database was written anew";
    EXPECT_TRUE(bytesAfter.startsWith(before)) << "the rows before the scan moved";
    EXPECT_TRUE(script.texts().value(1).contains(main->DBPatientButt()->toolTip() + ": +" + QString::number(added)))
        << script.texts().value(1).toStdString();

    // Nothing goes on adding rows after the window closed.
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(PatientDatabase::countRows(db()) - kDatabaseRows, added);
    EXPECT_EQ(w.gridRowCount(), kDatabaseRows + added);
}

TEST_F(PatientWindowTest, PatientCopiedIntoTheMainWindow)
{
    writeDatabase(3);
    TPeloraPatDBForm &w = openWindow();
    selectPatient(w, "Smith");
    ModalScript script;
    script.thenReturn(1);
    w.SelectPatClick(w.SelectPat);
    EXPECT_TRUE(script.texts().value(0).contains("Copy administrative and patient information"));
    EXPECT_EQ(namedChild<QLineEdit>(*main->Tabpat(), "NameEdit")->text(), "Smith");
    EXPECT_EQ(namedChild<QLineEdit>(*main->Tabpat(), "FirstNameEdit")->text(), "Anna");
    EXPECT_EQ(namedChild<QComboBox>(*main->Tabpat(), "SexEdit")->currentIndex(), 2);
    EXPECT_EQ(namedChild<QLineEdit>(*main->Tabpat(), "HeightEdit")->text(), "175");
    EXPECT_EQ(namedChild<QLineEdit>(*main->Tabpat(), "IMCEdit")->text(), "22.9");
    EXPECT_EQ(namedChild<QLineEdit>(*main->Tabpat(), "CityEdit")->text(), "Lyon");
    EXPECT_EQ(namedChild<QLineEdit>(*main->Tabpat(), "MaskEdit")->text(), "Nasal");
    EXPECT_EQ(namedChild<platform::TypedDateEdit>(*main->Tabpat(), "DateTimePickerBirthDate")->date(), QDate(1968, 6, 11));
    EXPECT_EQ(main->Labelpat()->text(), "Smith");
    EXPECT_TRUE(main->DocumentState().modifiedFlag);
    // The device fields stay the main window's own.
    EXPECT_TRUE(namedChild<QLineEdit>(*main->Tabpat(), "FirmwareEdit")->text().isEmpty());
}

// The window opened by the tool bar's button, as the user opens it: the record chosen there names
// the main window's patient on its tool bar.
TEST_F(PatientWindowTest, TheRecordChosenFromTheToolBarsWindowNamesThePatientOnTheToolBar)
{
    writeDatabase(3);
    ModalScript script;
    answerPatientWindow(script, [&](TPeloraPatDBForm *w) {
        w->show();
        selectPatient(*w, "Smith");
        ModalScript copy;
        copy.thenReturn(1);
        w->SelectPatClick(w->SelectPat);
        EXPECT_TRUE(copy.texts().value(0).contains("Copy administrative and patient information"));
    });
    main->DBPatientButt()->click();
    EXPECT_EQ(namedChild<QLineEdit>(*main->Tabpat(), "NameEdit")->text(), "Smith");
    EXPECT_EQ(main->Labelpat()->text(), "Smith");
}

TEST_F(PatientWindowTest, ToolbarButtonOpensTheWindowAndPictures)
{
    writeDatabase(40);
    ModalScript script;
    answerPatientWindow(script, [&](TPeloraPatDBForm *w) {
        EXPECT_EQ(PeloraPatDBForm, w);
        EXPECT_EQ(w->windowTitle(), " Pelora Soft K2 Compliance - 2008: Aldmark TDF Explorer");
        EXPECT_EQ(w->BtnFindPat->toolTip(), "Opens search assistant");
        EXPECT_EQ(w->Btn_ScanDrives->toolTip(), "Find TDF files");
        w->show();
        EXPECT_EQ(w->gridRowCount(), 40);
        w->btnFirstClick(w->btnFirst);
        EXPECT_TRUE(w->grab().save(QDir::temp().filePath("patdb-tree.png")));
        w->Btn_TabFormClick(w->Btn_TabForm);
        w->TDFFilesGridMouseDown(2);
        EXPECT_TRUE(w->grab().save(QDir::temp().filePath("patdb-grid.png")));
        w->Btn_TabFormClick(w->Btn_TabForm);
        ModalScript inner;
        inner.then([](QDialog &s) {
            s.findChild<QLineEdit *>("searchLastNameEdit")->setText("sm*");
            EXPECT_TRUE(s.grab().save(QDir::temp().filePath("patdb-search.png")));
            return 3;
        });
        w->BtnFindPatClick(w->BtnFindPat);

        // A scan of a large real folder, pictured while it runs, then stopped.
        writeMountTable(QStringLiteral("/usr"));
        ModalScript scan;
        scan.then([](QDialog &p) {
                auto *panel = qobject_cast<TDiskScanPanel *>(&p);
                QElapsedTimer waited;
                waited.start();
                while (panel->DriveLabel->text().isEmpty() && !panel->scanEnded() && waited.elapsed() < 10000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                EXPECT_TRUE(panel->grab().save(QDir::temp().filePath("patdb-scan.png")));
                panel->StopScanThreadBtn->click();
                return panel->result();
            })
            .thenReturn(1);
        w->Btn_ScanDrivesClick(w->Btn_ScanDrives);

        // Edit mode on a patient: the record as a form.
        selectPatient(*w, "Smith");
        w->EditFieldsClick(w->EditFields);
        EXPECT_FALSE(w->SexEdit->isHidden());
        EXPECT_EQ(w->SexEdit->currentIndex(), 2);
        EXPECT_EQ(w->PickerBirthDate->date(), QDate(1968, 6, 11));
        EXPECT_TRUE(w->grab().save(QDir::temp().filePath("patdb-edit.png")));
    });
    main->CallPatientSet(main->DBPatientButt());
    EXPECT_EQ(PeloraPatDBForm, nullptr);
}

} // namespace

// Patients named in Latin-2, Cyrillic, Japanese and Chinese, registered as opening their files
// registers them, are shown, found and opened from their rows exactly, in each interface language.
TEST_F(PatientWindowTest, NamesInEveryScriptAreShownFoundAndOpenedInEachLanguage)
{
    const QStringList names{QString::fromUtf8("Dvořák K2"), QString::fromUtf8("Иванова"), QString::fromUtf8("山田 花子"),
                            QString::fromUtf8("王芳 Lefebvre")};
    const QString folder = QDir(data).filePath(QString::fromUtf8("Patients Žluť 患者"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList paths;
    for (const QString &name : names) {
        paths << QDir(folder).filePath(name + "_A12342.TDF");
        QFile f(paths.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tdftest::header({{0xFFA7, name}, {0xFFA9, "A12342"}}, 3));
    }
    TPeloraPatDBForm::programOverride = QStringLiteral(ARGV_RECORDER);
    const QString record = dir.filePath("argv.txt");
    qputenv("PELORA_ARGV_RECORD", QFile::encodeName(record));
    for (int language : {0x09, 0x19, 0x11, 0x07, 0x0A}) {
        SCOPED_TRACE(language);
        switchLanguage(language);
        QFile::remove(db());
        for (const QString &path : paths)
            ASSERT_TRUE(TPeloraPatDBForm::AddTDFFileToDatabaseOpen(shell::uiServices(*main), main->patientDbPath(), path));
        TPeloraPatDBForm &w = openWindow();
        ASSERT_EQ(w.gridRowCount(), names.size());
        for (int r = 1; r <= names.size(); ++r)
            EXPECT_EQ(w.gridCell(r, 2), names[r - 1]);
        for (int k = 0; k < names.size(); ++k) {
            const QString &name = names[k];
            {
                ModalScript script;
                script.then(search("", name.left(2) + "*", "", ""));
                w.BtnFindPatClick(w.BtnFindPat);
            }
            QStringList shown;
            for (int r = 1; r <= w.gridRowCount(); ++r)
                if (w.gridRowVisible(r))
                    shown << w.gridCell(r, 2);
            EXPECT_EQ(shown, QStringList{name});
            w.Btn_SearchStopClick(w.Btn_SearchStop);

            QFile::remove(record);
            selectPatient(w, name);
            w.OpenTdfClick(w.OpenTdf);
            EXPECT_EQ(recordedArguments(record), QFile::encodeName(paths[k]) + "\n");
            w.Timer1->stop();
        }
        window.reset();
    }
    qunsetenv("PELORA_ARGV_RECORD");
}

// A patient database damaged as clinics damage it (its first line garbled or cut short, saved by a
// spreadsheet with commas): at the program's start a file opened registers no row and says once,
// in the user's language, which file is damaged where and that it is left; the window shows the
// rows it could read and writes nothing until the user chooses, its commands refused while the user
// reads on; a new database takes those rows and keeps the damaged file, byte for byte, as named.
TEST_F(PatientWindowTest, ADamagedDatabaseIsShownAndLeftUntilTheUserChooses)
{
    const auto garbled = [](QByteArray b) { return b.replace(0, b.indexOf('\r'), "\x8f\x02#;1;PI_LAST\xff\x1bNAME"); };
    const auto cut = [](QByteArray b) { return b.remove(b.indexOf("PI_NAME") + 5, b.indexOf('\r') - b.indexOf("PI_NAME") - 5); };
    const auto commas = [](QByteArray b) { return b.replace(';', ','); };
    const struct {
        const char *name;
        std::function<QByteArray(QByteArray)> damage;
        int language;
        const char *told;
    } cases[] = {
        {"first line garbled", garbled, 0x09, "line 1 is not the list of the table's columns"},
        {"first line cut short", cut, 0x07, "Zeile 1 ist nicht die Liste der Spalten der Tabelle"},
        {"saved with commas", commas, 0x19, "строка 1 разделяет ячейки символом «,» вместо «;»"},
    };
    const QString opened = writeTdf("Bert.tdf", recording_fixture::k5File());
    const auto press = [](const char *button) {
        return [button](QDialog &d) {
            auto *b = d.findChild<QPushButton *>(button);
            EXPECT_NE(b, nullptr) << button << " in: " << testing_support::dialogText(d).toStdString();
            if (b)
                b->click();
            return b ? d.result() : 0;
        };
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        main = std::make_unique<TMainForm>(QStringList{});
        switchLanguage(c.language);
        writeDatabase(4);
        const QByteArray damaged = c.damage(bytesOf(db()));
        put(db(), damaged);
        const QString told = QString::fromUtf8(c.told);

        testing_support::ModalScript script;
        script.then(press("OkButton"));
        ASSERT_EQ(main->ReadTdf(opened), 0);
        ASSERT_EQ(script.seen(), 1);
        EXPECT_TRUE(script.texts().value(0).contains(told)) << script.texts().value(0).toStdString();
        EXPECT_TRUE(script.texts().value(0).contains(db()));
        ASSERT_EQ(main->ReadTdf(opened), 0); // told once
        EXPECT_EQ(bytesOf(db()), damaged);

        // Read on: the rows read are shown, and a change is refused with the damage named.
        script.then(press("NoButton")).then(press("OkButton"));
        TPeloraPatDBForm &w = openWindow();
        ASSERT_EQ(script.seen(), 2);
        const QString question = script.texts().value(1);
        EXPECT_TRUE(question.contains(told)) << question.toStdString();
        EXPECT_TRUE(question.contains(dir.filePath("PeloraPatDB-damaged-1.csv"))) << question.toStdString();
        EXPECT_TRUE(w.readOnly());
        ASSERT_EQ(w.gridRowCount(), 4);
        EXPECT_EQ(w.gridCell(1, 1), "P000.TDF");
        EXPECT_EQ(w.gridCell(1, 2), "Smith");
        EXPECT_EQ(w.gridCell(4, 2), "Brown");
        EXPECT_EQ(w.gridCell(4, 23), QFile::decodeName(QFile::encodeName(data)) + "/");
        w.BtnDeletPatAll->click();
        EXPECT_EQ(script.seen(), 3);
        EXPECT_TRUE(script.texts().value(2).contains(told));
        EXPECT_EQ(bytesOf(db()), damaged);
        window.reset();

        // A new database of the rows shown; the damaged file kept as the question named it.
        script.then(press("YesButton")).then(press("OkButton"));
        TPeloraPatDBForm &again = openWindow();
        EXPECT_EQ(script.seen(), 5);
        EXPECT_FALSE(again.readOnly());
        EXPECT_EQ(bytesOf(dir.filePath("PeloraPatDB-damaged-1.csv")), damaged);
        EXPECT_EQ(fileLastNames(), (QStringList{"Smith", "SMALL", "Desmond", "Brown"}));
        EXPECT_EQ(again.gridRowCount(), 4);
        EXPECT_TRUE(script.allUsed());
        window.reset();
        QFile::remove(dir.filePath("PeloraPatDB-damaged-1.csv"));
    }
}

// A database the user made read-only: every change of the window says, in the user's language,
// that it could not be saved, and the window goes on showing what the file holds.
TEST_F(PatientWindowTest, ChangesThatCannotReachTheDatabaseSaySoInTheUsersLanguage)
{
    const struct {
        int language;
        const char *words;
        const char *removed;
    } cases[] = {{0x09, "Could not save file", "removed"}, {0x19, "Не удалось сохранить файл", "удалён"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        switchLanguage(c.language);
        writeDatabase(5);
        TPeloraPatDBForm &w = openWindow();
        QFile::setPermissions(db(), QFileDevice::ReadOwner);
        QFile f(db());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        const QString words = QString::fromUtf8(c.words);
        auto saysNotSaved = [&](const QString &text) {
            EXPECT_TRUE(text.contains(words)) << text.toStdString();
            EXPECT_TRUE(text.contains(db())) << text.toStdString();
        };

        // A press on the grid's header, through the header's own handling.
        {
            ModalScript script;
            script.then([&](QDialog &d) {
                d.grab().save(QDir::temp().filePath(QStringLiteral("pelora-database-not-saved-%1.png").arg(c.language, 0, 16)));
                return 1;
            });
            QTest::mouseClick(w.TDFFilesGrid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                              QPoint(w.TDFFilesGrid->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
            ASSERT_EQ(script.texts().size(), 1);
            saysNotSaved(script.texts().value(0));
            EXPECT_EQ(w.sortColumn, 0);
        }
        {
            selectPatient(w, "Smith");
            ModalScript script;
            script.thenReturn(kYes).thenReturn(1);
            w.BtnDeletPat->click();
            ASSERT_EQ(script.texts().size(), 2);
            saysNotSaved(script.texts().value(1));
            EXPECT_FALSE(script.texts().value(1).contains(QString::fromUtf8(c.removed)));
            EXPECT_GE(nodeOf(w, "Smith"), 0);
        }
        {
            ModalScript script;
            script.thenReturn(kYes).thenReturn(kYes).thenReturn(1);
            w.BtnDeletPatAll->click();
            ASSERT_EQ(script.texts().size(), 3);
            saysNotSaved(script.texts().value(2));
            EXPECT_EQ(w.gridRowCount(), 5);
            EXPECT_TRUE(w.BtnFindPat->isEnabled());
        }
        // No scan whose finds could not be stored.
        {
            ModalScript script;
            script.thenReturn(1);
            w.Btn_ScanDrivesClick(w.Btn_ScanDrives);
            ASSERT_EQ(script.texts().size(), 1);
            saysNotSaved(script.texts().value(0));
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        f.close();
        QFile::setPermissions(db(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        window.reset();
    }
}

// A press on the header, through the header's own handling, sorts the names as the interface
// language does; the tree follows the grid.
TEST_F(PatientWindowTest, HeaderPressSortsNamesAsTheLanguageDoes)
{
    const QStringList names = QString::fromUtf8("Zander Åström Müller Mueller Öberg Ärlig Adams Иванова Ёлкина Адамова")
                                  .split(QLatin1Char(' '));
    const QString cyrillic = QString::fromUtf8("Адамова Ёлкина Иванова");
    const struct {
        int language;
        QString order;
    } cases[] = {
        {0x07, QString::fromUtf8("Adams Ärlig Åström Mueller Müller Öberg Zander ") + cyrillic},
        {0x1D, QString::fromUtf8("Adams Mueller Müller Zander Åström Ärlig Öberg ") + cyrillic},
        {0x19, cyrillic + QString::fromUtf8(" Adams Ärlig Åström Mueller Müller Öberg Zander")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        switchLanguage(c.language);
        writeLastNames(names);
        TPeloraPatDBForm &w = openWindow();
        w.Btn_TabFormClick(w.Btn_TabForm);
        QHeaderView *header = w.TDFFilesGrid->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(2) + 5, 5));
        EXPECT_EQ(w.sortColumn, 2);
        QStringList shown;
        for (int r = 1; r <= w.gridRowCount(); ++r) {
            shown << w.gridCell(r, 2);
            EXPECT_EQ(w.fileNode(r - 1)->text(0) + ".TDF", w.gridCell(r, 1)) << r;
        }
        EXPECT_EQ(shown.join(QLatin1Char(' ')), c.order);
        EXPECT_EQ(fileLastNames().join(QLatin1Char(' ')), c.order);
        window.reset();
    }
}

// Searching in Russian, typed key by key into the dialog and found with a click: every letter
// without its case or accents, in Cyrillic, Czech and Polish names alike.
TEST_F(PatientWindowTest, SearchFindsEveryLetterWithoutCaseOrAccents)
{
    switchLanguage(0x19);
    const QStringList names{QString::fromUtf8("Иванова"), QString::fromUtf8("Dvořák"),
                            QString::fromUtf8("Żółć"), QString::fromUtf8("Ёлка"),
                            QStringLiteral("Smith")};
    writeLastNames(names);
    TPeloraPatDBForm &w = openWindow();
    const struct {
        const char *pattern;
        int found;
    } cases[] = {
        {"*ивано*", 0}, {"*иван*", 0}, {"*ИВАН*", 0},
        {"Dvorak*", 1}, {"DVOŘáK*", 1}, {"*żółć*", 2}, {"*ёлка*", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(searchLastName(w, QString::fromUtf8(c.pattern), false), QStringList{names[c.found]});
    }
    window.reset();
}

// The names a clinician types find the names written with the same letters in another form, and
// Enter in a search field searches: Turkish dotted and dotless i, ß and "ss" behind a wildcard,
// kana in either script and width, full-width Latin letters.
TEST_F(PatientWindowTest, EnterSearchesForTheSameLetterInAnyForm)
{
    switchLanguage(0x11);
    const QStringList names{QString::fromUtf8("Işık"), QString::fromUtf8("IŞIK"), QString::fromUtf8("Strauß"),
                            QStringLiteral("Strauss"), QString::fromUtf8("サトウ"), QString::fromUtf8("ｻﾄｳ"),
                            QStringLiteral("Smith")};
    writeLastNames(names);
    TPeloraPatDBForm &w = openWindow();
    const struct {
        const char *pattern;
        QList<int> found;
    } cases[] = {
        {"ışık", {0, 1}}, {"isik", {0, 1}}, {"IŞIK", {0, 1}}, {"strau?", {2, 3}}, {"STRAUSS", {2, 3}},
        {"さとう", {4, 5}}, {"ｻﾄｳ", {4, 5}}, {"ＳＭＩＴＨ", {6}}, {"ｓ＊", {2, 3, 6}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        QStringList expected;
        for (int i : c.found)
            expected << names[i];
        expected.sort();
        EXPECT_EQ(searchLastName(w, QString::fromUtf8(c.pattern), true), expected);
    }
    // With no pattern typed, Enter leaves the dialog open and searches nothing.
    ModalScript script;
    script.then([&](QDialog &d) {
        d.show();
        QTest::keyClick(d.findChild<QLineEdit *>("searchSerialEdit"), Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        d.reject();
        return d.result();
    });
    w.BtnFindPatClick(w.BtnFindPat);
    EXPECT_TRUE(w.BtnFindPat->isEnabled());
    window.reset();
}

// A name with emoji shows every one of them in the tree, the grid and the record, in the fonts
// of the Western, Russian and Japanese interfaces: no letter falls back to an empty box.
TEST_F(PatientWindowTest, EmojiInNamesAreDrawn)
{
    const QString name = QString::fromUtf8("Smile😀 Sunny🌞 🫁💤❤");
    const auto missingGlyphs = [](const QString &text, const QFont &font) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        int missing = 0;
        for (const QGlyphRun &run : layout.glyphRuns())
            for (const quint32 glyph : run.glyphIndexes())
                missing += glyph == 0 ? 1 : 0;
        return missing;
    };
    for (int language : {0x09, 0x19, 0x11}) {
        SCOPED_TRACE(language);
        switchLanguage(language);
        writeLastNames({name}, {name + QStringLiteral(".TDF")});
        TPeloraPatDBForm &w = openWindow();
        selectPatient(w, name);
        ASSERT_EQ(w.fileNode(0)->text(0), name);
        const QFont tree = w.FileListTreeView->font(), grid = w.TDFFilesGrid->font(), record = w.NameBox->font();
        EXPECT_EQ(missingGlyphs(w.fileNode(0)->text(0), tree), 0) << tree.family().toStdString();
        EXPECT_EQ(missingGlyphs(w.gridCell(1, 2), grid), 0) << grid.family().toStdString();
        EXPECT_EQ(missingGlyphs(w.NameBox->text(), record), 0) << record.family().toStdString();
        window.reset();
    }
}

// A database that cannot be read is said to be so when the window opens; nothing replaces it.
TEST_F(PatientWindowTest, ADatabaseThatCannotBeReadIsToldWhenTheWindowOpens)
{
    ASSERT_TRUE(QDir().mkpath(db()));
    ModalScript script;
    script.thenReturn(1).thenReturn(1); // then, as for any window without rows, that it is empty
    TPeloraPatDBForm &w = openWindow();
    ASSERT_EQ(script.texts().size(), 2);
    EXPECT_TRUE(script.texts().value(0).contains("Could not open file")) << script.texts().value(0).toStdString();
    EXPECT_TRUE(script.texts().value(0).contains(db())) << script.texts().value(0).toStdString();
    EXPECT_EQ(w.gridRowCount(), 0);
    EXPECT_TRUE(QFileInfo(db()).isDir());
    window.reset();
}

// The explorer's new patient: a birth date typed whole into the empty field, wherever the click
// fell, is the date the file holds; a decimal weight is refused with a word and nothing is written.
TEST_F(PatientWindowTest, ANewPatientsTypedValuesAreTheFilesOrRefused)
{
    window.reset();
    main.reset();
    platform::IniFile(dir.filePath("PeloraK2.ini")).writeString("Config", "LAN", QStringLiteral("0x0007"));
    main = std::make_unique<TMainForm>(QStringList{});
    writeDatabase(3);
    const auto newPatient = [&](const QString &file, double where, const char *weight, bool refused) {
        window.reset();
        TPeloraPatDBForm &w = openWindow();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.EditFieldsClick(w.EditFields);
        QWidget *picker = w.findChild<QWidget *>(QStringLiteral("PickerBirthDate"));
        const QPoint at(int(picker->width() * where), picker->height() / 2);
        QWidget *target = picker->childAt(at) ? picker->childAt(at) : picker;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(picker, at));
        QTest::keyClicks(picker, QStringLiteral("14.03.1956"));
        QTest::keyClick(picker, Qt::Key_Tab);
        QTest::keyClicks(w.WeightEdit, QLatin1String(weight));
        w.NameBox->setText(QStringLiteral("Nova"));
        const QString path = QDir(data).filePath(file);
        ModalScript script;
        if (refused)
            script.thenReturn(1); // the word, and no file dialog
        else
            script.then(testing_support::chooseFile(path)).thenReturn(1);
        w.btnAddPatClick(w.btnAddPat);
        return std::pair{path, script.texts().value(0)};
    };
    for (const double where : {0.1, 0.5, 0.8}) {
        SCOPED_TRACE(where);
        const auto [path, said] = newPatient(QStringLiteral("Nova%1.TDF").arg(int(where * 10)), where, "74", false);
        bool whole = false;
        const int day = data::readTdfHeaderFile(path).header.birthDate.toInt(&whole);
        EXPECT_TRUE(whole);
        EXPECT_EQ(platform::DateTime::toDate(day).toString(Qt::ISODate).toStdString(), "1956-03-14");
        EXPECT_EQ(data::readTdfHeaderFile(path).header.weight.toStdString(), "74");
    }
    const auto [path, said] = newPatient(QStringLiteral("NovaDecimal.TDF"), 0.1, "74,5", true);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(said.contains(QStringLiteral("Gewicht"))) << said.toStdString();
}

// The explorer's new patient is written from the patient its entries make, as the patient page
// makes one: height and weight as the whole numbers typed, an age that gives its birth date, a
// refused age leaving the birth date as it was; the database's row holds what the file holds.
TEST_F(PatientWindowTest, ANewPatientIsWrittenFromTheValuesTyped)
{
    const struct {
        const char *name;
        const char *height;
        const char *weight;
        const char *age;    // typed into the age, "-" clearing it
        const char *refuse; // the caption the word names, no file written; null when written
        const char *bmi;    // shown as the entries stand
        const char *savedHeight, *savedWeight, *savedAge;
        QDate birth; // invalid: none
    } cases[] = {
        {"Blank", " 180", "075", "", nullptr, "23.1", "180", "75", "", {}},
        {"Forty", "180", "75", "40", nullptr, "23.1", "180", "75", "40", QDate(1986, 1, 1)},
        {"Cleared", "180", "75", "131-", nullptr, "23.1", "180", "75", "", {}},
        {"TooOld", "180", "75", "131", "Age", "23.1", "", "", "", {}},
        {"Metres", "1.8", "75", "", "Height", "", "", "", "", {}},
    };
    writeDatabase(3);
    const auto type = [](QLineEdit *edit, const QString &text) {
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : text) {
            if (c == QLatin1Char('-')) {
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(edit, Qt::Key_Backspace);
            } else {
                QTest::keyClicks(edit, QString(c));
            }
        }
        QCoreApplication::processEvents();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        TPeloraPatDBForm &w = openWindow();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.EditFieldsClick(w.EditFields);
        type(w.NameBox, QLatin1String(c.name));
        type(w.HeightEdit, QLatin1String(c.height));
        type(w.WeightEdit, QLatin1String(c.weight));
        if (*c.age)
            type(w.Age, QLatin1String(c.age));
        QTest::mouseClick(w.City, Qt::LeftButton, {}, QPoint(5, w.City->height() / 2));
        EXPECT_EQ(w.IMCEdit->text().toStdString(), c.bmi);
        // The entry refused, and only it, is marked as it stands.
        for (const auto &[entry, caption] : {std::pair{w.HeightEdit, "Height"}, {w.WeightEdit, "Weight"}, {w.Age, "Age"}})
            EXPECT_EQ(testing_support::showsFieldMark(entry), c.refuse && QLatin1String(c.refuse) == QLatin1String(caption))
                << caption;
        const QString path = QDir(data).filePath(QLatin1String(c.name) + QStringLiteral(".TDF"));
        ModalScript script;
        if (c.refuse)
            script.thenReturn(1);
        else
            script.then(testing_support::chooseFile(path)).thenReturn(1);
        w.btnAddPatClick(w.btnAddPat);
        EXPECT_TRUE(script.allUsed());
        if (c.refuse) {
            EXPECT_TRUE(script.texts().value(0).contains(QLatin1String(c.refuse))) << script.texts().value(0).toStdString();
            EXPECT_FALSE(QFile::exists(path));
            continue;
        }
        const data::PatientHeader h = data::readTdfHeaderFile(path).header;
        EXPECT_EQ(h.height.toStdString(), c.savedHeight);
        EXPECT_EQ(h.weight.toStdString(), c.savedWeight);
        EXPECT_EQ(h.age.toStdString(), c.savedAge);
        bool whole = false;
        const int day = h.birthDate.toInt(&whole);
        EXPECT_EQ((whole ? platform::DateTime::toDate(day) : QDate()).toString(Qt::ISODate).toStdString(),
                  c.birth.toString(Qt::ISODate).toStdString());
        // The database's row, as the file holds it.
        TMlb2 t;
        ASSERT_TRUE(loadFromFile(t, db()));
        int row = 0;
        for (int r = 1; r <= rowCount(t) && !row; ++r)
            row = getCell(t, 2, r) == QByteArray(c.name) + ".TDF" ? r : 0;
        ASSERT_GT(row, 0);
        EXPECT_EQ(getCell(t, 13, row).toStdString(), c.savedHeight);
        EXPECT_EQ(getCell(t, 14, row).toStdString(), c.savedWeight);
    }
}

// A record's body mass index and age are those the patient page shows for the same file, by the
// patient's own rules: a height of at most 4 in metres, and no index of a height no one has.
TEST_F(PatientWindowTest, ARecordsBodyMassIndexIsThePatientPages)
{
    const struct {
        const char *height, *weight, *bmi;
    } cases[] = {{"175", "70", "22.9"}, {"1.8", "81", "25.0"}, {"2", "70", "17.5"}, {"4", "70", ""}, {"500", "70", ""},
                 {"abc", "70", ""}};
    TMlb2 t;
    for (int p = 1; p <= PatientDbColumns::kCount; ++p)
        addField(t, PatientDbColumns::name(p));
    for (const auto &c : cases) {
        addRow(t);
        goLast(t);
        setData(t, "1", QByteArray("H") + c.height + ".TDF");
        setData(t, "PI_LASTNAME", QByteArray("H") + c.height);
        setData(t, "PI_HEIGHT", c.height);
        setData(t, "PI_WEIGHT", c.weight);
        setData(t, "PI_DATE_OF_BIRTH", "25000");
        setData(t, "FOLDER", QFile::encodeName(data) + "/");
    }
    ASSERT_TRUE(saveToFile(t, db()));
    TPeloraPatDBForm &w = openWindow();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.height);
        selectPatient(w, QStringLiteral("H") + QLatin1String(c.height));
        EXPECT_EQ(w.IMCEdit->text().toStdString(), c.bmi);
        EXPECT_EQ(w.Age->text().toStdString(), "58");
    }
}

#include "PatientWindowTest.moc"

// A new patient's birth date typed as the language writes dates, key by key after a click into
// the field (which proposes a date 40 years back): it ends as typed, separators and all, in the
// explorer as on the main window's patient page.
TEST_F(PatientWindowTest, NewPatientBirthDateIsTypedAsTheLanguageWritesDates)
{
    const struct {
        const char *lan;
        const char *typed;
    } cases[] = {{"0x0007", "14.03.1956"}, {"0x001D", "1956-03-14"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lan);
        window.reset();
        main.reset();
        platform::IniFile(dir.filePath("PeloraK2.ini")).writeString("Config", "LAN", QLatin1String(c.lan));
        main = std::make_unique<TMainForm>(QStringList{});
        writeDatabase(3);
        TPeloraPatDBForm &w = openWindow();
        w.activateWindow();
        w.EditFieldsClick(w.EditFields);
        platform::TypedDateEdit *picker = w.PickerBirthDate;
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(5, picker->height() / 2));
        QCoreApplication::processEvents();
        ASSERT_TRUE(picker->hasFocus());
        QTest::keyClicks(picker, QLatin1String(c.typed));
        QCoreApplication::processEvents();
        EXPECT_EQ(picker->date(), QDate(1956, 3, 14)) << picker->text().toStdString();
        EXPECT_EQ(w.Age->text(), "70");
        // A picture for a person to look at when PELORA_SCREENSHOTS names a folder.
        if (const QString shots = qEnvironmentVariable("PELORA_SCREENSHOTS"); !shots.isEmpty())
            w.grab().save(QDir(shots).filePath(QStringLiteral("new-patient-birth-date_%1.png").arg(QLatin1String(c.lan))));

        // The main window's field, the same way.
        main->show();
        main->PageControl1()->show();
        platform::TypedDateEdit *mainPicker = namedChild<platform::TypedDateEdit>(*main->Tabpat(), "DateTimePickerBirthDate");
        main->PageControl1()->setCurrentWidget(main->Tabpat());
        main->activateWindow();
        QTest::mouseClick(mainPicker, Qt::LeftButton, {}, QPoint(5, mainPicker->height() / 2));
        QCoreApplication::processEvents();
        QTest::keyClicks(mainPicker, QLatin1String(c.typed));
        EXPECT_EQ(mainPicker->date(), QDate(1956, 3, 14)) << mainPicker->text().toStdString();
    }
}

// Every text of the window whole as it opens and at 1024 x 740 and 800 x 600 in every language,
// a patient with long texts selected: each field shows its text from the first character.
TEST_F(PatientWindowTest, EveryTextOfTheWindowIsWholeInEveryLanguage)
{
    writeDatabase(4);
    {
        TMlb2 t;
        ASSERT_TRUE(loadFromFile(t, db()));
        goFirst(t);
        setData(t, "PI_STREET", "12 rue des Lilas");
        setData(t, "PI_CITY", "Saint-Etienne-de-Saint-Geoirs");
        setData(t, "AI_INSURANCE_COMPANY", "Mutuelle Generale");
        setData(t, "AI_INSURANCE_NUMBER", "1 84 12 75 123 456");
        setData(t, "AI_HOSPITAL", "Centre hospitalier universitaire");
        ASSERT_TRUE(saveToFile(t, db()));
    }
    for (int lan : platform::LanguageLocale::knownLanguages()) {
        SCOPED_TRACE(lan);
        switchLanguage(lan);
        TPeloraPatDBForm &w = openWindow();
        // As it opens, then at the sizes a person gives it.
        QList<QSize> sizes{w.size()};
        for (const QSize size : testing_support::kLooks)
            sizes << size;
        for (const QSize size : sizes) {
            w.resize(size);
            selectPatient(w, "Smith");
            QApplication::processEvents();
            QApplication::processEvents();
            const QStringList cut = testing_support::cutTexts(&w);
            EXPECT_TRUE(cut.isEmpty()) << testing_support::lookName(w).toStdString() << "\n" << cut.join(QLatin1Char('\n')).toStdString();
        }
        window.reset();
    }
}
