#pragma once
// The text maps (ToUnicode CMaps) of a finished PDF mended so that a reader gives every
// letter back as typed, and the document information completed.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace reports {

// The text of one glyph of a font as the map gives it: the glyph's code, then its letters.
using PdfGlyphTexts = QHash<int, QString>;

// A text map's entries, from the bfchar and bfrange sections of a CMap; entries it cannot read are left out.
PdfGlyphTexts parseToUnicodeMap(const QByteArray &cmap);
// A CMap of two-byte codes that maps each glyph to its text, in sections of at most 100 entries.
QByteArray writeToUnicodeMap(const PdfGlyphTexts &texts);
// The text a reader should give for a glyph whose map names text: a letter's presentation form
// (an Arabic initial, medial or final form, a ligature) becomes the letters it stands for, and a
// control character that shares the blank's glyph becomes the blank.
QString mendedGlyphText(const QString &text);

// Document information the writer cannot set itself, added to the Info dictionary.
struct PdfInfoExtras {
    QString subject;
    QString keywords;
};

// A text string of a PDF dictionary: UTF-16 with its byte-order mark, in hexadecimal.
QByteArray pdfTextString(const QString &text);
// A document of the given objects (numbered from 1, the first the catalogue) with its
// cross-reference table and a trailer naming the catalogue and, when info > 0, that Info object.
QByteArray pdfOfObjects(const QList<QByteArray> &objects, int info);

// The document with every text map mended and the information added, its objects and
// cross-reference table written anew; the bytes as given when they are no PDF read this way
// (one cross-reference table, objects at the offsets it gives).
QByteArray mendPdfTextMaps(const QByteArray &pdf, const PdfInfoExtras &extras);

} // namespace reports
