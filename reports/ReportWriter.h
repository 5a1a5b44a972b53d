#pragma once
// The report: one object writes the PDF of the loaded data's pages, holding the PDF document, its
// page box, paper, scale, page total and picture files while it writes. It reads the patient and
// the data from the data::Document, texts and messages through shell::UiServices, settings, fonts
// and clips from the ReportProgram, and the pages through the ReportPageSet and their own members.
#include "TextRecords.h"
#include <QColor>
#include <QDate>
#include <QImage>
#include <QList>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

#include "analysis/core/DataSummary.h"
#include "analysis/core/GraphNavigation.h"
#include "analysis/PlotLooks.h"
#include "analysis/core/WindowStats.h"
#include "reports/ReportParts.h"
#include "reports/core/DayPageText.h"
#include "reports/core/ReportFrame.h"
#include "shell/core/UiServices.h"

class PdfWriter;
namespace data {
class Document;
}
class PlotSeries;
class Tsp_XYPlot;

namespace reports {

// Ends a report at once: a picture that cannot be read or written.
struct ReportFailure {
    QString reason;
};

enum class FontStyle { Roman, Italic, Bold };

// The report fonts of the interface language, at one body size in every language.
ReportFontSet fontsOf(const ReportFontSet &fonts, const shell::UiServices &ui);
// One of the three report fonts at the base size plus step.
void useFont(PdfWriter &pdf, const ReportFontSet &fonts, FontStyle style, float step);
// appTitle + ": " + the "Report" text: the caption of the report's messages.
QString reportCaption(const shell::UiServices &ui);
bool writeJpeg(const QImage &image, const QString &path);
// The message when the desktop could not show a PDF: where it was written and that no PDF
// viewer is set up; textRecord names what was written (the report unless told).
void noPdfViewerMessage(const shell::UiServices &ui, const QString &path, const QString &caption,
                        txt::Id textRecord = txt::pdf_written_no_viewer);
// The message that a written report holds texts with letters no face could draw, naming them.
shell::Message undrawnTextsMessage(const shell::UiServices &ui, const QStringList &texts);
// The provider's logo (a BMP or JPEG file; a BMP placed as a JPEG written into picturesFolder)
// in the top left corner of a page pageHeight points high, and the product logo under the page.
// A logo that cannot be placed is told to the user, the page goes on without it. Gives the
// right edge of the product logo (30 where none stands).
float drawLogos(const shell::UiServices &ui, PdfWriter &pdf, float pageHeight, const QString &picturesFolder, const QString &logoPath);

// The Data Summary grid as the report reads it.
using DataSummaryRows = analysis::DataSummaryRows;

class ReportWriter {
public:
    ReportWriter(data::Document &document, shell::UiServices ui, ReportProgram program, ReportPageSet &pages);
    ReportWriter(const ReportWriter &) = delete;
    ReportWriter &operator=(const ReportWriter &) = delete;

    // Writes the PDF report of the loaded data: true when it was written and saved. path()
    // names the file chosen (empty when the report stopped before choosing one).
    bool write();
    QString path() const { return m_path; }
    int pageTotal() const { return m_pageTotal; }
    // The report's texts holding a letter that no face could draw, after write().
    const QStringList &undrawnTexts() const { return m_undrawn; }
    // The device's settings at the end of the last session, as the summary page prints them.
    QString lastSettings() const;

    // ---- what the page writers share ----
    const ReportProgram &program() const { return m_program; }
    ReportPageSet &pages() const { return m_pages; }
    const shell::UiServices &ui() const { return m_ui; }
    data::Document &document() const { return m_document; }
    void useFont(PdfWriter &pdf, FontStyle style, float step) const;
    QString shortDate(const QDate &date) const;
    // A date and time as the detail and breath pages print them: short date and long time.
    QString pageDateTime(double days) const;
    DayPageTexts dayPageTexts() const;
    ReportPageInputs pageInputs() const;
    // Width and height in inches of the page box (the height less 100 points).
    QSizeF printableSize() const;
    // Begins page n and draws (without stroking) the black rule at 9.7 inches, line width 1.
    void beginRuledPage(PdfWriter &pdf, int page);
    // The page header, then a text block (left open) with the blue title of the page.
    void headerAndTitle(PdfWriter &pdf, const QString &title);
    // Begins page n with the black rule at 9.7 inches, the header and the blue title; leaves a text block open.
    void commonPageTop(PdfWriter &pdf, int page, const QString &title);
    // The footer of page n of the report, written inside an open text block.
    void writePageFooter(PdfWriter &pdf, int page);
    // The window line of a page: start, "->", end and ":", bold and centred at 9.4 inches.
    void windowLine(PdfWriter &pdf, double start, double end);
    // A plot of the window as a new picture on the current page; x, y, width, height in points.
    void drawPlot(PdfWriter &pdf, Tsp_XYPlot *plot, float x, float y, float width, float height);
    // Plots stacked from top downwards, 550 points wide from x 20, 25 points apart, the block
    // ending 50 points above the page bottom. The last plot carries the time axis: its picture is
    // `stretch` times as high, and its control `controlStretch` times as high while it is drawn.
    void drawPlotStack(PdfWriter &pdf, const QList<Tsp_XYPlot *> &plots, float top, float stretch, float controlStretch);
    DataSummaryRows dataSummaryRows() const;
    // The whole breath recording: the first breath session's start to the last one's end.
    bool wholeBreathWindow(double &start, double &end) const;

private:
    // Page writers: each takes the last page written and returns the last one it wrote.
    int writeSummaryPage(PdfWriter &pdf, int lastPage);
    int writeUsagePages(PdfWriter &pdf, int lastPage);
    void writeUsageGraphsPage(PdfWriter &pdf, int page);
    int writeDetailPages(PdfWriter &pdf, int lastPage);
    int writeBreathStatPage(PdfWriter &pdf, int lastPage);
    int writeBreathGraphPages(PdfWriter &pdf, int lastPage);
    int writeClipPages(PdfWriter &pdf, int lastPage);
    void writePageHeader(PdfWriter &pdf);
    QString newPicture();

    data::Document &m_document;
    shell::UiServices m_ui;
    ReportProgram m_program;
    ReportPageSet &m_pages;
    ReportFontSet m_fonts;
    QString m_path;
    QString m_paperBox;  // the paper of the locale
    QString m_pageBox;   // the box the pages are laid out in (reportLayoutFor)
    float m_pageScale = 1; // from the layout box to the paper
    int m_pageTotal = 0;
    QString m_picturesFolder;          // private folder of the report's pictures
    float m_footerLeft = 30;           // where the footer's room begins, right of the product logo
    QStringList *m_pictures = nullptr; // the report's pictures while it is written
    QStringList m_undrawn;
};

// The breath view's histograms, markers and labels filled for a window while a page draws
// them; the plots get their own time range back afterwards.
class BreathStatWindow {
public:
    BreathStatWindow(const ReportWriter &report, double start, double end);
    ~BreathStatWindow();
    BreathStatWindow(const BreathStatWindow &) = delete;
    BreathStatWindow &operator=(const BreathStatWindow &) = delete;
    const analysis::WindowStats &stats() const { return m_stats; }
    // The pressure and leak markers at the window's values, rounded down, as the report shows them.
    void showMarkers();

private:
    const ReportWriter &m_report;
    QList<analysis::TimeWindow> m_ranges;
    analysis::WindowStats m_stats;
};

// The detail and breath views as the user left them, put back when the report is done: the
// pages draw their plots for other windows, in other looks, with other series and labels.
class ViewsKept {
public:
    explicit ViewsKept(const ReportWriter &report);
    ~ViewsKept();
    ViewsKept(const ViewsKept &) = delete;
    ViewsKept &operator=(const ViewsKept &) = delete;

private:
    const ReportWriter &m_report;
    graphviews::KeptView m_detail, m_breath;
};

} // namespace reports
