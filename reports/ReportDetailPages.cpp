// The detail-session and breath pages of the report. Each writer decides from its switch and
// the loaded data whether it writes, with the same questions the page total asks.
#include "reports/ReportWindow.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTableWidget>

#include "platform/core/DateTime.h"
#include "reports/core/PageBox.h"
#include "reports/core/PdfWriter.h"
#include "shell/core/FontNames.h"

using namespace reports;

namespace {

QString dateTimeText(double days)
{
    return QLocale().toString(platform::DateTime::toQDateTime(days), QLocale::ShortFormat);
}

// The Data Summary grid with its header as row 0, whether the header is a row or the table's header.
struct SummaryGrid {
    const QTableWidget *grid = nullptr;
    bool headerItems = false;
    int rowCount() const { return grid ? grid->rowCount() + (headerItems ? 1 : 0) : 0; }
    QString cell(int column, int row) const
    {
        if (!grid)
            return QString();
        if (headerItems && row == 0) {
            const QTableWidgetItem *h = grid->horizontalHeaderItem(column);
            return h ? h->text() : QString();
        }
        const QTableWidgetItem *item = grid->item(row - (headerItems ? 1 : 0), column);
        return item ? item->text() : QString();
    }
    int rowHeight(int row) const
    {
        if (headerItems && row == 0)
            return 1;
        return grid->rowHeight(row - (headerItems ? 1 : 0));
    }
};

// The window line of a page: start, "->", end and ":", bold and centred at 9.4 inches.
void windowLine(TMainForm &f, PdfWriter &pdf, double start, double end)
{
    const QSizeF size = f.getPrintableSize(pdf);
    pdf.setGrey(0);
    useFont(pdf, f, FontStyle::Bold, 0);
    pdf.drawAlignedText(float(size.width() / 2), 9.4f, 0, 1,
                        dateTimeText(start) + QStringLiteral("->") + dateTimeText(end) + QLatin1Char(':'));
}

} // namespace

int TMainForm::WriteDetailReportPages(PdfWriter &pdf, QStringList &, const QString &, const QString &, int total, int lastPage,
                                      float)
{
    if (!detailPagesWanted(pageInputs(*this)))
        return lastPage;
    reportDrawing = true;
    for (int d = 0; d < reportDayCount(false); ++d) {
        const ReportDay day = reportDay(false, d);
        if (!day.reportSelected)
            continue;
        const int page = ++lastPage;
        commonPageTop(*this, pdf, page, tabCaption(*this, DetailMEM));
        // Hook: the window of the day's qualifying sessions, the settings and mean lines and the
        // detail plots join here with the decoded detail sessions.
        windowLine(*this, pdf, day.dayStart, day.dayEnd);
        writeReportPageFooter(pdf, page, total);
        pdf.endTextBlock();
        pdf.endPage(page);
    }
    return lastPage;
}

int TMainForm::WriteBreathStatReportPage(PdfWriter &pdf, QStringList &, const QString &, const QString &, int total,
                                         int lastPage, float)
{
    if (!breathStatPageWanted(pageInputs(*this)))
        return lastPage;
    const int page = ++lastPage;
    commonPageTop(*this, pdf, page, tabCaption(*this, Graphs));
    pdf.setSolid();
    useFont(pdf, *this, FontStyle::Roman, 0);

    SummaryGrid grid{StringGrid1, false};
    if (StringGrid1)
        for (int c = 0; c < StringGrid1->columnCount() && !grid.headerItems; ++c)
            grid.headerItems = StringGrid1->horizontalHeaderItem(c) != nullptr;
    const float offsets[16] = {0, 50, 80, 120, 150, 180, 210, 240, 270, 300, 330, 360, 390, 420, 450, 480};
    const QCheckBox *optional[8] = {RChk, LChk, P95Chk, P90Chk, P85Chk, P80Chk, ARDIChk, AHIChk};
    auto columnShown = [&](int c) { return c < 8 || (optional[c - 8] && optional[c - 8]->isChecked()); };
    const bool charsetAboveOne = windowFontFor(CodePageOfLocale(configState.uiLanguageId)).charset > 1;
    for (int c = 0; c < 16; ++c)
        if (columnShown(c))
            pdf.drawTextPt(30 + offsets[c], 680, 0, c == 3 && charsetAboveOne ? QStringLiteral("<P>") : grid.cell(c, 0));
    pdf.setGrey(0);
    useFont(pdf, *this, FontStyle::Roman, -1);
    const int rows = grid.rowCount();
    float y = 660;
    int written = 0;
    for (int r = 1; r < rows && written < 40; ++r) {
        if (grid.rowHeight(r) <= 0 || r == rows - 2)
            continue;
        if (r == rows - 1)
            pdf.setColour(1, 0.1f, 0.1f);
        else
            pdf.setGrey(0);
        for (int c = 0; c < 16; ++c)
            if (columnShown(c))
                pdf.drawTextPt(30 + offsets[c], y, 0, grid.cell(c, r));
        y -= 10;
        ++written;
    }
    // Hook: the window line, the breath histograms and their labels join here with the window statistics.
    pdf.setGrey(0);
    writeReportPageFooter(pdf, page, total);
    pdf.endTextBlock();
    // The page is left open; finishing the document ends it.
    return lastPage;
}

int TMainForm::WriteBreathGraphsReportPage(PdfWriter &pdf, QStringList &, const QString &, const QString &, int total,
                                           int lastPage, float)
{
    if (!breathGraphPagesWanted(pageInputs(*this)))
        return lastPage;
    reportDrawing = true;
    for (int d = 0; d < reportDayCount(true); ++d) {
        const ReportDay day = reportDay(true, d);
        if (!day.reportSelected)
            continue;
        const int page = ++lastPage;
        commonPageTop(*this, pdf, page, tabCaption(*this, DetGraphs));
        // Hook: the window of the day's breath sessions, its settings, statistics and plots join here.
        windowLine(*this, pdf, day.dayStart, day.dayEnd);
        useFont(pdf, *this, FontStyle::Roman, 0);
        writeReportPageFooter(pdf, page, total);
        pdf.endTextBlock();
        pdf.endPage(page);
    }
    return lastPage;
}
