#pragma once
// The desktop's mail client: a compose window with the recipients, subject, body and
// files filled in, through xdg-email.
#include <QString>
#include <QStringList>

namespace platform::mail {

// The arguments of xdg-email: every recipient after --to or --cc (so none is taken for an
// option), the subject and body when not empty, and each file after --attach.
QStringList desktopMailArguments(const QStringList &to, const QStringList &cc, const QString &subject,
                                 const QString &body, const QStringList &files);

// Hands the mail to the desktop's mail client; true when xdg-email accepted it. No
// recipient gives false without asking the client.
bool sendViaMapi(const QStringList &to, const QStringList &cc, const QString &subject, const QString &body,
                 const QStringList &files);

// The name of the desktop's program for mailto links; empty when none is set.
QString defaultMailClientName();

} // namespace platform::mail
