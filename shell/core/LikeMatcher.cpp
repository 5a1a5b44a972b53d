#include "shell/core/LikeMatcher.h"

#include <cstring>

#include "shell/core/MlbText.h"

namespace {

using Byte = unsigned char;

// Length of the class opening at p[j] == '[' up to and including its ']'; 0 when it is never closed.
qsizetype classLength(const Byte *p, qsizetype m, qsizetype j)
{
    qsizetype k = j + 1;
    if (k < m && p[k] == '!')
        ++k;
    while (k < m && p[k] != ']')
        ++k;
    return k < m ? k - j + 1 : 0;
}

// Members p[begin..end-1]: single bytes and x-y ranges on unsigned bytes; a reversed range is its start only.
TMlbSetOfChar classSet(const Byte *p, qsizetype begin, qsizetype end)
{
    TMlbSetOfChar set;
    qsizetype k = begin;
    while (k < end) {
        const Byte lo = p[k];
        set.add(lo);
        if (k + 2 < end && p[k + 1] == '-') {
            const Byte hi = p[k + 2];
            if (lo < hi)
                set.addRange(lo, hi);
            k += 3;
        } else {
            ++k;
        }
    }
    return set;
}

inline Byte fold(Byte c)
{
    return (c >= 'a' && c <= 'z') ? Byte(c - ('a' - 'A')) : c;
}

} // namespace

LikeMatcher::LikeMatcher(const TConcordances &options, const QByteArray &pattern, bool utf8Text)
    : m_options(options), m_utf8(utf8Text), m_pattern(pattern)
{
    if (!m_options.spacesSignificant)
        removeBlanks(m_pattern);
    if (!m_options.caseSignificant)
        toUpperAscii(m_pattern);
    if (!m_options.wildcards)
        return;
    const auto *p = reinterpret_cast<const Byte *>(m_pattern.constData());
    const qsizetype m = m_pattern.size();
    m_tokens.reserve(static_cast<size_t>(m));
    for (qsizetype j = 0; j < m;) {
        const Byte c = p[j];
        if (c == '*') {
            if (m_tokens.empty() || m_tokens.back().kind != Token::Star)
                m_tokens.push_back({Token::Star});
            ++j;
        } else if (c == '?') {
            m_tokens.push_back({Token::Any});
            ++j;
        } else if (c == '#') {
            m_tokens.push_back({Token::Digit});
            ++j;
        } else if (const qsizetype len = c == '[' ? classLength(p, m, j) : 0; len > 0) {
            const bool negated = p[j + 1] == '!';
            m_classes.push_back(classSet(p, j + 1 + (negated ? 1 : 0), j + len - 1));
            m_tokens.push_back({negated ? Token::NotClass : Token::Class, 0, quint32(m_classes.size() - 1)});
            j += len;
        } else {
            m_tokens.push_back({Token::Byte, c});
            ++j;
        }
    }
}

bool LikeMatcher::matchTokens(const Byte *t, qsizetype n, bool foldText) const
{
    const Token *tok = m_tokens.data();
    const qsizetype m = static_cast<qsizetype>(m_tokens.size());
    auto accepts = [&](const Token &k, Byte c) {
        switch (k.kind) {
        case Token::Any: return true;
        case Token::Digit: return c >= '0' && c <= '9';
        case Token::Byte: return c == k.byte;
        case Token::Class: return m_classes[k.set].contains(c);
        case Token::NotClass: return !m_classes[k.set].contains(c);
        case Token::Star: return false;
        }
        return false;
    };
    // Bytes of the character at i: one, or a whole UTF-8 sequence in a UTF-8 text.
    auto width = [&](qsizetype at) -> qsizetype {
        if (!m_utf8 || t[at] < 0xC0)
            return 1;
        qsizetype k = at + 1;
        while (k < n && k - at < 4 && (t[k] & 0xC0) == 0x80)
            ++k;
        return k - at;
    };
    qsizetype i = 0, j = 0;
    qsizetype starJ = -1, starI = 0; // the tokens after the last "*" and where its run currently ends
    while (i < n) {
        if (j < m && tok[j].kind == Token::Star) {
            starJ = ++j;
            starI = i;
            continue;
        }
        const Byte c = foldText ? fold(t[i]) : t[i];
        if (j < m && accepts(tok[j], c)) {
            i += tok[j].kind == Token::Any ? width(i) : 1;
            ++j;
            continue;
        }
        if (starJ < 0)
            return false;
        // Let the last "*" take one more character and retry the rest of the pattern from there.
        starI += width(starI);
        i = starI;
        j = starJ;
    }
    while (j < m && tok[j].kind == Token::Star)
        ++j;
    return j == m;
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
    if (m_options.wildcards)
        return matchTokens(reinterpret_cast<const Byte *>(t), n, foldText);
    const QByteArray view = QByteArray::fromRawData(t, n);
    return foldText ? equalsNoCase(m_pattern, view) : compareBytes(m_pattern, view) == 0;
}
