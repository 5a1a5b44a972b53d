#pragma once
// The mail server as the user types it: "host", "host:port", an IPv6 address, or one in
// brackets with a port ("[::1]:2525").
#include <QString>

namespace platform::mail {

// Port of SMTP over TLS from the first byte; every other port speaks plain SMTP first and
// turns to TLS by STARTTLS.
constexpr int kSmtpsPort = 465;

struct MailServerAddress {
    QString host;
    int port = 0; // 0: none typed, the default applies
    bool valid = false;
};

MailServerAddress parseMailServerAddress(const QString &typed);

} // namespace platform::mail
