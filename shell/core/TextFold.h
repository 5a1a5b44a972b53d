#pragma once
#include <QString>

// A text as a search that ignores case, accents or both compares it. Accents are the combining
// marks that canonical decomposition splits from a letter (é, ř, ё, ά give e, r, е, α); case is
// Unicode case folding, "ß" and the ligatures folding to their letters ("ss", "fi"). The result
// is composed again, so kana and Hangul keep their marks and a character stays one character.
// Blanks, digits and the wildcard signs * ? # [ ] ! - are left as they are.
QString foldText(const QString &text, bool foldCase, bool foldAccents);
