#pragma once
// What the report's page writers share on the window side.
#include "TextRecords.h"
#include <QDate>
#include <QImage>
#include <QString>

#include <array>

#include "reports/core/DayPageText.h"
#include "reports/core/ReportFrame.h"
#include "shell/MainForm.h"

class PlotSeries;

namespace reports {

// Ends a report at once: a picture that cannot be read or written.
struct ReportFailure {
    QString reason;
};

enum class FontStyle { Roman, Italic, Bold };

// The report fonts of the interface language.
ReportFontSet fontsOf(const TMainForm &f);
// One of the three report fonts at the base size plus step.
void useFont(PdfWriter &pdf, const TMainForm &f, FontStyle style, float step);
QString shortDate(const TMainForm &f, const QDate &date);
// The caption of a tab page of the main window.
QString tabCaption(const TMainForm &f, QWidget *page);
// appTitle + ": " + the "Report" text: the caption of the report's messages.
QString reportCaption(const TMainForm &f);
bool writeJpeg(const QImage &image, const QString &path);
// The message when the desktop could not show a PDF: where it was written and that no PDF
// viewer is set up.
void noPdfViewerMessage(TMainForm &f, const QString &path, const QString &caption);
// The same for a file that is no report (the user's guide): textRecord names what was written.
void noPdfViewerMessage(TMainForm &f, const QString &path, const QString &caption, txt::Id textRecord);
ReportPageInputs pageInputs(TMainForm &f);
// Pages never shown have no size: every page gets the size of the one on view and the window
// lays them out, so that the plots are drawn into the report as a user sees them.
void layoutPagesForReport(TMainForm &f);
// A new picture file of the current report (empty outside a report).
QString newReportPicture(TMainForm &f);
// Begins page n and draws (without stroking) the black rule at 9.7 inches, line width 1.
void beginRuledPage(TMainForm &f, PdfWriter &pdf, int page);
// The page header, then a text block (left open) with the blue title of the page.
void headerAndTitle(TMainForm &f, PdfWriter &pdf, const QString &title);
// Begins page n with the black rule at 9.7 inches, the header and the blue title; leaves a text block open.
void commonPageTop(TMainForm &f, PdfWriter &pdf, int page, const QString &title);

// A date and time as the detail and breath pages print them: short date and long time.
QString pageDateTime(const TMainForm &f, double days);
DayPageTexts dayPageTexts(const TMainForm &f);

// The plots of a view a page draws: the first two always, the third and the SpO2 plot while
// they are enabled (the SpO2 curve moved onto the SpO2 plot, in front).
QList<TMainForm::PlotControl *> shownPlots(TMainForm &f, const std::array<TMainForm::PlotControl *, 4> &view);
// Plots stacked from top downwards, 550 points wide from x 20, 25 points apart, the block
// ending 50 points above the page bottom. The last plot carries the time axis: its picture is
// `stretch` times as high, and its control `controlStretch` times as high while it is drawn.
void drawPlotStack(TMainForm &f, PdfWriter &pdf, const QList<TMainForm::PlotControl *> &plots, float top, float stretch,
                   float controlStretch);

// The breath view's histograms, markers and labels filled for a window while a page draws
// them; the plots get their own time range back afterwards.
class BreathStatWindow {
public:
    BreathStatWindow(TMainForm &f, double start, double end);
    ~BreathStatWindow();
    BreathStatWindow(const BreathStatWindow &) = delete;
    BreathStatWindow &operator=(const BreathStatWindow &) = delete;
    const analysis::WindowStats &stats() const { return m_stats; }
    // The pressure and leak markers at the window's values, rounded down, as the report shows them.
    void showMarkers();

private:
    TMainForm &m_f;
    QList<QPair<double, double>> m_ranges;
    analysis::WindowStats m_stats;
};
// The detail and breath views as the user left them, put back when the report is done: the
// pages draw their plots for other windows, in other looks, with other series and labels.
class ViewsKept {
public:
    explicit ViewsKept(TMainForm &f);
    ~ViewsKept();
    ViewsKept(const ViewsKept &) = delete;
    ViewsKept &operator=(const ViewsKept &) = delete;

private:
    struct PlotLook {
        TMainForm::PlotControl *plot = nullptr;
        bool enabled = true;
        QColor font, field;
        bool noTicksLabel = false, ticksAdjusted = true;
        int margin = 0;
    };
    struct SeriesState {
        PlotSeries *series = nullptr;
        TMainForm::PlotControl *plot = nullptr;
        bool active = true;
    };
    TMainForm &m_f;
    QPair<double, double> m_detailRange, m_breathRange;
    QList<PlotLook> m_plots;
    QList<SeriesState> m_series;
};

// The Data Summary grid as the report reads it: the header (row 0), then every further row
// with its cells and whether it is shown (a hidden day row has height 0).
struct DataSummaryRows {
    QStringList header;
    QList<QStringList> cells;
    QList<bool> shown;
};
DataSummaryRows dataSummaryRows(const TMainForm &f);
// The whole breath recording: the first breath session's start to the last one's end.
bool wholeBreathWindow(const TMainForm &f, double &start, double &end);

} // namespace reports
