#pragma once
#include <QByteArray>

#include <string>

#include "shell/core/Concordances.h"
#include "shell/core/LikeTokens.h"

// likeCompare with the pattern prepared once, for a search that tests many cells of bytes.
class LikeMatcher {
public:
    LikeMatcher(const TConcordances &options, const QByteArray &pattern);
    // The same result as likeCompare(options, pattern, text).
    bool matches(const QByteArray &text) const;

private:
    TConcordances m_options;
    QByteArray m_pattern; // blanks removed and folded as the options say
    LikeTokens<unsigned char> m_tokens;
    mutable std::string m_scratch;
};
