#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Code pages of languages and the fonts that go with them: window faces, the PDF font set
// of the report, the carried font files and the TrueType name reader.

// The ANSI code page of a language id (primary language and sub-language): 932, 936, 949,
// 950, 1250 ... 1258, 874; 0 when no code page is known for it.
int CodePageOfLocale(int languageId);

// Face and character set of the windows for a code page.
struct WindowFont {
    QString face;    // the face as the table names it
    int charset = 1; // 128 Shift-JIS, 204 Russian, 1 default
    // Installed families that stand for the face here, best first; empty means the default UI family.
    QStringList families;
};
WindowFont windowFontFor(int codePage);

// The PDF fonts of the report and the user guide.
struct ReportFontSet {
    QString italic;
    QString bold;
    QString regular;
    QString encoding;
    float size = 9.0f;
};
ReportFontSet reportFontSetFor(int codePage);

// The symbol font of the sex selector: "M" and "F" draw the male and female signs.
QString symbolFontResource();

// The full name (name id 4) of the first Microsoft-platform record of a TrueType font, as
// the low bytes of its UTF-16 code units; empty for anything that is not such a font.
QByteArray trueTypeFullName(const QByteArray &font);
// The same for a file (a resource path works too); empty when it cannot be read.
QByteArray trueTypeFullNameOfFile(const QString &path);
