#pragma once
// The message as it travels: RFC 5322 headers, a UTF-8 body and base64 attachments in
// one MIME multipart, with the envelope addresses taken from the same texts.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace platform::mail {

struct Mailbox {
    QString name;
    QString address;
};

// "Name <address>" or a bare address; blanks around both parts and one pair of double
// quotes around the name are dropped.
Mailbox parseMailbox(const QString &text);

// No header field may hold a carriage return or a line feed.
bool holdsLineBreak(const QString &text);

// An unstructured field body: as it stands when it is printable ASCII, else RFC 2047
// encoded words of UTF-8 on folded lines. `used` counts the characters of the line before it.
QByteArray encodeUnstructured(const QString &text, int used);
// A display name (quoted or encoded as needed) followed by the address in angle brackets.
QByteArray encodeMailbox(const Mailbox &mailbox);
// Quoted-printable of UTF-8 text; line breaks become CRLF, lines stay within 76 characters.
QByteArray encodeQuotedPrintable(const QString &text);
// Base64 in lines of 76 characters, each ended by CRLF.
QByteArray encodeBase64Lines(const QByteArray &data);

struct MailContent {
    QString from;             // the sender as typed: display name and address, or the address
    QStringList to;           // one recipient per entry, in the same forms
    QString subject;
    QString body;             // lines separated by line feeds
    QStringList attachments;  // paths; each file goes along under its own name
    QString xMailer;
    QDateTime date;
};

enum class BuildStatus {
    Ok,
    LineBreakInField,     // detail names the field text
    NoSenderAddress,
    NoRecipient,
    AttachmentUnreadable, // detail is the path
};

struct BuiltMessage {
    BuildStatus status = BuildStatus::Ok;
    QString detail;
    QByteArray bytes;          // the whole message with CRLF line ends
    QByteArray envelopeFrom;   // the sender's address
    QList<QByteArray> envelopeTo;
};

BuiltMessage buildMessage(const MailContent &content);

} // namespace platform::mail
