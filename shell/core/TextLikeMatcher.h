#pragma once
#include <QByteArray>

#include <string>

#include "shell/core/Concordances.h"
#include "shell/core/LikeTokens.h"

// The LIKE comparison over UTF-8 texts, character by character: "?" is one character and a
// class holds characters and ranges of characters. With caseSignificant off every letter is
// compared without its case, with accentsSignificant off without its accents (foldText); texts
// that differ only in how an accented letter is encoded (one character or letter and mark) are equal.
class TextLikeMatcher {
public:
    TextLikeMatcher(const TConcordances &options, const QByteArray &utf8Pattern);
    bool matches(const QByteArray &utf8Text) const;

private:
    // The text's characters, blanks removed and folded as the options say, into m_scratch.
    const std::u32string &prepared(const QByteArray &utf8Text) const;

    TConcordances m_options;
    std::u32string m_pattern;
    LikeTokens<char32_t> m_tokens;
    // A pattern that folds to ASCII also matches ASCII cells byte by byte, without a copy.
    bool m_asciiPattern = false;
    LikeTokens<unsigned char> m_asciiTokens;
    mutable std::u32string m_scratch;
};
