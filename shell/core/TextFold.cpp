#include "shell/core/TextFold.h"

#include <QStringView>

namespace {

// The blocks of combining diacritical marks: the accents of Latin, Greek and Cyrillic letters.
bool isAccent(char32_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF)
        || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// Case foldings to more than one character that no decomposition gives: sharp s and the ligatures.
const char16_t *multiFold(char32_t c)
{
    switch (c) {
    case 0x00DF: return u"ss";
    case 0x1E9E: return u"ss";
    case 0x0149: return u"\u02BCn";
    case 0x0587: return u"\u0565\u0582";
    case 0xFB00: return u"ff";
    case 0xFB01: return u"fi";
    case 0xFB02: return u"fl";
    case 0xFB03: return u"ffi";
    case 0xFB04: return u"ffl";
    case 0xFB05: return u"st";
    case 0xFB06: return u"st";
    case 0xFB13: return u"\u0574\u0576";
    case 0xFB14: return u"\u0574\u0565";
    case 0xFB15: return u"\u0574\u056B";
    case 0xFB16: return u"\u057E\u0576";
    case 0xFB17: return u"\u0574\u056D";
    default: return nullptr;
    }
}

bool asciiText(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

QString foldText(const QString &text, bool foldCase, bool foldAccents)
{
    if (asciiText(text))
        return foldCase ? text.toLower() : text;
    const QString::NormalizationForm form = foldAccents ? QString::NormalizationForm_D : QString::NormalizationForm_C;
    const QString decomposed = text.normalized(form);
    QString out;
    out.reserve(decomposed.size());
    for (const char32_t c : QStringView(decomposed).toUcs4()) {
        if (foldAccents && isAccent(c))
            continue;
        if (!foldCase) {
            out.append(QChar::fromUcs4(c));
        } else if (const char16_t *many = multiFold(c)) {
            out.append(QStringView(many));
        } else {
            out.append(QChar::fromUcs4(QChar::toCaseFolded(c)));
        }
    }
    return out.normalized(QString::NormalizationForm_C);
}
