#pragma once
#include <QByteArray>

// Byte-text helpers of the table engine: ASCII-only folding, no code page involved.

// Folds a..z to A..Z in place; every other byte stays.
void toUpperAscii(QByteArray &text);

// Compares a and b with a..z folded to A..Z, bytes as unsigned codes: negative, 0 or positive.
int compareNoCase(const QByteArray &a, const QByteArray &b);

// True when a and b are equal with a..z folded to A..Z.
bool equalsNoCase(const QByteArray &a, const QByteArray &b);

// Removes every blank (0x20) in place.
void removeBlanks(QByteArray &text);

// Compares byte by byte as unsigned codes; a text sorts before every longer text it begins.
int compareBytes(const QByteArray &a, const QByteArray &b);
