/*
 * Gives the mail tests their peers: an SMTP server run as a child process, a fake network, scripts
 * that stand in for programs on PATH, and a wait that keeps Qt events running. The server is
 * handed a temporary folder and reports its port on standard output; messages() and commands()
 * then read what it left in that folder. The port has a meaning only after start() returned true.
 * The scripts work in a similar way, leaving their arguments in files for arguments() to read.
 */
#include "platform_core/MailTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mailtest {

namespace {

// The system interpreter carries the Debian packages (a user's own python3 may not).
QString python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

} // namespace

QString SmtpTestServer::unavailableReason()
{
    // The probe runs once per process and its answer is kept, as starting an interpreter for each
    // test would be slow. A time-out, a crash and a failed import all count as not installed.
    static const QString reason = [] {
        QProcess probe;
        probe.start(python(), {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
        if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            return QStringLiteral("python3-aiosmtpd is not installed (scripts/install-deps installs it)");
        return QString();
    }();
    return reason;
}

SmtpTestServer::SmtpTestServer() = default;

SmtpTestServer::~SmtpTestServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Closing its input gives the server five seconds to end by itself before it is killed.
        // The process is waited for here, while the folder it was given still exists.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

bool SmtpTestServer::start(const Options &options)
{
    QStringList args{QStringLiteral(PELORA_SMTP_TEST_SERVER), QStringLiteral("--folder"), m_dir.path(),
                     QStringLiteral("--lifetime"), QStringLiteral("120")};
    if (options.tls) {
        m_certificate = m_dir.filePath(QStringLiteral("cert.pem"));
        const QString key = m_dir.filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), key, QStringLiteral("-out"), m_certificate, QStringLiteral("-days"),
                       QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return false;
        args << QStringLiteral("--cert") << m_certificate << QStringLiteral("--key") << key;
    }
    if (options.refuseStartTls)
        args << QStringLiteral("--refuse-starttls");
    if (options.stallSeconds > 0)
        args << QStringLiteral("--stall") << QString::number(options.stallSeconds);
    // Error output stays on its own channel, so a warning from Python cannot get in front of the
    // PORT line.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(python(), args);
    if (!m_process.waitForStarted(10000))
        return false;
    QElapsedTimer timer;
    timer.start();
    QByteArray out;
    // One read may bring only part of the line, such as "PORT 40" of "PORT 40251", so reading goes
    // on until the line feed. The short waits let the loop notice a server that has already ended.
    while (timer.elapsed() < 30000 && !out.contains('\n')) {
        m_process.waitForReadyRead(200);
        out += m_process.readAllStandardOutput();
        if (m_process.state() == QProcess::NotRunning)
            break;
    }
    if (!out.startsWith("PORT "))
        return false;
    // The five characters of "PORT " are skipped. Text that is not a number gives 0, which counts
    // as a failed start.
    m_port = out.mid(5).trimmed().toInt();
    return m_port > 0;
}

QList<QJsonObject> SmtpTestServer::messages() const
{
    QList<QJsonObject> list;
    // Messages are numbered from 1 without gaps, so the first file that cannot be opened ends the
    // list.
    for (int n = 1;; ++n) {
        QFile f(QDir(m_dir.path()).filePath(QStringLiteral("msg-%1.json").arg(n)));
        if (!f.open(QIODevice::ReadOnly))
            break;
        list << QJsonDocument::fromJson(f.readAll()).object();
    }
    return list;
}

QStringList SmtpTestServer::commands() const
{
    QFile f(QDir(m_dir.path()).filePath(QStringLiteral("commands.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool SmtpTestServer::waitForMessages(int count, int timeoutMs) const
{
    return waitFor([this, count] { return messages().size() >= count; }, timeoutMs);
}

int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // Binding to port 0 lets the system pick a free port, and getsockname tells which. The socket
    // never listens and is closed again, so a connection to that port is refused. The result is 0
    // when either call fails.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // time-out of 0.
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // Clients living in this thread advance only while events are processed; the short sleep
        // after it keeps the loop from using a whole core.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

QStringList FakeNetwork::mailExchangers(const QString &domain) const
{
    // The interface makes this method const, yet the lookup has to be recorded, so a FakeNetwork
    // must not itself be declared const.
    const_cast<FakeNetwork *>(this)->lookedUp << domain;
    return exchangers.value(domain);
}

StandInPrograms::StandInPrograms() : m_oldPath(qgetenv("PATH"))
{
    qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
}

StandInPrograms::~StandInPrograms()
{
    qputenv("PATH", m_oldPath);
}

void StandInPrograms::add(const QString &name, const QString &output, int exitCode)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    const QString argsFile = m_dir.filePath(name + QStringLiteral(".args"));
    // Each argument ends with a NUL, as it may itself hold spaces or line breaks. The file is
    // overwritten on each run, so only the last run's arguments remain. The output serves as
    // printf's format within single quotes: escapes such as \n are carried out, and it must hold
    // no single quote or stray percent sign.
    f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1'\nprintf '%2'\nexit %3\n")
                .arg(argsFile, output, QString::number(exitCode))
                .toUtf8());
    f.close();
    // Without the execute permission the search along PATH would not run the script.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QStringList StandInPrograms::arguments(const QString &name) const
{
    QFile f(m_dir.filePath(name + QStringLiteral(".args")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList args;
    for (const QByteArray &a : f.readAll().split('\0'))
        args << QString::fromUtf8(a);
    // The NUL after the last argument leaves one empty piece, which is removed: "a\0b\0" splits
    // into a, b and an empty text. A truly empty last argument survives, because only one piece
    // goes.
    if (!args.isEmpty() && args.last().isEmpty())
        args.removeLast();
    return args;
}

} // namespace mailtest
