// The report document: file name, page order and total, the header, footer and logos every
// page shares, plot pictures and the clip pages.
#include "reports/ReportWindow.h"
#include "TextRecords.h"
#include "analysis/CalendarPage.h"
#include "analysis/Clips.h"
#include "analysis/UsageProfilePage.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QShortcut>
#include <QLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

#include "data/PatientPage.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "reports/core/JpegFile.h"
#include "reports/core/LogoBox.h"
#include "reports/core/PageBox.h"
#include "reports/core/PdfWriter.h"
#include "reports/core/ReportDays.h"
#include "reports/core/ReportText.h"
#include "shell/Sett.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/ProgramIni.h"

namespace reports {

ReportFontSet fontsOf(const TMainForm &f)
{
    return reportFontsFor(f.reportFontSet, CodePageOfLocale(f.configState.uiLanguageId));
}

void useFont(PdfWriter &pdf, const TMainForm &f, FontStyle style, float step)
{
    const ReportFontSet fonts = fontsOf(f);
    const QString &name = style == FontStyle::Italic ? fonts.italic : style == FontStyle::Bold ? fonts.bold : fonts.regular;
    pdf.selectFont(name, fonts.encoding, fonts.size + step);
}

QString shortDate(const TMainForm &f, const QDate &date)
{
    return date.toString(f.translatedTexts.languageDateFormat);
}

QString tabCaption(const TMainForm &f, QWidget *page)
{
    for (QTabWidget *tabs : {f.PageControl1, f.PageControl2}) {
        const int index = tabs ? tabs->indexOf(page) : -1;
        if (index >= 0)
            return tabs->tabText(index);
    }
    return QString();
}

QString reportCaption(const TMainForm &f)
{
    return kProgramCaption + QStringLiteral(": ") + f.recordText(txt::REPORT);
}

bool writeJpeg(const QImage &image, const QString &path)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const QByteArray jpeg = encodeJpeg(rgb.constBits(), rgb.width(), rgb.height(), static_cast<int>(rgb.bytesPerLine()));
    QFile file(path);
    return !jpeg.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size();
}

void noPdfViewerMessage(TMainForm &f, const QString &path, const QString &caption)
{
    noPdfViewerMessage(f, path, caption, txt::pdf_written_no_viewer);
}

void noPdfViewerMessage(TMainForm &f, const QString &path, const QString &caption, txt::Id textRecord)
{
    f.MyMessageBox(pdfWrittenMessage(f.configState.messagePrefix, f.recordText(textRecord), QDir::toNativeSeparators(path),
                                     caption));
}

ReportPageInputs pageInputs(TMainForm &f)
{
    ReportPageInputs in;
    platform::IniFile ini(f.configState.iniPath);
    in.switches = readReportSwitches(ini);
    in.capabilityD = f.capabilityFlags.hasDetailLog;
    in.hasBreathLog = f.loadedDataSet.model().hasBreathLog;
    in.detailByteCount = f.loadedDataSet.detailByteCount;
    in.detailSessionCount = f.loadedDataSet.detailSessionCount();
    in.breathByteCount = f.loadedDataSet.breathByteCount;
    for (bool breath : {false, true})
        for (int i = 0; i < reportDayCount(f.loadedDataSet, breath); ++i)
            if (reportDay(f.loadedDataSet, breath, i).reportSelected)
                ++(breath ? in.selectedBreathDays : in.selectedDetailDays);
    in.clipCount = static_cast<int>(f.ClipList->files().size());
    return in;
}

QString newReportPicture(TMainForm &f)
{
    return f.reportTempFiles ? newPictureFile(*f.reportTempFiles, f.reportPicturesFolder) : QString();
}

void beginRuledPage(TMainForm &f, PdfWriter &pdf, int page)
{
    const PageGeometry g = parsePageBox(f.reportPageBox);
    pdf.beginPage(page, 0, f.reportPaperBox, f.reportPaperBox);
    pdf.selectPage(page);
    if (f.reportPageScale != 1)
        pdf.scalePage(f.reportPageScale);
    pdf.setGrey(0);
    pdf.setLineWidth(1);
    pdf.moveTo(120.0f / 72, 9.7f);
    pdf.lineTo((g.width() - 120) / 72, 9.7f);
}

void commonPageTop(TMainForm &f, PdfWriter &pdf, int page, const QString &title)
{
    beginRuledPage(f, pdf, page);
    pdf.strokePath();
    pdf.setSolid();
    headerAndTitle(f, pdf, title);
}

void headerAndTitle(TMainForm &f, PdfWriter &pdf, const QString &title)
{
    const PageGeometry g = parsePageBox(f.reportPageBox);
    f.writeReportPageHeader(pdf);
    pdf.beginTextBlock();
    pdf.setColour(0, 0.1f, 1);
    useFont(pdf, f, FontStyle::Roman, 3);
    pdf.drawAlignedText(g.width() / 144, reportTitleY(g.height()), 0, 1, title);
}

namespace {

// The size a page of a tab control has: the one on view, or what the control leaves for its pages.
QRect pageArea(QTabWidget *tabs)
{
    QWidget *current = tabs->currentWidget();
    if (current && current->isVisible())
        return current->geometry();
    const QSize bar = tabs->tabBar()->sizeHint();
    const bool side = tabs->tabPosition() == QTabWidget::West || tabs->tabPosition() == QTabWidget::East;
    const QSize size(tabs->width() - 4 - (side ? bar.width() : 0), tabs->height() - 4 - (side ? 0 : bar.height()));
    return QRect(QPoint(2, 2), size.expandedTo(QSize(1, 1)));
}

void givePagesTheirArea(QTabWidget *tabs)
{
    const QRect area = pageArea(tabs);
    for (int i = 0; i < tabs->count(); ++i)
        if (QWidget *page = tabs->widget(i); page->geometry() != area)
            page->setGeometry(area);
}

} // namespace

void layoutPagesForReport(TMainForm &f)
{
    // A window not yet shown lays out its central control first.
    if (QLayout *layout = f.layout(); layout && !f.isVisible())
        layout->activate();
    givePagesTheirArea(f.PageControl1);
    f.FormResize(&f);
    givePagesTheirArea(f.PageControl2);
    f.FormResize(&f);
}

} // namespace reports

using namespace reports;

QSizeF TMainForm::getPrintableSize(PdfWriter &) const
{
    const PageGeometry g = parsePageBox(reportPageBox);
    return QSizeF(g.width() / 72.0, (g.height() - 100.0) / 72.0);
}

int TMainForm::CreateReport()
{
    reportPath.clear();
    reportDrawing = false;
    const ViewsKept views(*this);
    layoutPagesForReport(*this);
    ReportTempFolder pictures;
    if (!pictures.isValid())
        return 0;
    const QString productLogo = platform::AppPaths::besideProgram(QStringLiteral("Pelora.jpg"));
    if (!QFileInfo::exists(productLogo))
        QFile::copy(QStringLiteral(":/PeloraJPG"), productLogo);

    ProgramIni ini(configState.iniPath);
    const QString folder = reportFolder(ini.lastSave(platform::AppPaths::documentsFolder()), platform::AppPaths::documentsFolder());
    const QString fileName = reportFileName(folder, Tabpat->nameEdit()->text(), Tabpat->serialNbEdit()->text());
    reportPath = fileName;
    const ReportPageInputs inputs = pageInputs(*this);
    reportPageTotal = reports::reportPageTotal(inputs);

    PdfWriter pdf;
    pdfDocument = &pdf;
    reportTempFiles = &pictures.files();
    reportPicturesFolder = pictures.path();
    auto finish = [this] {
        pdfDocument = nullptr;
        reportTempFiles = nullptr;
        reportPicturesFolder.clear();
    };
    try {
        pdf.openDocument(reportDocLimits());
        pdf.setCompression(1);
        pdf.startDocument();
        pdf.setFontFolders(platform::AppPaths::programFolder(), platform::AppPaths::programFolder());
        reportPaperBox = systemPageBox();
        const ReportLayout layout = reportLayoutFor(reportPaperBox);
        reportPageBox = layout.pageBox;
        reportPageScale = layout.scale;
        const QString report = recordText(txt::REPORT);
        const QString calendar = tabCaption(*this, Tabuse);
        pdf.setInfo(kProgramCaption, configState.messagePrefix + QLatin1Char(' ') + report,
                    configState.messagePrefix + QStringLiteral(" :") + calendar + QLatin1Char(' ') + report,
                    tabCaption(*this, Tabpat) + QStringLiteral(", ") + calendar + QStringLiteral(", ") + tabCaption(*this, Tabserv));
        int page = 0;
        if (inputs.switches.any()) {
            if (inputs.switches.summary)
                page = writeSummaryPage(pdf, page);
            if (inputs.switches.usage)
                page = writeUsagePages(pdf, page);
            const float step = kReportLineStep;
            page = WriteDetailReportPages(pdf, pictures.files(), reportPaperBox, reportPaperBox, reportPageTotal, page, step);
            page = WriteBreathStatReportPage(pdf, pictures.files(), reportPaperBox, reportPaperBox, reportPageTotal, page, step);
            page = WriteBreathGraphsReportPage(pdf, pictures.files(), reportPaperBox, reportPaperBox, reportPageTotal, page, step);
            if (clipPagesWanted(inputs))
                page = writeClipPages(pdf, page);
        }
        pdf.finishDocument();
        // A report that is not on disk is no report: the callers neither open nor attach it.
        if (!pdf.saveAs(fileName)) {
            finish();
            return 0;
        }
    } catch (const ReportFailure &) {
        finish();
        return 0;
    }
    pdf.closeDocument();
    reportPath = fileName;
    clearReportDays(loadedDataSet);
    finish();
    return 1;
}

void TMainForm::writeReportPageHeader(PdfWriter &pdf)
{
    const PageGeometry g = parsePageBox(reportPageBox);
    ProgramIni ini(configState.iniPath);
    DrawLogo(pdf, ini.providerLogo().left(260));

    pdf.beginTextBlock();
    useFont(pdf, *this, FontStyle::Italic, 0);
    const float l1 = pdf.fontCapHeight() + pdf.fontAscent() - pdf.fontDescent();
    pdf.setLeading(l1);
    pdf.startLinesPt(g.width() / 2, g.height() - 30);
    const ProviderSettings &provider = programSettings.provider;
    pdf.nextLine();
    pdf.showText(provider.name);
    pdf.nextLineShow(provider.address);
    pdf.showText(QStringLiteral("      "));
    pdf.showText(provider.town);
    pdf.nextLineShow(provider.tel);
    pdf.nextLineShow(provider.web);

    useFont(pdf, *this, FontStyle::Bold, 4);
    const float l2 = pdf.fontCapHeight() + pdf.fontAscent() - pdf.fontDescent();
    pdf.drawAlignedTextPt(g.width() / 2, g.height() - 100, 0, 7,
                          QStringLiteral("%1 %2").arg(Tabpat->nameEdit()->text(), Tabpat->firstNameEdit()->text()));
    pdf.endTextBlock();

    pdf.setGrey(0);
    pdf.setSolid();
    pdf.setLineWidth(1.2f);
    pdf.addRectPt(30, g.height() - 100 - 0.75f * l2, g.width() - 60, l2);
    pdf.moveToPt(30, 40);
    pdf.lineToPt(g.width() - 30, 40);
    pdf.strokePath();
    pdf.setSolid();
}

void TMainForm::writeReportPageFooter(PdfWriter &pdf, int page, int total)
{
    const PageGeometry g = parsePageBox(reportPageBox);
    useFont(pdf, *this, FontStyle::Italic, 0);
    if (!DocumentState.currentFile.isEmpty())
        pdf.drawAlignedTextPt(g.width() - 30, 0.35f * 72, 0, 8, DocumentState.currentFile);
    const QDateTime now = platform::Clock::now();
    pdf.drawAlignedTextPt(g.width() / 2, 0.4f * 72, 0, 1, shortDate(*this, now.date()) + QLatin1Char(' ') + QLocale().toString(now.time(), QLocale::ShortFormat));
    pdf.drawAlignedTextPt(g.width() - 30, 0.4f * 72, 0, 2, QStringLiteral("%1/%2").arg(page).arg(total));
}

void TMainForm::DrawLogo(PdfWriter &pdf, const QString &logoPath)
{
    const PageGeometry g = parsePageBox(reportPageBox);
    const QString extension = QLatin1Char('.') + QFileInfo(logoPath).suffix().toUpper();
    if (!logoPath.isEmpty() && QFileInfo(logoPath).isFile() && (extension == QLatin1String(".BMP") || extension == QLatin1String(".JPG"))) {
        QImageReader reader(logoPath);
        reader.setAutoTransform(false);
        const QImage picture = reader.read();
        if (picture.isNull())
            throw ReportFailure{QStringLiteral("cannot read the logo %1").arg(logoPath)};
        const QSizeF box = logoBox(picture.width(), picture.height());
        const double boxW = box.width();
        const double boxH = box.height();
        QString placed = logoPath;
        bool ok = true;
        if (extension == QLatin1String(".BMP")) {
            placed = QDir(reportPicturesFolder).filePath(QStringLiteral("logo.jpg"));
            if (reportPicturesFolder.isEmpty())
                ok = false;
            else if (!QFileInfo::exists(placed))
                ok = writeJpeg(picture.convertToFormat(QImage::Format_RGB888), placed);
        }
        if (ok) {
            pdf.placeJpeg(placed, 0, 30, float(g.height() - boxH - 30), 0, float(boxW), float(boxH));
        } else {
            const QString text = configState.messagePrefix + QLatin1Char(' ') + translatedTexts.imageOpenErrorText;
            const QString caption = reportCaption(*this);
            MyMessageBox(shell::notice(text, caption, shell::MessageIcon::Error, 30));
        }
    }
    const QString product = platform::AppPaths::besideProgram(QStringLiteral("Pelora.jpg"));
    QFile file(product);
    int w = 0, h = 0;
    if (file.open(QIODevice::ReadOnly) && jpegSize(file.readAll(), &w, &h))
        pdf.placeJpeg(product, 0, 30, 15, 0, w * 2.0f / 7.0f, h * 2.0f / 7.0f);
}

void TMainForm::drawPlotIntoReport(PdfWriter &pdf, PlotControl *plot, float x, float y, const QString &picturePath,
                                   float width, float height)
{
    if (!plot || picturePath.isEmpty())
        throw ReportFailure{QStringLiteral("no plot or no picture file")};
    const QSize size(std::max(1, int(std::ceil(1.4 * plot->width()))), std::max(1, int(std::ceil(1.4 * plot->height()))));
    // The last label under the field is centred on its right edge: without a right axis the
    // picture keeps half of it beside the field, or the frame cuts it.
    Tsp_Axis &right = plot->rightAxis();
    const Tsp_Axis &bottom = plot->bottomAxis();
    const int keptMargin = right.margin();
    if (!right.isVisible() && bottom.isVisible() && !bottom.noTicksLabel()) {
        const QStringList labels = bottom.defaultLabels();
        if (!labels.isEmpty())
            right.setMargin(std::max(keptMargin, QFontMetrics(plot->font()).horizontalAdvance(labels.last()) / 2 + 4));
    }
    const QImage picture = plot->renderToImage(size, Qt::white);
    right.setMargin(keptMargin);
    if (!writeJpeg(picture, picturePath))
        throw ReportFailure{QStringLiteral("cannot write the picture %1").arg(picturePath)};
    pdf.placeJpeg(picturePath, 0, x, y, 0, width, height);
}

int TMainForm::writeClipPages(PdfWriter &pdf, int lastPage)
{
    const PageGeometry g = parsePageBox(reportPageBox);
    for (const QString &clip : ClipList->files()) {
        const int page = ++lastPage;
        beginRuledPage(*this, pdf, page);
        pdf.strokePath();
        pdf.setSolid();
        headerAndTitle(*this, pdf, QStringLiteral("Clipboard"));
        writeReportPageFooter(pdf, page, reportPageTotal);
        pdf.endTextBlock();
        QFile file(clip);
        int w = 0, h = 0;
        if (!file.open(QIODevice::ReadOnly) || !jpegSize(file.readAll(), &w, &h) || w <= 0)
            throw ReportFailure{QStringLiteral("cannot read the clip %1").arg(clip)};
        // Turned upright, the clip runs up the page W - 30 long; a clip taller than wide is made
        // smaller so that it does not run off the page's left edge.
        float width = g.width() - 30;
        float height = width * float(h) / float(w);
        if (height > g.width() - 60) {
            width *= (g.width() - 60) / height;
            height = g.width() - 60;
        }
        pdf.placeJpeg(clip, 0, g.width() - 30, 50, 90, width, height);
        pdf.endPage(page);
    }
    return lastPage;
}
