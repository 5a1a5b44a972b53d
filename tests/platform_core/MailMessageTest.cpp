// The message as built for SMTP; how a real decoder reads it is checked against the
// local server in the send tests.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/mail/MailMessage.h"

using namespace platform::mail;

namespace {

// Each encoded word decoded and joined, the folding between words dropped.
QString decodeWords(const QByteArray &encoded)
{
    // The capture takes only the base64 part of each word; text outside encoded words is lost, so
    // a comparison with the source also shows that nothing was left unencoded.
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="));
    QByteArray utf8;
    auto it = word.globalMatch(QString::fromLatin1(encoded));
    while (it.hasNext())
        utf8 += QByteArray::fromBase64(it.next().captured(1).toLatin1());
    // The bytes of all words are joined before this one decoding, so a character reads right
    // wherever the words divide.
    return QString::fromUtf8(utf8);
}

// The longest line, the first one counted from the start of its field (used characters before it).
int longestLine(const QByteArray &text, int used = 0)
{
    int first = used;
    int longest = 0;
    for (const QByteArray &line : text.split('\n')) {
        // Splitting at the line feed leaves the carriage return on the line, and it is not
        // counted. With 9 used, "ab\r\n cd" gives 9 + 3 - 1 = 11 for the first line and 3 for the
        // second.
        longest = std::max(longest, first + int(line.size()) - (line.endsWith('\r') ? 1 : 0));
        first = 0;
    }
    return longest;
}

} // namespace

TEST(MailMessage, ParsesTheFormsOfASenderOrRecipient)
{
    // Quotes around a name are dropped and a comma inside them does not end the name. An address
    // without brackets has an empty name, and a missing closing bracket is accepted.
    const struct {
        const char *text;
        const char *name;
        const char *address;
    } cases[] = {
        {"Anna Meyer <anna@clinic.example>", "Anna Meyer", "anna@clinic.example"},
        {"  bob@clinic.example  ", "", "bob@clinic.example"},
        {"\"Dr. Smith, J.\" <js@x.example>", "Dr. Smith, J.", "js@x.example"},
        {"<only@x.example>", "", "only@x.example"},
        {"Open <open@x.example", "Open", "open@x.example"},
        {"Иван Петров <ivan@x.example>", "Иван Петров", "ivan@x.example"},
    };
    for (const auto &c : cases) {
        const Mailbox m = parseMailbox(QString::fromUtf8(c.text));
        EXPECT_EQ(m.name, QString::fromUtf8(c.name)) << c.text;
        EXPECT_EQ(m.address, QString::fromUtf8(c.address)) << c.text;
    }
}

TEST(MailMessage, HeaderTextsStayAsciiOnShortLinesAndKeepEveryCharacter)
{
    const QString texts[] = {
        QStringLiteral("Report of the week"),
        QString::fromUtf8("Отчёт пациента Иванова за неделю с вложением данных устройства"),
        QString::fromUtf8("患者データの報告書と治療記録の添付ファイルをお送りします"),
        QString::fromUtf8("Mixed: café 😀 and more text to make the line long enough to fold twice over"),
    };
    for (const QString &text : texts) {
        // Nine characters count as taken on the first line before the text starts, which leaves 69
        // of the 78 there; later lines have the full width.
        const QByteArray encoded = encodeUnstructured(text, 9);
        EXPECT_LE(longestLine(encoded, 9), 78) << text.toStdString();
        for (char c : encoded)
            EXPECT_TRUE(uchar(c) < 0x80) << text.toStdString();
        // Only the plain ASCII text begins with R and must come back unencoded. The mixed text
        // also begins in ASCII, but has to be inside encoded words from its first letter, since
        // decodeWords drops the rest.
        const bool plain = text.at(0) == QLatin1Char('R');
        EXPECT_EQ(plain ? QString::fromLatin1(encoded) : decodeWords(encoded), text);
    }
}

TEST(MailMessage, DisplayNamesAreQuotedOrEncodedAsNeeded)
{
    EXPECT_EQ(encodeMailbox({QStringLiteral("Anna Meyer"), QStringLiteral("a@x.example")}), "Anna Meyer <a@x.example>");
    // The comma would otherwise separate two mailboxes, so the name is quoted, and the quotes
    // within it are escaped with backslashes.
    EXPECT_EQ(encodeMailbox({QStringLiteral("Smith, J. \"Jo\""), QStringLiteral("a@x.example")}),
              "\"Smith, J. \\\"Jo\\\"\" <a@x.example>");
    EXPECT_EQ(encodeMailbox({QString(), QStringLiteral("a@x.example")}), "a@x.example");
    const QByteArray encoded = encodeMailbox({QString::fromUtf8("Пётр"), QStringLiteral("p@x.example")});
    // The encoded word must stand without quotes around it, because mail readers do not decode one
    // inside a quoted string.
    EXPECT_TRUE(encoded.startsWith("=?UTF-8?B?"));
    EXPECT_TRUE(encoded.endsWith(" <p@x.example>"));
}

TEST(MailMessage, QuotedPrintableKeepsLinesShortAndMarksWhatIsNotPlain)
{
    // A space at the end of a line is encoded because mail transport may strip it. Both kinds of
    // line break come out as CRLF, and a text without a final break gets one.
    const struct {
        QString text;
        QByteArray expected;
    } cases[] = {
        {QStringLiteral("a=b"), "a=3Db\r\n"},
        {QStringLiteral("trailing "), "trailing=20\r\n"},
        {QStringLiteral("one\ntwo"), "one\r\ntwo\r\n"},
        {QStringLiteral("crlf\r\nends"), "crlf\r\nends\r\n"},
        {QString::fromUtf8("é"), "=C3=A9\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(encodeQuotedPrintable(c.text), c.expected) << c.text.toStdString();
    // The 200 letters and the six characters of the encoded ü cannot fit on one line. With at most
    // 75 characters before the "=" of a soft break, they need at least three.
    const QByteArray longLine = encodeQuotedPrintable(QString(200, QLatin1Char('x')) + QString::fromUtf8("ü"));
    EXPECT_LE(longestLine(longLine), 76);
    // Taking out the soft breaks must give the text back, so folding neither loses nor adds a
    // character.
    EXPECT_EQ(QByteArray(longLine).replace("=\r\n", ""), QByteArray(200, 'x') + "=C3=BC\r\n");
}

TEST(MailMessage, RefusesFieldsThatWouldStartAHeaderOfTheirOwn)
{
    // Written as it is, the break would end the subject's line and the rest would be read as a Bcc
    // header.
    const QString injected = QStringLiteral("Hello\r\nBcc: someone@else.example");
    MailContent base;
    base.from = QStringLiteral("Anna <anna@clinic.example>");
    base.to = {QStringLiteral("bob@x.example")};
    base.subject = QStringLiteral("Report");
    // Each copy spoils one field of a message that is otherwise good. The final check on the
    // unspoiled base shows that the refusals come from the breaks alone.
    MailContent viaSubject = base, viaFrom = base, viaTo = base, viaLf = base;
    viaSubject.subject = injected;
    viaFrom.from = QStringLiteral("Anna\n <x@y.example>");
    viaTo.to << QStringLiteral("c@x.example\r\nRCPT TO:<evil@x.example>");
    viaLf.subject = QStringLiteral("line\nfeed");
    for (const MailContent &c : {viaSubject, viaFrom, viaTo, viaLf}) {
        const BuiltMessage m = buildMessage(c);
        EXPECT_EQ(m.status, BuildStatus::LineBreakInField);
        // A refused message carries no bytes, so a caller that overlooks the status has nothing to
        // send.
        EXPECT_TRUE(m.bytes.isEmpty());
    }
    EXPECT_EQ(buildMessage(base).status, BuildStatus::Ok);
}

TEST(MailMessage, NeedsASenderARecipientAndReadableAttachments)
{
    MailContent c;
    // A name with empty brackets counts as no sender. Each later step mends the field just
    // refused, so one message goes through the three refusals in turn.
    c.from = QStringLiteral("Anna <>");
    c.to = {QStringLiteral("bob@x.example")};
    EXPECT_EQ(buildMessage(c).status, BuildStatus::NoSenderAddress);
    c.from = QStringLiteral("anna@x.example");
    // Blank entries are not recipients, so a list holding nothing else is refused like an empty
    // one.
    c.to = {QStringLiteral(""), QStringLiteral("  ")};
    EXPECT_EQ(buildMessage(c).status, BuildStatus::NoRecipient);
    c.to = {QStringLiteral("bob@x.example")};
    c.attachments = {QStringLiteral("/nonexistent/file.TEF")};
    const BuiltMessage m = buildMessage(c);
    EXPECT_EQ(m.status, BuildStatus::AttachmentUnreadable);
    // The detail names the file that could not be read, so the user can be told which attachment
    // it was.
    EXPECT_EQ(m.detail, QStringLiteral("/nonexistent/file.TEF"));
}

TEST(MailMessage, EnvelopeAndPartsOfAMessageWithAttachments)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8("Пациент_1.TEF"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Since 7 is odd, the steps run through all 256 byte values within the first 256 bytes. The
    // attachment therefore holds bare line feeds and NULs that only an encoding can carry.
    QByteArray data;
    for (int i = 0; i < 1000; ++i)
        data.append(char(i * 7));
    f.write(data);
    // Closing writes out what is still buffered; buildMessage opens the file by its path and would
    // otherwise miss bytes.
    f.close();

    MailContent c;
    c.from = QStringLiteral("Anna Meyer <anna@clinic.example>");
    c.to = {QStringLiteral("bob@x.example"), QStringLiteral("Carl <carl@y.example>")};
    c.subject = QStringLiteral("Data");
    c.body = QStringLiteral("Line one\nLine two");
    c.attachments = {path};
    c.xMailer = QStringLiteral("Pelora Soft Express Mailer");
    const BuiltMessage m = buildMessage(c);
    ASSERT_EQ(m.status, BuildStatus::Ok);
    EXPECT_EQ(m.envelopeFrom, "anna@clinic.example");
    // The envelope takes addresses without names or brackets, in the order of the recipients.
    EXPECT_EQ(m.envelopeTo, (QList<QByteArray>{"bob@x.example", "carl@y.example"}));
    EXPECT_LE(longestLine(m.bytes), 78);
    EXPECT_EQ(m.bytes.count("\n"), m.bytes.count("\r\n")) << "bare line feeds would not survive SMTP";
    const QRegularExpression boundary(QStringLiteral("boundary=\"([^\"]+)\""));
    const QString b = boundary.match(QString::fromLatin1(m.bytes)).captured(1);
    ASSERT_FALSE(b.isEmpty());
    // The header that declares the boundary has a quote mark before it and not two dashes, so it
    // does not add to the count.
    EXPECT_EQ(m.bytes.count(("--" + b).toLatin1()), 3) << "text part, one attachment, closing line";
    // The first letter of the file name, П, is D0 9F in UTF-8 and is written with percent signs.
    EXPECT_TRUE(m.bytes.contains("filename*=UTF-8''%D0%9F"));
    EXPECT_TRUE(m.bytes.contains("X-Mailer: Pelora Soft Express Mailer\r\n"));
}
