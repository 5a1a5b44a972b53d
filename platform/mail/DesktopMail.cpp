/*
 * Opens a compose window in the desktop's mail client by running xdg-email. The message is first
 * turned into an argument list, then the process is started and watched for a limited time, which
 * blocks the caller. The result tells whether the mail was handed over, not whether it was sent.
 */
#include "platform/mail/DesktopMail.h"

#include <QProcess>

#include "platform/core/DesktopApps.h"
#include "platform/mail/MailMessage.h"

namespace platform::mail {

namespace {

// A client that stays in the foreground until its compose window closes has taken the mail.
constexpr int kHandOverWaitMs = 10000;

} // namespace

QStringList desktopMailArguments(const QStringList &to, const QStringList &cc, const QString &subject,
                                 const QString &body, const QStringList &files)
{
    QStringList args{QStringLiteral("--utf8")};
    if (!subject.isEmpty())
        args << QStringLiteral("--subject") << subject;
    if (!body.isEmpty())
        args << QStringLiteral("--body") << body;
    // Only the bare address is passed on, without a display name; a line that yields no address is
    // left out together with its option.
    for (const QString &line : cc)
        if (const QString a = parseMailbox(line).address; !a.isEmpty())
            args << QStringLiteral("--cc") << a;
    for (const QString &file : files)
        args << QStringLiteral("--attach") << file;
    for (const QString &line : to)
        if (const QString a = parseMailbox(line).address; !a.isEmpty())
            args << QStringLiteral("--to") << a;
    return args;
}

bool sendViaMapi(const QStringList &to, const QStringList &cc, const QString &subject, const QString &body,
                 const QStringList &files)
{
    if (to.isEmpty())
        return false;
    // On the heap because the process may outlive this call; each path below either deletes it or
    // leaves that to its finished signal.
    auto *process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(QStringLiteral("xdg-email"), desktopMailArguments(to, cc, subject, body, files));
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    // An end within 10 seconds is judged by its exit code below; a process still running after
    // that counts as a hand-over.
    if (!process->waitForFinished(kHandOverWaitMs)) {
        // Left running, it is freed when it ends.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    const bool handed = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return handed;
}

QString defaultMailClientName()
{
    return platform::desktopApplicationName(platform::defaultDesktopApplication(QStringLiteral("x-scheme-handler/mailto")));
}

} // namespace platform::mail
