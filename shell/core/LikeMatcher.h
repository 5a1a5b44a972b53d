#pragma once
#include <QByteArray>

#include <string>
#include <vector>

#include "shell/core/Concordances.h"
#include "shell/core/MlbSetOfChar.h"

// likeCompare with the pattern prepared once, for a search that tests many cells.
class LikeMatcher {
public:
    // utf8Text: texts are UTF-8, so "?" and the run of a "*" step over whole characters.
    LikeMatcher(const TConcordances &options, const QByteArray &pattern, bool utf8Text = false);
    // The same result as likeCompare(options, pattern, text).
    bool matches(const QByteArray &text) const;

private:
    struct Token {
        enum Kind : unsigned char { Star, Any, Digit, Byte, Class, NotClass } kind;
        unsigned char byte = 0; // Byte: the byte
        quint32 set = 0;        // Class, NotClass: index into m_classes
    };
    bool matchTokens(const unsigned char *t, qsizetype n, bool fold) const;

    TConcordances m_options;
    bool m_utf8 = false;
    QByteArray m_pattern; // blanks removed and folded as the options say
    std::vector<Token> m_tokens;
    std::vector<TMlbSetOfChar> m_classes;
    mutable std::string m_scratch;
};
