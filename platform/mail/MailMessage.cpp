/*
 * Turns typed mail fields into the message bytes and envelope addresses that an SMTP send needs.
 * buildMessage rejects line breaks in fields, parses the sender and recipients and reads the
 * attachments before it writes the first header, so a failed status comes with empty `bytes`. The
 * helpers each encode one kind of value: header text as folded ASCII or encoded words, bodies as
 * quoted-printable, files as base64. Nothing is kept between calls; the `used` arguments tell the
 * header encoders how much of the line is already taken.
 */
#include "platform/mail/MailMessage.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>

#include "platform/core/FileAccess.h"

namespace platform::mail {

namespace {

// A multiple of 4, so each full base64 line holds whole groups: 76 characters carry 57 bytes.
constexpr int kLineLimit = 76;
// "=?UTF-8?B?" and "?=" around the base64 text of one encoded word.
constexpr int kEncodedWordFrame = 12;
const QByteArray kCrlf = QByteArrayLiteral("\r\n");

bool isPrintableAscii(const QString &text)
{
    // Tabs and other control characters fail the test, which sends such text to an encoder; an
    // empty text passes.
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

bool isAtext(QChar c)
{
    // The dot is not in this set, so encodeMailbox puts a name such as "J. Smith" in quotes.
    static const QString specials = QStringLiteral("!#$%&'*+-/=?^_`{|}~");
    return (c.unicode() < 0x80 && c.isLetterOrNumber()) || specials.contains(c);
}

// Plain ASCII folded at blanks so that lines stay short where the words allow it.
QByteArray foldAscii(const QString &text, int used)
{
    const QStringList words = text.split(QLatin1Char(' '));
    QByteArray out = words.first().toLatin1();
    int lineLength = used + int(out.size());
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QByteArray word = words.at(i).toLatin1();
        // Allows 78 characters: after 69, a word of 8 still fits with its blank, a word of 9 moves
        // to the next line. An empty word, which comes from doubled blanks, never causes a break,
        // so no continuation line starts with nothing but blanks.
        if (!word.isEmpty() && lineLength + 1 + word.size() > kLineLimit + 2 && lineLength > used) {
            out += kCrlf;
            lineLength = 0;
        }
        out += ' ';
        out += word;
        lineLength += 1 + int(word.size());
    }
    return out;
}

// Base64 encoded words, each holding whole characters, on folded lines.
QByteArray encodedWords(const QString &text, int used)
{
    QByteArray out;
    QByteArray chunk;
    // Counts base64 characters, not bytes. After "Subject: " (9) it is 76 - 9 - 12 = 55, room for
    // 39 bytes (52 characters). The floor of 8 holds any single character, since 4 UTF-8 bytes
    // make 8.
    int budget = std::max(8, kLineLimit - used - kEncodedWordFrame);
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
        budget = kLineLimit - 1 - kEncodedWordFrame;
    };
    // Going by code point instead of UTF-16 unit keeps surrogate pairs together, so no word ends
    // in the middle of a character.
    for (char32_t cp : text.toUcs4()) {
        const QByteArray bytes = QString::fromUcs4(&cp, 1).toUtf8();
        // The base64 size with padding, worked out before the character is added. On a
        // continuation line the budget is 63: 45 bytes give 60 and fit, 46 would give 64 and start
        // a new word.
        if ((chunk.size() + bytes.size() + 2) / 3 * 4 > budget)
            flush();
        chunk += bytes;
    }
    flush();
    return out;
}

QByteArray percentEncoded(const QString &text)
{
    // The listed characters stay as they are in an RFC 2231 value; the quote, the asterisk and the
    // percent sign are left out because they have a meaning of their own there.
    return text.toUtf8().toPercentEncoding(QByteArrayLiteral("!#$&+^`{}|~"));
}

QByteArray rfc5322Date(const QDateTime &date)
{
    const QDateTime d = date.isValid() ? date : QDateTime::currentDateTime();
    // Minutes from UTC, with the sign split off so that hours and minutes are divided from a
    // positive number: -12600 seconds is -210 minutes and gives "-0330".
    const int offset = d.offsetFromUtc() / 60;
    const int magnitude = std::abs(offset);
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
                             .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps day and month names English whatever the user's language.
    return (QLocale::c().toString(d, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

QByteArray randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char &c : raw)
        c = char(QRandomGenerator::global()->bounded(256));
    return raw.toHex();
}

// The file name parameters of an attachment: quoted when plain, RFC 2231 otherwise.
QByteArray fileNameParameter(const char *parameter, const QString &name)
{
    const QByteArray p(parameter);
    if (isPrintableAscii(name) && !name.contains(QLatin1Char('"')) && !name.contains(QLatin1Char('\\')))
        return p + "=\"" + name.toLatin1() + '"';
    // For example "é.txt" becomes filename*=UTF-8''%C3%A9.txt. Control characters in a file name
    // take this path too, so they reach the header only as percent codes.
    return p + "*=UTF-8''" + percentEncoded(name);
}

QByteArray headerLine(const char *field, const QByteArray &value)
{
    // Neither folds nor checks; the value has to arrive encoded and folded.
    return QByteArray(field) + ": " + value + kCrlf;
}

} // namespace

Mailbox parseMailbox(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype open = t.indexOf(QLatin1Char('<'));
    if (open < 0)
        return {QString(), t};
    const qsizetype close = t.indexOf(QLatin1Char('>'), open);
    Mailbox m;
    // Without a closing bracket the rest of the text is the address.
    m.address = (close < 0 ? t.mid(open + 1) : t.mid(open + 1, close - open - 1)).trimmed();
    m.name = t.left(open).trimmed();
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (m.name.size() >= 2 && m.name.startsWith(QLatin1Char('"')) && m.name.endsWith(QLatin1Char('"')))
        m.name = m.name.mid(1, m.name.size() - 2);
    return m;
}

bool holdsLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

QByteArray encodeUnstructured(const QString &text, int used)
{
    if (text.isEmpty())
        return QByteArray();
    // Text holding "=?" is encoded even when it is plain ASCII, since a mail reader could take it
    // for an encoded word.
    if (isPrintableAscii(text) && !text.contains(QLatin1String("=?")))
        return foldAscii(text, used);
    return encodedWords(text, used);
}

QByteArray encodeMailbox(const Mailbox &mailbox)
{
    const QByteArray address = mailbox.address.toUtf8();
    if (mailbox.name.isEmpty())
        return address;
    QByteArray phrase;
    if (!isPrintableAscii(mailbox.name) || mailbox.name.contains(QLatin1String("=?"))) {
        phrase = encodedWords(mailbox.name, 10);
    } else if (std::all_of(mailbox.name.begin(), mailbox.name.end(), [](QChar c) { return isAtext(c) || c == QLatin1Char(' '); })) {
        phrase = mailbox.name.toLatin1();
    } else {
        QByteArray quoted = mailbox.name.toLatin1();
        // Backslashes go first; the other way round, those added before the quotes would be
        // doubled again.
        quoted.replace('\\', "\\\\").replace('"', "\\\"");
        phrase = '"' + quoted + '"';
    }
    return phrase + " <" + address + '>';
}

QByteArray encodeQuotedPrintable(const QString &text)
{
    QByteArray out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QByteArray bytes = line.toUtf8();
        int length = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const uchar b = uchar(bytes.at(i));
            const bool last = i + 1 == bytes.size();
            QByteArray token;
            // A blank or tab at the end of a line is encoded because mail transport may strip it:
            // a final tab becomes "=09". The equals sign itself becomes "=3D".
            if ((b >= 33 && b <= 126 && b != '=') || ((b == ' ' || b == '\t') && !last))
                token = QByteArray(1, char(b));
            else
                token = '=' + QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
            // A soft break ("=") must fit on the line as well.
            if (length + token.size() > kLineLimit - 1) {
                out += "=\r\n";
                length = 0;
            }
            out += token;
            length += int(token.size());
        }
        out += kCrlf;
    }
    return out;
}

QByteArray encodeBase64Lines(const QByteArray &data)
{
    const QByteArray all = data.toBase64();
    QByteArray out;
    out.reserve(all.size() + all.size() / kLineLimit * 2 + 2);
    for (qsizetype i = 0; i < all.size(); i += kLineLimit)
        out += all.mid(i, kLineLimit) + kCrlf;
    return out;
}

BuiltMessage buildMessage(const MailContent &content)
{
    BuiltMessage m;
    QStringList fields{content.from, content.subject, content.xMailer};
    fields += content.to;
    // A line break would end the header field and let the rest of the text pass as further
    // headers. The body is not checked, as line breaks belong to it.
    for (const QString &field : fields)
        if (holdsLineBreak(field)) {
            m.status = BuildStatus::LineBreakInField;
            m.detail = field;
            return m;
        }
    const Mailbox from = parseMailbox(content.from);
    if (from.address.isEmpty()) {
        m.status = BuildStatus::NoSenderAddress;
        return m;
    }
    m.envelopeFrom = from.address.toUtf8();

    QByteArray toValue;
    // The width of "To: ".
    int lineLength = 4;
    for (const QString &line : content.to) {
        const Mailbox to = parseMailbox(line);
        // Entries without an address, such as blank lines, are skipped and count neither for the
        // header nor for the envelope.
        if (to.address.isEmpty())
            continue;
        m.envelopeTo << to.address.toUtf8();
        const QByteArray encoded = encodeMailbox(to);
        if (!toValue.isEmpty()) {
            toValue += ',';
            ++lineLength;
            // The comma stays on the old line, and the blank added below opens the new one, which
            // marks it as a continuation of the field.
            if (lineLength + 1 + encoded.size() > kLineLimit) {
                toValue += kCrlf;
                lineLength = 0;
            }
            toValue += ' ';
            ++lineLength;
        }
        toValue += encoded;
        lineLength += int(encoded.size());
    }
    if (m.envelopeTo.isEmpty()) {
        m.status = BuildStatus::NoRecipient;
        return m;
    }

    QList<QPair<QString, QByteArray>> files;
    for (const QString &path : content.attachments) {
        QFile f;
        if (openForReading(f, path)) {
            m.status = BuildStatus::AttachmentUnreadable;
            m.detail = path;
            return m;
        }
        files.append({QFileInfo(path).fileName(), f.readAll()});
        // readAll returns what it got even when reading breaks off, so only the error state shows
        // a truncated file.
        if (f.error() != QFileDevice::NoError) {
            m.status = BuildStatus::AttachmentUnreadable;
            m.detail = path;
            return m;
        }
    }

    // Without an "@" lastIndexOf gives -1 and the whole address is used; an address ending in "@"
    // leaves this empty and the Message-ID falls back to "localhost".
    const QByteArray domain = m.envelopeFrom.mid(m.envelopeFrom.lastIndexOf('@') + 1);
    QByteArray &out = m.bytes;
    out += headerLine("Date", rfc5322Date(content.date));
    out += headerLine("From", encodeMailbox(from));
    out += headerLine("To", toValue);
    out += headerLine("Subject", encodeUnstructured(content.subject, 9));
    out += headerLine("Message-ID", '<' + randomHex(12) + '@' + (domain.isEmpty() ? QByteArrayLiteral("localhost") : domain) + '>');
    out += headerLine("MIME-Version", "1.0");
    if (!content.xMailer.isEmpty())
        out += headerLine("X-Mailer", encodeUnstructured(content.xMailer, 10));

    const QByteArray textHeaders = headerLine("Content-Type", "text/plain; charset=UTF-8")
        + headerLine("Content-Transfer-Encoding", "quoted-printable");
    const QByteArray body = encodeQuotedPrintable(content.body);
    if (files.isEmpty()) {
        // The extra CRLF is the empty line that ends the headers.
        out += textHeaders + kCrlf + body;
        return m;
    }
    // "=_" cannot occur in quoted-printable or base64 text, so the boundary never does.
    const QByteArray boundary = "=_Pelora_" + randomHex(12);
    out += headerLine("Content-Type", "multipart/mixed;\r\n boundary=\"" + boundary + '"');
    out += kCrlf + "This is a multi-part message in MIME format." + kCrlf;
    // The CRLF in front of "--" belongs to the delimiter, not to the part before it.
    out += kCrlf + "--" + boundary + kCrlf + textHeaders + kCrlf + body;
    for (const auto &[name, data] : files) {
        out += kCrlf + "--" + boundary + kCrlf;
        out += headerLine("Content-Type", "application/octet-stream;\r\n " + fileNameParameter("name", name));
        out += headerLine("Content-Transfer-Encoding", "base64");
        out += headerLine("Content-Disposition", "attachment;\r\n " + fileNameParameter("filename", name));
        out += kCrlf + encodeBase64Lines(data);
    }
    // The trailing "--" marks the last delimiter; readers ignore what follows it.
    out += kCrlf + "--" + boundary + "--" + kCrlf;
    return m;
}

} // namespace platform::mail
