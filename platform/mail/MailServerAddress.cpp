/*
 * Splits a typed server into host and port by looking at brackets first and then at the number of
 * colons. `host` and `port` can be filled in even when the text is rejected, so `valid` has to be
 * read first.
 */
#include "platform/mail/MailServerAddress.h"

namespace platform::mail {

namespace {

// A port typed after the host: digits only, 1 to 65535.
bool readPort(const QString &digits, int *port)
{
    // Five digits at most keep toInt from overflowing; 99999 still fails the range test below.
    if (digits.isEmpty() || digits.size() > 5)
        return false;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    *port = digits.toInt();
    return *port >= 1 && *port <= 65535;
}

} // namespace

MailServerAddress parseMailServerAddress(const QString &typed)
{
    const QString text = typed.trimmed();
    MailServerAddress a;
    if (text.isEmpty())
        return a;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        // Covers a missing bracket (-1) and the empty "[]" (1).
        if (close < 2)
            return a;
        a.host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (rest.isEmpty())
            a.valid = true;
        else if (rest.startsWith(QLatin1Char(':')))
            a.valid = readPort(rest.mid(1), &a.port);
        return a;
    }
    // More than one colon without brackets is an IPv6 address alone.
    if (text.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        a.host = text.left(colon);
        // "mail:" fails here, because a colon demands a port.
        a.valid = !a.host.isEmpty() && readPort(text.mid(colon + 1), &a.port);
        return a;
    }
    a.host = text;
    a.valid = true;
    return a;
}

} // namespace platform::mail
