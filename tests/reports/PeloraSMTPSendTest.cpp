// Sends from the e-mail window to a real SMTP server on the loopback interface; the server
// decodes what arrives with its own mail library.
#include "reports/EmailWindowFixture.h"

#include <QJsonArray>
#include <QStyle>
#include <QJsonDocument>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include "platform/ColorButton.h"
#include "platform/core/IniFile.h"
#include "reports/core/AttachmentCipher.h"

using mailtest::SmtpTestServer;
using testing_support::ModalScript;

namespace {

// Sends over the main window or over the stub face alike.
template <class Base>
class EmailSendOn : public Base {
protected:
    // Base::SetUp runs before the skip is decided, because gtest calls TearDown even for a skipped
    // test and TearDown needs the folder and programs in place. A skip raised in SetUp keeps the
    // test body from running.
    void SetUp() override
    {
        Base::SetUp();
        const QString why = SmtpTestServer::unavailableReason();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }

    // A window whose mail component finds the test server as the exchanger of lab.example.
    TPeloraSMTPForm &windowFor(SmtpTestServer &server, const QStringList &attachments, int port = 0)
    {
        // emailWindow has already run FormShow, so the fields set below are what stands in the
        // window when a test clicks Send. No password is asked for unless there are attachments,
        // which is why tests without files script no password answer.
        TPeloraSMTPForm &w = this->emailWindow(attachments);
        // Port 0 means the port of the started server. A test that wants a failed connection
        // passes a closed port instead and need not start the server at all.
        auto network = this->useNetwork(w, port ? port : server.port());
        network->exchangers["lab.example"] = {"127.0.0.1"};
        w.DSMTPServer->setHost("relay.example");
        // A server with a certificate has it entered as the mail component's CA file. Without one
        // the component's setting is left alone.
        if (!server.certificate().isEmpty())
            w.DSMTPServer->setCaFile(server.certificate());
        w.edtMailFrom->setText("Anna Meyer <anna@clinic.example>");
        w.edtSubject->setText("Therapy data");
        w.Memo_MailTo->setPlainText("Bob <bob@lab.example>");
        return w;
    }

    // Waits for two things: the component is idle, and the window has put its Send button back.
    // The first alone could hold before the window has logged the result. isHidden is used rather
    // than isVisible because many tests never show the window, and a child of an unshown window is
    // not visible even when its own button is not hidden.
    static bool waitUntilSendEnds(TPeloraSMTPForm &w, int ms = 30000)
    {
        return mailtest::waitFor([&w] { return !w.DSMTPServer->inProgress() && !w.SendSMTPBtn->isHidden(); }, ms);
    }

    static QString status(const TPeloraSMTPForm &w)
    {
        const int last = w.EmailLog_SG->rowCount() - 1;
        return last >= 0 && w.EmailLog_SG->item(last, 0) ? w.EmailLog_SG->item(last, 0)->text() : QStringLiteral("<no row>");
    }

    // The cipher works on files, so the base64 data is first written to a "received-" file and
    // deciphered into a second one beside it. EXPECT is used because ASSERT returns without a
    // value and does not compile in a function that returns one. The explicit this-> and Base::
    // are needed since the base class depends on the template parameter.
    QByteArray decipher(const QJsonObject &attachment, const QString &password) const
    {
        const QString enciphered = this->dir.filePath("received-" + attachment.value("filename").toString());
        const QString plain = enciphered + ".plain";
        QFile f(enciphered);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromBase64(attachment.value("data").toString().toLatin1()));
        f.close();
        EXPECT_EQ(reports::decipherAttachment(enciphered, plain, password), reports::CipherStatus::Ok);
        return Base::readAll(plain);
    }
};

// The e-mail window's sends, on the stub face.
class EmailSendTest : public EmailSendOn<EmailAloneTest> {};
// The sends of the window's own e-mail command.
class EmailSendWindowTest : public EmailSendOn<EmailWindowTest> {};

} // namespace

TEST_F(EmailSendTest, TwoEncipheredAttachmentsArriveWholeWithAndWithoutStartTls)
{
    // Both rounds run in the same temporary folder, so whatever the first leaves on disk is met by
    // the second unless it is removed.
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "STARTTLS" : "plain");
        SmtpTestServer server;
        ASSERT_TRUE(server.start({tls, 0}));
        const QString tdf = loadAnna();
        // 31 is odd, so i * 31 % 256 runs through all 256 byte values before it repeats: 0, 31, 62
        // and so on, with i = 9 giving 279 - 256 = 23. NUL, CR and LF are therefore among the
        // bytes, and a transfer that cut or rewrote them would show in the comparison.
        QByteArray pdf = "%PDF-1.4\n";
        for (int i = 0; i < 20000; ++i)
            pdf.append(char(i * 31 % 256));
        const QString report = writeFile("Meyer_S1234.pdf", pdf);
        // An enciphered file left by the round before would bring up the question whether to
        // replace it, for which the script has no answer. An old sent log would put earlier rows
        // ahead of row 0, which is read below.
        for (const char *old : {"Meyer_S1234.TEF", "Meyer_S1234.XDF", "SMTPSent.log"})
            QFile::remove(dir.filePath(old));
        TPeloraSMTPForm &w = windowFor(server, {tdf, report});
        ModalScript script;
        // The answer has to be in the script before the click, because the password question opens
        // while the click is still being handled.
        script.then(typePassword("s3cret"));
        w.SendSMTPBtn->click();
        ASSERT_TRUE(waitUntilSendEnds(w));
        ASSERT_TRUE(server.waitForMessages(1));

        const QJsonObject got = server.messages().first();
        EXPECT_EQ(got.value("tls").toBool(), tls);
        EXPECT_EQ(got.value("mail_from").toString(), "anna@clinic.example");
        // The envelope carries the bare address; the display name "Bob" belongs to the header
        // alone.
        EXPECT_EQ(got.value("rcpt_tos").toArray(), QJsonArray({"bob@lab.example"}));
        EXPECT_EQ(got.value("x_mailer").toString(), "Pelora Soft Express Mailer");
        EXPECT_TRUE(got.value("defects").toArray().isEmpty());
        const QJsonArray attachments = got.value("attachments").toArray();
        ASSERT_EQ(attachments.size(), 2);
        // Enciphering changes the extension: .TDF travels as .TEF and .pdf as .XDF, in the order
        // the attachments were listed.
        EXPECT_EQ(attachments.at(0).toObject().value("filename").toString(), "Meyer_S1234.TEF");
        EXPECT_EQ(attachments.at(1).toObject().value("filename").toString(), "Meyer_S1234.XDF");
        EXPECT_EQ(decipher(attachments.at(0).toObject(), "s3cret"), annaFile());
        EXPECT_EQ(decipher(attachments.at(1).toObject(), "s3cret"), pdf);

        EXPECT_EQ(status(w), "2");
        EXPECT_EQ(w.EmailLog_SG->item(0, 2)->text(), "Bob <bob@lab.example>");
        // The sent list names the files as they went, enciphered.
        EXPECT_EQ(w.EmailLog_SG->item(0, 3)->text(), "Meyer_S1234.TEF && Meyer_S1234.XDF");
        EXPECT_TRUE(w.AbortBtn->isHidden());
        // The log and the address list are looked for on disk once FormClose has run. The window
        // object must still exist here, since its path members are read afterwards; restart()
        // destroys it at the end of the round.
        w.FormClose();
        EXPECT_TRUE(readAll(w.sentLogPath).contains("2,\"12/13/2026 09:00:00\",\"Bob <bob@lab.example>\""));
        EXPECT_EQ(readAll(w.emailDirPath), "bob@lab.example=Bob\r\n");
        // Both files hold recipients' addresses, so neither group nor others may have the read
        // bit.
        for (const QString &path : {w.sentLogPath, w.emailDirPath})
            EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0) << path.toStdString();
        restart();
    }
}

TEST_F(EmailSendTest, HeadersAndBodyDecodeInEveryScript)
{
    const struct {
        const char *language;
        const char *sender;
        const char *recipient;
        const char *subject;
        const char *body; // the default body as that language writes it
        const char *date; // the language's short date and long time, as in the body and the sent log
    } cases[] = {
        {"0x0009", "Anna Meyer", "Bob O'Neil Jr.", "Therapy data of A. Meyer",
         "Please find attached file Meyer_S1234.TEF dated 12/13/2026 09:00:00.", "12/13/2026 09:00:00"},
        {"0x0019", "Анна Мейер", "Пётр Иванов", "Данные терапии пациента Мейер — отчёт за декабрь",
         nullptr, "13.12.2026 09:00:00"},
        {"0x0011", "山田 花子", "佐藤 太郎", "治療データの報告書（山田花子様）をお送りします", nullptr, "2026/12/13 9:00:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // The language must be in the ini before loadAnna below, which makes the room, since the
        // room reads the ini once when it is made. restart() at the end of the round drops it so
        // that the next language is picked up.
        platform::IniFile(iniPath()).writeString("Config", "LAN", c.language);
        SmtpTestServer server;
        ASSERT_TRUE(server.start({}));
        TPeloraSMTPForm &w = windowFor(server, {loadAnna()});
        // From the second language on, the enciphered file of the round before lies here and would
        // raise the replace question ahead of the send.
        QFile::remove(dir.filePath("Meyer_S1234.TEF"));
        const QString sender = QString::fromUtf8(c.sender), recipient = QString::fromUtf8(c.recipient);
        w.edtMailFrom->setText(sender + " <anna@clinic.example>");
        w.edtSubject->setText(QString::fromUtf8(c.subject));
        w.Memo_MailTo->setPlainText(recipient + " <bob@lab.example>");
        const QString body = w.Memo_Message->toPlainText();
        // The Russian and Japanese cases give no full body text; for them the check below covers
        // just the date and the file name.
        if (c.body) {
            EXPECT_EQ(body, QString::fromUtf8(c.body));
        }
        const QString dateTime = QString::fromUtf8(c.date);
        // The body already names the .TEF, though the attachment is still the .TDF at this point
        // and is enciphered when Send is clicked.
        EXPECT_TRUE(body.contains(dateTime) && body.contains("Meyer_S1234.TEF")) << "the tokens are filled in every language";
        EXPECT_EQ(w.statusPanel0->text(), dateTime);
        ModalScript script;
        // The sender's name doubles as the password, so each round also enciphers with a password
        // in its own script, Cyrillic or Japanese included.
        script.then(typePassword(sender));
        w.SendSMTPBtn->click();
        ASSERT_TRUE(waitUntilSendEnds(w));
        ASSERT_TRUE(server.waitForMessages(1));
        const QJsonObject got = server.messages().first();
        EXPECT_EQ(got.value("subject").toString(), QString::fromUtf8(c.subject));
        // Each address comes back as a pair of display name and address. The full stop in the
        // recipient "Bob O'Neil Jr." is a case of its own, as a mail header allows it in a display
        // name only inside quotes.
        EXPECT_EQ(got.value("from_addresses").toArray(), QJsonArray({QJsonArray({sender, "anna@clinic.example"})}));
        EXPECT_EQ(got.value("to_addresses").toArray(), QJsonArray({QJsonArray({recipient, "bob@lab.example"})}))
            << QJsonDocument(got).toJson().toStdString();
        EXPECT_EQ(got.value("body").toString(), body + "\n");
        // 78 characters is the line length RFC 5322 recommends. The Russian subject tests the
        // folding: its 48 characters are 90 bytes in UTF-8, or 120 characters of base64, which
        // cannot stand on one such line.
        EXPECT_LE(got.value("max_line").toInt(), 78);
        EXPECT_TRUE(got.value("defects").toArray().isEmpty());
        EXPECT_EQ(w.EmailLog_SG->item(w.EmailLog_SG->rowCount() - 1, 1)->text(), dateTime);
        w.FormClose();
        EXPECT_TRUE(readAll(w.sentLogPath).contains(",\"" + dateTime.toUtf8() + "\",")) << readAll(w.sentLogPath).toStdString();
        QFile::remove(w.sentLogPath);
        restart();
    }
}

// A server that cannot be reached is named in words, with no error number: the recipient's mail
// host, or the relay as the user typed it when no host is found for the recipient.
TEST_F(EmailSendTest, AnUnreachableServerIsNamedAndTheButtonsComeBack)
{
    const int closed = mailtest::closedPort();
    // The relay is typed with its port in the host field, and the message has to repeat it in that
    // form. The recipient's host is named without a port.
    const QString relay = QStringLiteral("127.0.0.1:%1").arg(closed);
    const struct {
        const char *road;
        bool exchanger;
        QString server;
    } cases[] = {{"recipient's host", true, "127.0.0.1"}, {"relay", false, relay}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.road);
        SmtpTestServer server;
        TPeloraSMTPForm &w = windowFor(server, {}, closed);
        if (!c.exchanger) {
            // Replaces the network with one that has no exchangers, so none is found for
            // lab.example and the relay is tried. The port argument is left at 0, which keeps the
            // component's port as it was.
            useNetwork(w);
            w.DSMTPServer->setHost(relay);
        }
        ModalScript script;
        QString told;
        // The text is kept and checked after the send. If no message appears, told stays empty and
        // the check fails, where a check inside the answer would never run.
        script.then([&](QDialog &d) {
            told = testing_support::dialogText(d);
            return 1;
        });
        w.SendSMTPBtn->click();
        ASSERT_TRUE(waitUntilSendEnds(w));
        EXPECT_TRUE(told.contains("Could not connect to the mail server " + c.server + ": the mail was not sent")) << told.toStdString();
        EXPECT_FALSE(told.contains("1001")) << told.toStdString();
        EXPECT_EQ(status(w), "1");
        EXPECT_TRUE(w.AbortBtn->isHidden());
        window.reset();
    }
}

// The transport's own failures speak the interface language like the box around them.
TEST_F(EmailSendTest, TransportFailuresSpeakTheInterfaceLanguage)
{
    // Written before the first use of the room, which reads the language from the ini when it is
    // made.
    platform::IniFile(iniPath()).writeString("Config", "LAN", "0x0019");
    SmtpTestServer server;
    // The server is never started; the closed port alone makes the connection fail.
    TPeloraSMTPForm &w = windowFor(server, {}, mailtest::closedPort());
    ModalScript script;
    script.then(expectMessage(QString::fromUtf8("Не удалось подключиться к почтовому серверу 127.0.0.1: письмо не отправлено")));
    w.SendSMTPBtn->click();
    ASSERT_TRUE(waitUntilSendEnds(w));
    EXPECT_TRUE(script.allUsed());
}

TEST_F(EmailSendTest, ARefusedStartTlsSendsNothingAndSaysSo)
{
    SmtpTestServer server;
    // The third setting makes the server announce STARTTLS and then turn the command down.
    ASSERT_TRUE(server.start({false, 0, true}));
    TPeloraSMTPForm &w = windowFor(server, {loadAnna()});
    QFile::remove(dir.filePath("Meyer_S1234.TEF"));
    ModalScript script;
    script.then(typePassword("s3cret"));
    script.then(expectMessage("The mail server 127.0.0.1 offered a secure connection and then refused it: nothing was sent"));
    w.SendSMTPBtn->click();
    ASSERT_TRUE(waitUntilSendEnds(w));
    // Two dialogs: the password question and the refusal. The file is enciphered before the
    // connection is made, so the password is asked for even though nothing goes out.
    EXPECT_EQ(script.seen(), 2);
    EXPECT_EQ(status(w), "1") << "no tick for a mail that was not sent";
    EXPECT_TRUE(w.AbortBtn->isHidden());
    const QStringList commands = server.commands();
    EXPECT_TRUE(commands.contains("STARTTLS")) << commands.join(" | ").toStdString();
    // Any of these commands would mean that the window carried on in plain text after the refusal
    // and gave away the addresses or the mail.
    for (const QString &c : commands)
        EXPECT_FALSE(c.startsWith("MAIL") || c.startsWith("RCPT") || c.startsWith("DATA")) << c.toStdString();
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST_F(EmailSendTest, TheWatchdogEndsAStalledSendOnce)
{
    SmtpTestServer server;
    // The second setting makes the server stall, far longer than the time-out set below, so it is
    // the component's own watchdog that ends the send.
    ASSERT_TRUE(server.start({false, 60}));
    TPeloraSMTPForm &w = windowFor(server, {});
    w.DSMTPServer->setTimeOut(3);
    ModalScript script;
    script.then(expectMessage("The mail server 127.0.0.1 did not answer in time: the mail was not sent"));
    w.SendSMTPBtn->click();
    // The click returns while the send is still under way, which is when Abort stands in Send's
    // place. The rest of the exchange runs on the event loop while the test waits.
    EXPECT_FALSE(w.AbortBtn->isHidden());
    ASSERT_TRUE(waitUntilSendEnds(w));
    EXPECT_EQ(script.seen(), 1) << "one message, no cancel message after it";
    EXPECT_EQ(status(w), "1");
    EXPECT_EQ(w.statusPanel1->text(), "The mail server 127.0.0.1 did not answer in time: the mail was not sent");
    EXPECT_TRUE(w.AbortBtn->isHidden());
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST_F(EmailSendTest, AbortEndsTheSendInTheMiddle)
{
    SmtpTestServer server;
    ASSERT_TRUE(server.start({false, 60}));
    TPeloraSMTPForm &w = windowFor(server, {});
    ModalScript script;
    script.then(expectMessage("Operation cancelled by user"));
    w.SendSMTPBtn->click();
    // 354 is the SMTP reply that asks for the mail's content after DATA. Waiting for it, or for
    // the "Sending" text, makes sure that Abort lands in the middle of the exchange and not before
    // the connection.
    ASSERT_TRUE(mailtest::waitFor([&w] { return w.statusPanel1->text().startsWith("354") || w.statusPanel1->text().startsWith("Sending"); }, 10000))
        << w.statusPanel1->text().toStdString();
    w.AbortBtn->click();
    // The limit of 10 seconds is kept short so that the stalled server cannot be what ends the
    // send.
    ASSERT_TRUE(waitUntilSendEnds(w, 10000));
    EXPECT_EQ(status(w), "1");
    EXPECT_EQ(w.statusPanel1->text(), "Operation cancelled by user");

    // Closing the window in the middle of a send cuts it off; the log keeps it as failed.
    w.SendSMTPBtn->click();
    ASSERT_TRUE(mailtest::waitFor([&w] { return w.statusPanel1->text().startsWith("Sending"); }, 10000));
    // The path is copied because the window that owns it is gone by the time the log is read.
    const QString log = w.sentLogPath;
    w.FormClose();
    window.reset();
    const QList<QByteArray> lines = readAll(log).split('\n');
    // Splitting at line breaks gives one piece more than there are lines: the header, the aborted
    // send, the send cut off by closing, and the empty piece after the last break.
    ASSERT_EQ(lines.size(), 4) << "header, two sends, end";
    EXPECT_TRUE(lines.at(1).startsWith("1,") && lines.at(2).startsWith("1,")) << readAll(log).toStdString();
}

TEST_F(EmailSendTest, AnEncipheredFileKeptOnRequestIsSentAsItWas)
{
    SmtpTestServer server;
    ASSERT_TRUE(server.start({}));
    const QString tdf = loadAnna();
    // The content is no real cipher text, so it can be told apart from anything the window would
    // encipher itself.
    const QString old = writeFile("Meyer_S1234.TEF", "enciphered before");
    TPeloraSMTPForm &w = windowFor(server, {tdf});
    ModalScript script;
    script.then(typePassword("pw")).then([&](QDialog &d) {
        EXPECT_TRUE(testing_support::dialogText(d).contains(old + " already exists. Do you want to replace it?"));
        // A question, asked with the question's icon.
        const QLabel *icon = d.findChild<QLabel *>("messageIcon");
        // QPixmap has no comparison of contents, so both pictures are turned into images. The
        // standard icon is asked for at the size the dialog shows, as a different size would never
        // compare equal.
        EXPECT_TRUE(icon && icon->pixmap().toImage() == d.style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, &d)
                                                            .pixmap(icon->pixmap().size()).toImage());
        // The answer 7 declines the replacement: the old file stays and is what gets attached.
        return 7;
    });
    w.SendSMTPBtn->click();
    ASSERT_TRUE(waitUntilSendEnds(w));
    ASSERT_TRUE(server.waitForMessages(1));
    const QJsonArray attachments = server.messages().first().value("attachments").toArray();
    ASSERT_EQ(attachments.size(), 1);
    // Compared as raw bytes, without deciphering, since the file must arrive exactly as it lay in
    // the folder.
    EXPECT_EQ(QByteArray::fromBase64(attachments.at(0).toObject().value("data").toString().toLatin1()), "enciphered before");
}

// The attachments are keyed with the password in the interface's code page: a password that
// page cannot carry is refused with a message, and nothing is enciphered or sent.
TEST_F(EmailSendTest, APasswordTheInterfaceCannotCarryIsRefused)
{
    SmtpTestServer server;
    ASSERT_TRUE(server.start({}));
    TPeloraSMTPForm &w = windowFor(server, {loadAnna()});
    // With no .TEF there beforehand, its absence after the click shows that nothing was
    // enciphered.
    QFile::remove(dir.filePath("Meyer_S1234.TEF"));
    ModalScript script;
    // The language is left at English here, whose code page has no Cyrillic letters. Cyrillic is
    // accepted as a password in the Russian round of HeadersAndBodyDecodeInEveryScript.
    script.then(typePassword(QString::fromUtf8("пароль")))
        .then(expectMessage("This password contains characters that cannot be used in this language"));
    // There is no wait after this click: the refusal comes before a send starts, so both dialogs
    // are over when the click returns.
    w.SendSMTPBtn->click();
    EXPECT_TRUE(script.allUsed());
    EXPECT_FALSE(QFile::exists(dir.filePath("Meyer_S1234.TEF")));
    EXPECT_TRUE(server.messages().isEmpty());
}

// A second click on Send that reaches the window while the first one starts the send (queued
// behind it, or the second half of a double-click landing on Abort, which takes Send's place)
// neither sends again nor ends the mail under way.
TEST_F(EmailSendTest, ASecondClickWhileTheSendStartsSendsOnce)
{
    enum class Second { QueuedOnSend, DoubleClick };
    for (const Second second : {Second::QueuedOnSend, Second::DoubleClick}) {
        SCOPED_TRACE(second == Second::QueuedOnSend ? "queued on Send" : "double-click");
        SmtpTestServer server;
        ASSERT_TRUE(server.start({}));
        TPeloraSMTPForm &w = windowFor(server, {});
        ModalScript script; // no message: neither an error nor a cancel
        if (second == Second::QueuedOnSend) {
            // The second click is put in the event queue first and the direct click follows. It is
            // delivered as soon as the window processes events, which is while the first click's
            // send is starting or under way.
            QMetaObject::invokeMethod(static_cast<QAbstractButton *>(w.SendSMTPBtn), &QAbstractButton::click, Qt::QueuedConnection);
            w.SendSMTPBtn->click();
        } else {
            w.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            // The events go to the window and not to the button, so the second press reaches
            // whatever lies at that point by then, which is Abort. Sent to the button, both would
            // land on Send. The point comes from geometry(), which is relative to the button's
            // parent, so it fits as long as that parent starts at the window's own corner.
            QTest::mouseDClick(w.windowHandle(), Qt::LeftButton, {}, w.SendSMTPBtn->geometry().center());
        }
        ASSERT_TRUE(waitUntilSendEnds(w));
        ASSERT_TRUE(server.waitForMessages(1));
        EXPECT_EQ(server.messages().size(), 1);
        // A single row shows that the second click left no trace in the sent list either, as a
        // failed or cancelled send would have added a "1".
        EXPECT_EQ(w.EmailLog_SG->rowCount(), 1);
        EXPECT_EQ(status(w), "2");
        EXPECT_EQ(script.seen(), 0);
        window.reset();
    }
}

// The sender typed for this mail survives the settings dialog confirmed with no default sender,
// the subject field starts empty with its hint, and the mail goes from the typed sender.
TEST_F(EmailSendTest, TheSenderTypedStaysThroughTheSettingsAndTheSubjectIsNoHint)
{
    SmtpTestServer server;
    ASSERT_TRUE(server.start({}));
    TPeloraSMTPForm &w = windowFor(server, {});
    // windowFor fills in both fields; they are emptied so that the sender is typed with real key
    // strokes and the subject is left untouched, as a user would leave it.
    w.edtMailFrom->clear();
    w.edtSubject->clear();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.edtSubject->placeholderText(), "Message subject");
    QTest::mouseClick(w.edtMailFrom, Qt::LeftButton);
    QTest::keyClicks(w.edtMailFrom, "Anna Meyer <anna@clinic.example>");

    ModalScript script;
    // The dialog is shown for the length of the answer so that keys and the click on OK reach it
    // as they would from a user. Returning d.result() passes on what the button really set instead
    // of a fixed number. The local server is the input field and hides the test server of the same
    // name.
    script.then([](QDialog &d) {
        d.show();
        auto *username = d.findChild<QLineEdit *>("Username");
        EXPECT_TRUE(username && username->text().isEmpty()) << "no default sender";
        auto *server = d.findChild<QLineEdit *>("MailServer");
        server->clear();
        QTest::keyClicks(server, "relay.example");
        QTest::mouseClick(d.findChild<QPushButton *>("OkButton"), Qt::LeftButton);
        d.hide();
        return d.result();
    });
    QTest::mouseClick(w.SettingsBtn, Qt::LeftButton);
    EXPECT_EQ(script.seen(), 1);
    EXPECT_EQ(w.edtMailFrom->text(), "Anna Meyer <anna@clinic.example>");
    EXPECT_TRUE(w.edtSubject->text().isEmpty());

    QTest::mouseClick(w.SendSMTPBtn, Qt::LeftButton);
    ASSERT_TRUE(waitUntilSendEnds(w));
    ASSERT_TRUE(server.waitForMessages(1));
    const QJsonObject got = server.messages().first();
    EXPECT_EQ(got.value("mail_from").toString(), "anna@clinic.example");
    // The hint is placeholder text and not content, so the mail must arrive with an empty subject
    // and not with "Message subject".
    EXPECT_EQ(got.value("subject").toString(), QString()) << got.value("subject").toString().toStdString();
}

// Data the program holds in a copy of its own (a deciphered .TEF, device data not saved) are
// sent under the patient's file name: the attachment, the body and the sent log name it, and
// no enciphered "~" file is left beside the user's files.
TEST_F(EmailSendWindowTest, CopiesTravelUnderThePatientsFileAsTheBodyNamesThem)
{
    enum class Copy { Deciphered, DeviceData };
    const struct {
        Copy copy;
        const char *patientFile; // as the body, the attachment and the sent log name it
    } cases[] = {
        {Copy::Deciphered, "K5_Lefebvre.TEF"},
        {Copy::DeviceData, "Meyer_S1234.TEF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.patientFile);
        SmtpTestServer server;
        ASSERT_TRUE(server.start({}));
        TMainForm &f = mainForm();
        ModalScript script;
        QByteArray original;
        // The plain file is enciphered with the password "old" and then deleted, so the .TEF is
        // the only source. Its bytes are kept to show at the end that sending did not touch it.
        if (c.copy == Copy::Deciphered) {
            const QString tdf = writeFile("plain.TDF", annaFile());
            const QString tef = dir.filePath("K5_Lefebvre.TEF");
            ASSERT_EQ(reports::encipherAttachment(tdf, tef, "old"), reports::CipherStatus::Ok);
            QFile::remove(tdf);
            original = readAll(tef);
            script.then([](QDialog &d) {
                d.findChild<QLineEdit *>("valueEdit")->setText("old");
                return 1;
            });
            f.DecryptTEF(tef);
            // The program now works on its own deciphered copy, marked by the "~", and that name
            // must not turn up in the mail.
            ASSERT_EQ(f.DocumentState().currentFile, dir.filePath("~K5_Lefebvre.TDF"));
        } else {
            loadAnna();
            // Anna's data as a card's, in their temporary file.
            f.document().discarded();
            // The data count as read from a card and not saved, held in a temporary file whose
            // name has nothing of the patient's name. The expected Meyer_S1234 must therefore come
            // from the data themselves.
            f.document().cardDataKept(writeFile("~S1234_1796979600.TDF", annaFile()));
            // This question comes up for the unsaved card data and not in the deciphered case. The
            // answer 7 declines to save, so the mail is made from the temporary copy.
            script.then(expectMessage("Do you want to save the file before e-mailing it?", 7));
        }
        script.then(expectMessage("Do you want to attach the report to the email?", 7));
        // The command runs the e-mail window as a modal dialog, so the script receives the window
        // itself and the set-up that windowFor does elsewhere has to happen inside the answer. The
        // whole send must also be awaited in here, because returning closes the window.
        script.then([&](QDialog &d) {
            auto &w = static_cast<TPeloraSMTPForm &>(d);
            auto network = useNetwork(w, server.port());
            network->exchangers["lab.example"] = {"127.0.0.1"};
            w.DSMTPServer->setHost("relay.example");
            w.edtMailFrom->setText("Anna Meyer <anna@clinic.example>");
            w.Memo_MailTo->setPlainText("Bob <bob@lab.example>");
            const QString body = w.Memo_Message->toPlainText();
            EXPECT_EQ(body, QStringLiteral("Please find attached file %1 dated 12/13/2026 09:00:00.").arg(c.patientFile))
                << body.toStdString();
            w.SendSMTPBtn->click();
            EXPECT_TRUE(waitUntilSendEnds(w));
            EXPECT_EQ(w.EmailLog_SG->item(w.EmailLog_SG->rowCount() - 1, 3)->text(), c.patientFile);
            return 1;
        });
        // Listed after the window's answer but used during it: the password question opens from
        // the Send click while that answer is still running, so it is the next dialog the script
        // meets.
        script.then([](QDialog &d) {
            EXPECT_TRUE(testing_support::dialogText(d).contains("Enter password")) << testing_support::dialogText(d).toStdString();
            d.findChild<QLineEdit *>("PasswordEdit")->setText("s3cret");
            return 1;
        });
        // Returns once the e-mail window has closed, so every scripted dialog must have been used
        // up by the next line.
        f.SendByEmail1()->trigger();
        EXPECT_TRUE(script.allUsed());
        ASSERT_TRUE(server.waitForMessages(1));
        const QJsonObject got = server.messages().first();
        const QJsonArray attachments = got.value("attachments").toArray();
        ASSERT_EQ(attachments.size(), 1);
        EXPECT_EQ(attachments.at(0).toObject().value("filename").toString(), c.patientFile);
        // Deciphering with "s3cret" also shows that the old password did not travel: the
        // deciphered copy was enciphered anew for this mail.
        EXPECT_EQ(decipher(attachments.at(0).toObject(), "s3cret"), annaFile());
        EXPECT_FALSE(got.value("body").toString().contains('~')) << got.value("body").toString().toStdString();
        EXPECT_FALSE(readAll(dir.filePath("SMTPSent.log")).contains('~')) << readAll(dir.filePath("SMTPSent.log")).toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList({"~*.TEF"}), QStringList());
        // The attachment bears the same name as the file it came from, so enciphering straight
        // into the folder would have overwritten the patient's file with one under the new
        // password.
        if (c.copy == Copy::Deciphered) {
            EXPECT_EQ(readAll(dir.filePath("K5_Lefebvre.TEF")), original) << "the patient's own file is left as it was";
        }
        // Dropping the main window makes the next case start with a fresh one, and without the log
        // its sent list holds no rows from this case.
        form.reset();
        QFile::remove(dir.filePath("SMTPSent.log"));
    }
}
