#pragma once
// What the report window and the report's writer take besides the data::Document and
// shell::UiServices: the program's settings, fonts, colours, clips and the window their dialogs
// stand over as values, and the pages they draw from as one set that does the set's work for the
// report (the layout, the report's drawing, the shared series, a window's breath statistics).
// What the report reads of a page, it reads through the page's own public members.
#include <QIcon>
#include <QString>

#include "analysis/core/WindowStats.h"
#include "shell/core/ProgramSettings.h"

class BreathPage;
class CalendarPage;
class Clips;
class DataSummaryPage;
class DetailPage;
class PatientPage;
class QWidget;
class UsageProfilePage;
struct ReportFontSet;
struct ThemeColours;

namespace reports {

// What the program gives the report, as it is when the report window or the writer is made.
struct ReportProgram {
    // The window the report's dialogs stand over.
    QWidget *owner = nullptr;
    // The window's background, its text and its buttons' face, as the user has them now.
    const ThemeColours &colours;
    const ProgramSettings &settings;
    // The report fonts of the code pages (the interface language's is taken).
    const ReportFontSet &fonts;
    // The settings menu's caption.
    QString settingsCaption;
    Clips &clips;
    // The picture of the button that shows the clips.
    QIcon clipsIcon;
};

// The pages a report draws from, and what the set of pages does for the report.
class ReportPageSet {
public:
    // The tabs whose captions the report's titles take: the Graphs page, and on it the breath view.
    enum class Tab { Patient, Calendar, UsageProfile, Detail, Graphs, BreathGraphs };

    virtual const PatientPage &patientPage() const = 0;
    virtual CalendarPage &calendarPage() = 0;
    virtual const UsageProfilePage &usageProfilePage() const = 0;
    virtual const DataSummaryPage &dataSummaryPage() const = 0;
    virtual DetailPage &detailPage() = 0;
    virtual BreathPage &breathPage() = 0;
    // The caption of a page's tab.
    virtual QString tabCaption(Tab page) const = 0;
    // Pages never shown have no size: every page gets the size of the one on view and the set
    // lays them out, so that the plots are drawn into the report as a user sees them.
    virtual void layOutForReport() = 0;
    // The plots draw for the report (black texts, the report's time labels) from when a page
    // turns it on until the command that ran the report ends.
    virtual void setReportDrawing(bool on) = 0;
    // The series the views share go to the plots of the Detail or the Graphs page, and back to
    // the page on view.
    virtual void lendSharedSeries(Tab page) = 0;
    virtual void sharedSeriesBack() = 0;
    // The breath statistics of a window (the histograms as they are).
    virtual analysis::WindowStats breathWindowStats(double start, double end) = 0;

protected:
    ~ReportPageSet() = default;
};

} // namespace reports
