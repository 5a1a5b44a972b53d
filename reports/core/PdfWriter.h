#pragma once
// The PDF writer of the report and the user guide, over libharu (named without a namespace so
// the main window can name it without including it). One document at a time;
// positions in points from the lower-left page corner (the *Pt operations) or in inches
// (72 points), colours 0..1. The writer's complaints (limits, no page, a font it cannot
// find) are logged and work goes on; only saveAs reports a result the caller must heed.
#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

// Limits of one document; a value <= 0 takes the writer's default.
struct PdfLimits {
    int pages = 0;
    int fonts = 0;
    int images = 0;
    int annotations = 0;
    int objects = 0;
};

// Paragraph rules of fillTextBoxPt.
struct PdfTextBoxAttr {
    int align = 0;              // 0 left, 1 centre, 2 right, 3 justified but a paragraph's last line
    int newlineMode = 0;        // 0: a blank line ends a paragraph, a lone line break is a blank
    float paragraphSpacing = 0; // points added after a paragraph
};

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
    void setCompression(int mode);
    void startDocument();
    // Subject is cut to 62 characters and Keywords to 126, never inside a character.
    void setInfo(const QString &creator, const QString &title, const QString &subject, const QString &keywords);
    // Where fonts outside the standard 14 are looked for by name (.ttf, or .afm with .pfb).
    void setFontFolders(const QString &metricsFolder, const QString &outlineFolder);
    // Page n (1 <= n < page limit) with boxes given as "x1 y1 x2 y2" in points; it becomes current.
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
    int pageCount() const { return static_cast<int>(m_pages.size()); }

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
    // A name it cannot find gives "Times-Roman" with the same encoding where it can.
    void selectFont(const QString &name, const QString &encoding, float size);
    QString currentFontName() const { return m_fontName; }
    float fontSize() const { return m_fontSize; }
    // Of the current font, in points.
    float textWidth(const QString &text) const;
    float fontCapHeight() const;
    float fontAscent() const;
    float fontDescent() const;
    void drawText(float x, float y, int angle, const QString &text);
    void drawTextPt(float x, float y, int angle, const QString &text);
    // align = 3v + h: h 0 left, 1 centre, 2 right of x; v 0 baseline on y, 1 half, 2 whole cap height below y.
    void drawAlignedText(float x, float y, int angle, int align, const QString &text);
    void drawAlignedTextPt(float x, float y, int angle, int align, const QString &text);
    void setLeading(float points);
    void startLinesPt(float x, float y);
    void nextLine();
    // A line feed in the text moves to the next line.
    void showText(const QString &text);
    void nextLineShow(const QString &text);
    // Lines broken at blanks (inside a word too long for a line) to width w, from the top of the
    // box with lower-left (x, y) down to its bottom; spacing < 0 means -spacing x font size.
    void fillTextBoxPt(float x, float y, float w, float h, int angle, float spacing, const PdfTextBoxAttr &attr,
                       const QString &text);

    // A JPEG file at (x, y) points, turned by angle degrees about that point, scaled to w x h
    // points; the graphics state is kept around it. False when the file is no JPEG it can place.
    bool placeJpeg(const QString &path, int reserved, float x, float y, int angle, float w, float h, float xScale = 1,
                   float yScale = 1, int flags = 1);

    // Complaints so far in this document (each also logged).
    const QStringList &complaints() const { return m_complaints; }
    void complain(const QString &text);

    // The code page a PDF encoding name takes its bytes in (1252 when unknown).
    static int codePageOfEncoding(const QString &encoding);
    // The TrueType files (path, index in a collection) that print, in UTF-8, the letters the
    // selected font's code page cannot hold; style 0 regular, 1 bold, 2 italic. Only the
    // files found on this system, in the order they are tried.
    static QList<QPair<QString, int>> unicodeFontFiles(int style);

private:
    struct Doc;
    // A piece of one text line in one font: the selected font where its code page holds the
    // letters, an embedded Unicode font where it does not.
    struct TextRun {
        void *font = nullptr;
        QByteArray bytes;
    };
    struct UnicodeFont {
        QString path;
        int index = 0;
        int style = 0;
        QString name; // in the document, once loaded
        void *def = nullptr;
        void *font = nullptr;
        bool failed = false;
    };
    QList<TextRun> runsOf(const QString &text) const;
    void *unicodeFontFor(const QString &cluster) const;
    void listUnicodeFonts(int style) const;
    bool loadUnicodeDef(UnicodeFont &u) const;
    int fontStyle() const;
    void keepCompositeParts();
    void *page() const;
    void *fontFor(const QString &name, const QString &encoding);
    void *loadFontFile(const QString &name, const QString &encoding);
    bool ensureCidFamily(const QString &name);
    void useCidEncodings(const char *encoding);
    void showRuns(void *page, const QString &text);
    void showLine(const QString &text);
    void endPageMode(void *page);

    std::unique_ptr<Doc> m_doc;
    PdfLimits m_limits;
    QMap<int, void *> m_pages;
    QHash<int, bool> m_ended;
    int m_current = 0;
    QStringList m_fontFolders;
    QHash<QString, void *> m_fonts;       // name + "\n" + encoding
    QHash<QString, QString> m_loadedFiles; // font file path -> its name in the document
    QHash<QString, void *> m_images;      // JPEG path -> image
    QStringList m_cidFamilies;
    QStringList m_cidEncodings;
    mutable QList<UnicodeFont> m_unicodeFonts;
    mutable bool m_utfEncodings = false;
    void *m_font = nullptr;
    QString m_fontName;
    int m_codePage = 1252;
    float m_fontSize = 0;
    float m_leading = 0;
    QStringList m_complaints;
};
