#pragma once
// Peers of the e-mail tests: the local SMTP server (Python's aiosmtpd, started per test on
// 127.0.0.1 at a free port), a network whose exchangers point at it, stand-in desktop
// programs on PATH, and a wait that keeps the event loop running.
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "platform/mail/MailNetwork.h"

namespace mailtest {

class SmtpTestServer {
public:
    struct Options {
        bool tls = false;      // offer STARTTLS with a certificate made for 127.0.0.1
        double stallSeconds = 0; // wait before answering the message data
        bool refuseStartTls = false; // offer STARTTLS and answer it "454 TLS not available"
    };

    // Empty when the server can run, else why not (python3-aiosmtpd missing).
    static QString unavailableReason();

    SmtpTestServer();
    ~SmtpTestServer();
    bool start(const Options &options);
    int port() const { return m_port; }
    // The server's certificate, for the client to trust.
    QString certificate() const { return m_certificate; }
    // Messages taken so far, in order, as the server decoded them.
    QList<QJsonObject> messages() const;
    bool waitForMessages(int count, int timeoutMs = 20000) const;
    // Every command line the server received, in order, from all conversations.
    QStringList commands() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_certificate;
};

// A loopback port on which nothing listens.
int closedPort();

// Keeps events flowing until done() or the time-out; true when done() came true.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 20000);

// The network as a test sets it.
class FakeNetwork : public platform::mail::MailNetwork {
public:
    bool isConnected = true;
    QStringList servers{QStringLiteral("127.0.0.1")};
    QMap<QString, QStringList> exchangers; // by domain; a missing domain has none
    QStringList lookedUp;                  // the domains asked for, in order

    bool connected() const override { return isConnected; }
    QStringList nameServers() const override { return servers; }
    QStringList mailExchangers(const QString &domain) const override;
};

// Programs put first on PATH for one test: each records its arguments (NUL-separated)
// in <name>.args beside it and prints the given output.
class StandInPrograms {
public:
    StandInPrograms();
    ~StandInPrograms();
    void add(const QString &name, const QString &output = QString(), int exitCode = 0);
    // The arguments of the last run; empty when the program did not run.
    QStringList arguments(const QString &name) const;
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

} // namespace mailtest
