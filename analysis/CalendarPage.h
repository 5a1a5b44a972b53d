#pragma once
// The calendar page: the period pickers and their reset, the period's statistics in their
// labels, and the day bars of use, mask-off time, pressure and AHI in three plots that pan and
// zoom together and move the period with them. The page runs the period statistics, shows the
// usage profile's rows through its host, exports the event log beside the data file and puts
// the summary of the patient and the period on the clipboard.
#include <QList>
#include <QWidget>

#include <functional>

#include "analysis/core/ClipboardSummary.h"
#include "analysis/core/DataLoad.h"
#include "analysis/core/StatsService.h"
#include "shell/core/CalendarTexts.h"
#include "shell/core/UiServices.h"

class QDateEdit;
class QLabel;
class QPainter;
class QPushButton;
class Tsp_Axis;
class Tsp_LineMarker;
class Tsp_SpectrLines;
class Tsp_XYPlot;

namespace data {
class Document;
struct LoadedDataSet;
}
namespace graphviews {
class FieldAligner;
}

class CalendarPage : public QWidget {
    Q_OBJECT
public:
    // What the page asks of the window it stands in besides the document and the program's face
    // (UiServices: the short date, the interface language the exported event log is written in,
    // the report of a write that failed), as it is when the page asks.
    struct Host {
        // The texts of the interface language; the statistics compose their treated-day
        // captions into them.
        std::function<TranslatedTexts &()> texts;
        // What the loaded data set adds to a translation.
        std::function<TranslationContext()> translationContext;
        std::function<analysis::StatsSettings()> settings;
        // The event log of the loaded data, and the file it was written to for the text editor.
        std::function<QString()> eventLog;
        std::function<void(const QString &path)> eventLogWritten;
        // The usage profile made ready before a run of the statistics, and its rows shown after.
        std::function<void()> prepareProfile;
        std::function<void()> showProfile;
        // The patient's, administrative and device lines of the clipboard summary.
        std::function<analysis::ClipboardSummaryInput()> patientSummary;
    };

    // The page itself (object name Tabuse) over the document's data set; its controls come with
    // buildControls(). The event log is written beside the document's current file. The
    // statistics land in `analysis`, which the usage profile and the reports read too.
    CalendarPage(data::Document &document, shell::UiServices ui, analysis::PeriodAnalysis &analysis, Host host, QWidget *parent);

    // The pickers, labels, plots and legend in the page's scrolled content.
    void buildControls();
    // The plots' axes, handlers, day bars and legend; once, after the plot fonts are set.
    void setUpPlots();
    // New axis captions (a new language) move the plots' common field edge.
    void alignPlots();
    // The start ranges: the time axes show the coming day until data are loaded.
    void showStartRanges(double now);
    // The pickers on today and tomorrow.
    void showToday(QDate today);

    // The loaded data: the value axes for the model, then the calendar as a reset leaves it
    // with the statistics the load computed for its period.
    void showLoaded(analysis::DataLoadResult &load);
    // The statistics for the pickers' period (moving them to whole data days), their labels,
    // the usage profile's rows and the day bars.
    void runStatistics();
    // The period the pickers show, and a period shown again with its statistics (the last
    // reset's stays as it was).
    analysis::PeriodDates chosenPeriod() const;
    void showPeriod(const analysis::PeriodDates &dates);
    // The reset: the pickers to the days that hold all data, then the statistics.
    void reset();
    // After the settings window saved changed values: the reset when the pickers still show
    // the last reset's period, else the statistics of the user's period.
    void rerunForSettings(bool sessMinDurChanged, bool startDayTimeChanged, bool treatMinDurChanged);
    // Part of the data set's clearing: the statistics of the closed data.
    void clearStatistics();
    // The captions of the statistics as the last run's minimum treatment words them.
    void fillStatisticsLabels();
    // The texts of the interface language on the page's controls.
    void retranslate();

    // Font sizes, then every control placed for the page's room.
    void layOut();

    // The Copy command: the patient page and the period statistics as text on the clipboard.
    void copySummary();
    analysis::ClipboardSummaryInput clipboardSummaryInput() const;
    // Writes the event log to a private temporary file and opens it; a failed write is told.
    void exportEventLog();

    const analysis::PeriodOutcome &periodOutcome() const { return m_outcome; }
    // The pickers' days as the last reset set them; 0 before one.
    double lastResetStart() const { return m_lastResetStart; }
    double lastResetEnd() const { return m_lastResetEnd; }

    QDateEdit *startPicker() const { return m_start; }
    QDateEdit *endPicker() const { return m_end; }
    QList<QDateEdit *> pickers() const { return {m_start, m_end}; }
    QLabel *dataLabel() const { return m_dataLabel; }
    QLabel *auLabel() const { return m_auLabel; }
    QPushButton *resetButton() const { return m_reset; }
    // Captions and values of the statistics: Label1Stat, Label3Stat, Label4Stat and the
    // caption rows beside Label4Stat.
    QLabel *label1Stat() const { return m_label1Stat; }
    QLabel *label3Stat() const { return m_label3Stat; }
    QLabel *label4Stat() const { return m_label4Stat; }
    QLabel *meanAhiLabel() const { return m_meanAhi; }
    // noOfEpisodes, averageDuration, averageUsage, averageMaskOff, meanAHI, daysOfUsage.
    QList<QLabel *> statisticsRows() const;
    // The plots, each under its title: use, pressure, AHI.
    Tsp_XYPlot *usePlot() const { return m_usePlot; }
    Tsp_XYPlot *pressurePlot() const { return m_pressurePlot; }
    Tsp_XYPlot *ahiPlot() const { return m_ahiPlot; }
    QList<Tsp_XYPlot *> plots() const { return {m_usePlot, m_pressurePlot, m_ahiPlot}; }
    QLabel *useTitle() const { return m_useTitle; }
    QLabel *pressureTitle() const { return m_pressureTitle; }
    QLabel *ahiTitle() const { return m_ahiTitle; }
    // The date captions at the plots' time axes and the unit captions at their value axes.
    QLabel *useDateCaption() const { return m_useDate; }
    QLabel *pressureDateCaption() const { return m_pressureDate; }
    QLabel *ahiDateCaption() const { return m_ahiDate; }
    QLabel *useUnitCaption() const { return m_useUnit; }
    QLabel *pressureUnitCaption() const { return m_pressureUnit; }
    QWidget *legend() const { return m_legend; }
    // The legend's labels: mask off, device on, minimum treatment.
    QList<QLabel *> legendLabels() const { return {m_legendMask, m_legendDevice, m_legendMinimum}; }
    // The day bars and the minimum treatment line.
    Tsp_SpectrLines *useBars() const { return m_useBars; }
    Tsp_SpectrLines *maskBars() const { return m_maskBars; }
    Tsp_SpectrLines *pressureBars() const { return m_pressureBars; }
    Tsp_SpectrLines *ahiBars() const { return m_ahiBars; }
    Tsp_LineMarker *minimumLine() const { return m_minimumLine; }
    // Controls whose text takes the window's text colour, and the value labels that take
    // its label colour.
    QList<QWidget *> themedTexts() const;
    QList<QWidget *> valueLabels() const;
    // The controls the page places.
    QList<QWidget *> placedControls() const;

private:
    void redrawDays();
    void showPeriodStatistics(const analysis::PeriodOutcome &outcome);
    void setResetPeriod(const analysis::PeriodDates &dates);
    void resetPeriodStatistics();
    void valueLabelsOff();
    void startChanged();
    void endChanged();
    void mouseDown(Tsp_XYPlot *plot, int x, int y);
    void mouseUp(Tsp_XYPlot *plot);
    void doubleClick(Tsp_XYPlot *plot, Qt::KeyboardModifiers keys);
    void pressureAxisZoomed(Tsp_Axis &axis);
    void drawLegend(QPainter &painter);
    void tickLabel(Tsp_Axis &axis, int index, double value, QString &label) const;
    void connectControls();

    const data::Document &m_document;
    data::LoadedDataSet &m_set;
    shell::UiServices m_ui;
    analysis::PeriodAnalysis &m_analysis;
    Host m_host;
    analysis::PeriodOutcome m_outcome; // where the last run put the period and the time axes
    double m_lastResetStart = 0;
    double m_lastResetEnd = 0;
    // The pickers move the period; the statistics move the pickers back to whole data days.
    bool m_pickersBusy = false;
    int m_pressX = 0;
    int m_pressY = 0;
    double m_pressMin = 0; // the released plot's time range at the last press
    double m_pressMax = 0;
    graphviews::FieldAligner *m_aligner = nullptr;

    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    QLabel *m_dataLabel = nullptr;
    QLabel *m_auLabel = nullptr;
    QPushButton *m_reset = nullptr;
    QLabel *m_label1Stat = nullptr;
    QLabel *m_label3Stat = nullptr;
    QLabel *m_label4Stat = nullptr;
    QLabel *m_episodes = nullptr;
    QLabel *m_averageDuration = nullptr;
    QLabel *m_averageUsage = nullptr;
    QLabel *m_averageMaskOff = nullptr;
    QLabel *m_meanAhi = nullptr;
    QLabel *m_daysOfUsage = nullptr;
    QLabel *m_useTitle = nullptr;
    QLabel *m_pressureTitle = nullptr;
    QLabel *m_ahiTitle = nullptr;
    Tsp_XYPlot *m_usePlot = nullptr;
    Tsp_XYPlot *m_pressurePlot = nullptr;
    Tsp_XYPlot *m_ahiPlot = nullptr;
    QLabel *m_useDate = nullptr;
    QLabel *m_pressureDate = nullptr;
    QLabel *m_ahiDate = nullptr;
    QLabel *m_useUnit = nullptr;
    QLabel *m_pressureUnit = nullptr;
    QWidget *m_legend = nullptr;
    QLabel *m_legendMask = nullptr;
    QLabel *m_legendDevice = nullptr;
    QLabel *m_legendMinimum = nullptr;
    Tsp_SpectrLines *m_useBars = nullptr;
    Tsp_SpectrLines *m_maskBars = nullptr;
    Tsp_SpectrLines *m_pressureBars = nullptr;
    Tsp_SpectrLines *m_ahiBars = nullptr;
    Tsp_LineMarker *m_minimumLine = nullptr;
};
