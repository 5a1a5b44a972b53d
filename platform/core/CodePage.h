#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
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

    // The program's own files are UTF-8 on this system.
    static constexpr int kUtf8 = 65001;
    // True when the bytes are well-formed UTF-8 (a leading byte-order mark included).
    static bool isUtf8(QByteArrayView bytes);
    // Text of one of the program's own files: UTF-8, or, when the bytes are not valid UTF-8
    // (a file copied from the older system), the bytes read in the older system's code page
    // whose letters read best, legacyCodePage winning a tie (olderSystemPage).
    static QString fromProgramFile(const QByteArray &bytes, int legacyCodePage);
    // The ANSI code page of this system's locale (LC_ALL, LC_CTYPE or LANG), as Windows takes it
    // from its system locale; 1252 when none is set.
    static int ofSystem();
    // Of the candidates, the code page in which the bytes' non-ASCII letters read as words of
    // one script; a tie goes to the earlier candidate.
    static int likeliest(const QByteArray &bytes, const QList<int> &candidates);
    // The code pages the older system wrote in, each once: the preferred one, this system's,
    // then those of the program's languages (1252, 1251, 932) and Central European 1250.
    static QList<int> olderSystemPages(int preferred);
    // The page of olderSystemPages(preferred) in which bytes of the older system read best.
    static int olderSystemPage(const QByteArray &bytes, int preferred);
};

} // namespace platform
