// The report document: file name, page order and total, the header, footer and logos every
// page shares, plot pictures and the clip pages.
#include "reports/ReportWriter.h"
#include "TextRecords.h"
#include "analysis/Clips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QLocale>

#include <cmath>

#include "data/core/Document.h"
#include "data/core/LoadedDataSet.h"
#include "platform/PictureFile.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/FileAccess.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "reports/core/JpegFile.h"
#include "reports/core/LogoBox.h"
#include "reports/core/PageBox.h"
#include "reports/PdfWriter.h"
#include "reports/core/ReportDays.h"
#include "reports/core/ReportText.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/ProgramSettings.h"
#include "shell/core/TranslatedTexts.h"

namespace reports {

namespace {

// The room kept between the patient's name and either side of its frame, in points.
constexpr float kHeaderFramePadding = 4;

} // namespace

// Builds the report as one PDF and supplies what its pages share. write() settles the fonts, the
// page boxes and the page total, then passes the last page number through the page writers in turn
// and saves the file. A page opens with its rule, header and title, which leave a text block open
// for the body and the footer; the caller ends that block before placing pictures. The header also
// measures the product logo, and the footer relies on that to place the file's path. A page that
// cannot be drawn throws ReportFailure, which write() turns into false.
ReportFontSet fontsOf(const ReportFontSet &fonts, const shell::UiServices &ui)
{
    ReportFontSet set = reportFontsFor(fonts, CodePageOfLocale(ui.languageId()));
    // The faces behind every language draw at one body size: no language's report is smaller.
    set.size = reportFontSetFor(0).size;
    return set;
}

void useFont(PdfWriter &pdf, const ReportFontSet &fonts, FontStyle style, float step)
{
    const QString &name = style == FontStyle::Italic ? fonts.italic : style == FontStyle::Bold ? fonts.bold : fonts.regular;
    pdf.selectFont(name, fonts.encoding, fonts.size + step);
}

QString reportCaption(const shell::UiServices &ui)
{
    return kProgramCaption + QStringLiteral(": ") + ui.text(txt::REPORT);
}

bool writeJpeg(const QImage &image, const QString &path)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // The row length is passed along because QImage pads each row to a multiple of four bytes: at
    // 5 pixels wide a row holds 15 bytes of colour but takes 16.
    const QByteArray jpeg = encodeJpeg(rgb.constBits(), rgb.width(), rgb.height(), static_cast<int>(rgb.bytesPerLine()));
    QFile file(path);
    // An empty encoding, a file that does not open and a short write all give false.
    return !jpeg.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size();
}

void noPdfViewerMessage(const shell::UiServices &ui, const QString &path, const QString &caption, txt::Id textRecord)
{
    ui.message(pdfWrittenMessage(ui.messagePrefix(), ui.text(textRecord), QDir::toNativeSeparators(path), caption));
}

shell::Message undrawnTextsMessage(const shell::UiServices &ui, const QStringList &texts)
{
    const QString text = ui.messagePrefix() + QLatin1Char(' ') + ui.text(txt::reportUndrawn).replace(QStringLiteral("%s"), texts.join(QLatin1Char('\n')));
    // The extra height grows by 20 for each line of the text, plus 10: a message with two line
    // breaks has three lines and asks for 70.
    return shell::notice(text, reportCaption(ui), shell::MessageIcon::Warning, 20 * int(text.count(QLatin1Char('\n')) + 1) + 10);
}

// Draws the provider's logo at the top left and the product's at the bottom left, and gives the
// right edge of the product logo in points, or 30 when that logo's size cannot be read.
float drawLogos(const shell::UiServices &ui, PdfWriter &pdf, float pageHeight, const QString &picturesFolder, const QString &logoPath)
{
    float productRight = 30;
    // Upper-cased so that the comparison ignores case. Other suffixes, .jpeg among them, are
    // passed over without a message.
    const QString extension = QLatin1Char('.') + QFileInfo(logoPath).suffix().toUpper();
    if (!logoPath.isEmpty() && QFileInfo(logoPath).isFile() && (extension == QLatin1String(".BMP") || extension == QLatin1String(".JPG"))) {
        const QImage picture = platform::readPicture(logoPath);
        // A logo that exists but cannot be read ends the whole report, whereas a failed conversion
        // below shows a message and the page goes on without the logo.
        if (picture.isNull())
            throw ReportFailure{QStringLiteral("cannot read the logo %1").arg(logoPath)};
        const QSizeF box = logoBox(picture.width(), picture.height());
        const double boxW = box.width();
        const double boxH = box.height();
        QString placed = logoPath;
        bool ok = true;
        // A BMP is converted once per report: the first page writes logo.jpg into the report's
        // picture folder and later pages find it there. Without a folder there is nowhere to put
        // it, and the message is shown.
        if (extension == QLatin1String(".BMP")) {
            placed = QDir(picturesFolder).filePath(QStringLiteral("logo.jpg"));
            if (picturesFolder.isEmpty())
                ok = false;
            else if (!QFileInfo::exists(placed))
                ok = writeJpeg(picture.convertToFormat(QImage::Format_RGB888), placed);
        }
        if (ok) {
            // Heights count from the foot of the page, so this puts the logo's top edge 30 points
            // under the page's top, whatever its height.
            pdf.placeJpeg(placed, 0, 30, float(pageHeight - boxH - 30), 0, float(boxW), float(boxH));
        } else {
            const QString text = ui.messagePrefix() + QLatin1Char(' ') + ui.translated().imageOpenErrorText;
            ui.message(shell::notice(text, reportCaption(ui), shell::MessageIcon::Error, 30));
        }
    }
    const QString product = platform::AppPaths::besideProgram(QStringLiteral("Pelora.jpg"));
    int w = 0, h = 0;
    if (jpegSize(platform::readFileBytes(product, platform::kMaxPictureFileBytes).bytes, &w, &h)) {
        // Two sevenths of a point for each pixel: a picture 350 pixels wide takes 100 points, and
        // its right edge is at 130.
        pdf.placeJpeg(product, 0, 30, 15, 0, w * 2.0f / 7.0f, h * 2.0f / 7.0f);
        productRight = 30 + w * 2.0f / 7.0f;
    }
    return productRight;
}

ReportWriter::ReportWriter(data::Document &document, shell::UiServices ui, ReportProgram program, ReportPageSet &pages)
    : m_document(document), m_ui(std::move(ui)), m_program(std::move(program)), m_pages(pages)
{
}

void ReportWriter::useFont(PdfWriter &pdf, FontStyle style, float step) const
{
    reports::useFont(pdf, m_fonts, style, step);
}

QString ReportWriter::shortDate(const QDate &date) const
{
    return date.toString(m_ui.dateFormat());
}

// Gathers what decides which pages are written. write() computes the page total from it and the
// page writers ask it again, so the ticked days and the clips must not change while a report is
// being written.
ReportPageInputs ReportWriter::pageInputs() const
{
    ReportPageInputs in;
    const data::LoadedDataSet &set = m_document.dataSet();
    in.switches = readReportSwitches(m_ui.settings());
    in.capabilityD = set.capabilityFlags.hasDetailLog;
    in.hasBreathLog = set.model().hasBreathLog;
    in.detailByteCount = set.detailByteCount;
    in.detailSessionCount = set.detailSessionCount();
    in.breathByteCount = set.breathByteCount;
    for (bool breath : {false, true})
        for (int i = 0; i < reportDayCount(set, breath); ++i)
            if (reportDay(set, breath, i).reportSelected)
                ++(breath ? in.selectedBreathDays : in.selectedDetailDays);
    in.clipCount = static_cast<int>(m_program.clips.files().size());
    return in;
}

// Gives an empty name outside write(), as the list of picture files is set only while a report is
// being written.
QString ReportWriter::newPicture()
{
    return m_pictures ? newPictureFile(*m_pictures, m_picturesFolder) : QString();
}

// Opens the page and lays the header's rule on the path without stroking it; the caller has to
// call strokePath.
void ReportWriter::beginRuledPage(PdfWriter &pdf, int page)
{
    const PageGeometry g = parsePageBox(m_pageBox);
    pdf.beginPage(page, 0, m_paperBox, m_paperBox);
    pdf.selectPage(page);
    // The page has the size of the paper while everything on it is placed in m_pageBox
    // coordinates, so the scale has to be set before anything is drawn.
    if (m_pageScale != 1)
        pdf.scalePage(m_pageScale);
    pdf.setGrey(0);
    pdf.setLineWidth(1);
    // moveTo and lineTo take inches, hence the division by 72; the rule keeps 120 points from
    // either side.
    pdf.moveTo(120.0f / 72, 9.7f);
    pdf.lineTo((g.width() - 120) / 72, 9.7f);
}

void ReportWriter::commonPageTop(PdfWriter &pdf, int page, const QString &title)
{
    beginRuledPage(pdf, page);
    pdf.strokePath();
    pdf.setSolid();
    headerAndTitle(pdf, title);
}

void ReportWriter::headerAndTitle(PdfWriter &pdf, const QString &title)
{
    const PageGeometry g = parsePageBox(m_pageBox);
    writePageHeader(pdf);
    // writePageHeader ends its own text block to draw the frame, so a new one is begun for the
    // title. It stays open for the page's body, and the caller must end it.
    pdf.beginTextBlock();
    pdf.setColour(0, 0.1f, 1);
    useFont(pdf, FontStyle::Roman, 3);
    pdf.drawAlignedText(g.width() / 144, reportTitleY(g.height()), 0, 1, title);
}

QSizeF ReportWriter::printableSize() const
{
    const PageGeometry g = parsePageBox(m_pageBox);
    // In inches, with 100 points taken off the height: a box of 612 by 792 points gives 8.5 by
    // about 9.61.
    return QSizeF(g.width() / 72.0, (g.height() - 100.0) / 72.0);
}

bool ReportWriter::write()
{
    m_path.clear();
    m_undrawn.clear();
    m_pages.setReportDrawing(false);
    const ViewsKept views(*this);
    m_pages.layOutForReport();
    m_fonts = fontsOf(m_program.fonts, m_ui);
    ReportTempFolder pictures;
    if (!pictures.isValid())
        return false;
    const QString productLogo = platform::AppPaths::besideProgram(QStringLiteral("Pelora.jpg"));
    // drawLogos reads the product logo from beside the program, so the built-in one is copied
    // there when none exists. A failed copy does not stop the report.
    if (!QFileInfo::exists(productLogo))
        QFile::copy(QStringLiteral(":/PeloraJPG"), productLogo);

    const QString folder = reportFolder(m_ui.settings().lastSave(platform::AppPaths::documentsFolder()), platform::AppPaths::documentsFolder());
    const data::Patient &patient = m_document.patient();
    const QString fileName = reportFileName(folder, patient.name, patient.serialNumber);
    // Set before anything is written, so a path can remain after a failed report; the result of
    // write() tells whether the file was saved.
    m_path = fileName;
    const ReportPageInputs inputs = pageInputs();
    // Needed before the first page, because each footer prints it as the second number of
    // "page/total".
    m_pageTotal = reportPageTotal(inputs);

    PdfWriter pdf;
    m_pictures = &pictures.files();
    m_picturesFolder = pictures.path();
    // m_pictures points into the local pictures object, so it has to be cleared before write()
    // returns.
    auto finish = [this] {
        m_pictures = nullptr;
        m_picturesFolder.clear();
    };
    try {
        pdf.openDocument(reportDocLimits());
        pdf.setCompression(1);
        pdf.startDocument();
        pdf.setFontFolders(platform::AppPaths::programFolder(), platform::AppPaths::programFolder());
        m_paperBox = systemPageBox();
        // The layout comes from the paper's box and must be known before the first page, since the
        // header, the footer and the page's scale all depend on it.
        const ReportLayout layout = reportLayoutFor(m_paperBox);
        m_pageBox = layout.pageBox;
        m_pageScale = layout.scale;
        const QString report = m_ui.text(txt::REPORT);
        const QString calendar = m_pages.tabCaption(ReportPageSet::Tab::Calendar);
        const QString prefix = m_ui.messagePrefix();
        pdf.setInfo(kProgramCaption, prefix + QLatin1Char(' ') + report, prefix + QStringLiteral(" :") + calendar + QLatin1Char(' ') + report,
                    m_pages.tabCaption(ReportPageSet::Tab::Patient) + QStringLiteral(", ") + calendar + QStringLiteral(", ")
                        + m_pages.tabCaption(ReportPageSet::Tab::UsageProfile));
        int page = 0;
        if (inputs.switches.any()) {
            if (inputs.switches.summary)
                page = writeSummaryPage(pdf, page);
            if (inputs.switches.usage)
                page = writeUsagePages(pdf, page);
            // The detail and breath writers check for themselves whether they are wanted and give
            // the number back unchanged if not; the summary, usage and clip pages are decided
            // here.
            page = writeDetailPages(pdf, page);
            page = writeBreathStatPage(pdf, page);
            page = writeBreathGraphPages(pdf, page);
            if (clipPagesWanted(inputs))
                page = writeClipPages(pdf, page);
        }
        pdf.finishDocument();
        // Taken before the save, so the list is filled even when saving fails.
        m_undrawn = pdf.undrawnTexts();
        // A report that is not on disk is no report: the callers neither open nor attach it.
        if (!pdf.saveAs(fileName)) {
            finish();
            return false;
        }
    } catch (const ReportFailure &) {
        finish();
        return false;
    }
    pdf.closeDocument();
    // Reached only after a successful save: the failing returns above skip it and leave the data
    // set's days as they were.
    clearReportDays(m_document.dataSet());
    finish();
    return true;
}

void ReportWriter::writePageHeader(PdfWriter &pdf)
{
    const PageGeometry g = parsePageBox(m_pageBox);
    // Ten points clear of the product logo; without one the footer's path may start at 40.
    m_footerLeft = drawLogos(m_ui, pdf, g.height(), m_picturesFolder, m_ui.settings().providerLogo().left(260)) + 10;

    pdf.beginTextBlock();
    useFont(pdf, FontStyle::Bold, 4);
    const float l2 = pdf.fontCapHeight() + pdf.fontAscent() - pdf.fontDescent();
    const float frameTop = g.height() - 100 + 0.25f * l2;
    useFont(pdf, FontStyle::Italic, 0);
    // The letterhead's five lines keep over the name's frame, however tall the language's face.
    constexpr int kLetterheadSteps = 4;
    // Four steps lead from the first baseline to the last, whose descenders must end a point above
    // the frame. At a height of 842, l2 of 40 and a descent of -3, the frame's top is 752 and the
    // room 812 - 756 = 56, so a step is at most 14 points.
    const float room = g.height() - 30 - (frameTop - pdf.fontDescent() + 1);
    const float l1 = std::min(pdf.fontCapHeight() + pdf.fontAscent() - pdf.fontDescent(), room / kLetterheadSteps);
    pdf.setLeading(l1);
    pdf.startLinesPt(g.width() / 2, g.height() - 30);
    const ProviderSettings &provider = m_program.settings.provider;
    // Each line from the page's middle to its right margin: a longer one is drawn smaller, then cut.
    const float lineRoom = g.width() / 2 - 30;
    const auto fitted = [&](const QString &text) {
        // The face is selected anew for each line, because fitText may have left a smaller one for
        // the line before.
        useFont(pdf, FontStyle::Italic, 0);
        return pdf.fitText(text, lineRoom, m_fonts.size * 2 / 3);
    };
    pdf.nextLine();
    pdf.showText(fitted(provider.name));
    pdf.nextLineShow(fitted(provider.address + QStringLiteral("      ") + provider.town));
    pdf.nextLineShow(fitted(provider.tel));
    pdf.nextLineShow(fitted(provider.web));

    useFont(pdf, FontStyle::Bold, 4);
    // Kept before fitText, which may select a smaller face; the baseline below needs the full-size
    // height as well.
    const float capHeight = pdf.fontCapHeight();
    const data::Patient &patient = m_document.patient();
    // A name wider than the frame is drawn smaller, down to two thirds of the body size, and cut
    // with an ellipsis beyond; it keeps the middle of the full-size name's line.
    const QString name = pdf.fitText(QStringLiteral("%1 %2").arg(patient.name, patient.firstName), g.width() - 60 - 2 * kHeaderFramePadding,
                                     m_fonts.size * 2 / 3);
    // With cap heights of 12 at full size and 8 after fitting, the baseline lies 10 points under
    // the line at height - 100 and the letters' middle 6 under it, just where the full-size name
    // has it.
    pdf.drawAlignedTextPt(g.width() / 2, g.height() - 100 - (capHeight + pdf.fontCapHeight()) / 2, 0, 1, name);
    // PDF does not allow paths to be built inside a text block, so it ends before the frame and
    // the footer's rule.
    pdf.endTextBlock();

    pdf.setGrey(0);
    pdf.setSolid();
    pdf.setLineWidth(1.2f);
    pdf.addRectPt(30, g.height() - 100 - 0.75f * l2, g.width() - 60, l2);
    // The footer's rule, 40 points up; the footer's texts sit under it at 25.2 and 28.8 points.
    pdf.moveToPt(30, 40);
    pdf.lineToPt(g.width() - 30, 40);
    pdf.strokePath();
    pdf.setSolid();
}

// Needs an open text block, and writePageHeader must have run before it to set m_footerLeft.
void ReportWriter::writePageFooter(PdfWriter &pdf, int page)
{
    const PageGeometry g = parsePageBox(m_pageBox);
    useFont(pdf, FontStyle::Italic, 0);
    // The file's path between the product logo and the right margin, cut in its middle when longer.
    if (const QString file = m_document.state().currentFile; !file.isEmpty())
        pdf.drawAlignedTextPt(g.width() - 30, 0.35f * 72, 0, 8,
                              middleElidedPath(file, g.width() - 30 - m_footerLeft, [&pdf](const QString &t) { return pdf.textWidth(t); }));
    // Read anew for each page, so the time may differ between pages of one report.
    const QDateTime now = platform::Clock::now();
    pdf.drawAlignedTextPt(g.width() / 2, 0.4f * 72, 0, 1, shortDate(now.date()) + QLatin1Char(' ') + QLocale().toString(now.time(), QLocale::ShortFormat));
    pdf.drawAlignedTextPt(g.width() - 30, 0.4f * 72, 0, 2, QStringLiteral("%1/%2").arg(page).arg(m_pageTotal));
}

void ReportWriter::drawPlot(PdfWriter &pdf, Tsp_XYPlot *plot, float x, float y, float width, float height)
{
    if (!plot)
        throw ReportFailure{QStringLiteral("no plot")};
    // The plot is laid out at 1.4 times its screen size, at least one pixel each way, and then
    // fitted into the given box: 500 by 300 becomes 700 by 420.
    const QSize size(std::max(1, int(std::ceil(1.4 * plot->width()))), std::max(1, int(std::ceil(1.4 * plot->height()))));
    // The last label under the field is centred on its right edge: without a right axis the
    // drawing keeps half of it beside the field, or the frame cuts it.
    Tsp_Axis &right = plot->rightAxis();
    const Tsp_Axis &bottom = plot->bottomAxis();
    const int keptMargin = right.margin();
    if (!right.isVisible() && bottom.isVisible() && !bottom.noTicksLabel()) {
        const QStringList labels = bottom.defaultLabels();
        // Half the label's width and 4 more: a label 40 wide asks for 24, and a wider margin
        // already set is kept.
        if (!labels.isEmpty())
            right.setMargin(std::max(keptMargin, QFontMetrics(plot->font()).horizontalAdvance(labels.last()) / 2 + 4));
    }
    // Drawn as lines and text by the code that draws it on the screen: sharp at any size, and
    // a fraction of a picture's bytes.
    bool drawn = false;
    pdf.placeDrawing(x, y, width, height, QSizeF(size), [&](QPainter &painter) { drawn = plot->renderTo(painter, size, Qt::white); });
    // The plot belongs to a view on the screen, so its margin is put back before the check below
    // can throw.
    right.setMargin(keptMargin);
    if (!drawn)
        throw ReportFailure{QStringLiteral("the plot %1 could not be drawn").arg(plot->objectName())};
}

int ReportWriter::writeClipPages(PdfWriter &pdf, int lastPage)
{
    const PageGeometry g = parsePageBox(m_pageBox);
    for (const QString &clip : m_program.clips.files()) {
        const int page = ++lastPage;
        beginRuledPage(pdf, page);
        pdf.strokePath();
        pdf.setSolid();
        headerAndTitle(pdf, QStringLiteral("Clipboard"));
        writePageFooter(pdf, page);
        pdf.endTextBlock();
        int w = 0, h = 0;
        // A clip that cannot be read fails the whole report. The width is checked too, because the
        // height is computed by dividing by it.
        if (!jpegSize(platform::readFileBytes(clip, platform::kMaxPictureFileBytes).bytes, &w, &h) || w <= 0)
            throw ReportFailure{QStringLiteral("cannot read the clip %1").arg(clip)};
        // Turned upright, the clip runs up the page W - 30 long; a clip taller than wide is made
        // smaller so that it does not run off the page's left edge.
        float width = g.width() - 30;
        // On a page 595 wide the length is 565. A clip of 800 by 600 gets a height of 423.75 and
        // fits; one of 600 by 800 would get 753.3, over the limit of 535, and is reduced to 401.25
        // by 535.
        float height = width * float(h) / float(w);
        if (height > g.width() - 60) {
            width *= (g.width() - 60) / height;
            height = g.width() - 60;
        }
        // Turned by 90 degrees, the picture's height runs leftwards from its corner at W - 30; at
        // the largest height, W - 60, it ends 30 points from the left edge.
        pdf.placeJpeg(clip, 0, g.width() - 30, 50, 90, width, height);
        pdf.endPage(page);
    }
    return lastPage;
}

} // namespace reports
