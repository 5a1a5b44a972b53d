#include "shell/core/LikeMatcher.h"

#include <cstring>

#include "shell/core/MlbText.h"

namespace {

using Byte = unsigned char;

inline Byte upperByte(Byte c)
{
    return (c >= 'a' && c <= 'z') ? Byte(c - ('a' - 'A')) : c;
}

} // namespace

LikeMatcher::LikeMatcher(const TConcordances &options, const QByteArray &pattern)
    : m_options(options), m_pattern(pattern)
{
    if (!m_options.spacesSignificant)
        removeBlanks(m_pattern);
    if (!m_options.caseSignificant)
        toUpperAscii(m_pattern);
    if (m_options.wildcards)
        m_tokens = LikeTokens<Byte>(reinterpret_cast<const Byte *>(m_pattern.constData()), m_pattern.size());
}

bool LikeMatcher::matches(const QByteArray &text) const
{
    const char *t = text.constData();
    qsizetype n = text.size();
    if (!m_options.spacesSignificant && n > 0 && std::memchr(t, ' ', static_cast<size_t>(n))) {
        m_scratch.clear();
        for (qsizetype k = 0; k < n; ++k)
            if (t[k] != ' ')
                m_scratch.push_back(t[k]);
        t = m_scratch.data();
        n = static_cast<qsizetype>(m_scratch.size());
    }
    const bool foldText = !m_options.caseSignificant;
    if (m_options.wildcards) {
        const auto *bytes = reinterpret_cast<const Byte *>(t);
        return foldText ? m_tokens.match(bytes, n, upperByte) : m_tokens.match(bytes, n, [](Byte c) { return c; });
    }
    const QByteArray view = QByteArray::fromRawData(t, n);
    return foldText ? equalsNoCase(m_pattern, view) : compareBytes(m_pattern, view) == 0;
}
