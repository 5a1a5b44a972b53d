#pragma once
#include <limits>
// The main window's layout arithmetic: deterministic functions of page sizes and flags.
// Every rectangle is in its parent's coordinates; all integer arithmetic truncates.
#include <QHash>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class MainLayout {
public:
    static constexpr int kBaseFontSize = 8;
    // The stored layout keeps the window at least this large; pages smaller than they are in
    // a window of this size scroll.
    static constexpr int kMinimumWidth = 780;
    static constexpr int kMinimumHeight = 580;
    // Free pixels between the end of a calendar plot's time axis and its caption.
    static constexpr int kCaptionGap = 4;
    static constexpr int kEditHeight = 24;
    // The share of the Detail page's height the four plots take with oximetry, in single precision.
    static constexpr float kOximetryShare = 0.7f;

    struct Flags {
        bool capabilityE = false; // usage profile with six columns
        bool capabilityF = false; // usage profile with five columns
        bool capabilityH = false; // AHI values
        bool noAhi = false;       // the bi-level model that records no AHI
        bool tidalVolume = false; // the leak plot scale of a model with tidal volume
        bool detailSpO2 = false;  // RealTimeSpO2Plot enabled
        bool breathSpO2 = false;  // SpO2Plot enabled
    };

    // A histogram's bottom axis range, for the pen width of its bars.
    struct AxisRange {
        double min = 0;
        double max = 0;
    };

    // The calendar page's controls as their own texts size them; a size not given is empty.
    struct CalendarSizes {
        QSize dataLabel{0, 0}, startPicker{0, 0}, auLabel{0, 0}, endPicker{0, 0}, reset{0, 0};
        QSize label1Stat{0, 0}, label3Stat{0, 0};
        // The caption rows beside Label4Stat, in kStatisticsRows order.
        QList<QSize> rows;
        // The height of one statistics row; below 0 the first caption row's height.
        int rowHeight = -1;
        QSize useTitle{0, 0}, pressureTitle{0, 0}, ahiTitle{0, 0};
        QSize useDate{0, 0}, pressureDate{0, 0}, ahiDate{0, 0}, useUnit{0, 0}, pressureUnit{0, 0};
        QSize legendMask{0, 0}, legendDevice{0, 0}, legendMinimum{0, 0};
    };
    // The caption rows: number of episodes, average duration, average usage, average mask-off
    // time, mean AHI, days of usage.
    static constexpr int kStatisticsRows = 6;
    struct CalendarPlaces {
        QRect dataLabel, startPicker, auLabel, endPicker, reset;
        QRect label1Stat, label3Stat, label4Stat;
        QList<QRect> rows; // in kStatisticsRows order
        QRect useTitle, usePlot, pressureTitle, pressurePlot, ahiTitle, ahiPlot;
        QRect useDate, pressureDate, ahiDate, useUnit, pressureUnit;
    };
    static CalendarPlaces calendarPage(QSize client, QSize full, const CalendarSizes &own, bool capabilityH);
    // The legend's labels in their panel: mask off, device on, minimum treatment.
    struct CalendarLegend {
        QRect mask, device, minimum;
    };
    static CalendarLegend calendarLegend(const CalendarSizes &own);

    // The usage profile page: the grid, the legend over its bar column and the legend's
    // labels (ramp, session, alert) in the legend.
    struct UsageProfile {
        QRect grid;
        QRect legend;
        QList<QRect> legendLabels;
        QList<int> columnWidths;
    };
    static int usageProfileColumnCount(const Flags &flags);
    static QList<int> usageProfileColumns(int gridClientWidth, const Flags &flags);
    static QRect usageProfileGrid(QSize page);
    static UsageProfile usageProfilePage(QSize page, int gridClientWidth, const QList<QSize> &legendLabels, const Flags &flags);

    // The sizes the Detail page's pass reads of its controls.
    struct DetailSizes {
        QSize values{0, 0};             // LabelValuesT
        QSize scrollBar{0, 0};          // ScrollBar2
        QList<QSize> buttons;     // the eight window-length buttons, in order
        QSize spo2Mean{0, 0};           // DetailedSpO2MeanLabel
        QList<QSize> oximetryTexts; // DetailedOximetry_Label, DetailedODI_Label, DetailedDesatDur_Label, DetailedSpO2Min_Label
    };
    // The Detail page's controls; the SpO2 plot and the oximetry panel are placed only with oximetry.
    struct DetailPage {
        QRect tree;       // TreeView2
        QRect pressure;   // RealTimePresPlot
        QRect flow;       // RealTimeFlowPlot
        QRect leak;       // RealTimeLeakPlot
        QRect spo2;       // RealTimeSpO2Plot
        QRect values;     // LabelValuesT
        QRect scrollBar;  // ScrollBar2
        QList<QRect> buttons;
        QRect spo2Mean;   // DetailedSpO2MeanLabel
        QRect spo2Stat;   // DetailedSpO2Stat
        QList<QRect> oximetryTexts;
        int plotHeight = 0;
        int statisticsHeight = 0; // only with oximetry
        int leakAxisMargin = 22;
        int spo2PenWidth = 0;     // only with oximetry
    };
    static DetailPage detailPage(QSize client, int treeLeft, const DetailSizes &own, const Flags &flags, AxisRange spo2Axis);

    // The Graphs page itself: the breath tree and the inner page control.
    struct GraphsPage {
        QRect tree;        // TreeView1
        QRect pageControl; // PageControl2
    };
    static GraphsPage graphsPage(QSize client);
    // The sizes the breath page's pass reads of its controls.
    struct DetailedGraphsSizes {
        QSize timeLabel{0, 0};      // TimeLabel
        QSize scrollBar{0, 0};      // ScrollBar1
        QList<QSize> buttons; // the eight window-length buttons, in order
        QSize pmean{0, 0}, p95{0, 0}, lmean{0, 0}, spo2Mean{0, 0}; // PmeanLabel, P95Label, Lmean, SpO2MeanLabel
        // DurIndex_Label, ARDI_Label, AHI_Label, Oximetry_Label, ODI_Label, DesatDur_Label, SpO2Min_Label
        QList<QSize> texts;
    };
    // The breath page's controls; the SpO2 plot, its histogram and its mean only with oximetry.
    struct DetailedGraphs {
        QRect pressure, timeLabel, leak, breath, spo2, timePlot, scrollBar; // PresPlot .. ScrollBar1
        QList<QRect> buttons;
        QRect pmean, p95, presStat, lmean, leakStat, spo2Mean, spo2Stat;
        QList<QRect> texts; // in the order of DetailedGraphsSizes::texts
        int plotHeight = 0;
        int spo2PenWidth = 0;
    };
    static DetailedGraphs detailedGraphsPage(QSize client, const DetailedGraphsSizes &own, bool spo2Enabled, AxisRange spo2Axis);

    // The patient tab: group boxes in the panel, row panels in their boxes, controls in their rows.
    struct PatientPanel {
        QRect patientIdBox, adminInfoBox, deviceBox, notesBox;
        QRect panel1, panel2, panel3, panel4, panel5, panel8, panel9, panel10, firmLabPanel;
        QRect nameLabel, nameEdit, firstnameLabel, firstNameEdit, sexLabel, sexEdit;
        QRect birthDateLabel, birthDatePicker, ageLabel, ageEdit, ssNumberLabel, ssnbEdit;
        QRect adressLabel, adressEdit, cityLabel, cityEdit;
        QRect phone1Label, phone1Edit, phone2Label, phone2Edit;
        QRect heightLabel, heightEdit, weightLabel, weightEdit, bmiLabel, bmiEdit;
        QRect insuranceLabel, insEdit, insNbLabel, insNbEdit;
        QRect phyLabel, phyEdit, hospitalLabel, hosEdit;
        QRect employLabel, employEdit, admNotesLabel, admNotesEdit;
        QRect firmwareLabel, firmwareEdit, maskLabel, maskEdit, serialLabel, serialNbEdit;
        QRect notesMemo;
    };
    static PatientPanel patientPanel(QSize panel);

    // The window buttons of a recording view under its scroll bar; `firstCell` is the
    // width in which the first button is centred. None lies over another, and none runs past
    // the row's edges (`row`, left and right): a row too long for them is packed from the left
    // edge, then goes on in a second row.
    static QList<QRect> windowButtons(QRect scrollBar, int firstCell, const QList<QSize> &sizes,
                                      std::pair<int, int> row = {0, std::numeric_limits<int>::max()});

    static int penWidth(int columnWidth, AxisRange axis);

private:
    static QList<QRect> packedButtons(int left, int top, const QList<QSize> &sizes, int rightEdge);
    // The lowest bottom edge of the rectangles; `otherwise` when there are none.
    static int lowestBottom(const QList<QRect> &rects, int otherwise);
};
