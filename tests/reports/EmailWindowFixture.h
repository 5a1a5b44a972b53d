#pragma once
// The e-mail window in a temporary program folder with a data file loaded, stand-in desktop
// programs on PATH, a fixed clock and the English (UK) locale: EmailWindowTest over the main
// window, for the window's own roads (its e-mail command, its language menu), EmailAloneTest over
// the pages and the report commands on a stub face (ReportOnStub.h), for the e-mail window itself.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>

#include <memory>

#include "common/ModalScript.h"
#include "common/ProgramFolderFixture.h"
#include "data/core/ComplianceEventType.h"
#include "data/core/TdfCodec.h"
#include "data_core/UsageLogFileFixture.h"
#include "platform_core/MailTestSupport.h"
#include "platform/mail/EmailServer.h"
#include "reports/PeloraSMTP.h"
#include "shell/EmailCommand.h"
#include "shell/MainForm.h"
#include "shell/WindowServices.h"
#include "ReportOnStub.h"

// What both fixtures have: the environment, the data file, the network and the answers.
class EmailFilesTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        fixClock();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // No desktop association and no mail client unless a test sets one.
        programs.add(QStringLiteral("xdg-mime"));
        programs.add(QStringLiteral("xdg-open"));
        programs.add(QStringLiteral("xdg-email"));
    }
    void TearDown() override
    {
        window.reset();
        ProgramFolderTest::TearDown();
        QLocale::setDefault(QLocale::system());
    }

    // A K2 data file of Anna Meyer with one session.
    static QByteArray annaFile()
    {
        using T = data::ComplianceEventType;
        using usage_log_file::timeWord, usage_log_file::valueWord;
        using Tag = data::PatientHeaderTag;
        const data::PatientHeader h = usage_log_file::header({{Tag::FirstName, "Anna"}, {Tag::Firmware, "PK2 1.50"},
                                                              {Tag::PatientName, "Meyer"}, {Tag::SerialNumber, "S1234"}});
        return usage_log_file::file(h, {valueWord(T::NEWYEAR_INFO, 2026), timeWord(T::SESSTART, 3, 10, 22, 0),
                                        valueWord(T::MODE, 2)});
    }

    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The data file loaded as the program's Open reads it.
    QString loadAnna()
    {
        const QString path = writeFile(QStringLiteral("Meyer_S1234.TDF"), annaFile());
        EXPECT_EQ(read(path), 0);
        return path;
    }

    // An e-mail window as the command makes it, shown (FormShow has run).
    TPeloraSMTPForm &emailWindow(const QStringList &attachments)
    {
        window = makeEmailWindow();
        window->Memo_Attachment->setPlainText(attachments.join('\n'));
        window->FormShow();
        return *window;
    }

    // The file read into what the test runs on; 0 when read.
    virtual int read(const QString &path) = 0;
    // The e-mail window over what the test runs on, as the command makes it.
    virtual std::unique_ptr<TPeloraSMTPForm> makeEmailWindow() = 0;

    // The window's mail component finds its exchangers on the test network.
    std::shared_ptr<mailtest::FakeNetwork> useNetwork(TPeloraSMTPForm &w, int port = 0)
    {
        auto network = std::make_shared<mailtest::FakeNetwork>();
        w.DSMTPServer->setNetwork(network);
        if (port)
            w.DSMTPServer->setPort(port);
        return network;
    }


    // Types the password into the password question and confirms it.
    static testing_support::DialogAnswer typePassword(const QString &password)
    {
        return [password](QDialog &d) {
            auto *entry = d.findChild<QLineEdit *>(QStringLiteral("PasswordEdit"));
            EXPECT_NE(entry, nullptr) << testing_support::dialogText(d).toStdString();
            if (!entry)
                return 2;
            EXPECT_EQ(entry->echoMode(), QLineEdit::Password);
            entry->setText(password);
            return 1;
        };
    }

    // Expects a message holding text and answers it with result.
    static testing_support::DialogAnswer expectMessage(const QString &text, int result = 1)
    {
        return [text, result](QDialog &d) {
            EXPECT_TRUE(testing_support::dialogText(d).contains(text))
                << "expected \"" << text.toStdString() << "\" in: " << testing_support::dialogText(d).toStdString();
            return result;
        };
    }

    mailtest::StandInPrograms programs;
    std::unique_ptr<TPeloraSMTPForm> window;
};

// The e-mail window over the main window, whose commands and menus the test uses.
class EmailWindowTest : public EmailFilesTest {
protected:
    int read(const QString &path) override { return mainForm().ReadTdf(path); }
    std::unique_ptr<TPeloraSMTPForm> makeEmailWindow() override
    {
        TMainForm &f = mainForm();
        return std::make_unique<TPeloraSMTPForm>(shell::uiServices(f), f.document(), f.themeColours(), &f);
    }
};

// The e-mail window over the pages and the report commands on a stub face, telling in the
// program's themed boxes; the room is made at the first use after a start or a restart, from the
// ini as it stands then.
class EmailAloneTest : public EmailFilesTest {
protected:
    void TearDown() override
    {
        restart();
        EmailFilesTest::TearDown();
    }
    testing_support::ReportRoom &room()
    {
        if (!roomMade) {
            roomMade = std::make_unique<testing_support::ReportRoom>(dir.path());
            roomMade->tellInThemedBoxes();
        }
        return *roomMade;
    }
    // A fresh start: the e-mail window closed, the next room reads the ini again.
    void restart()
    {
        window.reset();
        roomMade.reset();
    }
    int read(const QString &path) override { return room().on.commands->read(path); }
    std::unique_ptr<TPeloraSMTPForm> makeEmailWindow() override
    {
        testing_support::ReportRoom &r = room();
        return std::make_unique<TPeloraSMTPForm>(r.messages.services(), r.document(), r.on.theme, &r.on.owner);
    }

    std::unique_ptr<testing_support::ReportRoom> roomMade;
};
