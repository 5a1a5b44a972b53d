// Feeds arbitrary text to the readers of the e-mail files and to the header and body
// encoders: sent-log cells must write and read back unchanged, encoded text must stay
// on short CRLF lines, and nothing may trip the sanitizers.
#include <cstdint>
#include <cstdlib>

#include "platform/mail/MailMessage.h"
#include "reports/core/CommaText.h"
#include "reports/core/NicknameFile.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool shortCrlfLines(const QByteArray &text, int limit)
{
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype lf = text.indexOf('\n', start);
        const qsizetype end = lf < 0 ? text.size() : lf;
        if (lf >= 0 && (lf == 0 || text.at(lf - 1) != '\r'))
            return false;
        if (end - start - (lf >= 0 ? 1 : 0) > limit)
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const QStringList cells = reports::splitCommaText(text);
    if (cells != QStringList{QString()})
        check(reports::splitCommaText(reports::joinCommaText(cells)) == cells);

    reports::parseNicknames(text.split(QLatin1Char('\n')));

    check(shortCrlfLines(platform::mail::encodeQuotedPrintable(text), 76));
    if (!platform::mail::holdsLineBreak(text)) {
        // Header text is ASCII whatever it holds; headers break only where they fold.
        const QByteArray subject = platform::mail::encodeUnstructured(text, 9);
        for (char c : subject)
            check(uchar(c) < 0x80);
        for (const QByteArray &header : {subject, platform::mail::encodeMailbox(platform::mail::parseMailbox(text))})
            for (qsizetype i = 0; i < header.size(); ++i)
                if (header.at(i) == '\n' || header.at(i) == '\r')
                    check(header.mid(i - (header.at(i) == '\n'), 3) == "\r\n ");
    }
    return 0;
}
