// The mail component against a real SMTP server on the loopback interface.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

#include "platform_core/MailTestSupport.h"
#include "platform/mail/CurlLibrary.h"
#include "platform/mail/EmailServer.h"
#include "platform/mail/MailServerAddress.h"
#include "platform/mail/SmtpConversation.h"

using platform::mail::EmailServer;
using mailtest::FakeNetwork;
using mailtest::SmtpTestServer;

namespace {

// Holds the arguments of one emailProcessed signal. A code of 0 means the recipient was accepted;
// other values can be put into words by TranslateError. The exchanger is a position in the list of
// the recipient's domain, counted from 0.
struct Processed {
    QString recipient;
    int code;
    int exchanger;
    int index;
};

// What the component reported, in order.
struct Recorder {
    // Collects the signals from its construction on, so a test makes one before doConnect. The
    // connections capture this and have no context object: a recorder must not be copied or moved,
    // and must outlive the signals it is to receive. Two recorders on one component both count,
    // which is why a second send in the same test gets a fresh one.
    QStringList messages;
    QList<Processed> processed;
    int connected = 0;
    int sent = 0;
    // Empty until the finished signal arrives, then its aborted flag. False means the send ran to
    // its end, not that it succeeded: a failed delivery also gives false, so tests look at sent
    // and the codes as well.
    std::optional<bool> finished;

    explicit Recorder(EmailServer &server)
    {
        QObject::connect(&server, &EmailServer::emailConnected, [this](int) { ++connected; });
        QObject::connect(&server, &EmailServer::displayMsg, [this](int, const QString &m) { messages << m; });
        QObject::connect(&server, &EmailServer::emailSent, [this](int) { ++sent; });
        QObject::connect(&server, &EmailServer::emailProcessed,
                         [this](int, const QString &r, int code, int mx, int i) { processed.append({r, code, mx, i}); });
        QObject::connect(&server, &EmailServer::finished, [this](bool aborted) { finished = aborted; });
    }
    // Returns false if the signal does not arrive within ms milliseconds, so a send that hangs
    // fails the test rather than blocking it.
    bool waitUntilFinished(int ms = 20000) { return mailtest::waitFor([this] { return finished.has_value(); }, ms); }
};

// Gives each test a component with one sender, one recipient and a fake network in place of real
// lookups. The component is declared last and so destroyed first, while the server and the network
// it talks to still exist.
class EmailServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and the test body is then not run, so a system that cannot
        // run the test server reports skipped tests and no failures.
        const QString why = SmtpTestServer::unavailableReason();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        // The test keeps its own pointer to the network given to the component, so exchangers
        // entered later in the test body are seen by the next doConnect.
        network = std::make_shared<FakeNetwork>();
        component.setNetwork(network);
        component.setFrom(QStringLiteral("Anna Meyer <anna@clinic.example>"));
        component.setHeaderFrom(QStringLiteral("Anna Meyer <anna@clinic.example>"));
        component.setSubject(QStringLiteral("Data"));
        component.setBody({QStringLiteral("Hello")});
        component.setRecipients({QStringLiteral("bob@lab.example")});
    }
    void startServer(const SmtpTestServer::Options &options = {})
    {
        // A failed ASSERT leaves only this helper, not the test that called it. The port is known
        // once the server has started, so a test that wants another port must set it after this
        // call.
        ASSERT_TRUE(server.start(options));
        component.setPort(server.port());
    }

    SmtpTestServer server;
    std::shared_ptr<FakeNetwork> network;
    EmailServer component;
};

} // namespace

// Recipients are grouped by domain: Bob and Dora share one conversation although Carl stands
// between them in the list. The lookup uses the domain in lower case, while the address is sent as
// typed, with Ward.example.
TEST_F(EmailServerTest, DeliversToTheExchangerOfEachRecipientsDomain)
{
    startServer();
    // lab.example's first exchanger takes no connection, so its second one is used.
    network->exchangers[QStringLiteral("lab.example")] = {QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.1")};
    network->exchangers[QStringLiteral("ward.example")] = {QStringLiteral("127.0.0.1")};
    component.setRecipients({QStringLiteral("bob@lab.example"), QStringLiteral("Carl <carl@Ward.example>"),
                             QStringLiteral("dora@lab.example")});
    Recorder r(component);
    QString error;
    ASSERT_TRUE(component.doConnect(&error)) << error.toStdString();
    EXPECT_TRUE(component.inProgress());
    ASSERT_TRUE(r.waitUntilFinished());
    EXPECT_EQ(*r.finished, false);
    EXPECT_FALSE(component.inProgress());
    // One signal for the whole send, not one for each of the three recipients or two
    // conversations.
    EXPECT_EQ(r.sent, 1);
    EXPECT_EQ(network->lookedUp, (QStringList{"lab.example", "ward.example"}));
    ASSERT_EQ(r.processed.size(), 3);
    for (const Processed &p : r.processed)
        EXPECT_EQ(p.code, 0) << p.recipient.toStdString();
    EXPECT_EQ(r.processed.at(0).exchanger, 1);
    EXPECT_EQ(r.processed.at(2).exchanger, 0);
    // At least one connection is needed for each of the two domains; the exact number is left
    // open.
    EXPECT_GE(r.connected, 2);

    const QList<QJsonObject> got = server.messages();
    ASSERT_EQ(got.size(), 2) << "one conversation per domain";
    EXPECT_EQ(got.at(0).value("rcpt_tos").toArray(), QJsonArray({"bob@lab.example", "dora@lab.example"}));
    EXPECT_EQ(got.at(1).value("rcpt_tos").toArray(), QJsonArray({"carl@Ward.example"}));
    EXPECT_EQ(got.at(0).value("mail_from").toString(), "anna@clinic.example");
    EXPECT_FALSE(got.at(0).value("tls").toBool());
}

TEST_F(EmailServerTest, RelaysThroughTheServerOnlyWhenNoExchangerIsKnown)
{
    startServer();
    QString error;
    // The lookup is part of doConnect itself: without an exchanger it returns false with the
    // reason, and no finished signal needs to be awaited.
    EXPECT_FALSE(component.doConnect(&error)) << "no exchanger for lab.example";
    EXPECT_EQ(error, EmailServer::TranslateError(platform::mail::kErrorNoExchanger));

    // With htExternal the mail goes to the configured host and no exchanger is needed. Without a
    // host this is refused too, and the same component can be used again after both refusals.
    component.setHostType(EmailServer::htExternal);
    EXPECT_FALSE(component.doConnect(&error)) << "no relay configured";
    component.setHost(QStringLiteral("127.0.0.1"));
    Recorder r(component);
    ASSERT_TRUE(component.doConnect(&error)) << error.toStdString();
    ASSERT_TRUE(r.waitUntilFinished());
    EXPECT_EQ(r.sent, 1);
    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_EQ(server.messages().at(0).value("rcpt_tos").toArray(), QJsonArray({"bob@lab.example"}));
}

// A program that sends nothing maps no mail library (nor the TLS, Kerberos and LDAP ones it
// brings): libcurl comes with the first conversation.
TEST_F(EmailServerTest, TheMailLibraryIsLoadedByTheFirstConversation)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(ldd.waitForFinished(60000));
    const QByteArray linked = ldd.readAllStandardOutput();
    // Guards the check below: if ldd printed nothing, the absence of libcurl would prove nothing.
    // As ldd looks at the program file, the result does not depend on tests that ran before in
    // this process.
    EXPECT_TRUE(linked.contains("libQt6Core")) << linked.toStdString();
    EXPECT_FALSE(linked.contains("libcurl")) << linked.toStdString();

    startServer();
    component.setHostType(EmailServer::htExternal);
    component.setHost(QStringLiteral("127.0.0.1"));
    Recorder r(component);
    QString error;
    ASSERT_TRUE(component.doConnect(&error)) << error.toStdString();
    ASSERT_TRUE(r.waitUntilFinished());
    EXPECT_EQ(r.sent, 1);
    // The kernel lists the files mapped into the process here, so the library's name appears once
    // it has been loaded at run time.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_TRUE(maps.readAll().contains(platform::mail::kCurlSoname));
}

TEST_F(EmailServerTest, AnUnreachableServerEndsWithItsError)
{
    component.setPort(mailtest::closedPort());
    network->exchangers[QStringLiteral("lab.example")] = {QStringLiteral("127.0.0.1")};
    Recorder r(component);
    // doConnect returns true because the send could be started; that the port is closed turns up
    // in the conversation and is reported as the recipient's code.
    ASSERT_TRUE(component.doConnect(nullptr));
    ASSERT_TRUE(r.waitUntilFinished());
    EXPECT_EQ(*r.finished, false);
    EXPECT_EQ(r.sent, 0);
    ASSERT_EQ(r.processed.size(), 1);
    EXPECT_EQ(r.processed.at(0).code, platform::mail::kErrorUnreachable);
    EXPECT_EQ(EmailServer::TranslateError(r.processed.at(0).code), QStringLiteral("Could not connect to the mail server"));
}

TEST_F(EmailServerTest, StartTlsWithATrustedCertificateAndNothingSentPastAnUntrustedOne)
{
    // The first option makes the server offer STARTTLS with its own certificate, as the tls field
    // of the delivered message confirms at the end.
    startServer({true, 0});
    network->exchangers[QStringLiteral("lab.example")] = {QStringLiteral("127.0.0.1")};

    // The test server's own certificate is no system authority: the send stops before DATA.
    Recorder refused(component);
    ASSERT_TRUE(component.doConnect(nullptr));
    ASSERT_TRUE(refused.waitUntilFinished());
    ASSERT_EQ(refused.processed.size(), 1);
    EXPECT_EQ(refused.processed.at(0).code, platform::mail::kErrorTls);
    EXPECT_TRUE(server.messages().isEmpty());

    // Naming the certificate as an authority is the only change between the two sends, so it alone
    // decides between kErrorTls and delivery.
    component.setCaFile(server.certificate());
    Recorder trusted(component);
    ASSERT_TRUE(component.doConnect(nullptr));
    ASSERT_TRUE(trusted.waitUntilFinished());
    EXPECT_EQ(trusted.sent, 1);
    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_TRUE(server.messages().at(0).value("tls").toBool());
}

TEST_F(EmailServerTest, AServerThatOffersStartTlsAndRefusesItGetsNoEnvelopeAndNoData)
{
    // The third option makes the server announce STARTTLS and then turn the command down. Going on
    // in plain text would let the mail pass unencrypted, so the send has to end there.
    startServer({false, 0, true});
    network->exchangers[QStringLiteral("lab.example")] = {QStringLiteral("127.0.0.1")};
    Recorder r(component);
    ASSERT_TRUE(component.doConnect(nullptr));
    ASSERT_TRUE(r.waitUntilFinished());
    EXPECT_EQ(*r.finished, false);
    EXPECT_EQ(r.sent, 0);
    ASSERT_EQ(r.processed.size(), 1);
    EXPECT_EQ(r.processed.at(0).code, platform::mail::kErrorTlsRefused);
    EXPECT_EQ(EmailServer::TranslateError(r.processed.at(0).code),
              QStringLiteral("The mail server offered a secure connection and then refused it: nothing was sent"));

    // After the refusal the server may hear a goodbye, never a sender, a recipient or the mail.
    const QStringList commands = server.commands();
    const qsizetype refusedAt = commands.indexOf(QStringLiteral("STARTTLS"));
    // Must stop the test if STARTTLS was not sent: indexOf would give -1, and the loop would start
    // at the first command of the conversation.
    ASSERT_GE(refusedAt, 0) << commands.join(" | ").toStdString();
    for (qsizetype i = refusedAt + 1; i < commands.size(); ++i)
        EXPECT_EQ(commands.at(i).toStdString(), "QUIT") << commands.join(" | ").toStdString();
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST_F(EmailServerTest, AStalledServerEndsAtTheTimeOutOrAtAbort)
{
    // The second option makes the server hold back, long enough for both the time-out and the
    // abort to come first.
    startServer({false, 60});
    network->exchangers[QStringLiteral("lab.example")] = {QStringLiteral("127.0.0.1")};
    component.setTimeOut(1); // the component gives up after two seconds
    Recorder timedOut(component);
    ASSERT_TRUE(component.doConnect(nullptr));
    // The elapsed time is readable while the send runs, and goes back to 0 once it has finished,
    // as checked below.
    EXPECT_TRUE(mailtest::waitFor([this] { return component.GetTimePassed(0) >= 1; }, 10000));
    ASSERT_TRUE(timedOut.waitUntilFinished(30000));
    EXPECT_EQ(*timedOut.finished, false);
    ASSERT_EQ(timedOut.processed.size(), 1);
    EXPECT_EQ(timedOut.processed.at(0).code, platform::mail::kErrorTimedOut);
    EXPECT_EQ(component.GetTimePassed(0), 0);

    // Far longer than the 10 seconds allowed for the abort, so the second send cannot pass by
    // running into its time-out.
    component.setTimeOut(60);
    Recorder aborted(component);
    ASSERT_TRUE(component.doConnect(nullptr));
    QString error;
    // The refused call must leave the running send alone, which the wait for its messages then
    // confirms.
    EXPECT_FALSE(component.doConnect(&error)) << "one send at a time";
    // 354 is the SMTP reply that invites the client to send the mail's data. Waiting for it makes
    // the abort hit a transfer in progress and not the connection set-up.
    ASSERT_TRUE(mailtest::waitFor([&aborted] { return aborted.messages.join(' ').contains("354"); }, 10000))
        << "the data is on its way";
    component.Abort();
    ASSERT_TRUE(aborted.waitUntilFinished(10000)) << "abort answers within seconds";
    EXPECT_EQ(*aborted.finished, true);
    // An abort reports no recipient, neither as delivered nor as failed; only finished with true
    // tells of it.
    EXPECT_TRUE(aborted.processed.isEmpty());
    EXPECT_EQ(aborted.sent, 0);
}

TEST_F(EmailServerTest, WhatCannotStartIsRefusedAtOnce)
{
    component.setHostType(EmailServer::htExternal);
    QString error;
    // A path, a user name, a space and a leading dash each make a host name unusable. They are
    // caught before a connection is tried.
    for (const char *host : {"relay.example/path", "user@relay.example", "relay example", "-relay"}) {
        component.setHost(QLatin1String(host));
        EXPECT_FALSE(component.doConnect(&error)) << host;
        EXPECT_EQ(error, EmailServer::TranslateError(platform::mail::kErrorBadServerName)) << host;
    }
    // A well-formed host from here on, so the refusals that follow come from the empty recipient
    // list and then from the missing attachment.
    component.setHost(QStringLiteral("relay.example"));
    component.setRecipients({});
    EXPECT_FALSE(component.doConnect(&error));
    component.setRecipients({QStringLiteral("bob@lab.example")});
    component.setAttachments({QStringLiteral("/nonexistent/a.TEF")});
    EXPECT_FALSE(component.doConnect(&error));
    // The message names the file, so the user can tell which attachment is missing.
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent/a.TEF")));
    EXPECT_FALSE(component.inProgress());
}

TEST(MailServerAddressTest, HostAndPortAsTyped)
{
    using platform::mail::parseMailServerAddress;
    // Port 0 in a valid row means that none was typed, which is why a typed 0 is refused. Several
    // colons without brackets are read as a bare IPv6 address, so ::1 has no port; to add one the
    // address needs brackets, as in [2001:db8::25]:465. 65536 is one above the highest port.
    const struct {
        const char *typed;
        bool valid;
        const char *host;
        int port;
    } cases[] = {
        {"smtp.clinic.example", true, "smtp.clinic.example", 0},
        {" smtp.clinic.example:587 ", true, "smtp.clinic.example", 587},
        {"127.0.0.1:2641", true, "127.0.0.1", 2641},
        {"::1", true, "::1", 0},
        {"[::1]", true, "::1", 0},
        {"[2001:db8::25]:465", true, "2001:db8::25", 465},
        {"smtp.clinic.example:", false, "", 0},
        {"smtp.clinic.example:smtp", false, "", 0},
        {"smtp.clinic.example:0", false, "", 0},
        {"smtp.clinic.example:65536", false, "", 0},
        {":25", false, "", 0},
        {"[::1]x", false, "", 0},
        {"[]:25", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const auto a = parseMailServerAddress(QString::fromLatin1(c.typed));
        EXPECT_EQ(a.valid, c.valid);
        // Host and port are compared for valid rows only; what they hold after a refusal is not
        // laid down here.
        if (c.valid) {
            EXPECT_EQ(a.host, QString::fromLatin1(c.host));
            EXPECT_EQ(a.port, c.port);
        }
    }
}

TEST_F(EmailServerTest, TheRelaysTypedPortIsTheOneUsed)
{
    startServer();
    // The component's own port takes no connection: only the typed one can deliver.
    component.setPort(mailtest::closedPort());
    component.setHostType(EmailServer::htExternal);
    // The port is part of the host text, as a user would type it, and must win over the one given
    // to setPort.
    component.setHost(QStringLiteral("127.0.0.1:%1").arg(server.port()));
    Recorder r(component);
    QString error;
    ASSERT_TRUE(component.doConnect(&error)) << error.toStdString();
    ASSERT_TRUE(r.waitUntilFinished());
    EXPECT_EQ(r.sent, 1);
    EXPECT_EQ(server.messages().size(), 1);

    // A port that is no number is refused before any connection, as a bad server name.
    component.setHost(QStringLiteral("127.0.0.1:smtp"));
    EXPECT_FALSE(component.doConnect(&error));
    EXPECT_EQ(error, EmailServer::TranslateError(platform::mail::kErrorBadServerName));
}
