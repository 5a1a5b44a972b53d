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

} // namespace

TextLikeMatcher::TextLikeMatcher(const TConcordances &options, const QByteArray &utf8Pattern)
    : m_options(options)
{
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
}

const std::u32string &TextLikeMatcher::prepared(const QByteArray &utf8Text) const
{
    foldUtf8(utf8Text, !m_options.caseSignificant, !m_options.accentsSignificant, !m_options.spacesSignificant, m_scratch);
    return m_scratch;
}

bool TextLikeMatcher::matches(const QByteArray &utf8Text) const
{
    const bool blanksKept = m_options.spacesSignificant || !utf8Text.contains(' ');
    if (m_asciiPattern && blanksKept && asciiOnly(utf8Text)) {
        const auto *bytes = reinterpret_cast<const unsigned char *>(utf8Text.constData());
        if (m_options.caseSignificant)
            return m_asciiTokens.match(bytes, utf8Text.size(), [](unsigned char c) { return c; });
        return m_asciiTokens.match(bytes, utf8Text.size(), lowerByte);
    }
    const std::u32string &text = prepared(utf8Text);
    if (!m_options.wildcards)
        return text == m_pattern;
    return m_tokens.match(text.data(), static_cast<qsizetype>(text.size()), [](char32_t c) { return c; });
}
