#pragma once
// A main window in a temporary program folder with a data file loaded, stand-in desktop
// programs on PATH, a fixed clock and the English (UK) locale.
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

class EmailWindowTest : public ProgramFolderTest {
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

    // The data file loaded into the main window.
    QString loadAnna()
    {
        const QString path = writeFile(QStringLiteral("Meyer_S1234.TDF"), annaFile());
        EXPECT_EQ(mainForm().ReadTdf(path), 0);
        return path;
    }

    // An e-mail window as the command makes it, shown (FormShow has run).
    TPeloraSMTPForm &emailWindow(const QStringList &attachments)
    {
        TMainForm &f = mainForm();
        window = std::make_unique<TPeloraSMTPForm>(shell::uiServices(f), f.document, emailHost(f), &f);
        window->Memo_Attachment->setPlainText(attachments.join('\n'));
        window->FormShow();
        return *window;
    }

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
