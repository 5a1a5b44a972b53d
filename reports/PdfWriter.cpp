#include "reports/PdfWriter.h"

#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <QRawFont>
#include <QPdfWriter>
#include <QRegularExpression>
#include "platform/core/FileAccess.h"
#include <QScreen>
#include <QGlyphRun>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QtDebug>

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/PictureFile.h"
#include "reports/core/PageBox.h"
#include "reports/core/PdfTextBox.h"
#include "reports/core/PdfTextMap.h"

using reports::PageGeometry;
using reports::TextBoxLine;

namespace {

constexpr int kSubjectLimit = 62;
constexpr int kKeywordsLimit = 126;

const char *const kKnownFonts[] = {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique", "Helvetica",
                                   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique", "Times-Roman",
                                   "Times-Bold", "Times-Italic", "Times-BoldItalic", "times8", "timesbd8", "timesi8",
                                   "HeiseiKakuGo-W5", "STSong-Light", "HYGoThic-Medium", "MHei-Medium"};

// The faces after a report font's own: Latin, Greek and Cyrillic in a Times-like serif, the
// faces of the Indic, Sinhala, Myanmar and Khmer scripts (each with its bold, and made for the
// height of a line of Latin), Ethiopic, then the serif with Hebrew, Arabic and Thai, Arabic
// again, Japanese, Chinese and Korean, and symbols.
const char *const kFallbackFamilies[] = {"Liberation Serif",        "Noto Sans Devanagari UI", "Noto Sans Bengali UI",
                                         "Noto Sans Gurmukhi UI",   "Noto Sans Gujarati UI",   "Noto Sans Tamil UI",
                                         "Noto Sans Telugu UI",     "Noto Sans Kannada UI",    "Noto Sans Malayalam UI",
                                         "Noto Sans Sinhala UI",    "Noto Sans Myanmar UI",    "Noto Sans Khmer UI",
                                         "Abyssinica SIL",          "FreeSerif",               "DejaVu Sans",
                                         "IPAPGothic",              "WenQuanYi Micro Hei",     "Symbola"};

// Characters cut from the end of text until at most limit remain, never inside a surrogate pair.
QString cutToCharacters(const QString &text, int limit)
{
    if (text.size() <= limit)
        return text;
    int n = limit;
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

// Line breaks and tabs print as blanks, other control characters not at all.
QString printableText(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            clean += QLatin1Char(' ');
        else if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            clean += c;
    }
    return clean;
}

// The pixels per inch the plots and pictures of the screen are drawn for.
int screenDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    return dpi > 0 ? dpi : 96;
}

int fontStyleOf(const QString &name)
{
    const bool bold = name.contains(QLatin1String("Bold")) || name == QLatin1String("timesbd8");
    const bool italic = name.contains(QLatin1String("Italic")) || name.contains(QLatin1String("Oblique"))
                        || name == QLatin1String("timesi8");
    return (bold ? 1 : 0) | (italic ? 2 : 0);
}

bool isKnownFont(const QString &name)
{
    const QString base = name.section(QLatin1Char(','), 0, 0);
    return std::any_of(std::begin(kKnownFonts), std::end(kKnownFonts), [&](const char *f) { return base == QLatin1String(f); });
}

// Whether a face in a style (bold, italic) has a letter, the face alone and not its stand-ins.
bool faceHas(const QString &family, bool bold, bool italic, char32_t letter)
{
    static QHash<QString, QHash<char32_t, bool>> known;
    QHash<char32_t, bool> &letters = known[family + QLatin1Char(bold ? 'b' : '-') + QLatin1Char(italic ? 'i' : '-')];
    const auto it = letters.constFind(letter);
    if (it != letters.cend())
        return it.value();
    QFont face(family);
    face.setBold(bold);
    face.setItalic(italic);
    face.setStyleStrategy(QFont::NoFontMerging);
    const bool has = QFontInfo(face).family().compare(family, Qt::CaseInsensitive) == 0 && QFontMetricsF(face).inFontUcs4(letter);
    letters.insert(letter, has);
    return has;
}

// Letters a face need not have: joiners, direction marks and variation selectors.
bool drawsNothing(char32_t c)
{
    return c == 0x200C || c == 0x200D || (c >= 0x200E && c <= 0x200F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0x034F;
}

// Whether a face draws a cluster's marks on its letter. The faces made for scripts with marks
// place them; the CJK and symbol faces hold some marks only to stand them beside a letter, so
// theirs are measured: the cluster composed into one glyph, or each mark's ink over its letter's
// and the cluster no wider than its letter.
bool placesMarks(const QString &family, const QFont &font, const QList<uint> &cluster)
{
    if (family != QLatin1String("IPAPGothic") && family != QLatin1String("WenQuanYi Micro Hei") && family != QLatin1String("Symbola"))
        return true;
    const QString text = QString::fromUcs4(reinterpret_cast<const char32_t *>(cluster.constData()), cluster.size());
    static QHash<QString, bool> known;
    const QString key = family + QLatin1Char(font.bold() ? 'b' : '-') + QLatin1Char(font.italic() ? 'i' : '-') + text;
    if (const auto it = known.constFind(key); it != known.cend())
        return it.value();
    QFont face(family);
    face.setBold(font.bold());
    face.setItalic(font.italic());
    face.setPixelSize(100);
    face.setStyleStrategy(QFont::NoFontMerging);
    QTextLayout layout(text, face);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    bool places = runs.size() == 1;
    if (places && runs.first().glyphIndexes().size() > 1) {
        const QGlyphRun &run = runs.first();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        const QRawFont raw = run.rawFont();
        const QRectF letter = raw.boundingRect(glyphs.first()).translated(at.first());
        const qreal letterAdvance = raw.advancesForGlyphIndexes(QList<quint32>{glyphs.first()}).value(0).x();
        places = glyphs.size() == cluster.size() && line.horizontalAdvance() <= letterAdvance * 1.1;
        for (qsizetype i = 1; places && i < glyphs.size(); ++i) {
            const QRectF mark = raw.boundingRect(glyphs.at(i)).translated(at.at(i));
            places = std::min(mark.right(), letter.right()) - std::max(mark.left(), letter.left()) >= mark.width() / 2;
        }
    }
    known.insert(key, places);
    return places;
}

// The first face of the list that has, in the style of font, every letter of a cluster and
// places its marks on it; -1 when none has.
qsizetype faceWithCluster(const QStringList &families, const QFont &font, const QList<uint> &cluster)
{
    for (qsizetype i = 0; i < families.size(); ++i)
        if (std::all_of(cluster.cbegin(), cluster.cend(), [&](uint c) {
                return drawsNothing(char32_t(c)) || faceHas(families.at(i), font.bold(), font.italic(), char32_t(c));
            }) && placesMarks(families.at(i), font, cluster))
            return i;
    return -1;
}

// A word whose glyphs the fonts' text maps do not give back: a letter above U+FFFF (a text map
// holds the Basic Multilingual Plane only), shaped scripts, reordered or joined letters, marks
// placed on their letters.
bool wordNeedsItsText(const QString &word)
{
    static const QChar::Script shaped[] = {QChar::Script_Devanagari, QChar::Script_Bengali, QChar::Script_Gurmukhi,
                                           QChar::Script_Gujarati,   QChar::Script_Oriya,   QChar::Script_Tamil,
                                           QChar::Script_Telugu,     QChar::Script_Kannada, QChar::Script_Malayalam,
                                           QChar::Script_Sinhala,    QChar::Script_Thai,    QChar::Script_Lao,
                                           QChar::Script_Tibetan,    QChar::Script_Myanmar, QChar::Script_Khmer};
    const QList<uint> letters = word.toUcs4();
    return std::any_of(letters.cbegin(), letters.cend(), [](uint c) {
        return c > 0xFFFF || QChar::isMark(char32_t(c))
               || std::find(std::begin(shaped), std::end(shaped), QChar::script(char32_t(c))) != std::end(shaped);
    });
}

// Whether glyphs hold the missing-letter glyph, which stands for a letter no face has.
bool holdsMissingLetter(const QList<QGlyphRun> &runs)
{
    return std::any_of(runs.cbegin(), runs.cend(), [](const QGlyphRun &r) { return r.glyphIndexes().contains(0); });
}

// The stretches of a laid-out word (from at, length letters) whose letters with their marks are
// drawn in one face, in the word's order.
QList<std::pair<qsizetype, qsizetype>> faceStretches(const QTextLayout &layout, qsizetype at, qsizetype length)
{
    QList<std::pair<qsizetype, qsizetype>> stretches;
    QRawFont face;
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, layout.text().mid(at, length));
    for (qsizetype start = 0, end = letters.toNextBoundary(); end > 0; start = end, end = letters.toNextBoundary()) {
        const QList<QGlyphRun> runs = layout.glyphRuns(int(at + start), int(end - start));
        const QRawFont letterFace = runs.isEmpty() ? face : runs.first().rawFont();
        if (stretches.isEmpty() || !(letterFace == face))
            stretches.append({at + start, 0});
        stretches.last().second += end - start;
        face = letterFace;
    }
    return stretches;
}

// A frame where a letter no face has stands and its face's missing-letter glyph is blank, so
// that a reader sees a letter is missing.
void frameMissingLetters(QPainter &p, const QList<QGlyphRun> &runs, QPointF origin, const QColor &colour)
{
    for (const QGlyphRun &run : runs) {
        const QRawFont face = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        if (!glyphs.contains(0) || !face.pathForGlyph(0).isEmpty())
            continue;
        const qreal em = face.pixelSize();
        const qreal advance = face.advancesForGlyphIndexes(QList<quint32>{0}).value(0).x();
        const qreal width = advance > 0 ? advance : 0.6 * em;
        const qreal height = face.capHeight() > 0 ? face.capHeight() : 0.7 * em;
        p.setPen(QPen(colour, 0.06 * em));
        p.setBrush(Qt::NoBrush);
        const QList<QPointF> at = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            if (glyphs.at(i) == 0)
                p.drawRect(QRectF(origin + at.at(i) + QPointF(0.12 * width, -height), QSizeF(0.76 * width, height)));
    }
}

// Whether a letter is written right to left (Hebrew, Arabic and their like).
bool rightToLeft(char32_t c)
{
    const QChar::Direction d = QChar::direction(c);
    return d == QChar::DirR || d == QChar::DirAL;
}

// A text in the order it is drawn: each stretch from a right-to-left letter to the last one
// before a left-to-right letter (the blanks and marks within it too) turned round.
QString drawingOrder(const QString &text)
{
    const QList<uint> letters = text.toUcs4();
    QList<uint> drawn;
    for (qsizetype i = 0; i < letters.size();) {
        if (!rightToLeft(char32_t(letters.at(i)))) {
            drawn << letters.at(i++);
            continue;
        }
        qsizetype end = i + 1; // one past the stretch's last right-to-left letter or its marks
        for (qsizetype j = i + 1; j < letters.size() && QChar::direction(char32_t(letters.at(j))) != QChar::DirL; ++j)
            if (rightToLeft(char32_t(letters.at(j))) || (QChar::isMark(char32_t(letters.at(j))) && j == end))
                end = j + 1;
        for (qsizetype j = end - 1; j >= i; --j)
            drawn << letters.at(j);
        i = end;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(drawn.constData()), drawn.size());
}

// The words of a text (between blanks), as positions and lengths.
QList<std::pair<qsizetype, qsizetype>> wordsOf(const QString &text)
{
    QList<std::pair<qsizetype, qsizetype>> words;
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i) == QLatin1Char(' ')) {
            ++i;
            continue;
        }
        qsizetype end = text.indexOf(QLatin1Char(' '), i);
        if (end < 0)
            end = text.size();
        words.append({i, end - i});
        i = end;
    }
    return words;
}

} // namespace

PdfWriter::PdfWriter() = default;

PdfWriter::~PdfWriter()
{
    closeDocument();
}

void PdfWriter::complain(const QString &text)
{
    m_complaints << text;
    qWarning("PdfWriter: %s", qPrintable(text));
}

QStringList PdfWriter::reportFamilies(const QString &name)
{
    const QString base = name.section(QLatin1Char(','), 0, 0);
    QStringList families;
    if (base.startsWith(QLatin1String("HeiseiKakuGo")))
        families << QStringLiteral("IPAPGothic");
    else if (base == QLatin1String("STSong-Light") || base == QLatin1String("HYGoThic-Medium") || base == QLatin1String("MHei-Medium"))
        families << QStringLiteral("WenQuanYi Micro Hei");
    for (const char *f : kFallbackFamilies)
        if (!families.contains(QLatin1String(f)))
            families << QLatin1String(f);
    return families;
}

bool PdfWriter::openDocument(const PdfLimits &limits)
{
    closeDocument();
    m_buffer = std::make_unique<QBuffer>();
    m_buffer->open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(m_buffer.get());
    const int dpi = screenDpi();
    m_writer->setResolution(dpi);
    m_writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    m_deviceScale = dpi / 72.0;
    m_limits = limits;
    if (m_limits.pages <= 0)
        m_limits.pages = kDefaultPageLimit;
    if (m_limits.fonts <= 0)
        m_limits.fonts = kDefaultFontLimit;
    if (m_limits.images <= 0)
        m_limits.images = kDefaultImageLimit;
    m_complaints.clear();
    m_spans.clear();
    m_undrawn.clear();
    selectFont(QStringLiteral("Times-Roman"), QString(), 12);
    m_fontName.clear();
    m_fontSize = 0;
    return true;
}

bool PdfWriter::isOpen() const
{
    return m_writer != nullptr;
}

void PdfWriter::setCompression(int) {}

void PdfWriter::startDocument()
{
    // The document is built in memory; nothing to prepare.
}

void PdfWriter::setInfo(const QString &creator, const QString &title, const QString &subject, const QString &keywords)
{
    if (!isOpen())
        return;
    m_writer->setCreator(creator);
    m_writer->setTitle(title);
    m_subject = cutToCharacters(subject, kSubjectLimit);
    m_keywords = cutToCharacters(keywords, kKeywordsLimit);
}

void PdfWriter::setFontFolders(const QString &, const QString &) {}

void PdfWriter::beginPage(int n, int, const QString &mediaBox, const QString &)
{
    if (!isOpen() || m_finished)
        return;
    if (n < 1 || n >= m_limits.pages) {
        complain(QStringLiteral("page %1 is beyond the page limit %2").arg(n).arg(m_limits.pages));
        return;
    }
    if (n <= m_lastBegun) {
        complain(QStringLiteral("page %1 is begun already or below a page begun").arg(n));
        return;
    }
    std::optional<PageGeometry> g = reports::pageBoxNumbers(mediaBox);
    if (!g) {
        complain(QStringLiteral("page box \"%1\" is not four numbers").arg(mediaBox));
        g = PageGeometry{0, 0, 595, 842};
    }
    m_pageSize = QSizeF(g->width(), g->height());
    m_writer->setPageSize(QPageSize(m_pageSize, QPageSize::Point, QString(), QPageSize::ExactMatch));
    m_writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_writer.get())) {
            complain(QStringLiteral("the PDF engine does not start"));
            m_painter.reset();
            return;
        }
    } else {
        m_writer->newPage();
    }
    ++m_pageCount;
    m_lastBegun = m_current = n;
    m_scale = 1;
    m_path = QPainterPath();
    m_fill = m_stroke = Qt::black;
    m_lineWidth = 1;
    m_dash.clear();
    m_dashOffset = 0;
    m_inText = false;
}

void PdfWriter::selectPage(int n)
{
    if (n != m_current || n == 0) {
        complain(QStringLiteral("page %1 is not begun").arg(n));
        return;
    }
}

QPainter *PdfWriter::painter(const char *what)
{
    if (!m_painter || m_current == 0 || m_finished) {
        complain(QStringLiteral("no page selected for %1").arg(QLatin1String(what)));
        return nullptr;
    }
    return m_painter.get();
}

QTransform PdfWriter::pageTransform() const
{
    const qreal k = m_deviceScale;
    return QTransform(k * m_scale, 0, 0, -k * m_scale, 0, m_pageSize.height() * k);
}

QTransform PdfWriter::placedAt(float x, float y, int angle) const
{
    const QPointF at = pageTransform().map(QPointF(x, y));
    QTransform t;
    t.translate(at.x(), at.y());
    t.scale(m_deviceScale * m_scale, m_deviceScale * m_scale);
    t.rotate(-angle);
    return t;
}

void PdfWriter::scalePage(float factor)
{
    if (painter("scaling"))
        m_scale *= factor;
}

void PdfWriter::endPage(int n)
{
    if (n != m_current || n == 0) {
        complain(QStringLiteral("page %1 is not begun").arg(n));
        return;
    }
    m_inText = false;
    m_path = QPainterPath();
}

void PdfWriter::finishDocument()
{
    if (m_finished || !isOpen())
        return;
    m_finished = true;
    if (m_painter)
        m_painter->end();
    m_painter.reset();
    m_current = 0;
}

namespace {

// A document without pages, which the PDF engine does not write.
QByteArray emptyDocument(const QString &creator, const QString &title)
{
    return reports::pdfOfObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>",
                                  "<< /Creator " + reports::pdfTextString(creator) + " /Title " + reports::pdfTextString(title) + " >>"},
                                 3);
}

} // namespace

QByteArray PdfWriter::documentBytes()
{
    if (!isOpen())
        return QByteArray();
    finishDocument();
    if (m_pageCount == 0)
        return reports::mendPdfTextMaps(emptyDocument(m_writer->creator(), m_writer->title()), {m_subject, m_keywords, {}});
    return reports::mendPdfTextMaps(m_buffer->data(), {m_subject, m_keywords, m_spans});
}

bool PdfWriter::saveAs(const QString &path)
{
    const QByteArray bytes = documentBytes();
    if (bytes.isEmpty())
        return false;
    // A report is the user's file: the clinic's group may read it as the umask lets it.
    return !platform::writeFileAtomically(path, bytes, platform::kSavedFile);
}

void PdfWriter::closeDocument()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_writer.reset();
    m_buffer.reset();
    m_current = m_lastBegun = m_pageCount = 0;
    m_finished = false;
    m_images.clear();
    m_path = QPainterPath();
    m_inText = false;
    m_fontName.clear();
    m_fontSize = 0;
    m_leading = 0;
    m_subject.clear();
    m_keywords.clear();
    m_spans.clear();
    m_undrawn.clear();
}

// ---- paths ----

void PdfWriter::setGrey(float grey)
{
    m_fill = m_stroke = QColor::fromRgbF(grey, grey, grey);
}

void PdfWriter::setColour(float r, float g, float b)
{
    m_fill = m_stroke = QColor::fromRgbF(r, g, b);
}

void PdfWriter::setFillColour(float r, float g, float b)
{
    m_fill = QColor::fromRgbF(r, g, b);
}

void PdfWriter::setLineWidth(float points)
{
    m_lineWidth = points;
}

void PdfWriter::setDash(const QString &pattern)
{
    static const QRegularExpression form(QStringLiteral("^\\s*\\[([^\\]]*)\\]\\s*([0-9.]*)\\s*$"));
    const QRegularExpressionMatch m = form.match(pattern);
    if (!m.hasMatch()) {
        complain(QStringLiteral("dash pattern \"%1\" is not understood").arg(pattern));
        return;
    }
    m_dash.clear();
    for (const QString &v : m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        m_dash << v.toDouble();
    m_dashOffset = m.captured(2).toDouble();
}

void PdfWriter::setSolid()
{
    setDash(QStringLiteral("[ ] 0"));
}

void PdfWriter::moveTo(float x, float y)
{
    moveToPt(x * kPointsPerInch, y * kPointsPerInch);
}

void PdfWriter::lineTo(float x, float y)
{
    lineToPt(x * kPointsPerInch, y * kPointsPerInch);
}

void PdfWriter::addRect(float x, float y, float w, float h)
{
    addRectPt(x * kPointsPerInch, y * kPointsPerInch, w * kPointsPerInch, h * kPointsPerInch);
}

void PdfWriter::moveToPt(float x, float y)
{
    if (!painter("a path"))
        return;
    if (m_inText) {
        complain(QStringLiteral("a path cannot begin inside text"));
        return;
    }
    m_path.moveTo(x, y);
}

void PdfWriter::lineToPt(float x, float y)
{
    if (!painter("a path") || m_inText)
        return;
    m_path.lineTo(x, y);
}

void PdfWriter::addRectPt(float x, float y, float w, float h)
{
    if (!painter("a path"))
        return;
    if (m_inText) {
        complain(QStringLiteral("a path cannot begin inside text"));
        return;
    }
    m_path.addRect(QRectF(x, y, w, h));
}

void PdfWriter::strokeOrFill(bool fill)
{
    QPainter *p = painter("a path");
    if (!p || m_path.isEmpty())
        return;
    p->save();
    p->setTransform(pageTransform());
    if (fill) {
        m_path.setFillRule(Qt::WindingFill);
        p->setPen(Qt::NoPen);
        p->setBrush(m_fill);
    } else {
        QPen pen(m_stroke, m_lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        if (!m_dash.isEmpty() && m_lineWidth > 0) {
            QList<qreal> dashes;
            for (qreal d : std::as_const(m_dash))
                dashes << d / m_lineWidth;
            if (dashes.size() % 2)
                dashes << dashes.last();
            pen.setDashPattern(dashes);
            pen.setDashOffset(m_dashOffset / m_lineWidth);
        }
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
    }
    p->drawPath(m_path);
    p->restore();
    m_path = QPainterPath();
}

void PdfWriter::strokePath()
{
    strokeOrFill(false);
}

void PdfWriter::fillPath()
{
    strokeOrFill(true);
}

// ---- text ----

void PdfWriter::beginTextBlock(int)
{
    if (!painter("text"))
        return;
    m_path = QPainterPath();
    m_inText = true;
}

void PdfWriter::endTextBlock()
{
    m_inText = false;
}

QFont PdfWriter::deviceFont(float points) const
{
    QFont font = m_font;
    // The device counts more pixels to the point than the page: drawn through the page's
    // scale, this size comes out at the given points, and its metrics read in points.
    font.setPointSizeF(std::max(0.01, points / m_deviceScale));
    return font;
}

void PdfWriter::selectFont(const QString &name, const QString &, float size)
{
    QString chosen = name;
    if (!isKnownFont(name)) {
        complain(QStringLiteral("font %1 is not found; Times-Roman stands in").arg(name));
        chosen = QStringLiteral("Times-Roman");
    }
    const int style = fontStyleOf(chosen);
    QFont font;
    font.setFamilies(reportFamilies(chosen));
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    m_font = font;
    m_font = deviceFont(size);
    m_fontName = chosen;
    m_fontSize = size;
}

std::optional<QFont> PdfWriter::wordFont(const QString &word) const
{
    // No face here has Arabic letters in italics; the word stands upright rather than in boxes.
    if (m_font.italic() && std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.script() == QChar::Script_Arabic; })) {
        QFont upright = m_font;
        upright.setItalic(false);
        return upright;
    }
    auto withFirst = [this](qsizetype face) {
        QFont font = m_font;
        QStringList order = m_font.families();
        order.move(face, 0);
        font.setFamilies(order);
        return font;
    };
    // The CJK faces hold Greek and Cyrillic letters only as full-width forms: such a word takes
    // its letters from the serif first, its CJK letters still from the CJK face.
    const QStringList families = m_font.families();
    const bool cjkFirst = !families.isEmpty() && families.first() != QLatin1String(kFallbackFamilies[0]);
    if (cjkFirst && std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.unicode() >= 0x0370 && c.unicode() < 0x0530; }))
        return withFirst(families.indexOf(QLatin1String(kFallbackFamilies[0])));
    if (std::none_of(word.cbegin(), word.cend(), [](QChar c) { return c.isMark(); }))
        return std::nullopt;
    // A letter with marks is drawn whole by the first face that has them all and places them
    // on it: a mark from another face, or one its face does not place, stands beside its letter.
    const QList<uint> letters = word.toUcs4();
    for (qsizetype i = 0; i < letters.size();) {
        qsizetype n = 1;
        while (i + n < letters.size() && QChar::isMark(char32_t(letters.at(i + n))))
            ++n;
        if (n > 1) {
            const qsizetype face = faceWithCluster(families, m_font, letters.mid(i, n));
            if (face > 0)
                return withFirst(face);
        }
        i += n;
    }
    return std::nullopt;
}

QList<QTextLayout::FormatRange> PdfWriter::faceRanges(const QString &text) const
{
    QList<QTextLayout::FormatRange> ranges;
    for (const auto &[at, length] : wordsOf(text))
        if (const std::optional<QFont> font = wordFont(text.mid(at, length))) {
            QTextLayout::FormatRange range;
            range.start = int(at);
            range.length = int(length);
            range.format.setFont(*font);
            ranges << range;
        }
    return ranges;
}

std::unique_ptr<QTextLayout> PdfWriter::lineLayout(const QString &text) const
{
    auto layout = std::make_unique<QTextLayout>(text, m_font, m_writer.get());
    layout->setFormats(faceRanges(text));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout->setTextOption(option);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    return layout;
}

float PdfWriter::textWidth(const QString &text) const
{
    if (!m_writer || m_fontName.isEmpty())
        return 0;
    const QString clean = printableText(text);
    if (faceRanges(clean).isEmpty())
        return float(QFontMetricsF(m_font, m_writer.get()).horizontalAdvance(clean));
    return float(lineLayout(clean)->lineAt(0).horizontalAdvance());
}

float PdfWriter::fontCapHeight() const
{
    return m_writer && !m_fontName.isEmpty() ? float(QFontMetricsF(m_font, m_writer.get()).capHeight()) : 0;
}

float PdfWriter::fontAscent() const
{
    return m_writer && !m_fontName.isEmpty() ? float(QFontMetricsF(m_font, m_writer.get()).ascent()) : 0;
}

float PdfWriter::fontDescent() const
{
    // Below the baseline, as the PDF's font descriptors give it.
    return m_writer && !m_fontName.isEmpty() ? -float(QFontMetricsF(m_font, m_writer.get()).descent()) : 0;
}

QString PdfWriter::elidedText(const QString &text, float width) const
{
    if (textWidth(text) <= width)
        return text;
    static const QString ellipsis(QChar(0x2026));
    QList<qsizetype> cuts; // where a letter with its marks ends
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = graphemes.toNextBoundary(); at > 0 && at < text.size(); at = graphemes.toNextBoundary())
        cuts << at;
    auto fits = [&](qsizetype n) { return textWidth(text.left(n).trimmed() + ellipsis) <= width; };
    qsizetype low = 0, high = cuts.size(); // cuts before low fit; from high on they do not
    while (low < high) {
        const qsizetype mid = (low + high) / 2;
        if (fits(cuts.at(mid)))
            low = mid + 1;
        else
            high = mid;
    }
    return (low > 0 ? text.left(cuts.at(low - 1)).trimmed() : QString()) + ellipsis;
}

QString PdfWriter::fitText(const QString &text, float width, float smallestSize)
{
    if (m_fontName.isEmpty())
        return text;
    // Widths grow with the size, though not quite in step (sizes are rounded): a few steps down.
    constexpr int kSteps = 6;
    for (int i = 0; i < kSteps && m_fontSize > smallestSize; ++i) {
        const float wide = textWidth(text);
        if (wide <= width)
            break;
        selectFont(m_fontName, QString(), std::max(smallestSize, m_fontSize * width / wide * 0.98f));
    }
    return elidedText(text, width);
}

void PdfWriter::drawRun(float x, float y, int angle, const QString &text)
{
    QPainter *p = painter("text");
    if (!p)
        return;
    if (m_fontName.isEmpty()) {
        complain(QStringLiteral("no font selected"));
        return;
    }
    const QString clean = printableText(text);
    if (!clean.isEmpty()) {
        const std::unique_ptr<QTextLayout> layout = lineLayout(clean);
        const QList<QGlyphRun> glyphs = layout->glyphRuns();
        // A letter no face has: the text is told, drawn as it can be, the letter as a box.
        if (holdsMissingLetter(glyphs) && !m_undrawn.contains(clean.trimmed()))
            m_undrawn << clean.trimmed();
        p->save();
        p->setWorldTransform(placedAt(x, y, angle));
        const QPointF baseline(0, -layout->lineAt(0).ascent());
        drawGlyphs(*p, *layout, baseline);
        frameMissingLetters(*p, glyphs, baseline, m_fill);
        p->restore();
    }
    m_textX = x + textWidth(clean);
}

void PdfWriter::drawGlyphs(QPainter &p, const QTextLayout &layout, QPointF origin)
{
    auto draw = [&](const QList<QGlyphRun> &runs, const QColor &colour) {
        p.setPen(colour);
        for (const QGlyphRun &run : runs)
            p.drawGlyphRun(origin, run);
    };
    const QString text = layout.text();
    const QList<std::pair<qsizetype, qsizetype>> words = wordsOf(text);
    auto needsItsText = [&](const std::pair<qsizetype, qsizetype> &w) {
        return wordNeedsItsText(text.mid(w.first, w.second)) || holdsMissingLetter(layout.glyphRuns(int(w.first), int(w.second)));
    };
    if (std::none_of(words.cbegin(), words.cend(), needsItsText)) {
        draw(layout.glyphRuns(), m_fill);
    } else if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return rightToLeft(c.unicode()); })) {
        // Readers give a span of right-to-left letters back turned round, as they do its
        // glyphs: the run is one span, its text in the order it is drawn.
        draw(layout.glyphRuns(), spanColour(drawingOrder(text)));
    } else {
        // Word by word, each stretch of a word drawn in one face whose glyphs do not give its
        // letters back in its span's mark, so that the finished document carries its text where
        // its glyphs stand.
        for (const auto &word : words) {
            if (!needsItsText(word)) {
                draw(layout.glyphRuns(int(word.first), int(word.second)), m_fill);
                continue;
            }
            for (const auto &[at, length] : faceStretches(layout, word.first, word.second)) {
                const QList<QGlyphRun> runs = layout.glyphRuns(int(at), int(length));
                const QString piece = text.mid(at, length);
                draw(runs, wordNeedsItsText(piece) || holdsMissingLetter(runs) ? spanColour(piece) : m_fill);
            }
        }
    }
}

QColor PdfWriter::spanColour(const QString &word)
{
    if (m_spans.size() >= reports::kPdfSpanLimit)
        return m_fill;
    const reports::PdfSpanMark mark = reports::pdfSpanMark(int(m_spans.size()));
    m_spans << reports::PdfTextSpan{word, m_fill.redF(), m_fill.greenF(), m_fill.blueF()};
    return QColor::fromRgba64(mark.red, mark.green, mark.blue);
}

void PdfWriter::drawText(float x, float y, int angle, const QString &text)
{
    drawTextPt(x * kPointsPerInch, y * kPointsPerInch, angle, text);
}

void PdfWriter::drawTextPt(float x, float y, int angle, const QString &text)
{
    m_lineStart = QPointF(x, y);
    drawRun(x, y, angle, text);
}

void PdfWriter::drawAlignedText(float x, float y, int angle, int align, const QString &text)
{
    drawAlignedTextPt(x * kPointsPerInch, y * kPointsPerInch, angle, align, text);
}

void PdfWriter::drawAlignedTextPt(float x, float y, int angle, int align, const QString &text)
{
    const int h = align % 3;
    const int v = align / 3;
    const float w = textWidth(text);
    const float dx = h == 1 ? -w / 2 : h == 2 ? -w : 0;
    const float dy = v == 1 ? -fontCapHeight() / 2 : v == 2 ? -fontCapHeight() : 0;
    drawTextPt(x + dx, y + dy, angle, text);
}

void PdfWriter::setLeading(float points)
{
    m_leading = points;
}

void PdfWriter::startLinesPt(float x, float y)
{
    m_lineStart = QPointF(x, y);
    m_textX = x;
    m_lineFloor = std::numeric_limits<float>::infinity();
    m_lineBottom = y;
    m_lineFresh = true;
}

void PdfWriter::nextLine()
{
    m_lineStart.ry() -= m_leading;
    m_textX = m_lineStart.x();
    m_lineFloor = m_lineBottom;
    m_lineBottom = float(m_lineStart.y());
    m_lineFresh = true;
}

void PdfWriter::keepLinesUnder(float y)
{
    m_lineBottom = std::min(m_lineBottom, y);
}

bool PdfWriter::nextLineFits(const QString &text, float lowest) const
{
    const auto [ascent, descent] = textExtent(text);
    return std::min(float(m_lineStart.y()) - m_leading, m_lineBottom - ascent) - descent >= lowest;
}

std::pair<float, float> PdfWriter::textExtent(const QString &text) const
{
    const QString clean = printableText(text);
    if (!m_writer || m_fontName.isEmpty() || clean.isEmpty())
        return {0, 0};
    float ascent = 0, descent = 0;
    for (const QGlyphRun &run : lineLayout(clean)->glyphRuns()) {
        ascent = std::max(ascent, float(run.rawFont().ascent()));
        descent = std::max(descent, float(run.rawFont().descent()));
    }
    return {ascent, descent};
}

void PdfWriter::showLine(const QString &text)
{
    if (text.isEmpty())
        return;
    const auto [ascent, descent] = textExtent(text);
    // A line of tall letters (marks stacked over and under them) keeps under the line above it.
    if (m_lineFresh && float(m_lineStart.y()) + ascent > m_lineFloor)
        m_lineStart.setY(m_lineFloor - ascent);
    m_lineFresh = false;
    drawRun(float(m_textX), float(m_lineStart.y()), 0, text);
    m_lineBottom = std::min(m_lineBottom, float(m_lineStart.y()) - descent);
}

void PdfWriter::showText(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            nextLine();
        showLine(lines.at(i));
    }
}

void PdfWriter::nextLineShow(const QString &text)
{
    nextLine();
    showText(text);
}

float PdfWriter::fillTextBoxPt(float x, float y, float w, float h, int angle, float spacing, const PdfTextBoxAttr &attr,
                               const QString &text)
{
    if (m_fontName.isEmpty()) {
        complain(QStringLiteral("no font selected"));
        return y + h;
    }
    const float step = spacing < 0 ? -spacing * m_fontSize : spacing;
    const float blank = textWidth(QStringLiteral(" "));
    const QList<TextBoxLine> lines = reports::breakTextBox(text, w, blank, [this](const QString &s) { return textWidth(s); });
    float baseline = y + h - fontAscent();
    float bottom = y + h; // the lowest point drawn so far: a line's tallest letters keep under it
    bool first = true;
    for (const TextBoxLine &line : lines) {
        if (!first) {
            baseline -= step;
            if (line.paragraphStart)
                baseline -= attr.paragraphSpacing;
        }
        first = false;
        const QString joined = line.words.join(QLatin1Char(' '));
        const auto [ascent, descent] = textExtent(joined);
        baseline = std::min(baseline, bottom - ascent);
        if (baseline < y)
            break;
        bottom = baseline - descent;
        const float used = textWidth(joined);
        if (attr.align == 3 && !line.paragraphEnd && line.words.size() > 1) {
            const float gap = blank + (w - used) / float(line.words.size() - 1);
            float at = x;
            for (const QString &word : line.words) {
                drawTextPt(at, baseline, angle, word);
                at += textWidth(word) + gap;
            }
            continue;
        }
        const float start = attr.align == 1 ? x + (w - used) / 2 : attr.align == 2 ? x + w - used : x;
        drawTextPt(start, baseline, angle, joined);
    }
    return bottom;
}

bool PdfWriter::placeJpeg(const QString &path, int, float x, float y, int angle, float w, float h, float, float, int)
{
    QPainter *p = painter("a picture");
    if (!p)
        return false;
    if (m_inText) {
        complain(QStringLiteral("a picture cannot be placed inside text"));
        return false;
    }
    const QString key = QFileInfo(path).absoluteFilePath();
    QImage image = m_images.value(key);
    if (image.isNull()) {
        if (m_images.size() >= m_limits.images) {
            complain(QStringLiteral("too many images (limit %1)").arg(m_limits.images));
            return false;
        }
        image = platform::readPicture(path, "jpeg");
        if (image.isNull()) {
            complain(QStringLiteral("%1 is no JPEG picture").arg(path));
            return false;
        }
        m_images.insert(key, image);
    }
    p->save();
    p->setWorldTransform(placedAt(x, y, angle));
    p->drawImage(QRectF(0, -h, w, h), image);
    p->restore();
    return true;
}

bool PdfWriter::placeDrawing(float x, float y, float w, float h, const QSizeF &size, const std::function<void(QPainter &)> &paint)
{
    QPainter *p = painter("a drawing");
    if (!p || size.isEmpty())
        return false;
    if (m_inText) {
        complain(QStringLiteral("a drawing cannot be placed inside text"));
        return false;
    }
    const QPointF at = pageTransform().map(QPointF(x, y + h));
    QTransform t;
    t.translate(at.x(), at.y());
    t.scale(m_deviceScale * m_scale * w / size.width(), m_deviceScale * m_scale * h / size.height());
    p->save();
    p->setWorldTransform(t);
    p->setClipRect(QRectF(QPointF(0, 0), size));
    paint(*p);
    p->restore();
    return true;
}
