/*
 * Compares texts with one pattern that is folded once. The constructor folds the pattern and, with
 * wildcards on, cuts it into tokens for characters, for plain bytes when it is ASCII, and for the
 * ß spelling when case is ignored. A match tries the cheap byte route first, then the folded
 * characters, then the ß spelling. Folding goes through m_scratch even in the const methods, so
 * one matcher must not be used from two threads at once.
 */
#include "shell/core/TextLikeMatcher.h"

#include <algorithm>
#include <string>

#include "shell/core/TextFold.h"

namespace {

bool asciiOnly(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

inline unsigned char lowerByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

constexpr char32_t kSharpS = 0x00DF;

// Every "ss" written ß, left to right; classes ("[...]") are left as they are when inPattern.
bool writeSharpS(std::u32string &text, bool inPattern)
{
    bool changed = false, inClass = false;
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (inPattern && c == U'[')
            inClass = true;
        else if (inPattern && c == U']')
            inClass = false;
        // Pairs are taken from the left and the second s is stepped over, so "sss" becomes "ßs".
        if (!inClass && c == U's' && i + 1 < text.size() && text[i + 1] == U's') {
            out.push_back(kSharpS);
            ++i;
            changed = true;
        } else {
            out.push_back(c);
        }
    }
    if (changed)
        text.swap(out);
    return changed;
}

bool holdsDoubleS(const QByteArray &ascii)
{
    // Setting bit 0x20 turns S (0x53) into s (0x73) and no other ASCII letter into s, so "Ss"
    // counts as a pair too.
    for (qsizetype i = 0; i + 1 < ascii.size(); ++i)
        if ((ascii[i] | 0x20) == 's' && (ascii[i + 1] | 0x20) == 's')
            return true;
    return false;
}

} // namespace

TextLikeMatcher::TextLikeMatcher(const TConcordances &options, const QByteArray &utf8Pattern)
    : m_options(options)
{
    // A copy is kept because the next call of prepared overwrites m_scratch.
    m_pattern = prepared(utf8Pattern);
    if (!m_options.wildcards)
        return;
    m_tokens = LikeTokens<char32_t>(m_pattern.data(), static_cast<qsizetype>(m_pattern.size()));
    m_asciiPattern = std::all_of(m_pattern.cbegin(), m_pattern.cend(), [](char32_t c) { return c < 0x80; });
    if (m_asciiPattern) {
        const std::string bytes(m_pattern.cbegin(), m_pattern.cend());
        m_asciiTokens = LikeTokens<unsigned char>(reinterpret_cast<const unsigned char *>(bytes.data()),
                                                  static_cast<qsizetype>(bytes.size()));
    }
    // Case folding writes ß as "ss"; the other reading is tried on texts that hold "ss".
    if (!m_options.caseSignificant) {
        m_sharpForms = true;
        std::u32string sharp = m_pattern;
        writeSharpS(sharp, true);
        m_sharpTokens = LikeTokens<char32_t>(sharp.data(), static_cast<qsizetype>(sharp.size()));
    }
}

const std::u32string &TextLikeMatcher::prepared(const QByteArray &utf8Text) const
{
    foldUtf8(utf8Text, !m_options.caseSignificant, !m_options.accentsSignificant, !m_options.spacesSignificant, m_scratch);
    return m_scratch;
}

bool TextLikeMatcher::matches(const QByteArray &utf8Text) const
{
    // The byte route reads the text as it stands, so a blank that has to be dropped rules it out.
    const bool blanksKept = m_options.spacesSignificant || !utf8Text.contains(' ');
    if (m_asciiPattern && blanksKept && asciiOnly(utf8Text)) {
        const auto *bytes = reinterpret_cast<const unsigned char *>(utf8Text.constData());
        if (m_options.caseSignificant)
            return m_asciiTokens.match(bytes, utf8Text.size(), [](unsigned char c) { return c; });
        if (m_asciiTokens.match(bytes, utf8Text.size(), lowerByte))
            return true;
        // A miss is final unless a pair can also be read as ß: "ma?e" misses the five letters of
        // "Masse" here but matches "maße" below.
        if (!m_sharpForms || !holdsDoubleS(utf8Text))
            return false;
    }
    const std::u32string &text = prepared(utf8Text);
    if (!m_options.wildcards)
        return text == m_pattern;
    const auto same = [](char32_t c) { return c; };
    if (m_tokens.match(text.data(), static_cast<qsizetype>(text.size()), same))
        return true;
    // Rewrites m_scratch in place, which text also refers to, so this must follow the match above.
    if (!m_sharpForms || !writeSharpS(m_scratch, false))
        return false;
    return m_sharpTokens.match(m_scratch.data(), static_cast<qsizetype>(m_scratch.size()), same);
}
