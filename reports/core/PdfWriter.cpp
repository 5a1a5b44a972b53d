/*
 * Builds a PDF in memory with libharu and returns its bytes or saves them to a file. A document is
 * opened first, then pages are begun; drawing goes to the page m_current names, and text belongs
 * between beginTextBlock and endTextBlock. selectFont sets the font, size and code page from which
 * runsOf splits a text into one piece per font, and measuring and drawing share those pieces so
 * that widths agree. Library errors reach complain through a callback and are cleared there, so
 * one refused call does not stop the rest.
 */
#include "reports/core/PdfWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <hpdf.h>
#include <hpdf_doc.h>
#include <hpdf_encoder.h>
#include <hpdf_fontdef.h>

#include "platform/core/CodePage.h"
#include "reports/core/PageBox.h"
#include "reports/core/PdfTextBox.h"

using reports::PageGeometry;
using reports::TextBoxLine;

namespace {

// Has to be one of kBase14, so that fontFor finds it without any font file when the font asked for
// is missing.
constexpr const char *kFallbackFont = "Times-Roman";
constexpr int kSubjectLimit = 62;
constexpr int kKeywordsLimit = 126;

// Names fontFor hands straight to the library, which carries their metrics itself; no folder is
// searched for them.
const char *const kBase14[] = {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique", "Helvetica",
                               "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique", "Times-Roman",
                               "Times-Bold", "Times-Italic", "Times-BoldItalic", "Symbol", "ZapfDingbats"};

// The CJK font families the report names, with the CMaps that reach their character collection.
struct CidFamily {
    // Compared without any style suffix, and the base of the four names that ensureCidFamily
    // registers.
    const char *name;
    const char *encoding; // the CMap the family is written with
    const char *named;    // the encoding name callers give for it
    // The code page setInfo tries a text against; 932 also makes ensureCidFamily add the
    // single-byte kana to the narrow codes.
    int codePage;
    // Registers the encodings of the family's language with a document; useCidEncodings calls it
    // at most once for each document.
    HPDF_STATUS (*useEncodings)(HPDF_Doc);
    bool serif;
};
// The order counts in setInfo: a text that several of these code pages hold is written with the
// first of them.
const CidFamily kCidFamilies[] = {
    // The same Shift-JIS bytes with the Latin letters at their proportional character IDs: a
    // reader's substitute font has no glyph for the half-width blank, and draws a box instead.
    {"HeiseiKakuGo-W5", "90msp-RKSJ-H", "90ms-RKSJ-H", 932, &HPDF_UseJPEncodings, false},
    {"STSong-Light", "GB-EUC-H", "GB-EUC-H", 936, &HPDF_UseCNSEncodings, true},
    {"HYGoThic-Medium", "KSC-EUC-H", "KSC-EUC-H", 949, &HPDF_UseKREncodings, false},
    {"MHei-Medium", "ETen-B5-H", "ETen-B5-H", 950, &HPDF_UseCNTEncodings, false},
};

// Null for a name outside the table, which is how fontFor learns that the font has to come from a
// file.
const CidFamily *cidFamilyOf(const QString &name)
{
    // A style follows the name after a comma, so "STSong-Light,Bold" is looked up as
    // "STSong-Light".
    const QString base = name.section(QLatin1Char(','), 0, 0);
    for (const CidFamily &f : kCidFamilies)
        if (base == QLatin1String(f.name))
            return &f;
    return nullptr;
}

// Characters cut from the end of text until at most limit remain, never inside a surrogate pair.
QString cutToCharacters(const QString &text, int limit)
{
    if (text.size() <= limit)
        return text;
    // With a limit of 62 and a surrogate pair in units 62 and 63, the cut falls back to 61, so
    // that no lone half reaches the encoder.
    int n = limit;
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

// The library wants an initialiser with each CID font definition. ensureCidFamily fills in the
// fields itself, so there is nothing left for this one to do.
HPDF_STATUS keepInitialised(HPDF_FontDef)
{
    return HPDF_OK;
}

} // namespace

// Owns the library document. Page, font and image handles belong to that document and end with it,
// which is why closeDocument clears the tables that hold them.
struct PdfWriter::Doc {
    HPDF_Doc pdf = nullptr;
    ~Doc()
    {
        if (pdf)
            HPDF_Free(pdf);
    }
};

// The library calls this in the middle of a failing call, with the writer that openDocument passed
// to HPDF_New as user. It also runs for errors raised inside HPDF_New, when m_doc->pdf is still
// null; complain checks for that.
static void onHaruError(HPDF_STATUS error, HPDF_STATUS detail, void *user)
{
    auto *writer = static_cast<PdfWriter *>(user);
    writer->complain(QStringLiteral("PDF library error 0x%1 (detail %2)").arg(quint32(error), 4, 16, QLatin1Char('0')).arg(detail));
}

PdfWriter::PdfWriter() = default;

PdfWriter::~PdfWriter()
{
    closeDocument();
}

// Keeps the message for the caller and logs it. It is used both for the writer's own refusals and
// for library errors, and works with or without an open document.
void PdfWriter::complain(const QString &text)
{
    m_complaints << text;
    qWarning("PdfWriter: %s", qPrintable(text));
    // The library refuses every later call until its error is cleared, and work goes on.
    if (m_doc && m_doc->pdf)
        HPDF_ResetError(m_doc->pdf);
}

// Gives the code page in which runsOf encodes text for a font of this encoding: "CP1251" gives
// 1251 from the digits after "CP", and both 90ms-RKSJ-H and 90msp-RKSJ-H give 932. A name that
// matches no prefix, WinAnsiEncoding among them, counts as 1252.
int PdfWriter::codePageOfEncoding(const QString &encoding)
{
    if (encoding.startsWith(QLatin1String("CP125")))
        return encoding.mid(2).toInt();
    if (encoding.startsWith(QLatin1String("90ms")))
        return 932;
    if (encoding.startsWith(QLatin1String("GB")))
        return 936;
    if (encoding.startsWith(QLatin1String("KSC")))
        return 949;
    if (encoding.startsWith(QLatin1String("ETen")))
        return 950;
    return 1252;
}

// Drops any document still open, so its pages and handles are gone after this call. Limits of zero
// or less take the defaults, and the complaints of the previous document are cleared only once the
// new one exists.
bool PdfWriter::openDocument(const PdfLimits &limits)
{
    closeDocument();
    m_doc = std::make_unique<Doc>();
    m_doc->pdf = HPDF_New(&onHaruError, this);
    if (!m_doc->pdf) {
        // Reset before complaining, so that isOpen is false from here on and complain finds no
        // document to clear an error on.
        m_doc.reset();
        complain(QStringLiteral("no memory for a document"));
        return false;
    }
    m_limits = limits;
    if (m_limits.pages <= 0)
        m_limits.pages = kDefaultPageLimit;
    if (m_limits.fonts <= 0)
        m_limits.fonts = kDefaultFontLimit;
    if (m_limits.images <= 0)
        m_limits.images = kDefaultImageLimit;
    m_complaints.clear();
    return true;
}

bool PdfWriter::isOpen() const
{
    return m_doc && m_doc->pdf;
}

void PdfWriter::setCompression(int mode)
{
    if (isOpen())
        HPDF_SetCompressionMode(m_doc->pdf, mode ? HPDF_COMP_ALL : HPDF_COMP_NONE);
}

void PdfWriter::startDocument()
{
    // The document is built in memory; nothing to prepare.
}

// Each item is encoded on its own, so a Latin title and a Japanese subject can stand side by side.
// The subject is cut to 62 and the keywords to 126 UTF-16 units before a code page is sought, so
// letters that are cut away do not influence the choice.
void PdfWriter::setInfo(const QString &creator, const QString &title, const QString &subject, const QString &keywords)
{
    if (!isOpen())
        return;
    const std::pair<HPDF_InfoType, QString> items[] = {
        {HPDF_INFO_CREATOR, creator},
        {HPDF_INFO_TITLE, title},
        {HPDF_INFO_SUBJECT, cutToCharacters(subject, kSubjectLimit)},
        {HPDF_INFO_KEYWORDS, cutToCharacters(keywords, kKeywordsLimit)},
    };
    for (const auto &[type, text] : items) {
        // The first code page that holds the text whole gives its encoder; the library writes it as Unicode.
        int codePage = 1252;
        const char *encoder = "WinAnsiEncoding";
        bool lossless = false;
        platform::CodePage::fromUnicode(1252, text, &lossless);
        if (!lossless) {
            platform::CodePage::fromUnicode(1251, text, &lossless);
            if (lossless) {
                codePage = 1251;
                encoder = "CP1251";
            }
        }
        for (const CidFamily &f : kCidFamilies) {
            if (lossless)
                break;
            platform::CodePage::fromUnicode(f.codePage, text, &lossless);
            if (lossless) {
                // The CMap has to be registered before HPDF_SetCurrentEncoder can find it by name.
                useCidEncodings(f.encoding);
                codePage = f.codePage;
                encoder = f.encoding;
            }
        }
        // The library reads the bytes given to HPDF_SetInfoAttr through the current encoder, so
        // encoder and code page must change together.
        HPDF_SetCurrentEncoder(m_doc->pdf, encoder);
        const QByteArray bytes = platform::CodePage::fromUnicode(codePage, text);
        HPDF_SetInfoAttr(m_doc->pdf, type, bytes.constData());
    }
    // The current encoder belongs to the whole document; it is set back so that the last item's
    // choice does not linger.
    HPDF_SetCurrentEncoder(m_doc->pdf, "StandardEncoding");
}

// Sets the search order for loadFontFile, the metrics folder first. Empty and repeated folders are
// left out. The list outlives closeDocument, so it need not be given again for the next document.
void PdfWriter::setFontFolders(const QString &metricsFolder, const QString &outlineFolder)
{
    m_fontFolders.clear();
    for (const QString &f : {metricsFolder, outlineFolder})
        if (!f.isEmpty() && !m_fontFolders.contains(f))
            m_fontFolders << f;
}

namespace {

// Leaves the box untouched and returns false when the text does not give four numbers; beginPage
// then picks its own substitute.
bool parseBox(const QString &text, HPDF_Box *box)
{
    const std::optional<PageGeometry> g = reports::pageBoxNumbers(text);
    if (g)
        *box = HPDF_Box{g->x1, g->y1, g->x2, g->y2};
    return g.has_value();
}

} // namespace

// Adds page n and makes it the current one. Numbers run from 1 to one below the page limit, and a
// number can be begun only once. A refused call leaves the current page as it was, so drawing that
// follows goes to the earlier page.
void PdfWriter::beginPage(int n, int rotation, const QString &mediaBox, const QString &cropBox)
{
    if (!isOpen())
        return;
    if (n < 1 || n >= m_limits.pages) {
        complain(QStringLiteral("page %1 is beyond the page limit %2").arg(n).arg(m_limits.pages));
        return;
    }
    if (m_pages.contains(n)) {
        complain(QStringLiteral("page %1 is begun already").arg(n));
        return;
    }
    HPDF_Box media;
    // An unreadable media box is reported and replaced by 595 by 842 points, so the page still
    // exists; an unreadable crop box is merely left out.
    if (!parseBox(mediaBox, &media)) {
        complain(QStringLiteral("page box \"%1\" is not four numbers").arg(mediaBox));
        media = HPDF_Box{0, 0, 595, 842};
    }
    // Pages stay in the order of their numbers whatever order they are begun in.
    const auto after = m_pages.upperBound(n);
    // With pages 1 and 3 begun, page 2 finds page 3 as the next higher number and is inserted
    // before it; with no higher number the page goes to the end.
    HPDF_Page p = after == m_pages.end() ? HPDF_AddPage(m_doc->pdf)
                                         : HPDF_InsertPage(m_doc->pdf, static_cast<HPDF_Page>(after.value()));
    if (!p)
        return;
    HPDF_Page_SetWidth(p, media.right - media.left);
    HPDF_Page_SetHeight(p, media.top - media.bottom);
    HPDF_Box crop;
    if (parseBox(cropBox, &crop))
        HPDF_Dict_Add(p, "CropBox", HPDF_Box_Array_New(m_doc->pdf->mmgr, crop));
    if (rotation)
        HPDF_Page_SetRotate(p, static_cast<HPDF_UINT16>(rotation));
    m_pages.insert(n, p);
    m_current = n;
}

// Lets drawing return to a page begun earlier. The font and leading in m_font and m_leading are
// not written to that page here; beginTextBlock does that.
void PdfWriter::selectPage(int n)
{
    if (!m_pages.contains(n)) {
        complain(QStringLiteral("page %1 is not begun").arg(n));
        return;
    }
    m_current = n;
}

// Multiplies the page's present transformation, so factors build up: 2 and then 0.5 bring the page
// back to its first scale. It affects only what is drawn afterwards.
void PdfWriter::scalePage(float factor)
{
    HPDF_Page p = static_cast<HPDF_Page>(page());
    // A PDF transformation operator may not stand inside a text object or between path
    // construction and painting, hence the check of the mode.
    if (!p || HPDF_Page_GetGMode(p) != HPDF_GMODE_PAGE_DESCRIPTION) {
        complain(QStringLiteral("no page to scale"));
        return;
    }
    HPDF_Page_Concat(p, factor, 0, 0, factor, 0, 0);
}

// Null when no page is current: m_current is 0 after closeDocument, and beginPage takes no number
// below 1.
void *PdfWriter::page() const
{
    return m_pages.value(m_current, nullptr);
}

// Closes whatever the page has open, since a content stream must not end inside a text object or a
// pending path. A path ended here is dropped unpainted.
void PdfWriter::endPageMode(void *pageHandle)
{
    auto p = static_cast<HPDF_Page>(pageHandle);
    const HPDF_UINT16 mode = HPDF_Page_GetGMode(p);
    if (mode == HPDF_GMODE_TEXT_OBJECT)
        HPDF_Page_EndText(p);
    else if (mode == HPDF_GMODE_PATH_OBJECT)
        HPDF_Page_EndPath(p);
}

// Ends the page's open text or path and notes it as ended. The page stays in m_pages and m_current
// does not change.
void PdfWriter::endPage(int n)
{
    if (!m_pages.contains(n)) {
        complain(QStringLiteral("page %1 is not begun").arg(n));
        return;
    }
    endPageMode(m_pages.value(n));
    m_ended.insert(n, true);
}

// Ends the pages the caller did not end. Changing m_ended inside the loop is fine, because the
// loop runs over m_pages.
void PdfWriter::finishDocument()
{
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it)
        if (!m_ended.value(it.key()))
            endPage(it.key());
}

// Returns an empty array when no document is open or the library cannot write it. The document
// stays open afterwards; closeDocument is a separate step.
QByteArray PdfWriter::documentBytes()
{
    if (!isOpen())
        return QByteArray();
    finishDocument();
    // Has to come after the last text is drawn, when the used glyphs are known, and before the
    // save, which embeds the glyphs marked as used.
    keepCompositeParts();
    HPDF_Doc pdf = m_doc->pdf;
    if (HPDF_SaveToStream(pdf) != HPDF_OK)
        return QByteArray();
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(HPDF_GetStreamSize(pdf)));
    HPDF_ResetStream(pdf);
    qsizetype at = 0;
    while (at < bytes.size()) {
        // The size goes both ways: it holds the room left on the way in and the number of bytes
        // read on the way out.
        HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size() - at);
        const HPDF_STATUS st = HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE *>(bytes.data() + at), &size);
        at += size;
        if (st != HPDF_OK || size == 0)
            break;
    }
    // The end of the stream is reported as an error; it is none.
    HPDF_ResetError(pdf);
    // Keeps only what was really read, should the stream end before the size it announced.
    bytes.truncate(at);
    return bytes;
}

// An empty result counts as failure, so no empty file is written.
bool PdfWriter::saveAs(const QString &path)
{
    const QByteArray bytes = documentBytes();
    if (bytes.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only in commit, so an early
    // return leaves an existing file at the path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

// Does no harm when nothing is open. The tables are cleared together with the document because
// their handles point into it; font folders, limits and complaints are kept.
void PdfWriter::closeDocument()
{
    m_doc.reset();
    m_pages.clear();
    m_ended.clear();
    m_current = 0;
    m_fonts.clear();
    m_loadedFiles.clear();
    m_images.clear();
    m_cidFamilies.clear();
    m_cidEncodings.clear();
    m_unicodeFonts.clear();
    // Encodings are registered with one document, so the next one has to register them again.
    m_utfEncodings = false;
    m_font = nullptr;
    m_fontName.clear();
    m_fontSize = 0;
    m_leading = 0;
}

// ---- paths ----

#define PDF_PAGE_OR_RETURN                          \
    HPDF_Page p = static_cast<HPDF_Page>(page());   \
    if (!p) {                                       \
        complain(QStringLiteral("no page selected")); \
        return;                                     \
    }

// Sets fill and stroke together, so text, areas and lines all take the grey. PDF_PAGE_OR_RETURN
// declares p and leaves with a bare return, so it fits only functions that return void.
void PdfWriter::setGrey(float grey)
{
    PDF_PAGE_OR_RETURN
    HPDF_Page_SetGrayFill(p, grey);
    HPDF_Page_SetGrayStroke(p, grey);
}

void PdfWriter::setColour(float r, float g, float b)
{
    PDF_PAGE_OR_RETURN
    HPDF_Page_SetRGBFill(p, r, g, b);
    HPDF_Page_SetRGBStroke(p, r, g, b);
}

// Leaves the stroke colour alone, so a filled area can differ from its outline; text is painted
// with the fill colour by default.
void PdfWriter::setFillColour(float r, float g, float b)
{
    PDF_PAGE_OR_RETURN
    HPDF_Page_SetRGBFill(p, r, g, b);
}

void PdfWriter::setLineWidth(float points)
{
    PDF_PAGE_OR_RETURN
    HPDF_Page_SetLineWidth(p, points);
}

// Takes the form of the PDF dash operator: "[3 2] 0" gives 3 points drawn, 2 left out, starting at
// the beginning of the pattern. Numbers are separated by blanks.
void PdfWriter::setDash(const QString &pattern)
{
    PDF_PAGE_OR_RETURN
    static const QRegularExpression form(QStringLiteral("^\\s*\\[([^\\]]*)\\]\\s*([0-9.]*)\\s*$"));
    const QRegularExpressionMatch m = form.match(pattern);
    if (!m.hasMatch()) {
        complain(QStringLiteral("dash pattern \"%1\" is not understood").arg(pattern));
        return;
    }
    HPDF_UINT16 dashes[8];
    HPDF_UINT count = 0;
    // The array holds eight lengths; further ones are ignored.
    for (const QString &v : m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (count < 8)
            dashes[count++] = static_cast<HPDF_UINT16>(v.toUInt());
    // An empty list is passed as a null pointer with count 0, which means an unbroken line;
    // setSolid relies on this.
    HPDF_Page_SetDash(p, count ? dashes : nullptr, count, static_cast<HPDF_UINT>(m.captured(2).toUInt()));
}

void PdfWriter::setSolid()
{
    setDash(QStringLiteral("[ ] 0"));
}

// Takes inches, like lineTo and addRect; the variants ending in Pt take points and do the drawing.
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

// Starts a path, which puts the page in path mode. It stays there until the path is stroked,
// filled or ended, and scalePage and placeJpeg refuse to work meanwhile.
void PdfWriter::moveToPt(float x, float y)
{
    PDF_PAGE_OR_RETURN
    HPDF_Page_MoveTo(p, x, y);
}

void PdfWriter::lineToPt(float x, float y)
{
    PDF_PAGE_OR_RETURN
    HPDF_Page_LineTo(p, x, y);
}

void PdfWriter::addRectPt(float x, float y, float w, float h)
{
    PDF_PAGE_OR_RETURN
    HPDF_Page_Rectangle(p, x, y, w, h);
}

// Does nothing when no path is open. Painting uses the path up, so a fillPath straight after this
// call finds none: an outline to be both filled and stroked has to be built twice.
void PdfWriter::strokePath()
{
    PDF_PAGE_OR_RETURN
    if (HPDF_Page_GetGMode(p) == HPDF_GMODE_PATH_OBJECT)
        HPDF_Page_Stroke(p);
}

// Like strokePath, uses the path up and ignores a call without one.
void PdfWriter::fillPath()
{
    PDF_PAGE_OR_RETURN
    if (HPDF_Page_GetGMode(p) == HPDF_GMODE_PATH_OBJECT)
        HPDF_Page_Fill(p);
}

// ---- text ----

void PdfWriter::beginTextBlock(int)
{
    PDF_PAGE_OR_RETURN
    if (HPDF_Page_GetGMode(p) == HPDF_GMODE_PATH_OBJECT)
        HPDF_Page_EndPath(p);
    HPDF_Page_BeginText(p);
    // A new block starts with the font and leading of the last one, as the callers expect.
    if (m_font)
        HPDF_Page_SetFontAndSize(p, static_cast<HPDF_Font>(m_font), m_fontSize);
    HPDF_Page_SetTextLeading(p, m_leading);
}

// A call without an open text object is ignored, since ending one twice would be an error in the
// library.
void PdfWriter::endTextBlock()
{
    PDF_PAGE_OR_RETURN
    if (HPDF_Page_GetGMode(p) == HPDF_GMODE_TEXT_OBJECT)
        HPDF_Page_EndText(p);
}

// Expects the CMap name of the table's encoding column. The name callers give, such as
// 90ms-RKSJ-H, matches no row here and would register nothing.
void PdfWriter::useCidEncodings(const char *encoding)
{
    // The library takes each language's encodings once per document.
    for (const CidFamily &f : kCidFamilies) {
        if (qstrcmp(f.encoding, encoding) != 0 || m_cidEncodings.contains(QLatin1String(encoding)))
            continue;
        f.useEncodings(m_doc->pdf);
        m_cidEncodings << QLatin1String(encoding);
    }
}

// Registers the four styles of a CJK family with this document, once. False for a name outside the
// table or when the library refuses a step. The glyphs are not embedded; the definition only
// describes the font to the reader, so the metrics below are set by hand.
bool PdfWriter::ensureCidFamily(const QString &name)
{
    const CidFamily *family = cidFamilyOf(name);
    if (!family)
        return false;
    if (m_cidFamilies.contains(QLatin1String(family->name)))
        return true;
    HPDF_Doc pdf = m_doc->pdf;
    useCidEncodings(family->encoding);
    HPDF_Encoder encoder = HPDF_GetEncoder(pdf, family->encoding);
    if (!encoder)
        return false;
    // Single-byte codes (Latin, half-width kana) take half the width of the full-width glyphs.
    QList<HPDF_CID_Width> widths;
    // The codes 0x20 to 0x7E and, for Japanese, the half-width kana at 0xA1 to 0xDF.
    QList<int> singles;
    for (int b = 0x20; b <= 0x7E; ++b)
        singles << b;
    if (family->codePage == 932)
        for (int b = 0xA1; b <= 0xDF; ++b)
            singles << b;
    for (int b : singles) {
        const HPDF_UINT16 cid = HPDF_CMapEncoder_ToCID(encoder, static_cast<HPDF_UINT16>(b));
        // Character ID 0 means the CMap has no character for the code, so it gets no width of its
        // own.
        if (cid)
            widths << HPDF_CID_Width{cid, 500};
    }
    // The entry with ID 0xFFFF ends the list; AddWidth is given no count and reads until it meets
    // it.
    widths << HPDF_CID_Width{0xFFFF, 0};
    for (const char *style : {"", ",Bold", ",Italic", ",BoldItalic"}) {
        QByteArray fontName = QByteArray(family->name) + style;
        HPDF_FontDef def = HPDF_CIDFontDef_New(pdf->mmgr, fontName.data(), &keepInitialised);
        if (!def)
            return false;
        if (HPDF_CIDFontDef_AddWidth(def, widths.constData()) != HPDF_OK)
            return false;
        def->ascent = 880;
        def->descent = -120;
        def->cap_height = 718;
        def->font_bbox = HPDF_Box{-100, -200, 1100, 900};
        def->flags = HPDF_FONT_SYMBOLIC | (family->serif ? HPDF_FONT_SERIF : 0);
        def->italic_angle = 0;
        def->stemv = 80;
        // The default width for characters not in the list, in thousandths of the font size: at 10
        // points a full-width glyph takes 10 points and a listed one, at 500, takes 5.
        reinterpret_cast<HPDF_CIDFontDefAttr>(def->attr)->DW = 1000;
        def->type = HPDF_FONTDEF_TYPE_CID;
        const bool bold = fontName.contains("Bold");
        const bool italic = fontName.contains("Italic");
        // Follows the assignments above because it adjusts the flags, stem width and slant they
        // set; the other way round the style would be overwritten.
        if (bold || italic)
            HPDF_CIDFontDef_ChangeStyle(def, bold, italic);
        if (HPDF_Doc_RegisterFontDef(pdf, def) != HPDF_OK)
            return false;
    }
    m_cidFamilies << QLatin1String(family->name);
    return true;
}

// Finds a font in the font folders by its file name, in folder order, with a .ttf preferred to an
// .afm and .pfb pair from the same folder. Null when no folder has a loadable one, upon which
// selectFont turns to the fallback.
void *PdfWriter::loadFontFile(const QString &name, const QString &encoding)
{
    // The library keeps one definition per face name, and our Cyrillic fonts are cut from the
    // serif the Unicode fonts begin with: that serif, whole, comes first, so that it answers
    // both (a cut face under its name would lack the letters the Unicode fonts are asked for).
    for (int style = 0; style < 3; ++style) {
        listUnicodeFonts(style);
        for (UnicodeFont &u : m_unicodeFonts)
            if (u.style == style) {
                // Only the first font of each style is loaded here; the rest wait until
                // unicodeFontFor needs them.
                loadUnicodeDef(u);
                break;
            }
    }
    for (const QString &folder : std::as_const(m_fontFolders)) {
        const QDir dir(folder);
        const QString ttf = dir.filePath(name + QStringLiteral(".ttf"));
        const QString afm = dir.filePath(name + QStringLiteral(".afm"));
        const QString pfb = dir.filePath(name + QStringLiteral(".pfb"));
        // The .ttf path serves as the key for both kinds of file, so a Type 1 pair loaded earlier
        // is found here too and is not loaded twice.
        QString loadedName = m_loadedFiles.value(ttf);
        if (loadedName.isEmpty() && QFileInfo(ttf).isFile()) {
            // Embedded so that every reader shows the same letters.
            const char *n = HPDF_LoadTTFontFromFile(m_doc->pdf, QFile::encodeName(ttf).constData(), HPDF_TRUE);
            if (n)
                m_loadedFiles.insert(ttf, loadedName = QString::fromLatin1(n));
        }
        if (loadedName.isEmpty() && QFileInfo(afm).isFile() && QFileInfo(pfb).isFile()) {
            const char *n = HPDF_LoadType1FontFromFile(m_doc->pdf, QFile::encodeName(afm).constData(),
                                                       QFile::encodeName(pfb).constData());
            if (n)
                m_loadedFiles.insert(ttf, loadedName = QString::fromLatin1(n));
        }
        if (!loadedName.isEmpty())
            return HPDF_GetFont(m_doc->pdf, loadedName.toLatin1().constData(), encoding.toLatin1().constData());
    }
    return nullptr;
}

// Gives the font for a name and encoding: built-in names first, then the CJK families, then files.
// Only successes are remembered, so a missing font is sought again at each request, and fonts
// already made stay available once the limit is reached.
void *PdfWriter::fontFor(const QString &name, const QString &encoding)
{
    // The line break keeps the two parts distinct: without it "AB" with "C" and "A" with "BC"
    // would share one key.
    const QString key = name + QLatin1Char('\n') + encoding;
    if (void *f = m_fonts.value(key))
        return f;
    if (m_fonts.size() >= m_limits.fonts) {
        complain(QStringLiteral("too many fonts (limit %1)").arg(m_limits.fonts));
        return nullptr;
    }
    HPDF_Font font = nullptr;
    QByteArray enc = encoding.toLatin1();
    // Swaps the name callers use for the CMap really written, for instance 90ms-RKSJ-H for
    // 90msp-RKSJ-H.
    for (const CidFamily &f : kCidFamilies)
        if (enc == f.named)
            enc = f.encoding;
    bool base14 = false;
    for (const char *b : kBase14)
        base14 = base14 || name == QLatin1String(b);
    if (base14)
        font = HPDF_GetFont(m_doc->pdf, name.toLatin1().constData(), enc.constData());
    else if (ensureCidFamily(name))
        font = HPDF_GetFont(m_doc->pdf, name.toLatin1().constData(), enc.constData());
    else
        font = static_cast<HPDF_Font>(loadFontFile(name, encoding));
    if (font)
        m_fonts.insert(key, font);
    return font;
}

// Makes the font current for measuring and drawing. It works without a page too: the choice is
// remembered and beginTextBlock applies it. If even the fallback fails, the earlier font stays
// selected.
void PdfWriter::selectFont(const QString &name, const QString &encoding, float size)
{
    if (!isOpen())
        return;
    QString usedName = name;
    QString usedEncoding = encoding;
    void *font = fontFor(name, encoding);
    if (!font) {
        complain(QStringLiteral("font \"%1\" with \"%2\" not found, \"%3\" used").arg(name, encoding, QLatin1String(kFallbackFont)));
        usedName = QLatin1String(kFallbackFont);
        // The fallback can only take a single-byte encoding.
        if (codePageOfEncoding(encoding) >= 1250 && codePageOfEncoding(encoding) <= 1258 && encoding != QLatin1String("CP1251"))
            usedEncoding = encoding;
        else
            usedEncoding = QStringLiteral("WinAnsiEncoding");
        font = fontFor(usedName, usedEncoding);
        if (!font)
            return;
    }
    m_font = font;
    m_fontName = usedName;
    m_fontSize = size;
    // Taken from the encoding really used, not the one asked for, since runsOf encodes the bytes
    // by it.
    m_codePage = codePageOfEncoding(usedEncoding);
    if (HPDF_Page p = static_cast<HPDF_Page>(page()))
        HPDF_Page_SetFontAndSize(p, static_cast<HPDF_Font>(font), size);
}

namespace {

// A line break inside one line of text shows as a blank; other control characters show nothing.
QString printableText(const QString &text)
{
    // A line feed, carriage return or tab gives one blank each, so a CR LF pair gives two. Zero
    // characters are dropped, which matters because showRuns passes the bytes on as a C string.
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

// Length of the letter at i with the marks drawn on it (a bar over a P stays with its P).
qsizetype clusterLength(const QString &text, qsizetype i)
{
    // At least 1, so the loop in runsOf moves on at each step; i has to lie inside the text.
    qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    while (i + n < text.size() && text.at(i + n).isMark())
        ++n;
    return n;
}

bool isCjkCodePage(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

// The CJK fonts hold accented Latin, Greek and Cyrillic letters only as full-width forms.
bool fullWidthInCjkFonts(QChar c)
{
    return c.unicode() >= 0x00A0 && c.unicode() < 0x0530;
}

// Debian's freely licensed fonts with TrueType outlines: a serif for Latin, Greek and Cyrillic,
// then Japanese and Chinese.
struct UnicodeFontFile {
    const char *path; // below a data folder's "fonts"
    int index;
};
// The first index is the style of fontStyle (regular, bold, italic), the second the order of
// preference. The Japanese and Chinese files repeat in each row, so those letters look the same in
// every style.
const UnicodeFontFile kUnicodeFontFiles[3][4] = {
    {{"truetype/dejavu/DejaVuSerif.ttf", 0}, {"truetype/noto/NotoSerif-Regular.ttf", 0},
     {"opentype/ipafont-gothic/ipag.ttf", 0}, {"truetype/wqy/wqy-microhei.ttc", 0}},
    {{"truetype/dejavu/DejaVuSerif-Bold.ttf", 0}, {"truetype/noto/NotoSerif-Bold.ttf", 0},
     {"opentype/ipafont-gothic/ipag.ttf", 0}, {"truetype/wqy/wqy-microhei.ttc", 0}},
    {{"truetype/dejavu/DejaVuSerif-Italic.ttf", 0}, {"truetype/noto/NotoSerif-Italic.ttf", 0},
     {"opentype/ipafont-gothic/ipag.ttf", 0}, {"truetype/wqy/wqy-microhei.ttc", 0}},
};

} // namespace

// Lists the files of one style that exist here, in order of preference. For each file the first
// data folder that has it wins; missing files are skipped, so the list may be empty.
QList<QPair<QString, int>> PdfWriter::unicodeFontFiles(int style)
{
    QList<QPair<QString, int>> files;
    QStringList roots = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    if (!roots.contains(QStringLiteral("/usr/share")))
        roots << QStringLiteral("/usr/share");
    for (const UnicodeFontFile &f : kUnicodeFontFiles[std::clamp(style, 0, 2)])
        for (const QString &root : std::as_const(roots)) {
            const QString path = root + QStringLiteral("/fonts/") + QLatin1String(f.path);
            if (QFileInfo(path).isFile()) {
                files << qMakePair(path, f.index);
                break;
            }
        }
    return files;
}

// Gives 0 for regular, 1 for bold and 2 for italic, judged by the font's name. Bold is tested
// first, so a bold italic font counts as bold and borrowed letters lose their slant.
int PdfWriter::fontStyle() const
{
    if (m_fontName.contains(QLatin1String("Bold")) || m_fontName == QLatin1String("timesbd8"))
        return 1;
    if (m_fontName.contains(QLatin1String("Italic")) || m_fontName == QLatin1String("timesi8"))
        return 2;
    return 0;
}

// Adds one style's fonts to m_unicodeFonts without opening them. Styles already listed are left
// alone, so entries keep their loaded definitions and fonts.
void PdfWriter::listUnicodeFonts(int style) const
{
    for (const UnicodeFont &u : std::as_const(m_unicodeFonts))
        if (u.style == style)
            return;
    for (const auto &[path, index] : unicodeFontFiles(style)) {
        UnicodeFont u;
        u.path = path;
        u.index = index;
        u.style = style;
        m_unicodeFonts << u;
    }
}

// Loads the font's definition on first need and returns whether there is one. A failure is
// remembered in u.failed, so a broken file is not read again for each letter.
bool PdfWriter::loadUnicodeDef(UnicodeFont &u) const
{
    if (u.def || u.failed)
        return u.def != nullptr;
    // Only the definition until a letter is printed: a font never used is not embedded.
    HPDF_Doc pdf = m_doc->pdf;
    // The "UTF-8" encoding unicodeFontFor asks for exists only after this call, which is made once
    // for each document.
    if (!m_utfEncodings) {
        HPDF_UseUTFEncodings(pdf);
        m_utfEncodings = true;
    }
    const QByteArray file = QFile::encodeName(u.path);
    // A .ttc file holds several faces and needs the index to pick one.
    const char *name = u.path.endsWith(QLatin1String(".ttc"), Qt::CaseInsensitive)
                           ? HPDF_LoadTTFontFromFile2(pdf, file.constData(), static_cast<HPDF_UINT>(u.index), HPDF_TRUE)
                           : HPDF_LoadTTFontFromFile(pdf, file.constData(), HPDF_TRUE);
    u.def = name ? HPDF_Doc_FindFontDef(pdf, name) : nullptr;
    if (!u.def) {
        u.failed = true;
        HPDF_ResetError(pdf);
        return false;
    }
    u.name = QString::fromLatin1(name);
    return true;
}

// Returns the first font of the current style that has a glyph for each character of the cluster,
// so a letter and its marks come from one font. Null when none has them all; runsOf then stays
// with the selected font.
void *PdfWriter::unicodeFontFor(const QString &cluster) const
{
    if (!isOpen())
        return nullptr;
    const int style = fontStyle();
    listUnicodeFonts(style);
    const QList<uint> codes = cluster.toUcs4();
    for (UnicodeFont &u : m_unicodeFonts) {
        if (u.style != style || !loadUnicodeDef(u))
            continue;
        bool all = true;
        // The lookup takes 16 bits, so larger codes are ruled out first: 0x1F600 would be cut to
        // 0xF600 and answer for another character. Glyph 0 is the font's missing-glyph box and
        // counts as absent.
        for (uint c : codes)
            all = all && c <= 0xFFFF && HPDF_TTFontDef_GetGlyphid(static_cast<HPDF_FontDef>(u.def), static_cast<HPDF_UINT16>(c)) != 0;

        if (!all)
            continue;
        // The font object is made only here, once a cluster is known to need it; later clusters
        // reuse it.
        if (!u.font)
            u.font = HPDF_GetFont(m_doc->pdf, u.name.toLatin1().constData(), "UTF-8");
        if (u.font)
            return u.font;
        u.failed = true;
        HPDF_ResetError(m_doc->pdf);
    }
    return nullptr;
}

void PdfWriter::keepCompositeParts()
{
    // The library embeds the glyphs a text uses, not the parts a composite glyph ("\u0159" drawn
    // from "r" and a caron) is made of: those parts are marked used here, or the letter stays blank.
    for (const UnicodeFont &u : std::as_const(m_unicodeFonts)) {
        if (!u.def)
            continue;
        auto *attr = static_cast<HPDF_TTFontDefAttr>(static_cast<HPDF_FontDef>(u.def)->attr);
        if (!attr || !attr->glyph_tbl.flgs || !attr->glyph_tbl.offsets)
            continue;
        QFile file(u.path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const qint64 size = file.size();
        const uchar *data = file.map(0, size);
        if (!data)
            continue;
        // TrueType files store numbers with the high byte first, whatever the machine's own order.
        const auto be16 = [data](qint64 at) { return quint16((data[at] << 8) | data[at + 1]); };
        const int glyphs = attr->num_glyphs;
        // A list of glyphs still to look into, because a part may itself be made of parts. A glyph
        // is marked before it is added, so it is added once at most and the loop ends even if
        // parts refer to each other.
        QList<int> todo;
        for (int g = 0; g < glyphs; ++g)
            if (attr->glyph_tbl.flgs[g] == 1)
                todo << g;
        while (!todo.isEmpty()) {
            const int g = todo.takeLast();
            const qint64 at = qint64(attr->glyph_tbl.base_offset) + attr->glyph_tbl.offsets[g];
            // Glyph g ends where the next one's data begins.
            const qint64 end = qint64(attr->glyph_tbl.base_offset) + attr->glyph_tbl.offsets[g + 1];
            // The bounds are tested before the first read, so be16 stays inside the mapped file.
            // Glyphs shorter than the 10-byte header, such as a blank, are passed over, and a
            // contour count of zero or more marks a simple glyph without parts.
            if (at < 0 || end > size || end - at < 10 || qint16(be16(at)) >= 0)
                continue;
            // Starts with the "more parts follow" bit set, so that the first record is read.
            quint16 flags = 0x20;
            for (qint64 p = at + 10; (flags & 0x20) && p + 4 <= end;) {
                flags = be16(p);
                const int part = be16(p + 2);
                // Steps over one record: 4 bytes of flags and glyph number, 4 or 2 bytes of
                // position, then 0, 2, 4 or 8 bytes of scaling. Flags 0x29, for example, give 4 +
                // 4 + 2 = 10 bytes with another part to follow.
                p += 4 + ((flags & 0x01) ? 4 : 2) + ((flags & 0x08) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0);
                if (part < glyphs && attr->glyph_tbl.flgs[part] != 1) {
                    attr->glyph_tbl.flgs[part] = 1;
                    todo << part;
                }
            }
        }
    }
}

QList<PdfWriter::TextRun> PdfWriter::runsOf(const QString &text) const
{
    const QString clean = printableText(text);
    bool lossless = true;
    QByteArray whole = platform::CodePage::fromUnicode(m_codePage, clean, &lossless);
    const bool cjk = isCjkCodePage(m_codePage);
    if (lossless && cjk)
        lossless = std::none_of(clean.cbegin(), clean.cend(), fullWidthInCjkFonts);
    if (lossless || !isOpen())
        return {TextRun{m_font, whole}};
    // Letters the selected font's code page cannot hold go to an embedded Unicode font, so
    // that a name prints as the windows show it whatever the interface language.
    QList<TextRun> runs;
    for (qsizetype i = 0; i < clean.size();) {
        const qsizetype n = clusterLength(clean, i);
        const QString cluster = clean.mid(i, n);
        i += n;
        bool fits = true;
        // If no Unicode font has the cluster, these bytes are used after all, with whatever the
        // conversion put in for the letter it could not hold.
        QByteArray bytes = platform::CodePage::fromUnicode(m_codePage, cluster, &fits);
        if (fits && cjk && fullWidthInCjkFonts(cluster.at(0)))
            fits = false;
        void *font = m_font;
        if (!fits) {
            if (void *u = unicodeFontFor(cluster)) {
                font = u;
                bytes = cluster.toUtf8();
            }
        }
        // Neighbouring clusters of one font are joined, which spares a change of font for each
        // letter.
        if (!runs.isEmpty() && runs.last().font == font)
            runs.last().bytes += bytes;
        else
            runs << TextRun{font, bytes};
    }
    return runs;
}

// The width in points at the current size; 0 while no font is selected. The library counts in
// thousandths of the size, so 500 units at 12 points make 6 points.
float PdfWriter::textWidth(const QString &text) const
{
    if (!m_font)
        return 0;
    float width = 0;
    for (const TextRun &run : runsOf(text)) {
        const HPDF_TextWidth tw = HPDF_Font_TextWidth(static_cast<HPDF_Font>(run.font),
                                                      reinterpret_cast<const HPDF_BYTE *>(run.bytes.constData()),
                                                      static_cast<HPDF_UINT>(run.bytes.size()));
        width += static_cast<float>(tw.width) * m_fontSize / 1000.0f;
    }
    return width;
}

// Draws the pieces one after another from the current text position, which each moves on by its
// own width. The page must be inside a text block.
void PdfWriter::showRuns(void *pageHandle, const QString &text)
{
    auto p = static_cast<HPDF_Page>(pageHandle);
    const QList<TextRun> runs = runsOf(text);
    for (const TextRun &run : runs) {
        if (run.bytes.isEmpty())
            continue;
        if (run.font != m_font)
            HPDF_Page_SetFontAndSize(p, static_cast<HPDF_Font>(run.font), m_fontSize);
        HPDF_Page_ShowText(p, run.bytes.constData());
        // Puts the selected font back after each borrowed one, so the page agrees with m_font when
        // the next text is drawn.
        if (run.font != m_font)
            HPDF_Page_SetFontAndSize(p, static_cast<HPDF_Font>(m_font), m_fontSize);
    }
}

// In points at the current size, like the ascent and descent below; each gives 0 while no font is
// selected.
float PdfWriter::fontCapHeight() const
{
    return m_font ? static_cast<float>(HPDF_Font_GetCapHeight(static_cast<HPDF_Font>(m_font))) * m_fontSize / 1000.0f : 0;
}

float PdfWriter::fontAscent() const
{
    return m_font ? static_cast<float>(HPDF_Font_GetAscent(static_cast<HPDF_Font>(m_font))) * m_fontSize / 1000.0f : 0;
}

// Usually negative, since it lies below the baseline: the -120 of the CJK families gives -1.2 at
// 10 points.
float PdfWriter::fontDescent() const
{
    return m_font ? static_cast<float>(HPDF_Font_GetDescent(static_cast<HPDF_Font>(m_font))) * m_fontSize / 1000.0f : 0;
}

void PdfWriter::drawText(float x, float y, int angle, const QString &text)
{
    drawTextPt(x * kPointsPerInch, y * kPointsPerInch, angle, text);
}

// Places the start of the baseline at x, y in points, turned counter-clockwise by angle in
// degrees. It needs an open text block and sets the position outright, so earlier text does not
// shift it.
void PdfWriter::drawTextPt(float x, float y, int angle, const QString &text)
{
    PDF_PAGE_OR_RETURN
    if (!m_font) {
        complain(QStringLiteral("no font selected"));
        return;
    }
    const double a = angle * std::numbers::pi / 180.0;
    // The four numbers form a rotation: at 90 degrees they are 0, 1, -1, 0 and the text runs up
    // the page.
    HPDF_Page_SetTextMatrix(p, float(std::cos(a)), float(std::sin(a)), float(-std::sin(a)), float(std::cos(a)), x, y);
    showRuns(p, text);
}

void PdfWriter::drawAlignedText(float x, float y, int angle, int align, const QString &text)
{
    drawAlignedTextPt(x * kPointsPerInch, y * kPointsPerInch, angle, align, text);
}

// The align value holds both directions: its remainder by 3 is left, centre or right, its quotient
// is baseline, middle or top. A value of 5 gives right and middle, so a text 40 points wide with
// capitals 8 high starts 40 to the left and 4 lower.
void PdfWriter::drawAlignedTextPt(float x, float y, int angle, int align, const QString &text)
{
    const int h = align % 3;
    const int v = align / 3;
    const float w = textWidth(text);
    const float dx = h == 1 ? -w / 2 : h == 2 ? -w : 0;
    const float dy = v == 1 ? -fontCapHeight() / 2 : v == 2 ? -fontCapHeight() : 0;
    drawTextPt(x + dx, y + dy, angle, text);
}

// Remembered as well as written, so that blocks begun later, on other pages too, get the same
// leading.
void PdfWriter::setLeading(float points)
{
    m_leading = points;
    if (HPDF_Page p = static_cast<HPDF_Page>(page()))
        HPDF_Page_SetTextLeading(p, points);
}

// Sets where the first line starts; nextLine moves down from there by the leading, so it comes
// first in a block of lines.
void PdfWriter::startLinesPt(float x, float y)
{
    PDF_PAGE_OR_RETURN
    HPDF_Page_SetTextMatrix(p, 1, 0, 0, 1, x, y);
}

void PdfWriter::nextLine()
{
    PDF_PAGE_OR_RETURN
    HPDF_Page_MoveToNextLine(p);
}

void PdfWriter::showLine(const QString &text)
{
    PDF_PAGE_OR_RETURN
    if (!m_font) {
        complain(QStringLiteral("no font selected"));
        return;
    }
    // An empty line draws nothing, yet the move made by nextLine still leaves its space.
    if (text.isEmpty())
        return;
    showRuns(p, text);
}

// Splits at line breaks before printableText could turn them into blanks. "a\n\nb" moves down
// twice and so keeps the empty line between.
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

// Breaks the text to width w and draws it from the top of the box down, inside an open text block.
// Lines are measured with textWidth, the same measure that places the words. Align 1 centres, 2
// sets right, 3 justifies, other values set left.
void PdfWriter::fillTextBoxPt(float x, float y, float w, float h, int angle, float spacing, const PdfTextBoxAttr &attr,
                              const QString &text)
{
    if (!m_font) {
        complain(QStringLiteral("no font selected"));
        return;
    }
    // A negative spacing is a multiple of the font size: -1.2 at 10 points gives 12. Otherwise it
    // is in points already.
    const float step = spacing < 0 ? -spacing * m_fontSize : spacing;
    const float blank = textWidth(QStringLiteral(" "));
    const QList<TextBoxLine> lines = reports::breakTextBox(text, w, blank, [this](const QString &s) { return textWidth(s); });
    // The first baseline lies one ascent below the top edge, so the letters start inside the box.
    float baseline = y + h - fontAscent();
    bool first = true;
    for (const TextBoxLine &line : lines) {
        if (!first) {
            baseline -= step;
            if (line.paragraphStart)
                baseline -= attr.paragraphSpacing;
        }
        first = false;
        // A line whose baseline would fall below the box is dropped along with those after it; no
        // complaint is made.
        if (baseline < y)
            break;
        const QString joined = line.words.join(QLatin1Char(' '));
        const float used = textWidth(joined);
        // The last line of a paragraph keeps its natural spacing, and a line of one word has no
        // gap to widen, which would also divide by zero below.
        if (attr.align == 3 && !line.paragraphEnd && line.words.size() > 1) {
            // The joined text already contains one blank per gap, so only the remainder is shared
            // out: with w 200, used 170 and four words, each gap is a blank plus 10 points.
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
}

// Draws a JPEG w by h points with its lower left corner at x, y, turned by angle in degrees. The
// unnamed parameters have no effect. False when it cannot be drawn, with the reason among the
// complaints.
bool PdfWriter::placeJpeg(const QString &path, int, float x, float y, int angle, float w, float h, float, float, int)
{
    HPDF_Page p = static_cast<HPDF_Page>(page());
    if (!p) {
        complain(QStringLiteral("no page selected"));
        return false;
    }
    // The absolute path is the key, so a picture used on many pages is stored once and counts once
    // against the limit. A file changed after its first use is not read again for this document.
    const QString key = QFileInfo(path).absoluteFilePath();
    HPDF_Image image = static_cast<HPDF_Image>(m_images.value(key));
    if (!image) {
        if (m_images.size() >= m_limits.images) {
            complain(QStringLiteral("too many images (limit %1)").arg(m_limits.images));
            return false;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            complain(QStringLiteral("cannot read the picture %1").arg(path));
            return false;
        }
        const QByteArray bytes = file.readAll();
        image = HPDF_LoadJpegImageFromMem(m_doc->pdf, reinterpret_cast<const HPDF_BYTE *>(bytes.constData()),
                                          static_cast<HPDF_UINT>(bytes.size()));
        if (!image) {
            complain(QStringLiteral("%1 is no JPEG picture").arg(path));
            return false;
        }
        m_images.insert(key, image);
    }
    // The operators below may not stand inside a text object or an unfinished path. The picture is
    // in the cache by now, so a later call does not load it again.
    if (HPDF_Page_GetGMode(p) != HPDF_GMODE_PAGE_DESCRIPTION) {
        complain(QStringLiteral("a picture cannot be placed inside text or a path"));
        return false;
    }
    const double a = angle * std::numbers::pi / 180.0;
    // The saved state confines the rotation and shift to this picture; without the restore,
    // whatever is drawn next would be moved as well.
    HPDF_Page_GSave(p);
    HPDF_Page_Concat(p, float(std::cos(a)), float(std::sin(a)), float(-std::sin(a)), float(std::cos(a)), x, y);
    HPDF_Page_DrawImage(p, image, 0, 0, w, h);
    HPDF_Page_GRestore(p);
    return true;
}

