#pragma once
// The remote window: looks at and changes the device on the serial port. This half holds the
// frame, the connection, the read-out, the port chooser, the messages and the maintenance
// commands; the therapy-settings editors and the online view share the window and plug in
// at the helpers declared under "settings half".
#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QSet>
#include <QIcon>
#include <QLineEdit>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

#include "device/core/FamilyReadout.h"
#include "device/core/MachineModelFlags.h"
#include "device/core/MeasurePointCatalogue.h"
#include "device/core/ModelTable.h"
#include "therapy/core/DeviceLinkSettingsLink.h"
#include "therapy/core/HoldToRepeat.h"
#include "therapy/core/OnlineAxes.h"
#include "therapy/core/OnlineHistory.h"
#include "therapy/core/OnlineSample.h"
#include "therapy/core/RemoteShared.h"
#include "therapy/core/SettingsController.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QMenu;
class QMessageBox;
class QRadioButton;
class QTimeEdit;
class QTimer;
class QAction;
class TMainForm;
class Tsp_Axis;
class Tsp_XYLine;
class Tsp_XYPlot;
namespace platform {
class ColorButton;
}

// A read-only edit with its own caption label to its left.
class LabeledEdit : public QLineEdit {
    Q_OBJECT
public:
    LabeledEdit(const char *name, QWidget *parent);
    QLabel *EditLabel = nullptr;
    // Places the label left of the edit and keeps it with it.
    void place(int left, int top, int width, int labelWidth);
    void setShown(bool visible);
};

class TRemote : public QDialog {
    Q_OBJECT
public:
    explicit TRemote(TMainForm *mainForm);
    ~TRemote() override;

    // ---- frame and lifecycle ----
    void FormCreate(QObject *sender);
    void FormClose(QObject *sender);
    void CloseBtClick(QObject *sender);
    void ConnexionBtClick(QObject *sender);
    void Timer1Timer(QObject *sender);
    void Timer2Timer(QObject *sender);
    void ATimePickChange(QObject *sender);
    void ADatePickChange(QObject *sender);
    void FontColor();
    void LocalizeWindow();

    // ---- identification and read-out ----
    void GetDeviceType();
    QString getSerialNoFromDevice();
    bool GetValuesFromDevice();
    static std::optional<QDateTime> ExtractDateAndTime(quint32 packed);
    // Short date and long time; a moment at midnight shows its date alone.
    static QString deviceClockText(const QDateTime &moment, const QString &shortDateFormat);

    // ---- ports and messages ----
    static QStringList GetComPorts(const QStringList &list);
    // 1 when a port was chosen (written into port), -1 otherwise.
    static int SerPortClick(QString &port, int icon, QWidget *owner);
    void COMButtonClick(QObject *sender);
    void unitNotConnectedMessage();
    void notAnPeloraMessage(const QString &identification);
    void communicationErrorMessage();
    // A read or write failed in an open session (the port itself opened).
    void linkFailedMessage();
    void dateTimeErrorMessage(const QString &caption);
    void modeChangedErrorMessage(const QString &first, const QString &second);
    void settingsSavedOnCardMessage();
    void notPossibleSaveSettingsOnCardMessage();
    void couldNotCreateCRDFileMessage();
    void deviceLockedMessage();
    void PCSWUpgradeMessage();

    // ---- maintenance ----
    void SetDateTimeClick(QObject *sender);
    void ClearPatCounterClick(QObject *sender);
    void EraseMemClick(QObject *sender);
    void Timer5Timer(QObject *sender);
    void Timer6Timer(QObject *sender);

    // ---- tick-box confirmation (needs no open remote window) ----
    // 1 when Yes was chosen with the box ticked, -1 otherwise.
    static int AskForConfirmation(const QString &text, const QString &tickCaption, const QString &caption, int icon,
                                  int widthChars);
    static void ACheckBoxTitClicked(QCheckBox *box);

    // ---- settings half: layout and state helpers the read-out and maintenance call ----
    void enableSettingsForCPAP(bool on);
    void enableRampTime(bool on);
    void setWindowColorOnCPAPSettings();
    void showSettingsForQmodePK5_Velvi(bool visible);
    void enableSettingsForQmodePK5_Velvi(bool on);
    void setWindowColorOnPK5_Velvi_Settings();
    void showSettingsForBilevelPK6(bool visible);
    void enableSettingsForBilevelPK6(bool on);
    void setWindowColorOnPK6Settings();
    void showSettingsForBilevelPK7(bool visible);
    void enableSettingsForBilevelPK7(bool on);
    void setMoneyColorOnPK7Settings();
    void setWindowColorOnPK7Settings();
    void showAndEnableSaveSettingsBtn(bool visible);
    void setMoneyColorOnLogsEdit();
    void setWindowColorOnLogsEdit();
    void enableLogsEdit(bool on);
    void setMoneyColorOnOperatingTime();
    void setWindowColorOnOperatingTime();
    void enableOperatingTime(bool on);
    void setMoneyColorOnTimeSetting();
    void setWindowColorOnTimeSetting();
    void enableTimeSetting(bool on);
    void showModeBox();
    void showOnlinePlots(bool visible);
    void showValueEditsAndPauseBtn(bool visible);
    void enableShowOnlineBtn(bool on);
    void showRadioButtons(bool visible);
    void setRampLabelsAndHints();
    void setBilevelPressureLabelsAndHints();
    void setPK7BilevelPressureLabelsAndHints();
    void setQmodePressureLabelsAndHints();
    void setCPAPPressureLabelsAndHints();
    void setVelviLabels();
    void closeOnlineView();
    int getRampValue();
    static bool getRampOnOff(int rampState);
    void setRampButtonAndLabels(bool canStart);
    void showRampTimeLeft(bool visible);
    void enableRampOnOffButton(bool on);
    void showRampOnOffButton(bool visible);
    int getHumidifierValue();
    QString getHumidifierLevel();
    static bool getHumidifierOnOff(int humidifierValue);
    void setHumidifierButtonText(bool canSwitchOn);
    void showHumidifierLevelSettings(bool visible);
    void enableHumidifierLevelSettings(bool on);
    void enableHumidifierOnOffButton(bool on);
    void showHumidifierOnOffButton(bool visible);
    void setMoneyColorOnHumidifier_Level();
    void FormResize(QObject *sender);

    // ---- settings half: read-out, writes and the controls that change the device ----
    void GetProgram();
    void program(bool secondGiven, float mainPressure, float rampStart, float rampTime, float secondPressure);
    void programTrigger(int inspTrigger);
    void programVelviSetting(int velviSetting);
    void programBilevelPK7(int expTrigger, int backupRate, int riseTime);
    // The up/down buttons: first step on press, repeat while held, the editor's write on release.
    void PMinUpMouseDown(QObject *sender);
    void PMinDownMouseDown(QObject *sender);
    void PMaxUpMouseDown(QObject *sender);
    void PMaxDownMouseDown(QObject *sender);
    void PiUpMouseDown(QObject *sender);
    void PiDownMouseDown(QObject *sender);
    void TrUpMouseDown(QObject *sender);
    void TrDownMouseDown(QObject *sender);
    void TrigIUpMouseDown(QObject *sender);
    void TrigIDownMouseDown(QObject *sender);
    void TrigEUpMouseDown(QObject *sender);
    void TrigEDownMouseDown(QObject *sender);
    void BackupUpMouseDown(QObject *sender);
    void BackupDownMouseDown(QObject *sender);
    void RiseTimeUpMouseDown(QObject *sender);
    void RiseTimeDownMouseDown(QObject *sender);
    void humidifierUpMouseDown(QObject *sender);
    void humidifierDownMouseDown(QObject *sender);
    void TrDownMouseUp(QObject *sender);      // the pressure and ramp editors
    void TrigIUpMouseUp(QObject *sender);     // the inspiration trigger
    void TrigEDownMouseUp(QObject *sender);   // expiration trigger, backup rate, rise time
    void humidifierDownMouseUp(QObject *sender);
    void Timer3Timer(QObject *sender);
    void programPressureAndRampSettings();
    void programInspirationTrigger();
    void programExpTriggerBackupRateRiseTime();
    void programHumidifier();
    // Mode choices, keypad lock, delivery settings, therapy on/off, the two switches.
    void CPAPMODEMouseDown(QObject *sender);
    void BilevelModeMouseDown(QObject *sender);
    void VelviEnabledMouseDown(QObject *sender);
    void CPAPMODEClick(QObject *sender);
    void BilevelModeClick(QObject *sender);
    void VelviEnabledClick(QObject *sender);
    void lockboxClick(QObject *sender);
    void ResetDefaultClick(QObject *sender);
    void ONOFFbuttonClick(QObject *sender);
    void rampOnOffButtonClick(QObject *sender);
    void humidifierOnOffButtonClick(QObject *sender);
    void changeQmodeSettings();
    // The Q-mode values still owed to the device are written back before the window goes.
    void restoreQmodeBeforeClose();
    void qmodeNotRestoredMessage();
    // The card settings file from the connected device.
    void saveSettingsOnCardClick(QObject *sender);
    void createSettingsCRDFile();

    // ---- online view ----
    void OnlineBtnClick(QObject *sender);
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

    // ---- members ----
    QString remotePortName;
    QString &remoteModelCaption = therapy::remoteUnitState().modelCaption;
    qint16 measurePointCount = 0;
    int connectResult = 0;
    QMessageBox *connectingDialog = nullptr;
    QMessageBox *eraseWaitDialog = nullptr;
    QColor buttonShade;
    QColor remoteTextColour;
    device::MeasurePointCatalogue MeasurePointCatalogue;

    // Shared by the halves of the window, as the remote unit keeps them for the whole run.
    static inline device::MachineModelFlags &deviceModelFlags = therapy::remoteUnitState().deviceModelFlags;
    static inline bool &onlineSessionActive = therapy::remoteUnitState().onlineSessionActive;
    static inline int &deviceMode = therapy::remoteUnitState().deviceMode;
    static inline bool &pendingQmodeRestore = therapy::qmodeRestoreState().pending;
    // The first card file that could not be created asks to check the card; later ones offer a folder.
    static inline bool cardRetryOffered = false;
    static inline bool &k2RunningFlag = therapy::remoteUnitState().k2RunningFlag;
    static inline int &k2RunningWriteCount = therapy::remoteUnitState().k2RunningWriteCount;
    static inline int velviSetting = 0;
    static inline qint32 usageMemoryBytes = 0;

    // Controls, by their given names.
    QLabel *Image2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *HourGlass = nullptr;
    QLabel *Zento8Connected = nullptr;
    QLabel *Zento8Disconnected = nullptr;
    QLabel *OnOffRemote = nullptr;
    QLabel *Ramplabel = nullptr;
    QLabel *eraselab = nullptr;

    QGroupBox *CPAPSet = nullptr;
    LabeledEdit *PMin = nullptr;
    LabeledEdit *PMax = nullptr;
    LabeledEdit *PStart = nullptr;
    LabeledEdit *TStart = nullptr;
    LabeledEdit *TrigI = nullptr;
    LabeledEdit *TrigE = nullptr;
    LabeledEdit *BackUp = nullptr;
    LabeledEdit *RiseTime = nullptr;
    LabeledEdit *humidifier = nullptr;
    platform::ColorButton *PMinDown = nullptr, *PMinUp = nullptr, *PiDown = nullptr, *PiUp = nullptr;
    platform::ColorButton *PMaxDown = nullptr, *PMaxUp = nullptr, *TrDown = nullptr, *TrUp = nullptr;
    platform::ColorButton *TrigIDown = nullptr, *TrigIUp = nullptr, *TrigEDown = nullptr, *TrigEUp = nullptr;
    platform::ColorButton *BackupDown = nullptr, *BackupUp = nullptr, *RiseTimeDown = nullptr, *RiseTimeUp = nullptr;
    platform::ColorButton *humidifierDown = nullptr, *humidifierUp = nullptr;
    platform::ColorButton *ResetDefault = nullptr;
    platform::ColorButton *saveSettingsOnCard = nullptr;
    platform::ColorButton *humidifierOnOffButton = nullptr;
    platform::ColorButton *rampOnOffButton = nullptr;
    platform::ColorButton *ONOFFbutton = nullptr;
    QLabel *remainingRampTimeCaption = nullptr;
    QLabel *remainingRampTimeValue = nullptr;

    QGroupBox *pk6Mode = nullptr;
    QRadioButton *CPAPMODE = nullptr;
    QRadioButton *BilevelMode = nullptr;
    QRadioButton *VelviEnabled = nullptr;
    QCheckBox *lockbox = nullptr;

    QGroupBox *HourMeter = nullptr;
    QLabel *machineLabel = nullptr;
    QLineEdit *machineEdit = nullptr;
    QLabel *patientLabel = nullptr;
    QLineEdit *patientEdit = nullptr;
    platform::ColorButton *ClearPatCounter = nullptr;

    QGroupBox *MemoryInfo = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *serviceLabel = nullptr;
    QLineEdit *serviceEdit = nullptr;
    QLabel *detailLabel = nullptr;
    QLineEdit *detailEdit = nullptr;
    QLabel *breathLabel = nullptr;
    QLineEdit *breathEdit = nullptr;
    platform::ColorButton *EraseMembt = nullptr;

    QGroupBox *DateTimeBox = nullptr;
    QLabel *DeviceDateTime = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *PCDate = nullptr;
    QLabel *PCTime = nullptr;
    QDateEdit *ADatePick = nullptr;
    QTimeEdit *ATimePick = nullptr;
    platform::ColorButton *SetDateTime = nullptr;

    platform::ColorButton *COM1bt = nullptr;
    platform::ColorButton *Connexionbt = nullptr;
    platform::ColorButton *OnlineBtn = nullptr;
    platform::ColorButton *Closebt = nullptr;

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

    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;
    QTimer *Timer5 = nullptr;
    QTimer *Timer6 = nullptr;
    QTimer *OnlineGetValueTimerpelora = nullptr;

    // The first program argument is exactly "/Remote".
    bool remoteOnlyMode() const;
    // The port text the link is opened with.
    QString linkPortText() const;
    // The model of deviceModelFlags.
    device::DeviceModel connectedModel() const { return deviceModelFlags.model(); }
    const device::ModelDescriptor &connectedDescriptor() const { return device::modelDescriptor(connectedModel()); }

    // Runs FormClose once, however the window was closed.
    void finishClose();
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void connectHandlers();
    void applyRemoteOnlyMode();
    // Paints and fills the window from one family read-out.
    void showReadout(const device::FamilyReadout &r, bool &result);
    void showModeButtons();
    // No value shown stands as read from the device: the device is not reached.
    void setWindowColorOnAllValues();
    void showRemoteOnlyState(bool running);
    // The session frame shared by the maintenance commands, up to the running-state check.
    enum class FrameEnd { Proceed, Done };
    FrameEnd openMaintenanceSession(const std::function<void()> &paintWindowColour, bool servesK1,
                                    const QString &refusal, bool setsUsageMemory, std::optional<qint32> *running);
    void endMaintenanceSession();
    QString T(int record) const;
    QString mainMenuCaption(const char *objectName) const;
    void paint(QWidget *w, const QColor &colour);
    void paintValue(QLineEdit *edit, const std::optional<QString> &text);

    // ---- settings half ----
    void connectSettingsHalf();
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The controls' state as the settings operations read it, and back.
    therapy::SettingsView settingsView();
    void showSettingsView(const therapy::SettingsView &view);
    // Runs a settings operation on the window's state and applies its effects in order.
    void runSettings(const std::function<therapy::Effects(therapy::SettingsView &)> &operation);
    // A handler's frame: the re-read waits while the operation talks to the device.
    void runSettingsHandler(const std::function<therapy::Effects(therapy::SettingsView &)> &operation);
    void applySettingsEffects(const therapy::Effects &effects);
    // The step buttons whose step or write would need a value shown as not read are disabled.
    void disableButtonsNeedingUnreadValues();
    void applyModeLayout(therapy::ModeLayout layout);
    void enableGroup(therapy::ControlGroup group, bool on);
    // A step button pressed or released; hold-to-repeat runs on Timer3.
    void stepButtonDown(therapy::ActiveControl button);
    void stepButtonUp(therapy::ActiveControl button);
    void modeChoiceMouseDown(therapy::ModeChoice choice);
    void modeChoiceClick(therapy::ModeChoice choice);
    // The main window's download lock-out after a write; a running lock-out is not restarted.
    void startLockOut();
    bool settingsBusy() const;
    // Online view.
    void setUpOnlineView();
    // Leaving the view, also after an entry that failed.
    void leaveOnlineView();
    void onlineCommonEnd();
    void setOnlineTimeAxes(const therapy::TimeRange &range);
    // The client height the screen's free area leaves for the window, frame counted.
    int screenClientHeight() const;
    therapy::TimeRange onlineTimeAxis() const;
    void replayOnlineHistory();
    void applyFlowRange(const std::optional<therapy::ValueRange> &range);
    void appendToCurves(double time, const therapy::OnlineSample &sample);
    void timeWindowClick(QRadioButton *button, int seconds);
    void drawEndLabel(Tsp_XYPlot &plot, Tsp_Axis &axis, int index, double value, QString &label, int y);
    // SETTINGS.CRD into folder; false when it could not be created.
    bool writeCardFile(const QString &folder, const therapy::CardSettingsRecord &record);

    void placeControls(const QHash<QString, QRect> &geometry, const QSet<QString> &hidden);
    bool m_placing = false;
    std::unique_ptr<therapy::DeviceLinkSettingsLink> m_settingsLink;
    std::unique_ptr<therapy::SettingsController> m_settings;
    std::unique_ptr<therapy::HoldToRepeat> m_repeat;
    std::unique_ptr<therapy::OnlineHistory> m_onlineHistory;
    therapy::ActiveControl m_activeControl = therapy::ActiveControl::None;
    bool m_settingsRunning = false;

    TMainForm *m_main;
    void setWaitCursor(bool on);
    bool m_waitCursor = false;
    int m_lock = 2;
    int m_humidifierValue = -1;
    // The device clock of the last read-out, as decoded.
    std::optional<QDateTime> m_deviceClock;
    device::DeviceModel m_eraseModel = device::DeviceModel::Unknown;
    bool m_eraseCommandTaken = false;
    bool m_closing = false;
};

// The one remote window while it exists.
extern QPointer<TRemote> Remote;
