// What runs after a data set was filled by a file, a card or a download: the compliance
// decoding, then the pages and commands of a loaded document.
#include "shell/MainForm.h"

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
#include "platform/core/DateTime.h"
#include "platform/plot/Tsp_Axis.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "shell/Sett.h"
#include "shell/core/ProgramCaption.h"

namespace {

// The system's long time format without a time-zone part, which the log lines do not show.
QString logTimeFormat()
{
    QString f = QLocale().timeFormat(QLocale::LongFormat);
    f.remove(QLatin1Char('t'));
    return f.trimmed();
}

void setProgressText(TMainForm &f, const QString &tabCaption)
{
    if (!f.eraselab)
        return;
    f.eraselab->setText(f.configState.messagePrefix + QLatin1Char(' ') + f.recordText(194) + QStringLiteral("\n\t") + tabCaption);
    QApplication::processEvents();
}

void setLeftAxis(Tsp_XYPlot *plot, double min, double max, int ticks = 0)
{
    if (!plot)
        return;
    plot->leftAxis().setMin(min);
    plot->leftAxis().setMax(max);
    if (ticks > 0)
        plot->leftAxis().setTickCount(ticks);
}

} // namespace

void TMainForm::ReadTDFService()
{
    setProgressText(*this, PageControl1->tabText(PageControl1->indexOf(Tabuse)));

    data::ComplianceSettings settings;
    if (TPeloraK2Set *sett = TPeloraK2Set::instance())
        settings.dayStart = sett->dayStartTime();
    settings.now = platform::DateTime::now();
    settings.dateFormat = translatedTexts.languageDateFormat.isEmpty() ? QLocale().dateFormat(QLocale::ShortFormat)
                                                                       : translatedTexts.languageDateFormat;
    settings.timeFormat = logTimeFormat();
    data::ComplianceResult result = data::decodeCompliance(loadedDataSet.complianceWords, loadedDataSet.complianceByteCount,
                                                           machineModelFlags, capabilityFlags, settings);
    DocumentState.invalidDateCount = result.invalidDateCount;
    eventLogMemo->setPlainText(result.eventLog.join(QLatin1Char('\n')));
    loadedDataSet.takeCompliance(std::move(result));

    if (machineModelFlags.isPeloraK7)
        setLeftAxis(sp_XYPlot4, 0, 25, 6);
    else
        setLeftAxis(sp_XYPlot4, 0, 20, 5);
    setLeftAxis(sp_XYPlot5, 0, 24);
    setLeftAxis(AHIPlot, 0, 35);
    ResetButtonClick(this);

    // Analysis follow-up, built with the statistics and views: ResetButtonClick (period
    // statistics and calendar), the detail reader, days and tree, the breath reader, days,
    // tree and Data Summary grid, the user's country for the tick labels, and the default
    // axes and oximetry panels of the detail view.
    readDetailAndBreathData();

    for (QWidget *w : {DetailMEM, Graphs})
        PageControl1->setTabVisible(PageControl1->indexOf(w), false);
    for (QWidget *w : {Tabserv, Tabuse, Tabpat})
        PageControl1->setTabVisible(PageControl1->indexOf(w), true);
    PageControl1->setCurrentWidget(Tabpat);
    PageControl1->show();
    QApplication::processEvents();

    if (downloadProgressBox && downloadProgressBox->isVisible()) {
        HourGlass->hide();
        eraselab->hide();
        CancelDLD->hide();
        downloadProgressBox->hide();
        setEnabled(true);
    }

    if (loadedDataSet.sessionCount == 0 && loadedDataSet.alarmCount == 0) {
        const QString text = configState.messagePrefix + QLatin1Char(' ') + recordText(73) + QLatin1Char(' ') + recordText(209);
        const QString caption = kProgramCaption + QStringLiteral(": ") + recordText(73);
        MyMessageBox(text, caption, 2, 0, static_cast<int>(std::max(text.size(), caption.size())), 30);
    }

    if (CompGrid) {
        CompGrid->setEnabled(false);
        QStringList header;
        int columns = 4;
        const QString meanPressure = QStringLiteral("P ") + recordText(35) + QLatin1Char(' ') + recordText(48);
        QStringList extra;
        if (capabilityFlags.hasPressureAndLeak) {
            columns = 6;
            extra = {meanPressure, recordText(328), recordText(179)};
        } else if (capabilityFlags.hasAhiSingleValue) {
            columns = 5;
            extra = machineModelFlags.isPeloraK7 ? QStringList{recordText(328), recordText(179)}
                                                 : QStringList{meanPressure, recordText(179)};
        } else {
            extra = {machineModelFlags.isPeloraK6 ? recordText(328) : meanPressure};
        }
        CompGrid->setColumnCount(columns);
        if (CompGrid->rowCount() < 2)
            CompGrid->setRowCount(2);
        CompGrid->setRowHeight(0, 20);
        auto setCell = [this](int c, const QString &text) {
            if (!CompGrid->item(0, c))
                CompGrid->setItem(0, c, new QTableWidgetItem);
            CompGrid->item(0, c)->setText(text);
        };
        setCell(0, recordText(45));
        setCell(2, recordText(102));
        for (int i = 0; i < extra.size(); ++i)
            setCell(3 + i, extra[i]);
        CompGrid->setCurrentCell(CompGrid->rowCount() - 1, 0);
        CompGrid->setEnabled(true);
    }

    PageControl2->setVisible(breathTabMarked);
    PageControl1->show();
    PageControl1->setTabVisible(PageControl1->indexOf(Graphs), breathTabMarked);
    PageControl1->setTabVisible(PageControl1->indexOf(DetailMEM), detailTabMarked);
    FormResize(this);
    PatientPanelResize(this);

    if (loadedDataSet.detailByteCount > 0 || loadedDataSet.breathByteCount > 0) {
        const QLocale::Territory territory = QLocale::system().territory();
        if (territory != QLocale::AnyTerritory)
            userCountryName = QLocale::territoryToString(territory).left(32);
    }
    if (loadedDataSet.detailByteCount > 0) {
        const QString flowText = recordText(166), leakText = recordText(157);
        const bool leakOnFlowPlot = machineModelFlags.isPeloraK5 || machineModelFlags.isPeloraK7;
        RealTimeFlowPlot->leftAxis().setCaption(leakOnFlowPlot ? flowText + QLatin1Char(',') + leakText : flowText);
        RealTimeLeakPlot->leftAxis().setCaption(
            leakOnFlowPlot ? recordText(machineModelFlags.isPeloraK7 ? 363 : 313) : leakText);
        RealTimeSpO2Plot->leftAxis().setCaption(QStringLiteral("SpO2"));
        SpO2Plot->leftAxis().setCaption(QStringLiteral("SpO2"));
        showLoadedDetailView();
    }

    for (QAction *a : {SaveAs1, Save1, CloseFile, SendByEmail1, Print1})
        a->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{SernbLabel, Image1, Image2, Labelpat, SaveTDF, BtnCopyClib, SendTDF,
                                                       PrintPrevTDF, BtnClip, CloseFileButt})
        w->show();
}
