#pragma once
#include <QByteArray>
#include <QString>

namespace platform {

// ANSI code pages at file boundaries (1252, 1251, 932; 936, 949, 950 for PDF text), through iconv.
class CodePage {
public:
    // Bytes in the code page; characters the page cannot hold become '?'.
    // lossless, when given, says whether every character was representable.
    static QByteArray fromUnicode(int codePage, const QString &text, bool *lossless = nullptr);
    // Text from bytes in the code page; undecodable bytes become U+FFFD.
    static QString toUnicode(int codePage, const QByteArray &bytes);
    // The iconv name of a code page ("CP1252", "CP932", ...), empty when unknown.
    static QByteArray iconvName(int codePage);
    // The ANSI code page of a primary language id: 0x19 Russian 1251, 0x11 Japanese 932, else 1252.
    static int forLanguage(int languageId);
};

} // namespace platform
