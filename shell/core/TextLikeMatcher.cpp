#include "shell/core/TextLikeMatcher.h"

#include <QString>
#include <QStringView>

#include "shell/core/TextFold.h"

namespace {

bool asciiBytes(const QByteArray &bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

TextLikeMatcher::TextLikeMatcher(const TConcordances &options, const QByteArray &utf8Pattern)
    : m_options(options)
{
    m_pattern = prepared(utf8Pattern);
    if (m_options.wildcards)
        m_tokens = LikeTokens<char32_t>(m_pattern.data(), static_cast<qsizetype>(m_pattern.size()));
}

const std::u32string &TextLikeMatcher::prepared(const QByteArray &utf8Text) const
{
    const bool keepBlanks = m_options.spacesSignificant;
    m_scratch.clear();
    if (asciiBytes(utf8Text)) {
        // Most cells are numbers and plain names: their folding is the ASCII one, without a QString.
        const bool lower = !m_options.caseSignificant;
        for (const char c : utf8Text) {
            if (c == ' ' && !keepBlanks)
                continue;
            m_scratch.push_back(char32_t(lower && c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
        }
        return m_scratch;
    }
    QString text = QString::fromUtf8(utf8Text);
    if (!keepBlanks)
        text.remove(QLatin1Char(' '));
    text = foldText(text, !m_options.caseSignificant, !m_options.accentsSignificant);
    for (const uint c : QStringView(text).toUcs4())
        m_scratch.push_back(char32_t(c));
    return m_scratch;
}

bool TextLikeMatcher::matches(const QByteArray &utf8Text) const
{
    const std::u32string &text = prepared(utf8Text);
    if (!m_options.wildcards)
        return text == m_pattern;
    return m_tokens.match(text.data(), static_cast<qsizetype>(text.size()), [](char32_t c) { return c; });
}
