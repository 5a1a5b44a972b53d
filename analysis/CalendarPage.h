#pragma once
// The calendar page: the period pickers and their reset, the period's statistics in their
// labels, and the day bars of use, mask-off time, pressure and AHI in three plots that pan and
// zoom together and move the period with them. The page runs the period statistics, shows the
// usage profile's rows through its signals, exports the event log beside the data file and puts
// the summary of the patient and the period on the clipboard.
#include <QDate>
#include <QList>
#include <QWidget>

#include <functional>

#include "analysis/DataPage.h"
#include "analysis/core/ClipboardSummary.h"
#include "analysis/core/DataLoad.h"
#include "analysis/core/StatsService.h"
#include "shell/core/CalendarTexts.h"
#include "shell/core/UiServices.h"

class PatientPage;
class QColor;
struct ProgramSettings;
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
namespace platform {
class TypedDateEdit;
}

class CalendarPage : public QWidget, public analysis::DataPage {
    Q_OBJECT
public:
    // The page itself (object name Tabuse) over the document's data set; its controls come with
    // buildControls(). The event log is written beside the document's current file. The
    // statistics land in `analysis`, which the usage profile and the reports read too; they run
    // by the settings' day rules and compose their treated-day captions into `texts`, the texts
    // of the interface language. The clipboard summary heads the patient's lines with the patient
    // page's captions; the exported event log is the text `eventLogText` gives.
    CalendarPage(data::Document &document, shell::UiServices ui, analysis::PeriodAnalysis &analysis, TranslatedTexts &texts,
                 const ProgramSettings &settings, const PatientPage &patientPage, std::function<QString()> eventLogText,
                 QWidget *parent);

    // The pickers, labels, plots and legend in the page's scrolled content.
    void buildControls();
    // The plots' fonts, axes, handlers, day bars and legend; once, after the controls are built.
    void setUpPlots();
    // New axis captions (a new language) move the plots' common field edge.
    void alignPlots();
    // The start ranges: the time axes show the coming day until data are loaded.
    void showStartRanges(double now);
    // The pickers on today and tomorrow.
    void showToday(QDate today);

    // The loaded data: the value axes for the model, then the calendar as a reset leaves it
    // with the statistics the load computed for its period, which is the period it makes.
    void showLoad(const analysis::PageLoad &load) override;
    // The statistics for the pickers' period (moving them to whole data days), their labels,
    // the usage profile's rows and the day bars.
    void runStatistics();
    // The period the pickers show, and a period shown again with its statistics (the last
    // reset's stays as it was).
    analysis::PeriodDates chosenPeriod() const;
    void showPeriod(const analysis::PeriodDates &dates);
    // The reset: the pickers to the days that hold all data, then the statistics.
    void reset();
    // After a change of the settings the statistics take: the reset when the pickers still show
    // the last reset's period, else the statistics of the user's period.
    void rerunForSettings();
    // Part of the data set's clearing: the statistics of the closed data.
    void clear() override;
    // The captions of the statistics as the last run's minimum treatment words them.
    void fillStatisticsLabels();
    // The texts of the interface language on the page's controls (the page words them from the
    // texts it was given, which a new language fills anew).
    void retranslate(const TranslatedTexts &texts, const TranslationContext &context) override;

    // Font sizes, then every control placed for the page's room.
    void layOut() override;

    // The Copy command: the patient page and the period statistics as text on the clipboard.
    void copySummary();
    analysis::ClipboardSummaryInput clipboardSummaryInput() const;
    // Writes the event log to a private temporary file and opens it; a failed write is told.
    void exportEventLog();

    const analysis::PeriodOutcome &periodOutcome() const { return m_outcome; }
    // The period the statistics last made: what every view shows.
    const analysis::ChosenPeriod &chosen() const { return m_analysis.period; }
    // The pickers' days as the last reset set them; 0 before one.
    double lastResetStart() const { return m_lastResetStart; }
    double lastResetEnd() const { return m_lastResetEnd; }

    // The short date format of the interface language on the pickers.
    void showDateFormat(const QString &format);
    // The theme: the window's colour behind the plots, the system's base behind the pickers'
    // dates and the shade on the reset button and the pickers' calendars; then the text colour
    // on the captions, statistics and plots, the label colour on the statistics' values, and the
    // legend's own colours on its labels.
    void showBackground(const QColor &window, const QColor &shade);
    void showTextColours(const QColor &text, const QColor &labels);

    // ---- what the report prints of the page ----
    // The period as the pickers show it under their captions ("Data from", "to").
    struct ShownPeriod {
        QString fromCaption;
        QDate start;
        QString toCaption;
        QDate end;
    };
    ShownPeriod shownPeriod() const;
    // The period statistics' texts as the page's labels show them.
    QStringList periodStatTexts() const { return m_analysis.stats.texts(); }
    // The titles over the use, pressure and AHI plots, and whether the AHI plot is on (a model
    // that records AHI values).
    struct PlotTitles {
        QString use, pressure, ahi;
    };
    PlotTitles plotTitles() const;
    bool ahiShown() const;
    // The plots as the user sees them drawn by the report: their texts turn black, then the use,
    // the pressure and, while it is on, the AHI plot go to `draw` in that order.
    void drawPlotsForReport(const std::function<void(Tsp_XYPlot &plot)> &draw);

Q_SIGNALS:
    // A run of the statistics begins (the usage profile makes itself ready for new rows), and
    // its statistics stand (the profile's rows can be shown).
    void statisticsStarting();
    void statisticsShown();
    // The user's change of the period (dates, reset, new settings) made it anew: the views that
    // follow it take it (a load shows its own period to each view itself).
    void periodChosen();
    // The event log was written to `path` and handed to the text editor.
    void eventLogWritten(const QString &path);

private:
    // The patient's, administrative and device lines of the clipboard summary.
    analysis::ClipboardSummaryInput patientLines() const;

    // noOfEpisodes, averageDuration, averageUsage, averageMaskOff, meanAHI, daysOfUsage.
    QList<QLabel *> statisticsRows() const;
    // The plots, each under its title: use, pressure, AHI.
    QList<Tsp_XYPlot *> plots() const { return {m_usePlot, m_pressurePlot, m_ahiPlot}; }
    // The legend's labels: mask off, device on, minimum treatment.
    QList<QLabel *> legendLabels() const { return {m_legendMask, m_legendDevice, m_legendMinimum}; }
    void redrawDays();
    void showPeriodStatistics(const analysis::PeriodOutcome &outcome);
    void setResetPeriod(const analysis::PeriodDates &dates);
    void resetPeriodStatistics();
    void valueLabelsOff();
    // The dates the pickers hold (what is being typed is not yet one).
    QDate startDate() const;
    QDate endDate() const;
    void startChanged();
    void endChanged();
    // A picker left holding what is no date.
    void pickerLeft(platform::TypedDateEdit *picker);
    void mouseDown(Tsp_XYPlot *plot, int x, int y);
    void mouseUp(Tsp_XYPlot *plot);
    void doubleClick(Tsp_XYPlot *plot, Qt::KeyboardModifiers keys);
    void pressureAxisZoomed(Tsp_Axis &axis);
    void drawLegend(QPainter &painter);
    void drawPressureNote(Tsp_XYPlot &plot, QPainter &painter);
    bool m_notesForReport = false; // the report draws the pressure plot's note itself
    void tickLabel(Tsp_Axis &axis, int index, double value, QString &label) const;
    void connectControls();

    const data::Document &m_document;
    data::LoadedDataSet &m_set;
    shell::UiServices m_ui;
    analysis::PeriodAnalysis &m_analysis;
    TranslatedTexts &m_texts;
    const ProgramSettings &m_settings;
    const PatientPage &m_patientPage;
    std::function<QString()> m_eventLogText;
    analysis::PeriodOutcome m_outcome; // where the last run put the period and the time axes
    double m_lastResetStart = 0;
    double m_lastResetEnd = 0;
    int m_pressX = 0;
    int m_pressY = 0;
    double m_pressMin = 0; // the released plot's time range at the last press
    double m_pressMax = 0;
    graphviews::FieldAligner *m_aligner = nullptr;

    platform::TypedDateEdit *m_start = nullptr;
    platform::TypedDateEdit *m_end = nullptr;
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
