#pragma once
// The control panel's online view: the live pressure, flow and leak (and, on a Pelora K7,
// volume) curves of a running device, sampled every 100 ms over the view's open link, with
// pause and replay, time windows and the flow axis's zoom.
#include "TextRecords.h"
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>
#include <optional>

#include "therapy/core/DeviceSessionSettingsLink.h"
#include "therapy/core/OnlineAxes.h"
#include "therapy/core/OnlineHistory.h"
#include "therapy/core/OnlineSample.h"
#include "therapy/core/SettingsMessages.h"

class QAction;
class QMenu;
class QRadioButton;
class QTimer;
class LabeledEdit;
class RemotePanelState;
class Tsp_Axis;
class Tsp_XYLine;
class Tsp_XYPlot;
namespace platform {
class ColorButton;
}

class RemoteOnlineView : public QObject {
    Q_OBJECT
public:
    explicit RemoteOnlineView(RemotePanelState &panel);
    ~RemoteOnlineView() override;

    // The Online button in the window's row of buttons, then the view's plots and controls.
    void buildButton();
    void build();
    void connectHandlers();
    void localize();
    void applyTheme(const QColor &windowColour, const QColor &buttonShade);
    QList<QWidget *> themedTexts() const;
    QList<QWidget *> measuredControls() const;
    QList<LabeledEdit *> edits() const;

    // ---- show operations ----
    void showOnlinePlots(bool visible);
    void showValueEditsAndPauseBtn(bool visible);
    void enableShowOnlineBtn(bool on);
    void showRadioButtons(bool visible);
    // A read-out that could not reach the device leaves the view.
    void leaveAfterFailedReadout();
    // A read-out found the device stopped: the view ends.
    void endForStoppedDevice();

    // ---- entering and leaving ----
    void OnlineBtnClick(QObject *sender);
    void closeOnlineView();

    // ---- sampling, pause, time windows, zoom ----
    void OnlineGetValueTimerpeloraTimer(QObject *sender);
    void PlayPauseClick(QObject *sender);
    void Radio15secClick(QObject *sender);
    void Radio30secClick(QObject *sender);
    void Radio1minClick(QObject *sender);
    void Radio2minClick(QObject *sender);
    void Radio5minClick(QObject *sender);
    void Radio10minClick(QObject *sender);
    void zoomXAxisDuringOnline(int seconds);
    void zoomXAxisDuringPause(int seconds);
    void OnlineFlowPlotDblClick(QObject *sender, Qt::KeyboardModifiers keys);
    void OnlinePresPlotMouseDown(QObject *sender, int x, int y);
    void OnlineLeakPlotMouseUp(QObject *sender);
    void onlineflowplotPlusClick(QObject *sender);
    void onlineflowplotMinusClick(QObject *sender);
    void onlineflowplotScaleClick(QObject *sender);
    void OnlinePresPlotGetTickLabel(Tsp_Axis &axis, int index, double value, QString &label);
    void OnlineLeakPlotGetTickLabel(Tsp_Axis &axis, int index, double value, QString &label);
    void FlowLineDrawCustomPoint(QObject *sender);
    // Samples of the view since it was entered (six hours at most).
    therapy::OnlineHistory &onlineHistory() { return *m_onlineHistory; }
    bool onlineCurvesRunning = false;
    int pausedSampleCount = 0;
    QPoint lastPlotMousePos;

    // Controls, by their given names.
    platform::ColorButton *OnlineBtn = nullptr;
    Tsp_XYPlot *OnlinePresPlot = nullptr;
    Tsp_XYPlot *OnlineFlowPlot = nullptr;
    Tsp_XYPlot *OnlineLeakPlot = nullptr;
    QList<QRadioButton *> timeWindowButtons; // Radio15sec .. Radio10min
    QRadioButton *Radio15sec = nullptr;
    QRadioButton *Radio30sec = nullptr;
    QRadioButton *Radio1min = nullptr;
    QRadioButton *Radio2min = nullptr;
    QRadioButton *Radio5min = nullptr;
    QRadioButton *Radio10min = nullptr;
    Tsp_XYLine *PressLine = nullptr;
    Tsp_XYLine *FlowLine = nullptr;
    Tsp_XYLine *LeakLine = nullptr;
    Tsp_XYLine *VolumeLine = nullptr;
    QAction *ZoomInOnline = nullptr;
    QAction *AutoscaleOnline = nullptr;
    QAction *ZoomOutOnline = nullptr;
    QList<QIcon> ImageListPlayPause; // 0 running, 1 paused
    QRadioButton *freeZoomRadioBtn = nullptr;
    platform::ColorButton *PlayPause = nullptr;
    LabeledEdit *pressureLabelEdit = nullptr;
    LabeledEdit *flowLabelEdit = nullptr;
    LabeledEdit *leakageLabelEdit = nullptr;
    LabeledEdit *volumeLabelEdit = nullptr;
    LabeledEdit *TidalVolume = nullptr;
    LabeledEdit *BRLabelEdit = nullptr;
    QMenu *ZoomPopUpOnline = nullptr;
    QTimer *OnlineGetValueTimerpelora = nullptr;

signals:
    // A message of the settings half's kind.
    void settingsMessageAsked(therapy::MessageKind kind);
private:
    void buildPlots();
    void buildValueEdits();
    void connectTimeWindows();
    void setUpCurves();
    void setUpAxes();
    void setUpZoomMenu();
    // Entering: the window grows for the plots, then the link opens on a running device.
    void prepareEntry();
    bool openEntrySession();
    void startCurves();
    // Leaving the view, also after an entry that failed.
    void leaveOnlineView();
    void onlineCommonEnd();
    // The window's height without the view: the settings, memory and clock groups and the buttons.
    void fitSettingsHeight();
    void clearCurves();
    void setOnlineTimeAxes(const therapy::TimeRange &range);
    therapy::TimeRange onlineTimeAxis() const;
    void replayOnlineHistory();
    void applyFlowRange(const std::optional<therapy::ValueRange> &range);
    void appendToCurves(double time, const therapy::OnlineSample &sample);
    void showSampleValues(const therapy::OnlineSample &sample, bool volume);
    void timeWindowClick(QRadioButton *button, int seconds);
    void drawEndLabel(Tsp_XYPlot &plot, Tsp_Axis &axis, int index, double value, QString &label, int y);
    QString T(txt::Id record) const;

    RemotePanelState &m_panel;
    std::unique_ptr<therapy::DeviceSessionSettingsLink> m_link;
    std::unique_ptr<therapy::OnlineHistory> m_onlineHistory;
};
