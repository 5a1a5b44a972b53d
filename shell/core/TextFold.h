#pragma once
#include <QByteArray>
#include <QString>

#include <string>

// A text as a search that ignores case, accents or both compares it. Accents are the combining
// marks that canonical decomposition splits from a letter (é, ř, ё, ά give e, r, е, α); case is
// Unicode case folding, "ß" and the ligatures folding to their letters ("ss", "fi"), together
// with the forms people treat as the same letter: compatibility forms (full-width Ｓ, half-width
// ｻ), katakana as hiragana (サ as さ) and Turkish I, ı, İ as i. The result is composed again, so
// kana and Hangul keep their marks and a character stays one character. Blanks, digits and the
// wildcard signs * ? # [ ] ! - are left as they are; their full-width forms become them.
QString foldText(const QString &text, bool foldCase, bool foldAccents);

// foldText of a UTF-8 text into characters, blanks left out when dropBlanks; the letters of the
// alphabetic scripts up to U+07FF go through a table, so a search over many cells stays quick.
void foldUtf8(const QByteArray &utf8, bool foldCase, bool foldAccents, bool dropBlanks, std::u32string &out);
