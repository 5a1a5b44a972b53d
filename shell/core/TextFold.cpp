#include "shell/core/TextFold.h"

#include <QStringView>

#include <array>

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

// A letter in the form a search compares: Turkish dotless ı as i (its capital is I), katakana as
// hiragana (the same syllables in the other script).
char32_t formFold(char32_t c)
{
    if (c == 0x0131)
        return U'i';
    if ((c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE)
        return c - 0x60;
    return c;
}

bool asciiText(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// The characters below U+0800 folded one by one. A text of such characters that holds no
// combining mark folds to its characters' foldings side by side: each decomposes on its own, and
// nothing composes across two of them.
constexpr char32_t kTableEnd = 0x800;
struct Folded {
    std::array<char32_t, 3> units{};
    quint8 count = 0;
    bool tabled = false; // a combining mark, or a folding longer than units: the text takes the long way
};
using FoldTable = std::array<Folded, kTableEnd>;

FoldTable buildTable(bool foldCase, bool foldAccents)
{
    FoldTable table;
    for (char32_t c = 0; c < kTableEnd; ++c) {
        if (QChar::combiningClass(c) != 0)
            continue;
        const QList<uint> folded = QStringView(foldText(QString(QChar(char16_t(c))), foldCase, foldAccents)).toUcs4();
        Folded &entry = table[c];
        if (folded.size() > qsizetype(entry.units.size()))
            continue;
        for (const uint u : folded)
            entry.units[entry.count++] = char32_t(u);
        entry.tabled = true;
    }
    return table;
}

// Each table is built when a search first needs it.
template <bool foldCase, bool foldAccents>
const FoldTable &foldTable()
{
    static const FoldTable built = buildTable(foldCase, foldAccents);
    return built;
}

const FoldTable &tableFor(bool foldCase, bool foldAccents)
{
    if (foldCase)
        return foldAccents ? foldTable<true, true>() : foldTable<true, false>();
    return foldAccents ? foldTable<false, true>() : foldTable<false, false>();
}

// Decodes the UTF-8 character at p[i] and steps over it; false at bytes that are no UTF-8.
bool decode(const unsigned char *p, qsizetype n, qsizetype &i, char32_t &c)
{
    const unsigned char b = p[i];
    if (b < 0x80) {
        c = b;
        ++i;
        return true;
    }
    int more = 0;
    char32_t least = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        more = 1, c = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        more = 2, c = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        more = 3, c = b & 0x07, least = 0x10000;
    } else {
        return false;
    }
    if (n - i <= more)
        return false;
    for (int k = 1; k <= more; ++k) {
        if ((p[i + k] & 0xC0) != 0x80)
            return false;
        c = (c << 6) | (p[i + k] & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    i += more + 1;
    return true;
}

} // namespace

QString foldText(const QString &text, bool foldCase, bool foldAccents)
{
    if (asciiText(text))
        return foldCase ? text.toLower() : text;
    // Without case a letter is also compared without its form: width, kana, a ligature's letters.
    const QString::NormalizationForm form = foldCase ? QString::NormalizationForm_KD
        : foldAccents                                 ? QString::NormalizationForm_D
                                                      : QString::NormalizationForm_C;
    const QString decomposed = text.normalized(form);
    QString out;
    out.reserve(decomposed.size());
    char32_t previous = 0;
    for (const char32_t c : QStringView(decomposed).toUcs4()) {
        const char32_t before = previous;
        previous = c;
        if (foldAccents && isAccent(c))
            continue;
        if (!foldCase) {
            out.append(QChar::fromUcs4(c));
        } else if (c == 0x0307 && before == U'I') {
            // The dot of Turkish İ: the capital of i, as I is the capital of ı.
        } else if (const char16_t *many = multiFold(c)) {
            out.append(QStringView(many));
        } else {
            out.append(QChar::fromUcs4(formFold(QChar::toCaseFolded(c))));
        }
    }
    return out.normalized(QString::NormalizationForm_C);
}

void foldUtf8(const QByteArray &utf8, bool foldCase, bool foldAccents, bool dropBlanks, std::u32string &out)
{
    out.clear();
    const FoldTable &folds = tableFor(foldCase, foldAccents);
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.constData());
    const qsizetype n = utf8.size();
    bool tabled = true;
    for (qsizetype i = 0; i < n && tabled;) {
        char32_t c = 0;
        tabled = decode(p, n, i, c) && c < kTableEnd && folds[c].tabled;
        if (tabled && !(c == ' ' && dropBlanks))
            out.append(folds[c].units.data(), folds[c].count);
    }
    if (tabled)
        return;
    // Marks, letters beyond the table or bytes that are no UTF-8: the whole text the long way.
    out.clear();
    QString text = QString::fromUtf8(utf8);
    if (dropBlanks)
        text.remove(QLatin1Char(' '));
    for (const uint u : QStringView(foldText(text, foldCase, foldAccents)).toUcs4())
        out.push_back(char32_t(u));
}
