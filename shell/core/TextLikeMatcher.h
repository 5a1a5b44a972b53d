#pragma once
#include <QByteArray>

#include <string>

#include "shell/core/Concordances.h"
#include "shell/core/LikeTokens.h"

// The LIKE comparison over UTF-8 texts, character by character: "?" is one character and a
// class holds characters and ranges of characters. With caseSignificant off every letter is
// compared without its case, with accentsSignificant off without its accents (foldText); texts
// that differ only in how an accented letter is encoded (one character or letter and mark) are equal.
// Without case, ß and "ss" are one letter or two as the pattern needs: the pattern matches when it
// matches the texts with every ß written "ss", or with every "ss" written ß, so "strau?" finds
// Strauß and Strauss alike and "*s" still finds Strauss.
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
    // The pattern with every "ss" outside a class written ß, for texts that hold "ss".
    bool m_sharpForms = false;
    LikeTokens<char32_t> m_sharpTokens;
    mutable std::u32string m_scratch;
};
