// What runs after a data set was filled by a file, a card or a download: the compliance
// decoding, then the pages and commands of a loaded document.
#include "shell/MainForm.h"
#include "TextRecords.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "data/core/ComplianceDecoder.h"
#include "data/core/DetailBreathLoad.h"
#include "platform/core/DateTime.h"
#include "platform/plot/Tsp_Axis.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "shell/Sett.h"
#include "shell/core/ProgramCaption.h"

// ==== Analysis calls of the load follow-up ====
// The statistics, detail, breath and view subsystems join the load here, each with its call
// at its step; the sequence below never calls into them anywhere else.
void TMainForm::runLoadAnalysis(LoadAnalysisStep step)
{
    // Within a step the order counts: a log is read into the data set first, then its days are
    // worked out, and the tree is built from them last.
    switch (step) {
    case LoadAnalysisStep::PeriodStatistics:
        // The calendar period from the sessions and alarms, its statistics and its plots.
        ResetButtonClick(this);
        break;
    case LoadAnalysisStep::DetailLog:
        ReadDetailed();
        DetailedDays();
        Detail2Treeview();
        break;
    case LoadAnalysisStep::BreathLog:
        ReadBreathLog();
        BreathDays();
        Titration2Grid();
        BreathTreeview();
        break;
    case LoadAnalysisStep::DetailView:
        // Default axes, the leak series' plot and both oximetry panels.
        showLoadedDetailView();
        break;
    }
}
// ==== end of the analysis calls ====

namespace {

// The system's long time format without a time-zone part, which the log lines do not show.
QString logTimeFormat()
{
    // A format such as "HH:mm:ss t" becomes "HH:mm:ss": the letter goes first, then trimming takes
    // the space it leaves behind.
    QString f = QLocale().timeFormat(QLocale::LongFormat);
    f.remove(QLatin1Char('t'));
    return f.trimmed();
}

QString tabCaption(const TMainForm &f, QWidget *page)
{
    return f.PageControl1->tabText(f.PageControl1->indexOf(page));
}

void setTabShown(TMainForm &f, QWidget *page, bool shown)
{
    // Hiding a tab keeps the page in the control, so indexOf still finds it when it is to be shown
    // again.
    f.PageControl1->setTabVisible(f.PageControl1->indexOf(page), shown);
}

// With ticks left at 0 the axis keeps its present tick count. A missing plot is passed over.
void setLeftAxis(Tsp_XYPlot *plot, double min, double max, int ticks = 0)
{
    if (!plot)
        return;
    plot->leftAxis().setMin(min);
    plot->leftAxis().setMax(max);
    if (ticks > 0)
        plot->leftAxis().setTickCount(ticks);
}

void setLeftCaption(Tsp_XYPlot *plot, const QString &caption)
{
    if (plot)
        plot->leftAxis().setCaption(caption);
}

void showPatientTab(TMainForm &f)
{
    // Made visible first, so that the page made current is one the user can see.
    setTabShown(f, f.Tabpat, true);
    f.PageControl1->setCurrentWidget(f.Tabpat);
}

// The English name of the user's country, at most 32 characters; empty when unknown.
QString englishCountryName()
{
    // Asks the system's locale, not the program's default one, which may follow another choice.
    const QLocale::Territory territory = QLocale::system().territory();
    if (territory == QLocale::AnyTerritory)
        return QString();
    return QLocale::territoryToString(territory).left(32);
}

// Writes the heading row for what the device records. Date stands in column 0 and duration in
// column 2; the device's own values follow from column 3. A device with pressure and leak gets 3 +
// 3 = 6 columns, one with a single index value 3 + 2 = 5, the rest 3 + 1 = 4. The column count and
// the length of the extra list must be changed together.
void fillCompGridHeader(TMainForm &f)
{
    QTableWidget *grid = f.CompGrid;
    if (!grid)
        return;
    grid->setEnabled(false);
    int columns = 4;
    const QString meanPressure = QStringLiteral("P ") + f.recordText(txt::mean) + QLatin1Char(' ') + f.recordText(txt::unit);
    QStringList extra;
    // Tested first, so a device with both capabilities gets the six columns.
    if (f.capabilityFlags.hasPressureAndLeak) {
        columns = 6;
        extra = {meanPressure, f.recordText(txt::meanleakage), f.recordText(txt::index)};
    } else if (f.capabilityFlags.hasAhiSingleValue) {
        columns = 5;
        extra = f.machineModelFlags.isPeloraK7 ? QStringList{f.recordText(txt::meanleakage), f.recordText(txt::index)}
                                               : QStringList{meanPressure, f.recordText(txt::index)};
    } else {
        extra = {f.machineModelFlags.isPeloraK6 ? f.recordText(txt::meanleakage) : meanPressure};
    }
    grid->setColumnCount(columns);
    // Row 0 is the heading; the second row leaves at least one line below it for the current cell.
    // More rows already there are kept.
    if (grid->rowCount() < 2)
        grid->setRowCount(2);
    grid->setRowHeight(0, 20);
    auto setCell = [grid](int c, const QString &text) {
        // A cell has no item until one is set; later loads reuse it and change only the text.
        if (!grid->item(0, c))
            grid->setItem(0, c, new QTableWidgetItem);
        grid->item(0, c)->setText(text);
    };
    setCell(0, f.recordText(txt::date));
    setCell(2, f.recordText(txt::duration));
    for (int i = 0; i < extra.size(); ++i)
        setCell(3 + i, extra[i]);
    grid->setCurrentCell(grid->rowCount() - 1, 0);
    grid->setEnabled(true);
}

} // namespace

bool TMainForm::leakSeriesOnFlowPlot() const
{
    return machineModelFlags.isPeloraK7 || machineModelFlags.isPeloraK5;
}

// Names the page being loaded, then lets waiting events run so that the label is painted and a
// press on the cancel button is handled. The flag is read after that, so a cancel made just now
// already counts. False tells the caller to stop loading.
bool TMainForm::setLoadProgressText(QWidget *page)
{
    if (eraselab) {
        eraselab->setText(configState.messagePrefix + QLatin1Char(' ') + recordText(txt::loading) + QStringLiteral("\n\t")
                          + tabCaption(*this, page));
        eraselab->adjustSize();
    }
    QApplication::processEvents();
    return !cardImportCancelled;
}

// Decodes the compliance log, shows its statistics and the patient page, then reads the detail and
// breath logs if there are any. The user can cancel before each of these stages, and such a return
// skips all that follows: the progress box is not hidden here and the document's commands are not
// enabled.
void TMainForm::ReadTDFService()
{
    if (!setLoadProgressText(Tabuse))
        return;

    data::ComplianceSettings settings;
    // Without a settings window the day start keeps the default of ComplianceSettings.
    if (TPeloraK2Set *sett = TPeloraK2Set::instance())
        settings.dayStart = sett->dayStartTime();
    settings.now = platform::DateTime::now();
    settings.dateFormat = translatedTexts.languageDateFormat;
    settings.timeFormat = logTimeFormat();
    data::ComplianceResult result = data::decodeCompliance(loadedDataSet.complianceWords, loadedDataSet.complianceByteCount,
                                                           machineModelFlags, capabilityFlags, settings);
    // The count and the event log are taken out of the result before it is moved into the data
    // set; afterwards it must not be read.
    DocumentState.invalidDateCount = result.invalidDateCount;
    eventLogMemo->setPlainText(result.eventLog.join(QLatin1Char('\n')));
    loadedDataSet.takeCompliance(std::move(result));

    // Both ranges are marked in steps of 5, counting the ends: 6 ticks from 0 to 25, 5 ticks from
    // 0 to 20.
    if (machineModelFlags.isPeloraK7)
        setLeftAxis(sp_XYPlot4, 0, 25, 6);
    else
        setLeftAxis(sp_XYPlot4, 0, 20, 5);
    setLeftAxis(sp_XYPlot5, 0, 24);
    setLeftAxis(AHIPlot, 0, 35);

    // Needs the sessions and alarms that takeCompliance has just put into the data set.
    runLoadAnalysis(LoadAnalysisStep::PeriodStatistics);

    // Both log pages stay hidden while their logs are read, and pages of an earlier document do
    // not linger. They are shown at the end, if their log was there.
    setTabShown(*this, DetailMEM, false);
    setTabShown(*this, Graphs, false);
    for (QWidget *w : {Tabserv, Tabuse, Tabpat})
        setTabShown(*this, w, true);
    PageControl1->setCurrentWidget(Tabpat);
    PageControl1->show();
    // Paints the patient page before the longer reading begins, and gives a cancel its chance.
    QApplication::processEvents();
    if (cardImportCancelled)
        return;

    const QString flowText = recordText(txt::Flow), leakText = recordText(txt::leakage);
    bool showDetailTab = false, showBreathTab = false;
    if (data::detailLogToRead(loadedDataSet)) {
        if (!setLoadProgressText(DetailMEM))
            return;
        runLoadAnalysis(LoadAnalysisStep::DetailLog);
        // Set together with the caption, which names both leak and flow.
        leakPlotShowsFlow = true;
        setLeftCaption(LeakPlot, leakText + QLatin1Char(',') + flowText);
        showPatientTab(*this);
        showDetailTab = true;
    }
    if (data::breathLogToRead(loadedDataSet)) {
        if (!setLoadProgressText(Graphs))
            return;
        runLoadAnalysis(LoadAnalysisStep::BreathLog);
        showPatientTab(*this);
        showBreathTab = true;
    }
    if (loadedDataSet.detailByteCount > 0 || loadedDataSet.breathByteCount > 0) {
        const QString country = englishCountryName();
        // An unknown country leaves the name already held.
        if (!country.isEmpty())
            userCountryName = country;
    }

    // A load that showed no progress box skips this. The window is enabled again here, before the
    // message below can open over it.
    if (downloadProgressBox && downloadProgressBox->isVisible()) {
        HourGlass->hide();
        eraselab->hide();
        CancelDLD->hide();
        downloadProgressBox->hide();
        setEnabled(true);
    }

    // Alarms without a session are data too, so the message needs both counts at 0.
    if (loadedDataSet.sessionCount == 0 && loadedDataSet.alarmCount == 0) {
        const QString text = configState.messagePrefix + QLatin1Char(' ') + recordText(txt::memory) + QLatin1Char(' ') + recordText(txt::empty);
        const QString caption = kProgramCaption + QStringLiteral(": ") + recordText(txt::memory);
        // The longer of text and caption gives the length passed on.
        MyMessageBox(text, caption, 2, 0, static_cast<int>(std::max(text.size(), caption.size())), 30);
    }

    fillCompGridHeader(*this);

    PageControl2->setVisible(showBreathTab);
    PageControl1->show();
    setTabShown(*this, Graphs, showBreathTab);
    setTabShown(*this, DetailMEM, showDetailTab);
    // Called once the tabs have their final visibility, which the layout has to fit.
    FormResize(this);
    PatientPanelResize(this);

    // Reached only by a load that was not cancelled, so saving, sending and printing open up for
    // complete data.
    for (QAction *a : {SaveAs1, Save1, CloseFile, SendByEmail1, Print1})
        a->setEnabled(true);
    // The type is spelled out because these widgets are of different classes, from which a bare
    // list could not deduce one.
    for (QWidget *w : std::initializer_list<QWidget *>{SernbLabel, Image1, Image2, Labelpat, SaveTDF, BtnCopyClib, SendTDF,
                                                       PrintPrevTDF, BtnClip, CloseFileButt})
        w->show();

    if (loadedDataSet.detailByteCount > 0) {
        // On these models the flow plot carries the leak as well, which leaves the leak plot to
        // another value: tidal volume on the K7, response on the K5.
        if (leakSeriesOnFlowPlot()) {
            setLeftCaption(RealTimeFlowPlot, flowText + QLatin1Char(',') + leakText);
            setLeftCaption(RealTimeLeakPlot, recordText(machineModelFlags.isPeloraK7 ? txt::tidalVolume : txt::response));
        } else {
            setLeftCaption(RealTimeFlowPlot, flowText);
            setLeftCaption(RealTimeLeakPlot, leakText);
        }
        setLeftCaption(RealTimeSpO2Plot, QStringLiteral("SpO2"));
        setLeftCaption(SpO2Plot, QStringLiteral("SpO2"));
        runLoadAnalysis(LoadAnalysisStep::DetailView);
    }
}
