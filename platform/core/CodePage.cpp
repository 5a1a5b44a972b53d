#include "platform/core/CodePage.h"

#include "platform/core/LanguageLocale.h"

#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace platform {

namespace {

struct Iconv {
    iconv_t cd;
    Iconv(const char *to, const char *from) : cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (valid())
            iconv_close(cd);
    }
    bool valid() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

// Length of the UTF-8 sequence that starts with this byte (1 for stray bytes).
int utf8Length(unsigned char b)
{
    if (b >= 0xF0)
        return 4;
    if (b >= 0xE0)
        return 3;
    if (b >= 0xC0)
        return 2;
    return 1;
}

// Runs the whole input through the converter; at a sequence it cannot convert, onBad
// appends a replacement and returns how many input bytes to skip.
template <typename OnBad>
QByteArray convertAll(Iconv &cv, const QByteArray &input, OnBad onBad)
{
    QByteArray out;
    out.reserve(input.size() * 2);
    std::vector<char> buf(4096);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    auto flush = [&](size_t outLeft) { out.append(buf.data(), static_cast<qsizetype>(buf.size() - outLeft)); };
    while (inLeft > 0) {
        char *outp = buf.data();
        size_t outLeft = buf.size();
        const size_t r = iconv(cv.cd, &in, &inLeft, &outp, &outLeft);
        flush(outLeft);
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            const size_t skip = std::min<size_t>(onBad(out, static_cast<unsigned char>(*in)), inLeft);
            in += skip;
            inLeft -= skip;
        }
    }
    // Return the converter to its initial state (needed for stateful encodings only).
    char *outp = buf.data();
    size_t outLeft = buf.size();
    iconv(cv.cd, nullptr, nullptr, &outp, &outLeft);
    flush(outLeft);
    return out;
}

// How well a decoded text reads: each run of letters holding non-ASCII letters counts for
// them when it is of one script (Latin words carry mostly plain letters) and its capitals do
// not follow small letters, against them otherwise (Cyrillic and Japanese words hold no plain
// letters); a Japanese character counts for the two
// bytes it takes; undecodable bytes count against.
int plausibility(const QString &text)
{
    int score = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == QChar(QChar::ReplacementCharacter)) {
            score -= 4;
            ++i;
            continue;
        }
        if (!text[i].isLetter()) {
            ++i;
            continue;
        }
        int ascii = 0, latin = 0, cyrillic = 0, japanese = 0, other = 0;
        bool smallThenCapital = false;
        for (; i < text.size() && text[i].isLetter(); ++i) {
            const QChar c = text[i];
            if (c.isUpper() && i > 0 && text[i - 1].isLower())
                smallThenCapital = true;
            if (c.unicode() < 128) {
                ++ascii;
                continue;
            }
            // Half-width kana stand among full-width words only in text read in the wrong page.
            if (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F) {
                ++other;
                continue;
            }
            switch (c.script()) {
            case QChar::Script_Latin: ++latin; break;
            case QChar::Script_Cyrillic: ++cyrillic; break;
            case QChar::Script_Hiragana:
            case QChar::Script_Katakana:
            case QChar::Script_Han:
            case QChar::Script_Common: ++japanese; break;
            default: ++other; break;
            }
        }
        const int nonAscii = latin + cyrillic + japanese + other;
        if (nonAscii == 0)
            continue;
        const bool oneScript = !smallThenCapital
            && ((cyrillic == nonAscii && ascii == 0) || (latin == nonAscii && latin <= ascii + 1) || (japanese == nonAscii && ascii == 0));
        const int weight = nonAscii + japanese;
        score += oneScript ? weight : -weight;
    }
    return score;
}

} // namespace

int CodePage::ofSystem()
{
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (value.isEmpty())
            continue;
        const QLocale locale(QString::fromLatin1(value.left(value.indexOf('.') < 0 ? value.size() : value.indexOf('.'))));
        return forLanguage(LanguageLocale::languageIdOf(locale));
    }
    return 1252;
}

int CodePage::likeliest(const QByteArray &bytes, const QList<int> &candidates)
{
    int best = candidates.isEmpty() ? 1252 : candidates.first();
    int bestScore = 0;
    bool first = true;
    for (int codePage : candidates) {
        const int score = plausibility(toUnicode(codePage, bytes));
        if (first || score > bestScore) {
            best = codePage;
            bestScore = score;
            first = false;
        }
    }
    return best;
}

QList<int> CodePage::olderSystemPages(int preferred)
{
    QList<int> pages;
    for (int page : {preferred, ofSystem(), 1252, 1251, 932, 1250})
        if (!pages.contains(page))
            pages << page;
    return pages;
}

int CodePage::olderSystemPage(const QByteArray &bytes, int preferred)
{
    return likeliest(bytes, olderSystemPages(preferred));
}

QByteArray CodePage::iconvName(int codePage)
{
    switch (codePage) {
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 65001: return "UTF-8";
    default: return QByteArray();
    }
}

int CodePage::forLanguage(int languageId)
{
    switch (languageId & 0x3FF) {
    case 0x19: return 1251;
    case 0x11: return 932;
    default: return 1252;
    }
}

QByteArray CodePage::fromUnicode(int codePage, const QString &text, bool *lossless)
{
    if (lossless)
        *lossless = true;
    const QByteArray name = iconvName(codePage);
    const QByteArray utf8 = text.toUtf8();
    if (name.isEmpty() || name == "UTF-8")
        return name.isEmpty() ? text.toLatin1() : utf8;
    Iconv cv(name.constData(), "UTF-8");
    if (!cv.valid())
        return text.toLatin1();
    return convertAll(cv, utf8, [lossless](QByteArray &out, unsigned char lead) -> size_t {
        // Not representable: a '?' in its place, as the system does.
        if (lossless)
            *lossless = false;
        out.append('?');
        return static_cast<size_t>(utf8Length(lead));
    });
}

bool CodePage::isUtf8(QByteArrayView bytes)
{
    // Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF), without allocating.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // Plain ASCII eight bytes at a time: most of a configuration file.
        while (n - i >= 8) {
            quint64 word;
            std::memcpy(&word, p + i, sizeof word);
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        if (i + more >= n)
            return false;
        if (p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (int k = 2; k <= more; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        i += more + 1;
    }
    return true;
}

QString CodePage::fromProgramFile(const QByteArray &bytes, int legacyCodePage)
{
    if (!isUtf8(bytes))
        return toUnicode(legacyCodePage == kUtf8 ? kUtf8 : olderSystemPage(bytes, legacyCodePage), bytes);
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString CodePage::toUnicode(int codePage, const QByteArray &bytes)
{
    const QByteArray name = iconvName(codePage);
    if (name.isEmpty())
        return QString::fromLatin1(bytes);
    if (name == "UTF-8")
        return QString::fromUtf8(bytes);
    Iconv cv("UTF-8", name.constData());
    if (!cv.valid())
        return QString::fromLatin1(bytes);
    // A byte the page does not define, or a lead byte cut off at the end.
    return QString::fromUtf8(convertAll(cv, bytes, [](QByteArray &out, unsigned char) -> size_t {
        out.append("\xEF\xBF\xBD");
        return 1;
    }));
}

} // namespace platform
