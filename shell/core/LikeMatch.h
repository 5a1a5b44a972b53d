#pragma once
#include <QByteArray>

#include "shell/core/Concordances.h"

// Wildcard match of the whole text: "*" any run (backtracking), "?" one byte, "#" one digit,
// "[...]" one byte of a class with x-y ranges on unsigned bytes, "[!...]" one byte outside it.
// A "[" without a closing "]" stands for itself.
bool likeMatch(const QByteArray &pattern, const QByteArray &text);

// The option-governed comparison of the "LIKE" search: blanks and case per options, then
// likeMatch when wildcards are on, else exact equality.
bool likeCompare(const TConcordances &options, const QByteArray &pattern, const QByteArray &text);
