#pragma once
#include <QtGlobal>

#include <type_traits>
#include <utility>
#include <vector>

#include "shell/core/MlbSetOfChar.h"

// The wildcard grammar of the LIKE search over a text of units, bytes or characters: "*" any
// run (backtracking), "?" one unit, "#" one digit, "[...]" one unit of a class with x-y ranges,
// "[!...]" one unit outside it; a "[" without a closing "]" stands for itself.
template <typename Unit>
class LikeTokens {
public:
    LikeTokens() = default;
    LikeTokens(const Unit *p, qsizetype m);

    // The whole text matches; map turns each text unit into the unit the pattern compares with.
    template <typename Map>
    bool match(const Unit *t, qsizetype n, Map map) const;

private:
    // Members of a class: a flag per byte, or ranges of characters.
    class Ranges {
    public:
        void add(Unit u) { m_ranges.push_back({u, u}); }
        void addRange(Unit from, Unit to) { m_ranges.push_back({from, to}); }
        bool contains(Unit u) const
        {
            for (const auto &[from, to] : m_ranges)
                if (u >= from && u <= to)
                    return true;
            return false;
        }

    private:
        std::vector<std::pair<Unit, Unit>> m_ranges;
    };
    using Set = std::conditional_t<sizeof(Unit) == 1, TMlbSetOfChar, Ranges>;

    struct Token {
        enum Kind : unsigned char { Star, Any, Digit, Literal, Class, NotClass } kind;
        Unit unit{};     // Literal: the unit
        quint32 set = 0; // Class, NotClass: index into m_classes
    };

    static qsizetype classLength(const Unit *p, qsizetype m, qsizetype j);
    static Set classSet(const Unit *p, qsizetype begin, qsizetype end);
    bool accepts(const Token &k, Unit c) const;

    std::vector<Token> m_tokens;
    std::vector<Set> m_classes;
};

// Length of the class opening at p[j] == '[' up to and including its ']'; 0 when it is never closed.
template <typename Unit>
qsizetype LikeTokens<Unit>::classLength(const Unit *p, qsizetype m, qsizetype j)
{
    qsizetype k = j + 1;
    if (k < m && p[k] == Unit('!'))
        ++k;
    while (k < m && p[k] != Unit(']'))
        ++k;
    return k < m ? k - j + 1 : 0;
}

// Members p[begin..end-1]: single units and x-y ranges; a reversed range is its start only.
template <typename Unit>
typename LikeTokens<Unit>::Set LikeTokens<Unit>::classSet(const Unit *p, qsizetype begin, qsizetype end)
{
    Set set;
    qsizetype k = begin;
    while (k < end) {
        const Unit lo = p[k];
        set.add(lo);
        if (k + 2 < end && p[k + 1] == Unit('-')) {
            const Unit hi = p[k + 2];
            if (lo < hi)
                set.addRange(lo, hi);
            k += 3;
        } else {
            ++k;
        }
    }
    return set;
}

template <typename Unit>
LikeTokens<Unit>::LikeTokens(const Unit *p, qsizetype m)
{
    m_tokens.reserve(static_cast<size_t>(m));
    for (qsizetype j = 0; j < m;) {
        const Unit c = p[j];
        if (c == Unit('*')) {
            if (m_tokens.empty() || m_tokens.back().kind != Token::Star)
                m_tokens.push_back({Token::Star});
            ++j;
        } else if (c == Unit('?')) {
            m_tokens.push_back({Token::Any});
            ++j;
        } else if (c == Unit('#')) {
            m_tokens.push_back({Token::Digit});
            ++j;
        } else if (const qsizetype len = c == Unit('[') ? classLength(p, m, j) : 0; len > 0) {
            const bool negated = p[j + 1] == Unit('!');
            m_classes.push_back(classSet(p, j + 1 + (negated ? 1 : 0), j + len - 1));
            m_tokens.push_back({negated ? Token::NotClass : Token::Class, Unit{}, quint32(m_classes.size() - 1)});
            j += len;
        } else {
            m_tokens.push_back({Token::Literal, c});
            ++j;
        }
    }
}

template <typename Unit>
bool LikeTokens<Unit>::accepts(const Token &k, Unit c) const
{
    switch (k.kind) {
    case Token::Any: return true;
    case Token::Digit: return c >= Unit('0') && c <= Unit('9');
    case Token::Literal: return c == k.unit;
    case Token::Class: return m_classes[k.set].contains(c);
    case Token::NotClass: return !m_classes[k.set].contains(c);
    case Token::Star: return false;
    }
    return false;
}

template <typename Unit>
template <typename Map>
bool LikeTokens<Unit>::match(const Unit *t, qsizetype n, Map map) const
{
    const Token *tok = m_tokens.data();
    const qsizetype m = static_cast<qsizetype>(m_tokens.size());
    qsizetype i = 0, j = 0;
    qsizetype starJ = -1, starI = 0; // the tokens after the last "*" and where its run currently ends
    while (i < n) {
        if (j < m && tok[j].kind == Token::Star) {
            starJ = ++j;
            starI = i;
            continue;
        }
        if (j < m && accepts(tok[j], map(t[i]))) {
            ++i;
            ++j;
            continue;
        }
        if (starJ < 0)
            return false;
        // Let the last "*" take one more unit and retry the rest of the pattern from there.
        i = ++starI;
        j = starJ;
    }
    while (j < m && tok[j].kind == Token::Star)
        ++j;
    return j == m;
}
