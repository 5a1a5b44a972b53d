#pragma once
// A main window in a temporary program folder with enciphered files and memory cards made
// in code.
#include "data/TdfWindowFixture.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QtEndian>

#include "data/PatientPage.h"
#include "data/core/CrdLogFile.h"
#include "data_core/CrdFixture.h"
#include "data/core/TefFile.h"
#include "platform/core/CodePage.h"

class DocumentRoadTest : public TdfWindowTest {
protected:
    // No drive of the test machine takes part: an empty mount table unless a test writes one.
    void SetUp() override
    {
        TdfWindowTest::SetUp();
        writeFile("mounts", QByteArray());
        platform::DriveWatch::setSystemFiles(dir.filePath("mounts"), dir.filePath("sys"));
    }
    void TearDown() override
    {
        TdfWindowTest::TearDown();
        platform::DriveWatch::setSystemFiles(QString(), QString());
    }

public:
    using T = data::ComplianceEventType;

    // One night of therapy and an alarm, in 2008: more usage data than counts as empty.
    static QList<quint32> nightWords()
    {
        return {valueWord(T::NEWYEAR_INFO, 2008), valueWord(T::MODE, 2),           timeWord(T::SESSTART, 1, 1, 22, 0),
                timeWord(T::SESSSTOP, 1, 2, 6, 0), valueWord(T::MEANPRES, 95), timeWord(T::FAULTAL, 1, 2, 7, 0)};
    }

    // A file of that night for the patient of a header.
    static QByteArray nightFile(const data::PatientHeader &header) { return usage_log_file::file(header, nightWords()); }

    // The logs of one card; the ring buffers are written without wrapping.
    struct Card {
        QByteArray identification = "PK5 1.20";
        QByteArray serial = "K5-0042";
        QList<quint32> words = nightWords();
        QByteArray detail = QByteArray(64, '\x21');
        QByteArray breath = QByteArray(32, '\x42');
        bool withSettings = true;
    };

    static QByteArray crdFile(const Card &card, const QByteArray &log, int erasedBytes)
    {
        return crd_fixture::crdFile(card.identification, card.serial, quint32(log.size()), log + QByteArray(erasedBytes, '\xFF'));
    }

    // Writes the card's files into a new folder and returns it.
    static QString writeCardIn(const QString &folder, const Card &card)
    {
        QDir().mkpath(folder);
        QByteArray words;
        for (quint32 w : card.words) {
            char b[4];
            qToLittleEndian(w, b);
            words.append(b, 4);
        }
        writeFileIn(folder, "EVENT.CRD", crdFile(card, words, 64));
        writeFileIn(folder, "DETAIL.CRD", crdFile(card, card.detail, 160));
        writeFileIn(folder, "BREATH.CRD", crdFile(card, card.breath, 80));
        if (card.withSettings)
            writeFileIn(folder, "SETTINGS.CRD", QByteArray(64, '\0'));
        return folder;
    }

    static void writeFileIn(const QString &folder, const char *name, const QByteArray &bytes)
    {
        QFile f(QDir(folder).filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

protected:
    // Writes the card's files into a new folder below the temporary folder and returns it.
    QString writeCard(const QString &name, const Card &card) const { return writeCardIn(dir.filePath(name), card); }

    // A card whose detail log is large enough for the progress box, written as "card".
    QString writeLargeCard() const
    {
        Card big;
        big.detail = QByteArray(500000, '\x21');
        return writeCard(QStringLiteral("card"), big);
    }

    // The patient page of the data on view at 1024 x 740, the window active, as a person finds it.
    static void showPatientPage(TMainForm &f)
    {
        f.resize(1024, 740);
        f.show();
        f.PageControl1()->setCurrentWidget(f.Tabpat());
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        QCoreApplication::processEvents();
    }

    // A patient database of one row, its cells given by column position (0 "NO" to 23 "FOLDER"),
    // as the name prompt lists it.
    static void writePatientDatabase(const QString &path, const QList<std::pair<int, QByteArray>> &cells)
    {
        const QList<QByteArray> header{"NO", "1", "PI_LASTNAME", "PI_NAME", "PI_DATE_OF_BIRTH", "PI_ID", "PI_STREET", "PI_CITY",
                                       "PI_PHONE1", "PI_PHONE2", "PI_AGE", "PI_SEX", "PI_HEIGHT", "PI_WEIGHT", "AI_INSURANCE_COMPANY",
                                       "AI_INSURANCE_NUMBER", "AI_EMPLOYER", "AI_PHYSICIAN", "AI_HOSPITAL", "AI_ADMISSION_NOTE",
                                       "MASKTYPE", "X22", "X23", "FOLDER"};
        QList<QByteArray> row(24);
        for (const auto &[column, cell] : cells)
            row[column] = cell;
        QFile db(path);
        ASSERT_TRUE(db.open(QIODevice::WriteOnly));
        db.write(header.join(';') + "\r\n" + row.join(';') + "\r\n");
    }

    // Chooses the listed patient whose line starts with `name` in the name prompt, then OK.
    static testing_support::DialogAnswer choosePatient(const QString &name)
    {
        return [name](QDialog &d) {
            auto *list = d.findChild<QComboBox *>("nameList");
            const int index = list ? list->findText(name, Qt::MatchStartsWith) : -1;
            EXPECT_GE(index, 0);
            if (index < 0)
                return int(QDialog::Rejected);
            list->setCurrentIndex(index);
            emit list->activated(index);
            return 1;
        };
    }

    // The deciphered name the program gives the device data of this test's clock.
    QString deviceDataFile(const QString &serial) const
    {
        const qint64 seconds = QDateTime(QDate(2026, 12, 13), QTime(9, 0), Qt::UTC).toSecsSinceEpoch();
        return QDir(dir.path()).filePath(QStringLiteral("~%1_%2.TDF").arg(serial).arg(seconds));
    }

    // Enciphers bytes as the e-mail window does; the password in the interface's code page.
    QString writeTef(const QString &name, const QByteArray &plain, const QString &password) const
    {
        return writeFile(name, tefBytes(plain, password));
    }

public:
    // Bytes enciphered as the e-mail window enciphers them, the password in code page 1252.
    static QByteArray tefBytes(const QByteArray &plain, const QString &password)
    {
        QByteArray tef;
        EXPECT_EQ(data::encipherTef(plain, data::tef::tefKeyFromPassword(platform::CodePage::fromUnicode(1252, password)), tef)
                      .status,
                  data::CipherStatus::Ok);
        return tef;
    }

    // Answers the password query with a password (OK), after checking what it shows.
    static testing_support::DialogAnswer typePassword(const QString &password, const QString &screenshot = QString())
    {
        return [password, screenshot](QDialog &d) {
            EXPECT_EQ(d.objectName(), "QueryText");
            EXPECT_EQ(d.windowTitle(), "Decrypt file");
            EXPECT_TRUE(testing_support::dialogText(d).contains("Enter password"));
            auto *edit = d.findChild<QLineEdit *>(QStringLiteral("valueEdit"));
            EXPECT_NE(edit, nullptr);
            if (!edit)
                return int(QDialog::Rejected);
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
            edit->setText(password);
            if (!screenshot.isEmpty()) {
                d.show();
                d.grab().save(QDir::temp().filePath(screenshot));
                d.hide();
            }
            return int(QDialog::Accepted);
        };
    }

protected:
    // Answers the patient-name prompt with a name (OK), or cancels it when name is null.
    static testing_support::DialogAnswer typeName(const QString &name)
    {
        return [name](QDialog &d) {
            EXPECT_EQ(d.objectName(), "InputQueryCol");
            if (name.isNull())
                return int(QDialog::Rejected);
            auto *names = d.findChild<QComboBox *>(QStringLiteral("nameList"));
            EXPECT_NE(names, nullptr);
            if (names)
                names->setEditText(name);
            return 1;
        };
    }

    // Imports a card with sessions through the card command: notice, name, written file.
    TMainForm &importCard(const QString &folder, const QString &patientName)
    {
        TMainForm &f = mainForm();
        f.configState().cardFolder = folder;
        testing_support::ModalScript script;
        script.thenReturn(1).then(typeName(patientName)).thenReturn(1);
        f.OpenFlashCardClick(f.OpenFlashCard());
        return f;
    }

    // Records a dialog's text and answers it.
    static testing_support::DialogAnswer noteAndAnswer(QString &seen, int result)
    {
        return [&seen, result](QDialog &d) {
            seen = testing_support::dialogText(d);
            return result;
        };
    }
};
