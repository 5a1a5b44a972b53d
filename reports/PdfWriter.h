#pragma once
// The PDF writer of the report and the user guide, over Qt's PDF engine: its text is shaped,
// laid out right to left where the letters ask for it, takes each letter from the first of
// the report's fonts that has it in the style drawn (a word whose letters need other faces
// first takes them, the blanks around it keep the font's), and every font it uses is embedded
// as a subset with a text map; a word whose glyphs the text maps do not give back (shaped, a
// letter above U+FFFF, a letter no face has) carries its text, and a letter no face has is drawn
// as a box (named without a namespace so the main window can name it without including it). One
// document at a time, its pages begun in rising order; positions in points from the lower-left
// page corner (the *Pt operations) or in inches (72 points), colours 0..1. The writer's
// complaints (limits, no page, a font it cannot find) are logged and work goes on; only saveAs
// reports a result the caller must heed.
#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QTransform>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "reports/core/PdfLimits.h"
#include "reports/core/PdfTextMap.h"

class QPainter;
class QPdfWriter;

class PdfWriter {
public:
    static constexpr float kPointsPerInch = 72.0f;
    static constexpr int kDefaultPageLimit = 1000;
    static constexpr int kDefaultFontLimit = 100;
    static constexpr int kDefaultImageLimit = 1000;

    PdfWriter();
    ~PdfWriter();
    PdfWriter(const PdfWriter &) = delete;
    PdfWriter &operator=(const PdfWriter &) = delete;

    // Document. openDocument drops a document still open.
    bool openDocument(const PdfLimits &limits);
    bool isOpen() const;
    // Page contents are always compressed.
    void setCompression(int mode);
    void startDocument();
    // Subject is cut to 62 characters and Keywords to 126, never inside a character.
    void setInfo(const QString &creator, const QString &title, const QString &subject, const QString &keywords);
    // Kept for the callers; the fonts are the system's (reportFamilies).
    void setFontFolders(const QString &metricsFolder, const QString &outlineFolder);
    // Page n (1 <= n < page limit, above every page begun before) with boxes given as
    // "x1 y1 x2 y2" in points; it becomes current.
    void beginPage(int n, int rotation, const QString &mediaBox, const QString &cropBox);
    void selectPage(int n);
    // Everything drawn on the current page from now on is scaled by factor about its lower-left corner.
    void scalePage(float factor);
    void endPage(int n);
    // Ends every begun page.
    void finishDocument();
    // The document as bytes; empty when there is none.
    QByteArray documentBytes();
    // Writes the document atomically; false (the old file kept) when it cannot be written.
    bool saveAs(const QString &path);
    void closeDocument();
    int pageCount() const { return m_pageCount; }

    // Paths.
    void setGrey(float grey);
    void setColour(float r, float g, float b);
    void setFillColour(float r, float g, float b);
    void setLineWidth(float points);
    // "[ ] 0" solid, "[12 4] 0" dashed: the dash array in points and the phase.
    void setDash(const QString &pattern);
    void setSolid();
    void moveTo(float x, float y);
    void lineTo(float x, float y);
    void addRect(float x, float y, float w, float h);
    void moveToPt(float x, float y);
    void lineToPt(float x, float y);
    void addRectPt(float x, float y, float w, float h);
    void strokePath();
    void fillPath();

    // Text, between beginTextBlock and endTextBlock.
    void beginTextBlock(int mode = 0);
    void endTextBlock();
    // A name it cannot find gives "Times-Roman".
    void selectFont(const QString &name, const QString &encoding, float size);
    QString currentFontName() const { return m_fontName; }
    float fontSize() const { return m_fontSize; }
    // Of the current font, in points.
    float textWidth(const QString &text) const;
    float fontCapHeight() const;
    float fontAscent() const;
    float fontDescent() const;
    // The text, or as much of it as fits width points with an ellipsis after it, cut between
    // letters with their marks (current font).
    QString elidedText(const QString &text, float width) const;
    // Makes the current font smaller, down to smallestSize, until text fits width points, and
    // gives the text as drawn at that size: whole, or elided when the smallest size is too wide.
    QString fitText(const QString &text, float width, float smallestSize);
    void drawText(float x, float y, int angle, const QString &text);
    void drawTextPt(float x, float y, int angle, const QString &text);
    // align = 3v + h: h 0 left, 1 centre, 2 right of x; v 0 baseline on y, 1 half, 2 whole cap height below y.
    void drawAlignedText(float x, float y, int angle, int align, const QString &text);
    void drawAlignedTextPt(float x, float y, int angle, int align, const QString &text);
    void setLeading(float points);
    void startLinesPt(float x, float y);
    // The next line, leading points lower, or lower still where its letters are taller than
    // the leading leaves room for under the line above.
    void nextLine();
    // Text drawn down to y (points) above the lines: the next line keeps under it.
    void keepLinesUnder(float y);
    // Whether text as the next line would stay at or above lowest (points).
    bool nextLineFits(const QString &text, float lowest) const;
    // A line feed in the text moves to the next line.
    void showText(const QString &text);
    void nextLineShow(const QString &text);
    // Lines broken at blanks (inside a word too long for a line) to width w, from the top of the
    // box with lower-left (x, y) down to its bottom; spacing < 0 means -spacing x font size. A
    // line of taller letters keeps under the one above it. Gives the lowest point drawn (the
    // box's top when nothing was).
    float fillTextBoxPt(float x, float y, float w, float h, int angle, float spacing, const PdfTextBoxAttr &attr,
                       const QString &text);

    // A JPEG file at (x, y) points, turned by angle degrees about that point, scaled to w x h
    // points; the graphics state is kept around it. False when the file is no JPEG it can place.
    bool placeJpeg(const QString &path, int reserved, float x, float y, int angle, float w, float h, float xScale = 1,
                   float yScale = 1, int flags = 1);
    // A drawing of size.width() x size.height() pixels of the screen, painted by paint with the
    // same code that paints it on the screen, scaled into the box of w x h points at (x, y); outside text.
    bool placeDrawing(float x, float y, float w, float h, const QSizeF &size, const std::function<void(QPainter &)> &paint);

    // Texts of this document with a letter that no face could draw (drawn as a box).
    const QStringList &undrawnTexts() const { return m_undrawn; }

    // Complaints so far in this document (each also logged).
    const QStringList &complaints() const { return m_complaints; }
    void complain(const QString &text);

    // The families a report font name draws with, letter by letter in this order: the face
    // that stands for the name, then the faces of the scripts it lacks.
    static QStringList reportFamilies(const QString &name);

private:
    QPainter *painter(const char *what);
    QTransform pageTransform() const;
    // From the page's points to the device, upright text and pictures at (x, y) turned by angle.
    QTransform placedAt(float x, float y, int angle) const;
    void strokeOrFill(bool fill);
    void showLine(const QString &text);
    void drawRun(float x, float y, int angle, const QString &text);
    QFont deviceFont(float points) const;
    // The font a word is drawn in where its letters need another order of faces than the
    // current font's; none where the current font serves.
    std::optional<QFont> wordFont(const QString &word) const;
    // The words of a text that wordFont gives a font of their own.
    QList<QTextLayout::FormatRange> faceRanges(const QString &text) const;
    // A text laid out as one line in the current font, each word in the faces its letters need
    // and the blanks between words in the current font's.
    std::unique_ptr<QTextLayout> lineLayout(const QString &text) const;
    // A laid-out line's glyphs with origin on its baseline, a word whose glyphs do not give its
    // letters back marked to carry its text.
    void drawGlyphs(QPainter &p, const QTextLayout &layout, QPointF origin);
    // The ascent and descent (points) of the faces a text is drawn in at the current size.
    std::pair<float, float> textExtent(const QString &text) const;
    // The mark colour of a new span that carries word (the word drawn in the current colour).
    QColor spanColour(const QString &word);

    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    PdfLimits m_limits;
    int m_current = 0;
    int m_lastBegun = 0;
    int m_pageCount = 0;
    bool m_finished = false;
    QSizeF m_pageSize;
    float m_scale = 1;
    qreal m_deviceScale = 1; // device units per point
    QString m_subject;
    QString m_keywords;
    QHash<QString, QImage> m_images; // JPEG path -> picture
    // Graphics state.
    QPainterPath m_path;
    QColor m_fill = Qt::black;
    QColor m_stroke = Qt::black;
    float m_lineWidth = 1;
    QList<qreal> m_dash;
    qreal m_dashOffset = 0;
    // Text state.
    bool m_inText = false;
    QFont m_font;
    QString m_fontName;
    float m_fontSize = 0;
    float m_leading = 0;
    QPointF m_lineStart;
    qreal m_textX = 0;
    float m_lineFloor = 0;  // the lowest point of the line above the current one
    float m_lineBottom = 0; // the lowest point drawn on the current line
    bool m_lineFresh = false;
    QStringList m_complaints;
    QList<reports::PdfTextSpan> m_spans;
    QStringList m_undrawn;
};
