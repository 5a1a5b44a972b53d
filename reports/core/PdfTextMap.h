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

// A word whose glyphs do not give its letters back (shaped, reordered, marks placed): drawn in
// its span's mark colour, it carries its text to a reader once the document is mended.
struct PdfTextSpan {
    QString text;
    double red = 0, green = 0, blue = 0; // the colour it is drawn in, 0..1
};

// The colour (16 bits a channel) that marks span n while the document is written: a red no
// other drawing uses, the number in green and blue, so near black that it reads as black.
struct PdfSpanMark {
    quint16 red = 0, green = 0, blue = 0;
};
constexpr int kPdfSpanLimit = 4096 * 4096;
PdfSpanMark pdfSpanMark(int span);
// The span a colour marks; -1 for any other colour.
int pdfSpanOfMark(const PdfSpanMark &colour);

// Document information the writer cannot set itself, added to the Info dictionary, and the
// texts of the marked spans.
struct PdfInfoExtras {
    QString subject;
    QString keywords;
    QList<PdfTextSpan> spans;
};

// A page's content with each marked span's drawing wrapped in a marked-content sequence that
// carries its text (ActualText) and drawn in its own colour again; content without marks as given.
QByteArray withSpanTexts(const QByteArray &content, const QList<PdfTextSpan> &spans);

// A text string of a PDF dictionary: UTF-16 with its byte-order mark, in hexadecimal.
QByteArray pdfTextString(const QString &text);
// A document of the given objects (numbered from 1, the first the catalogue) with its
// cross-reference table and a trailer naming the catalogue and, when info > 0, that Info object.
QByteArray pdfOfObjects(const QList<QByteArray> &objects, int info);

// The document with every text map mended, the marked spans' texts carried, the information added, its objects and
// cross-reference table written anew; the bytes as given when they are no PDF read this way
// (one cross-reference table, objects at the offsets it gives).
QByteArray mendPdfTextMaps(const QByteArray &pdf, const PdfInfoExtras &extras);

} // namespace reports
