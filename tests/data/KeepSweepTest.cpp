// The keep-everything sweep: each kind of file a clinic stores, damaged as clinics damage it, taken
// through each road of the real main window that reads, repairs, saves or deletes it, the dialogs
// answered by their own buttons. After each case the folder is held to the rules: the damaged
// file's bytes are where it was or where a message says, every row that could be read still can,
// the menus are whole, and nothing is gone that a question did not name and the user delete.
#include "data/DocumentRoadFixture.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QListWidget>
#include <QMessageBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <functional>

#include <cstdio>
#include <sys/stat.h>

#include "common/NamePromptAnswer.h"
#include "data/core/CardImport.h"
#include "data/core/TdfCodec.h"
#include "data/core/TdfFormat.h"
#include "data_core/RecordingFixture.h"
#include "patients/PeloraPatDBSrce.h"
#include "patients/core/PatientDatabase.h"
#include "patients_core/PatientDbLines.h"
#include "platform/ColorButton.h"
#include "platform/ExecModal.h"
#include "platform/core/FileName.h"
#include "reports/PeloraSMTP.h"
#include "reports/core/EmailRecipients.h"
#include "reports/core/EmailSentLog.h"
#include "shell/Sett.h"
#include "shell/core/LanguageTable.h"

namespace {

enum class Kind { Tdf, Tef, Card, PatientDb, LanguageTable, Ini, SentLog, AddressBook, LeftOver, LeftOverErased };
enum class Damage { None, FirstLineGarbled, Cut, OtherSeparator, LineCut, BinaryBytes, ByteOrderMark, LineEnds, NotTextName, OverLimit, Empty };
enum class Road { Start, CommandLine, Open, CardImport, DbWindow, SaveAs, LanguageSwitch, Email, Settings };
// The answers a case gives: to the start's question over left-over downloads, to the question that
// names one file that may be the only copy (Enter takes the box's default), to the damaged database's choice.
enum class Answer { None, Yes, No, Cancel, Enter };

struct KeepCase {
    const char *name;
    Kind kind;
    Damage damage;
    Road road;
    Answer leftOver = Answer::None;
    Answer onlyCopy = Answer::None;
    Answer databaseChoice = Answer::No;
};

void PrintTo(const KeepCase &c, std::ostream *os) { *os << c.name; }

const QByteArray kGarbledLine = "\x8f\x02#;1;PI_LAST\xff\x1bNAME";

// The three patients of the database and the two sends of the sent log, and what the address book holds.
const QStringList kPatients{QStringLiteral("Rossi"), QStringLiteral("Meyer"), QStringLiteral("Bianchi")};
const QStringList kRecipients{QStringLiteral("anna@example.org"), QStringLiteral("bert@example.org"), QStringLiteral("carl@example.org")};

QList<QByteArray> linesOf(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray joinLines(const QList<QByteArray> &lines) { return lines.join('\n') + '\n'; }

// The line a damage spoils, counted from 0 (the first line is the columns' list): -1 for a
// damage that spoils no line or all.
int spoiledLine(Damage d)
{
    switch (d) {
    case Damage::FirstLineGarbled:
    case Damage::Cut:
        return 0;
    case Damage::LineCut:
    case Damage::BinaryBytes:
        return 2;
    default:
        return -1;
    }
}

bool isTable(Kind k)
{
    return k == Kind::PatientDb || k == Kind::LanguageTable || k == Kind::Ini || k == Kind::SentLog || k == Kind::AddressBook;
}

// A file's bytes damaged; a binary file's "first line" is its first bytes, its cut half of it.
QByteArray damaged(Kind kind, Damage d, const QByteArray &good)
{
    QByteArray b = good;
    if (!isTable(kind)) {
        switch (d) {
        case Damage::FirstLineGarbled:
            return b.replace(0, 8, "\x8f\x02\xff\x1bGARB");
        case Damage::Cut:
            return b.left(b.size() / 2);
        case Damage::BinaryBytes:
            for (qsizetype i = b.size() / 3; i < b.size() * 2 / 3; i += 7)
                b[i] = char(0xA5 ^ b[i]);
            return b;
        case Damage::Empty:
            return {};
        default:
            return b;
        }
    }
    QList<QByteArray> lines = linesOf(b);
    switch (d) {
    case Damage::FirstLineGarbled:
        lines[0] = kGarbledLine + (lines[0].endsWith('\r') ? "\r" : "");
        return joinLines(lines);
    case Damage::Cut:
        // The first line cut short, as an editor that stopped leaves it.
        lines[0] = lines[0].left(lines[0].size() / 3) + (lines[0].endsWith('\r') ? "\r" : "");
        return joinLines(lines);
    case Damage::OtherSeparator: {
        const char from = kind == Kind::SentLog ? ',' : kind == Kind::AddressBook ? '=' : kind == Kind::Ini ? '=' : ';';
        const char to = kind == Kind::SentLog ? ';' : kind == Kind::AddressBook ? ';' : kind == Kind::Ini ? ':' : ',';
        // A spreadsheet's separator in the rows (the language table's lines 3 to 40, as a translator's tool left them).
        const qsizetype first = kind == Kind::LanguageTable ? 2 : 0;
        const qsizetype last = kind == Kind::LanguageTable ? 39 : lines.size() - 1;
        for (qsizetype i = first; i <= last && i < lines.size(); ++i)
            lines[i].replace(from, to);
        return joinLines(lines);
    }
    case Damage::LineCut:
        // The middle of the third line lost, the lines after it whole.
        lines[2] = lines[2].left(lines[2].size() / 2) + (lines[2].endsWith('\r') ? "\r" : "");
        return joinLines(lines);
    case Damage::BinaryBytes:
        lines[2].insert(lines[2].size() / 2, QByteArray("\0\x01\xfe\xff", 4));
        return joinLines(lines);
    case Damage::ByteOrderMark:
        return "\xef\xbb\xbf" + b;
    case Damage::LineEnds:
        return b.contains("\r\n") ? b.replace("\r\n", "\n") : b.replace("\n", "\r\n");
    case Damage::Empty:
        return {};
    default:
        return b;
    }
}

// The limit of each kind the reading refuses or reads up to, one byte past which the file is made.
qint64 limitOf(Kind kind)
{
    switch (kind) {
    case Kind::Tdf:
    case Kind::LeftOver:
    case Kind::LeftOverErased:
        return data::kTdfMaxFileBytes;
    case Kind::Tef:
        return data::kCheckedOutputMaxBytes;
    case Kind::Card:
        return data::kEventCrdMaxBytes;
    case Kind::PatientDb:
    case Kind::LanguageTable:
        return kMlb2MaxFileBytes;
    case Kind::Ini:
        return platform::IniFile::kMaxFileBytes;
    case Kind::SentLog:
    case Kind::AddressBook:
        return 16 * 1024 * 1024;
    }
    return 0;
}

// A file's fingerprint: its size, time and bytes (a large one's first and last mebibytes, as the
// sweep makes them sparse past those).
QByteArray fingerprint(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<unreadable>";
    QCryptographicHash h(QCryptographicHash::Sha256);
    const qint64 size = f.size();
    h.addData(QByteArray::number(size));
    constexpr qint64 kPart = 1 << 20;
    if (size <= 8 * kPart) {
        h.addData(f.readAll());
    } else {
        h.addData(f.read(kPart));
        f.seek(size - kPart);
        h.addData(f.read(kPart));
        h.addData(QByteArray::number(QFileInfo(path).lastModified().toMSecsSinceEpoch()));
    }
    return h.result().toHex();
}

// Every file below root with its fingerprint.
QMap<QString, QByteArray> filesBelow(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, fingerprint(path));
    }
    return files;
}

struct SeenDialog {
    QString text;
    bool deletes = false; // answered so that the files it names are deleted
};

// Answers every dialog of a case by what it is, as a user following the case would, pressing the
// dialog's own buttons; notes what each said and what the windows showed.
class Answerer {
public:
    explicit Answerer(const KeepCase &c) : m_case(c)
    {
        m_previous = platform::setModalHandler([this](QDialog &d) { return answer(d); });
    }
    ~Answerer() { platform::setModalHandler(m_previous); }
    Answerer(const Answerer &) = delete;
    Answerer &operator=(const Answerer &) = delete;

    QString chosenFile;
    QList<SeenDialog> seen;
    QStringList shownRows;      // the cells of the patient database window's grid
    QStringList shownSends;     // the e-mail window's sent log rows
    QStringList shownAddresses; // the address memory's list
    bool leftOverAsked = false;
    bool onlyCopyAsked = false;

private:
    static int press(QDialog &d, const char *button)
    {
        auto *b = d.findChild<QPushButton *>(QLatin1String(button));
        EXPECT_NE(b, nullptr) << button << " in: " << testing_support::dialogText(d).toStdString();
        if (!b)
            return QDialog::Rejected;
        b->click();
        return d.result();
    }
    // The box's default taken with the keyboard, as a person pressing Enter takes it.
    static int enter(QDialog &d)
    {
        d.show();
        QTest::keyClick(&d, Qt::Key_Return);
        d.hide();
        return d.result();
    }
    static int by(QDialog &d, Answer a)
    {
        switch (a) {
        case Answer::Yes:
            return press(d, "YesButton");
        case Answer::No:
            return press(d, "NoButton");
        case Answer::Enter:
            return enter(d);
        default:
            return press(d, "CancelButton");
        }
    }

    int messageBox(QDialog &d, SeenDialog &note)
    {
        const QString &t = note.text;
        if (t.contains(QLatin1String("No: Delete them"))) {
            EXPECT_NE(m_case.leftOver, Answer::None) << t.toStdString();
            leftOverAsked = true;
            const int r = by(d, m_case.leftOver);
            note.deletes = r == 7;
            return r;
        }
        if (t.contains(QLatin1String("Delete it?"))) {
            onlyCopyAsked = true;
            const int r = by(d, m_case.onlyCopy);
            note.deletes = r == 6;
            return r;
        }
        if (t.contains(QLatin1String("Keep working read-only")))
            return by(d, m_case.databaseChoice);
        if (t.contains(QLatin1String("Do you really want to quit?")))
            return press(d, "YesButton");
        if (t.contains(QLatin1String("Do you want to save")) || t.contains(QLatin1String("attach the report")))
            return press(d, "NoButton");
        if (d.findChild<QPushButton *>(QStringLiteral("OkButton")) && !d.findChild<QPushButton *>(QStringLiteral("NoButton")))
            return press(d, "OkButton");
        ADD_FAILURE() << "unexpected question: " << t.toStdString();
        return QDialog::Rejected;
    }

    int emailWindow(QDialog &d)
    {
        auto &w = static_cast<TPeloraSMTPForm &>(d);
        for (int r = 0; r < w.EmailLog_SG->rowCount(); ++r)
            for (int c = 0; c < w.EmailLog_SG->columnCount(); ++c)
                if (w.EmailLog_SG->item(r, c))
                    shownSends << w.EmailLog_SG->item(r, c)->text();
        // The address memory, as its button shows it.
        w.EmailDirBtn->click();
        return QDialog::Rejected;
    }

    int answer(QDialog &d)
    {
        SeenDialog note{testing_support::dialogText(d)};
        int result = QDialog::Rejected;
        const QString kind = d.objectName();
        if (auto *files = qobject_cast<QFileDialog *>(&d)) {
            files->selectFile(chosenFile);
            result = QDialog::Accepted;
        } else if (kind == QLatin1String("MyMessageBox") || kind == QLatin1String("ReportMessageBox")) {
            result = messageBox(d, note);
        } else if (qobject_cast<QMessageBox *>(&d)) {
            // The standard error box of a failure the program does not word itself.
            result = QMessageBox::Ok;
        } else if (kind == QLatin1String("QueryText")) {
            if (auto *edit = d.findChild<QLineEdit *>(QStringLiteral("valueEdit")))
                edit->setText(QStringLiteral("secret"));
            result = QDialog::Accepted;
        } else if (kind == QLatin1String("InputQueryCol")) {
            QStringList prompts;
            result = testing_support::notePromptAndEnterName(prompts, QStringLiteral("Carla"))(d);
        } else if (kind == QLatin1String("PeloraPatDBForm")) {
            // Shown as the modal loop shows it: its rows are read, and a damaged file's choice asked, then.
            auto &w = static_cast<TPeloraPatDBForm &>(d);
            w.show();
            QCoreApplication::processEvents();
            for (int r = 1; r <= w.gridRowCount(); ++r)
                for (int c = 0; c < 24; ++c)
                    shownRows << w.gridCell(r, c);
            w.hide();
        } else if (kind == QLatin1String("PeloraK2Set")) {
            // A provider's name typed and saved with the window's own button, which writes the ini.
            if (auto *name = d.findChild<QLineEdit *>(QStringLiteral("ProviderName")))
                name->setText(QStringLiteral("Klinik Nord"));
            if (auto *save = d.findChild<QAbstractButton *>(QStringLiteral("ApplySess")))
                save->click();
        } else if (kind == QLatin1String("PeloraSMTPForm")) {
            result = emailWindow(d);
        } else if (kind == QLatin1String("SelectEmails")) {
            if (auto *list = d.findChild<QListWidget *>(QStringLiteral("ACheckListBox")))
                for (int r = 0; r < list->count(); ++r)
                    shownAddresses << list->item(r)->text();
            // The import of the address books, which sorts the memory and writes it back.
            if (auto *import = d.findChild<QAbstractButton *>(QStringLiteral("ImportButton")))
                import->click();
        } else {
            ADD_FAILURE() << "unexpected dialog " << kind.toStdString() << ": " << note.text.toStdString();
        }
        seen << note;
        return result;
    }

    const KeepCase &m_case;
    platform::ModalHandler m_previous;
};

} // namespace

class KeepSweepTest : public DocumentRoadTest, public ::testing::WithParamInterface<KeepCase> {
protected:
    QString db() const { return dir.filePath(QStringLiteral("PeloraPatDB.csv")); }
    QString patients() const { return dir.filePath(QStringLiteral("Patients")); }
    QString anna() const { return QDir(patients()).filePath(QStringLiteral("Anna.TDF")); }
    QString card() const { return dir.filePath(QStringLiteral("card")); }

    static QByteArray annaBytes()
    {
        data::PatientHeader header = recording_fixture::k5Header();
        header.patientName = QStringLiteral("Anna");
        header.serialNumber = QStringLiteral("A12345");
        return *data::encodeTdf(header, recording_fixture::k5Recording());
    }

    // A clinic's program folder: its ini, language table, patient database, a patient's file, a
    // card, the e-mail logs, and the left-over downloads of the case.
    void writeClinic(Kind kind)
    {
        QDir().mkpath(patients());
        writeFile(QStringLiteral("PeloraK2.ini"),
                  "[Config]\r\nLAN=0x0009\r\nCOM=COM1\r\n[Dir]\r\nFlashCard=" + card().toUtf8() + "/\r\nLastOpen=" + patients().toUtf8()
                      + "/\r\nLastSave=" + patients().toUtf8() + "/\r\n[Organization]\r\nBckColor=16768200\r\n[SplashScreen]\r\nViewSplashScreen=0\r\n");
        writeFile(LanguageTable::fileName(), LanguageTable::builtInBytes());
        QByteArray rows = dbtest::kHeaderLine;
        for (const QString &name : kPatients)
            rows += dbtest::line({{2, name.toUtf8() + ".TDF"}, {3, name.toUtf8()}, {24, patients().toUtf8() + "/"}});
        writeFile(QStringLiteral("PeloraPatDB.csv"), rows);
        writeFile(QStringLiteral("Patients/Anna.TDF"), annaBytes());
        writeCard(QStringLiteral("card"), Card());
        QByteArray sent = "Status,Date,Recipients,Documents\r\n";
        for (const QString &to : kRecipients.mid(0, 3))
            sent += "2,13.12.2026 09:00," + to.toUtf8() + ",Anna.TDF\r\n";
        writeFile(QStringLiteral("SMTPSent.log"), sent);
        QByteArray memory;
        for (const QString &to : kRecipients)
            memory += to.toUtf8() + "=" + to.section('@', 0, 0).toUtf8() + "\r\n";
        writeFile(QStringLiteral("SMTPMDir.log"), memory);
        if (kind == Kind::LeftOver || kind == Kind::LeftOverErased) {
            writeLeftOver(QStringLiteral("~A12345_1710925200.TDF"), QStringLiteral("Rossi"));
            writeLeftOver(kind == Kind::LeftOverErased ? QStringLiteral("~B7_1710928800_DEVICE-ERASED.TDF") : QStringLiteral("~B7_1710928800.TDF"),
                          QStringLiteral("Meyer"));
        }
        if (kind == Kind::Tef)
            writeFile(QStringLiteral("Patients/Anna.tef"), tefBytes(annaBytes(), QStringLiteral("secret")));
    }

    void writeLeftOver(const QString &name, const QString &patient)
    {
        data::PatientHeader header = recording_fixture::k5Header();
        header.patientName = patient;
        header.serialNumber = name.section('_', 0, 0).mid(1);
        writeFile(name, *data::encodeTdf(header, recording_fixture::k5Recording()));
    }

    // The file of the case's kind; the newest left-over download for those kinds.
    QString fileOf(Kind kind) const
    {
        switch (kind) {
        case Kind::Tdf:
            return anna();
        case Kind::Tef:
            return QDir(patients()).filePath(QStringLiteral("Anna.tef"));
        case Kind::Card:
            return QDir(card()).filePath(QStringLiteral("EVENT.CRD"));
        case Kind::PatientDb:
            return db();
        case Kind::LanguageTable:
            return dir.filePath(LanguageTable::fileName());
        case Kind::Ini:
            return iniPath();
        case Kind::SentLog:
            return dir.filePath(QStringLiteral("SMTPSent.log"));
        case Kind::AddressBook:
            return dir.filePath(QStringLiteral("SMTPMDir.log"));
        case Kind::LeftOver:
            return dir.filePath(QStringLiteral("~B7_1710928800.TDF"));
        case Kind::LeftOverErased:
            return dir.filePath(QStringLiteral("~B7_1710928800_DEVICE-ERASED.TDF"));
        }
        return {};
    }

    // Damages the case's file; its path afterwards (a name that is not text moves it).
    QString damage(const KeepCase &c)
    {
        QString path = fileOf(c.kind);
        const QByteArray good = dbtest::bytesOf(path);
        if (c.damage == Damage::NotTextName) {
            // The file in a folder whose name is Latin-1 "café", as a stick from another system holds it.
            const QByteArray folder = QFile::encodeName(QFileInfo(path).path()) + "/caf\xe9";
            EXPECT_EQ(::mkdir(folder.constData(), 0755), 0);
            const QByteArray moved = folder + "/" + QFile::encodeName(QFileInfo(path).fileName());
            EXPECT_EQ(::rename(QFile::encodeName(path).constData(), moved.constData()), 0);
            return platform::fileNameFromBytes(moved);
        }
        dbtest::put(path, damaged(c.kind, c.damage, good));
        if (c.damage == Damage::OverLimit) {
            EXPECT_TRUE(QFile(path).resize(limitOf(c.kind) + 1));
        }
        return path;
    }

    // The readable rows the case's file held, which must stay readable.
    static QStringList readableRows(const KeepCase &c)
    {
        if (c.damage == Damage::Empty || c.damage == Damage::OverLimit)
            return {};
        const QStringList &all = c.kind == Kind::PatientDb ? kPatients : kRecipients;
        QStringList rows;
        // The address book has no line of column names: its rows start at its first line.
        const int first = c.kind == Kind::AddressBook ? 0 : 1;
        for (int i = 0; i < all.size(); ++i)
            if (i + first != spoiledLine(c.damage))
                rows << all.at(i);
        return rows;
    }

    void runRoad(TMainForm &f, const KeepCase &c, const QString &target, Answerer &answers)
    {
        switch (c.road) {
        case Road::Start:
        case Road::CommandLine:
            break;
        case Road::Open:
            answers.chosenFile = target;
            f.Open1->trigger();
            break;
        case Road::CardImport:
            f.OpenFlashCard->trigger();
            break;
        case Road::DbWindow:
            f.DBPatientButt->click();
            break;
        case Road::SaveAs:
            answers.chosenFile = QDir(patients()).filePath(QStringLiteral("Anna_A12345.TDF"));
            ASSERT_EQ(f.ReadTdf(anna()), 0);
            f.SaveAs1->trigger();
            break;
        case Road::Settings:
            f.Settings1->trigger();
            break;
        case Road::LanguageSwitch:
            chooseLanguage(f, 0x07);
            expectWholeMenus(f);
            chooseLanguage(f, 0x09);
            break;
        case Road::Email: {
            // No desktop's mail program is looked for: its query starts processes for a second.
            const QByteArray path = qgetenv("PATH");
            qputenv("PATH", QByteArray());
            ASSERT_EQ(f.ReadTdf(anna()), 0);
            f.SendByEmail1->trigger();
            qputenv("PATH", path);
            break;
        }
        }
    }

    // The menus of the main window, each command the rules put in them there and named.
    static void expectWholeMenus(TMainForm &f)
    {
        QMap<QString, QString> named;
        int languages = 0;
        std::function<void(const QMenu *)> walk = [&](const QMenu *menu) {
            for (const QAction *a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                if (a->menu()) {
                    named.insert(a->menu()->objectName(), a->text());
                    walk(a->menu());
                } else {
                    named.insert(a->objectName(), a->text());
                    languages += menu->objectName() == QLatin1String("Chooselanguage1") && !a->text().trimmed().isEmpty();
                }
            }
        };
        for (const QAction *a : f.menuBar()->actions())
            if (a->menu()) {
                named.insert(a->menu()->objectName(), a->text());
                walk(a->menu());
            }
        for (const char *item : {"Fichier1", "Open1", "Save1", "SaveAs1", "CloseFile", "Download1", "RemoteControl1", "OpenFlashCard",
                                 "SavesettingstoCard1", "SendByEmail1", "Print1", "Exit1", "Edition1", "Settings1", "SerPort",
                                 "Chooselanguage1", "Aide1", "Index1", "Tutorial1", "Apropos1"})
            EXPECT_FALSE(named.value(QLatin1String(item)).remove(QLatin1Char('&')).trimmed().isEmpty()) << item << " has no text";
        EXPECT_EQ(languages, 11);
    }
};

TEST_P(KeepSweepTest, NothingStoredIsLostOrRewrittenUnread)
{
    const KeepCase &c = GetParam();
    writeClinic(c.kind);
    const QString target = damage(c);
    const QByteArray original = fingerprint(target);
    const QMap<QString, QByteArray> before = filesBelow(dir.path());

    Answerer answers(c);
    {
        const QStringList arguments = c.road == Road::CommandLine ? QStringList{target} : QStringList{};
        TMainForm &f = mainFormWithSettings(arguments);
        f.resize(1024, 740);
        f.show();
        // The start's question over left-over downloads is asked once the window is shown.
        if (c.leftOver != Answer::None)
            QTRY_VERIFY_WITH_TIMEOUT(answers.leftOverAsked, 10000);
        QCoreApplication::processEvents();
        runRoad(f, c, target, answers);
        expectWholeMenus(f);
        // The way out: the quit question, and whatever it asks of unsaved data.
        f.close();
        QCoreApplication::processEvents();
        EXPECT_FALSE(f.isVisible());
    }
    form.reset();
    // A No over a download whose device was sent an erase asks again, naming it, whenever it is offered.
    if (c.onlyCopy != Answer::None && c.damage != Damage::Empty) {
        EXPECT_TRUE(answers.onlyCopyAsked);
    }

    QString told;
    for (const SeenDialog &s : answers.seen)
        told += s.text + QLatin1Char('\n');
    const QMap<QString, QByteArray> after = filesBelow(dir.path());
    // Files the program writes by its rules whatever it read: its ini (when read whole) and the
    // files it keeps of its own (error dates, locks, the database it adds rows to).
    const QStringList written{iniPath(), db(), dir.filePath(QStringLiteral("Error.ini")), dir.filePath(QStringLiteral("SMTPSent.log"))};
    for (auto it = before.begin(); it != before.end(); ++it) {
        const QString &path = it.key();
        const QString shown = QDir::toNativeSeparators(path);
        if (!after.contains(path)) {
            // A file that may be the only copy of its data only by a question naming it alone.
            const bool alone = path.contains(QLatin1String("_DEVICE-ERASED"));
            bool asked = false;
            for (const SeenDialog &s : answers.seen) {
                bool others = false;
                for (auto other = before.begin(); other != before.end(); ++other)
                    others = others || (other.key() != path && s.text.contains(QDir::toNativeSeparators(other.key())));
                asked = asked || (s.deletes && s.text.contains(shown) && !(alone && others));
            }
            EXPECT_TRUE(asked) << "deleted unasked: " << shown.toStdString() << "\nthe dialogs said:\n" << told.toStdString();
            continue;
        }
        if (after.value(path) == it.value() || path == target || path.endsWith(QLatin1String(".lock")))
            continue;
        EXPECT_TRUE(written.contains(path)) << "rewritten: " << shown.toStdString() << "\nthe dialogs said:\n" << told.toStdString();
    }

    // The damaged file: its bytes where it was, or where a message says it is; a file of no bytes
    // held nothing to keep, and one read whole, of which nothing was said, the program may write.
    if (after.contains(target) && after.value(target) != original && c.damage != Damage::Empty) {
        bool kept = false;
        for (auto it = after.begin(); it != after.end(); ++it)
            kept = kept || (it.value() == original && told.contains(QDir::toNativeSeparators(it.key())));
        const bool saidNothing = !told.contains(QDir::toNativeSeparators(target));
        EXPECT_TRUE(kept || (saidNothing && c.damage != Damage::OverLimit))
            << QDir::toNativeSeparators(target).toStdString() << " changed, its bytes nowhere a message names; the dialogs said:\n"
            << told.toStdString();
    }

    // Every row that could be read can still be read, and the windows that showed them showed them.
    const QStringList rows = readableRows(c);
    if (c.damage == Damage::NotTextName) {
        // A name Qt's own folder removal cannot reach, given a text name again.
        const QByteArray folder = QFile::encodeName(QFileInfo(fileOf(c.kind)).path());
        EXPECT_EQ(::rename((folder + "/caf\xe9").constData(), (folder + "/cafe").constData()), 0);
    }
    if (c.kind == Kind::PatientDb) {
        TMlb2 table;
        PatientDatabase::loadForWindow(db(), table);
        QStringList names;
        for (int r = 1; r <= rowCount(table); ++r) {
            goRow(table, r);
            names << QString::fromUtf8(getData(table, QByteArrayLiteral("PI_LASTNAME")));
        }
        for (const QString &name : rows) {
            EXPECT_TRUE(names.contains(name)) << name.toStdString() << " no longer read; told:\n" << told.toStdString();
            if (c.road == Road::DbWindow) {
                EXPECT_TRUE(answers.shownRows.contains(name)) << name.toStdString() << " not shown";
            }
        }
    } else if (c.kind == Kind::SentLog) {
        QStringList sends;
        for (const QStringList &row : reports::readSentLog(target, 1252))
            sends << row;
        const QString read = sends.join(QLatin1Char('\n'));
        const QString shown = answers.shownSends.join(QLatin1Char('\n'));
        for (const QString &to : rows) {
            EXPECT_TRUE(read.contains(to)) << to.toStdString() << " no longer read";
            EXPECT_TRUE(shown.contains(to)) << to.toStdString() << " not shown";
        }
    } else if (c.kind == Kind::AddressBook) {
        const QString memory = reports::readAddressMemory(target, 1252).join(QLatin1Char('\n'));
        const QString shown = answers.shownAddresses.join(QLatin1Char('\n'));
        for (const QString &to : rows) {
            EXPECT_TRUE(memory.contains(to)) << to.toStdString() << " no longer read";
            EXPECT_TRUE(shown.contains(to)) << to.toStdString() << " not shown";
        }
    }
}

namespace {

using K = Kind;
using D = Damage;
using R = Road;
using A = Answer;

// The combinations that mean something: a binary data file has no lines, separators, byte-order
// mark or line ends; a file whose place the program gives (the database, the language table, the
// ini, the e-mail logs, the left-over downloads) has no name of another system; the card's files
// are read by the import alone, the data files by the open and the command line.
const KeepCase kCases[] = {
    {"TdfFirstBytesGarbledOpened", K::Tdf, D::FirstLineGarbled, R::Open},
    {"TdfCutOpened", K::Tdf, D::Cut, R::Open},
    {"TdfBinaryBytesOpened", K::Tdf, D::BinaryBytes, R::Open},
    {"TdfOverTheLimitOpened", K::Tdf, D::OverLimit, R::Open},
    {"TdfEmptyOnTheCommandLine", K::Tdf, D::Empty, R::CommandLine},
    {"TdfCutOnTheCommandLine", K::Tdf, D::Cut, R::CommandLine},
    {"TdfInAFolderNotTextOpened", K::Tdf, D::NotTextName, R::Open},
    {"TdfInAFolderNotTextOnTheCommandLine", K::Tdf, D::NotTextName, R::CommandLine},
    {"TefCutOpened", K::Tef, D::Cut, R::Open},
    {"TefEmptyOpened", K::Tef, D::Empty, R::Open},
    {"TefOverTheLimitOpened", K::Tef, D::OverLimit, R::Open},
    {"TefInAFolderNotTextOpened", K::Tef, D::NotTextName, R::Open},
    {"TefCutOnTheCommandLine", K::Tef, D::Cut, R::CommandLine},
    {"TefOverTheLimitOnTheCommandLine", K::Tef, D::OverLimit, R::CommandLine},
    {"CardEventCutImported", K::Card, D::Cut, R::CardImport},
    {"CardEventEmptyImported", K::Card, D::Empty, R::CardImport},
    {"CardEventGarbledImported", K::Card, D::FirstLineGarbled, R::CardImport},
    {"CardEventOverTheLimitImported", K::Card, D::OverLimit, R::CardImport},
    {"DatabaseFirstLineGarbledOnOpen", K::PatientDb, D::FirstLineGarbled, R::Open},
    {"DatabaseFirstLineGarbledInItsWindow", K::PatientDb, D::FirstLineGarbled, R::DbWindow},
    {"DatabaseFirstLineGarbledStartedAnew", K::PatientDb, D::FirstLineGarbled, R::DbWindow, A::None, A::None, A::Yes},
    {"DatabaseFirstLineCutOnSaveAs", K::PatientDb, D::Cut, R::SaveAs},
    {"DatabaseFirstLineCutInItsWindow", K::PatientDb, D::Cut, R::DbWindow},
    {"DatabaseWithCommasOnOpen", K::PatientDb, D::OtherSeparator, R::Open},
    {"DatabaseWithCommasInItsWindow", K::PatientDb, D::OtherSeparator, R::DbWindow},
    {"DatabaseWithCommasOnSaveAs", K::PatientDb, D::OtherSeparator, R::SaveAs},
    {"DatabaseLineCutOnOpen", K::PatientDb, D::LineCut, R::Open},
    {"DatabaseLineCutInItsWindow", K::PatientDb, D::LineCut, R::DbWindow},
    {"DatabaseLineCutStartedAnew", K::PatientDb, D::LineCut, R::DbWindow, A::None, A::None, A::Yes},
    {"DatabaseBinaryBytesInItsWindow", K::PatientDb, D::BinaryBytes, R::DbWindow},
    {"DatabaseBinaryBytesOnSaveAs", K::PatientDb, D::BinaryBytes, R::SaveAs},
    {"DatabaseByteOrderMarkInItsWindow", K::PatientDb, D::ByteOrderMark, R::DbWindow},
    {"DatabaseByteOrderMarkOnOpen", K::PatientDb, D::ByteOrderMark, R::Open},
    {"DatabaseLineEndsOnOpen", K::PatientDb, D::LineEnds, R::Open},
    {"DatabaseLineEndsInItsWindow", K::PatientDb, D::LineEnds, R::DbWindow},
    {"DatabaseOverTheLimitOnOpen", K::PatientDb, D::OverLimit, R::Open},
    {"DatabaseOverTheLimitInItsWindow", K::PatientDb, D::OverLimit, R::DbWindow},
    {"DatabaseEmptyOnOpen", K::PatientDb, D::Empty, R::Open},
    {"DatabaseEmptyInItsWindow", K::PatientDb, D::Empty, R::DbWindow},
    {"LanguageTableFirstLineGarbledAtStart", K::LanguageTable, D::FirstLineGarbled, R::Start},
    {"LanguageTableFirstLineGarbledOnASwitch", K::LanguageTable, D::FirstLineGarbled, R::LanguageSwitch},
    {"LanguageTableFirstLineCutAtStart", K::LanguageTable, D::Cut, R::Start},
    {"LanguageTableWithCommasOnASwitch", K::LanguageTable, D::OtherSeparator, R::LanguageSwitch},
    {"LanguageTableLineCutOnASwitch", K::LanguageTable, D::LineCut, R::LanguageSwitch},
    {"LanguageTableBinaryBytesAtStart", K::LanguageTable, D::BinaryBytes, R::Start},
    {"LanguageTableByteOrderMarkOnASwitch", K::LanguageTable, D::ByteOrderMark, R::LanguageSwitch},
    {"LanguageTableLineEndsOnASwitch", K::LanguageTable, D::LineEnds, R::LanguageSwitch},
    {"LanguageTableOverTheLimitAtStart", K::LanguageTable, D::OverLimit, R::Start},
    {"LanguageTableEmptyOnASwitch", K::LanguageTable, D::Empty, R::LanguageSwitch},
    {"IniFirstLineGarbledOnASwitch", K::Ini, D::FirstLineGarbled, R::LanguageSwitch},
    {"IniLineCutAtStart", K::Ini, D::LineCut, R::Start},
    {"IniBinaryBytesOnASwitch", K::Ini, D::BinaryBytes, R::LanguageSwitch},
    {"IniByteOrderMarkOnASwitch", K::Ini, D::ByteOrderMark, R::LanguageSwitch},
    {"IniLineEndsAtStart", K::Ini, D::LineEnds, R::Start},
    {"IniOverTheLimitOnASwitch", K::Ini, D::OverLimit, R::LanguageSwitch},
    {"IniEmptyOnSaveAs", K::Ini, D::Empty, R::SaveAs},
    {"IniBinaryBytesOnTheSettingsSave", K::Ini, D::BinaryBytes, R::Settings},
    {"IniOverTheLimitOnTheSettingsSave", K::Ini, D::OverLimit, R::Settings},
    {"IniFirstLineGarbledOnTheSettingsSave", K::Ini, D::FirstLineGarbled, R::Settings},
    {"IniByteOrderMarkOnTheSettingsSave", K::Ini, D::ByteOrderMark, R::Settings},
    {"IniLineEndsOnTheSettingsSave", K::Ini, D::LineEnds, R::Settings},
    {"SentLogFirstLineGarbledInTheEmailWindow", K::SentLog, D::FirstLineGarbled, R::Email},
    {"SentLogWithSemicolonsInTheEmailWindow", K::SentLog, D::OtherSeparator, R::Email},
    {"SentLogLineCutInTheEmailWindow", K::SentLog, D::LineCut, R::Email},
    {"SentLogBinaryBytesInTheEmailWindow", K::SentLog, D::BinaryBytes, R::Email},
    {"SentLogByteOrderMarkInTheEmailWindow", K::SentLog, D::ByteOrderMark, R::Email},
    {"SentLogLineEndsInTheEmailWindow", K::SentLog, D::LineEnds, R::Email},
    {"SentLogOverTheLimitInTheEmailWindow", K::SentLog, D::OverLimit, R::Email},
    {"SentLogEmptyInTheEmailWindow", K::SentLog, D::Empty, R::Email},
    {"AddressBookFirstLineGarbledInTheEmailWindow", K::AddressBook, D::FirstLineGarbled, R::Email},
    {"AddressBookOtherSeparatorInTheEmailWindow", K::AddressBook, D::OtherSeparator, R::Email},
    {"AddressBookLineCutInTheEmailWindow", K::AddressBook, D::LineCut, R::Email},
    {"AddressBookBinaryBytesInTheEmailWindow", K::AddressBook, D::BinaryBytes, R::Email},
    {"AddressBookOverTheLimitInTheEmailWindow", K::AddressBook, D::OverLimit, R::Email},
    {"LeftOverOpenedAtStart", K::LeftOver, D::None, R::Start, A::Yes},
    {"LeftOverAllDeletedAtStart", K::LeftOver, D::None, R::Start, A::No},
    {"LeftOverKeptAtStart", K::LeftOver, D::None, R::Start, A::Cancel},
    {"LeftOverCutOpenedAtStart", K::LeftOver, D::Cut, R::Start, A::Yes},
    {"LeftOverCutDeletedAtStart", K::LeftOver, D::Cut, R::Start, A::No},
    {"LeftOverBinaryBytesOpenedAtStart", K::LeftOver, D::BinaryBytes, R::Start, A::Yes},
    {"LeftOverOverTheLimitDeletedAtStart", K::LeftOver, D::OverLimit, R::Start, A::No},
    {"LeftOverErasedOpenedAtStart", K::LeftOverErased, D::None, R::Start, A::Yes},
    {"LeftOverErasedKeptByItsName", K::LeftOverErased, D::None, R::Start, A::No, A::No},
    {"LeftOverErasedKeptByTheKeyboard", K::LeftOverErased, D::None, R::Start, A::No, A::Enter},
    {"LeftOverErasedDeletedByItsName", K::LeftOverErased, D::None, R::Start, A::No, A::Yes},
    {"LeftOverErasedKeptAtStart", K::LeftOverErased, D::None, R::Start, A::Cancel},
    {"LeftOverErasedCutKeptByItsName", K::LeftOverErased, D::Cut, R::Start, A::No, A::No},
    {"LeftOverErasedEmptyAtStart", K::LeftOverErased, D::Empty, R::Start, A::No, A::No},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Files, KeepSweepTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KeepCase> &info) { return std::string(info.param.name); });
