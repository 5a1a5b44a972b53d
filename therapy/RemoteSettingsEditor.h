#pragma once
// The control panel's settings editor: the settings group with its step buttons, the mode box,
// therapy on/off, the ramp and humidifier switches and "Save on card". Its controls run the
// settings controller on their state and apply the effects it returns, one by one and in order.
#include "TextRecords.h"
#include <array>
#include <QDateTime>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

#include "device/core/FamilyReadout.h"
#include "therapy/core/DeviceSessionSettingsLink.h"
#include "therapy/core/HoldToRepeat.h"
#include "therapy/core/SettingsController.h"
#include "therapy/core/SettingsMessages.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTimer;
class LabeledEdit;
class RemotePanelState;
namespace platform {
class ColorButton;
}

class RemoteSettingsEditor : public QObject {
    Q_OBJECT
public:
    explicit RemoteSettingsEditor(RemotePanelState &panel);
    ~RemoteSettingsEditor() override;

    // The settings group and the mode box, in the window's order of controls.
    void build();
    void connectHandlers();
    void localize();
    void applyTheme(const QColor &windowColour, const QColor &buttonShade);
    // The controls whose text takes the window's text colour.
    QList<QWidget *> themedTexts() const;
    // The controls whose text width the layout needs, and the groups that lay the window out again.
    QList<QWidget *> measuredControls() const;
    QList<LabeledEdit *> edits() const;
    // The least width of a grid edit that shows the widest value the connected model's edits may
    // show whole, its frame and margins counted.
    int editWidthNeed() const;
    QList<QWidget *> groups() const;

    // ---- the read-out ----
    void showIdentification(const device::ReadoutStart &start);
    void showModeChoices(device::ModeChoices choices);
    void showModeRows(device::ModeRows rows, bool unlocked);
    void showRampAndHumidifier(const device::ReadoutView &view);
    void showModeValues(const device::ReadoutView &view);
    void showValues(const device::ReadoutView &view);
    void showSwitches(const device::ReadoutView &view);
    // The therapy on/off button as the device runs; the K2's writes while it runs are counted.
    void showRunning(const device::ReadoutView &view);
    void showModeButtons(const device::ReadoutView &view);
    void resetRunningWrites();

    // ---- layout and state helpers ----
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
    void showModeBox();
    void setRampLabelsAndHints();
    void setBilevelPressureLabelsAndHints();
    void setPK7BilevelPressureLabelsAndHints();
    void setQmodePressureLabelsAndHints();
    void setCPAPPressureLabelsAndHints();
    void setVelviLabels();
    void setRampButtonAndLabels(bool canStart);
    void showRampTimeLeft(bool visible);
    void enableRampOnOffButton(bool on);
    void showRampOnOffButton(bool visible);
    void setHumidifierButtonText(bool canSwitchOn);
    void showHumidifierLevelSettings(bool visible);
    void enableHumidifierLevelSettings(bool on);
    void enableHumidifierOnOffButton(bool on);
    void showHumidifierOnOffButton(bool visible);
    void setMoneyColorOnHumidifier_Level();
    // No value of the group stands as read from the device.
    void setWindowColorOnAllValues();

    // ---- read-out, writes and the controls that change the device ----
    void GetProgram();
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
    void TrDownMouseUp(QObject *sender);    // the pressure and ramp editors
    void TrigIUpMouseUp(QObject *sender);   // the inspiration trigger
    void TrigEDownMouseUp(QObject *sender); // expiration trigger, backup rate, rise time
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
    // The card settings file from the connected device.
    void saveSettingsOnCardClick(QObject *sender);
    void createSettingsCRDFile();
    // A read-out of the panel ended: what it read (nothing when it failed) is what the window
    // shows, and the window is drawn from it.
    // runningBefore: the running state the window showed before the read-out (none: neither).
    void showReadModel(const device::ReadoutView *view, std::optional<bool> runningBefore = std::nullopt);
    // The window drawn from what the device was read to hold: a value it does not hold is not
    // shown as read, and every control whose write needs one is disabled.
    void drawFromModel();
    // A settings operation or another device call runs, or the window closes.
    bool settingsBusy() const;

    // ---- messages ----
    // A message of the settings controller's kind, composed from its texts.
    void settingsMessage(therapy::MessageKind kind);
    void modeChangedErrorMessage(const QString &first, const QString &second);
    void settingsSavedOnCardMessage();
    void notPossibleSaveSettingsOnCardMessage();
    void couldNotCreateCRDFileMessage();
    void deviceLockedMessage();
    void qmodeNotRestoredMessage();

    // The first card file that could not be created asks to check the card; later ones offer a folder.
    static inline bool cardRetryOffered = false;

    // Controls, by their given names.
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

    QTimer *Timer3 = nullptr;

signals:
    // A control of the read-out panel, the online view or the frame (clock, counters, logs,
    // Online, Refresh) takes input or not.
    void partGroupEnabled(therapy::ControlGroup group, bool on);
    // The date and time pickers follow the PC clock again.
    void clockStartAsked();
    // The online view ends before a command that needs a link of its own.
    void onlineLeaveAsked();
protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSettingsGroup();
    void buildModeBox();
    // The step buttons in the order of their controls, PMinUp to humidifierDown.
    QList<platform::ColorButton *> stepButtons() const;
    // The step button a control names, or the control a step button is; null and None for others.
    platform::ColorButton *stepButton(therapy::ActiveControl control) const;
    therapy::ActiveControl controlOf(const QObject *object) const;
    void setUpController();
    // The controls' state as the settings operations read it, and back.
    therapy::SettingsView settingsView();
    // The edit shows the value the settings model holds for it; the edits painted so.
    bool editConfirmed(int edit) const;
    void paintFromModel();
    void showSettingsView(const therapy::SettingsView &view);
    // Runs a settings operation on the window's state and applies its effects in order.
    void runSettings(const std::function<therapy::Effects(therapy::SettingsView &)> &operation);
    // A handler's frame: the re-read waits while the operation talks to the device.
    void runSettingsHandler(const std::function<therapy::Effects(therapy::SettingsView &)> &operation);
    void applySettingsEffects(const therapy::Effects &effects);
    // One effect; false when the window closes and the rest is not applied.
    bool applyEffect(const therapy::Effect &effect, const therapy::MessageContext &context);
    void showMessage(const therapy::RemoteMessage &message, const therapy::MessageContext &context);
    therapy::MessageContext messageContext() const;
    void applyModeLayout(therapy::ModeLayout layout);
    void enableGroup(therapy::ControlGroup group, bool on);
    // A read-out found the device in another mode or running state than the window showed,
    // and laid it out anew: the window says so, and holds its clicks until that is seen.
    void tellFoundChange(const QString &modeName, bool runningChanged);
    // A click while that change is being told: refused, told, nothing written; true then.
    // what names the setting or control the click would have written.
    bool refusedForFoundChange(const QString &what);
    QString stepSettingName(therapy::ActiveControl button) const;
    // A step button pressed or released; hold-to-repeat runs on Timer3.
    void stepButtonDown(therapy::ActiveControl button);
    void stepButtonUp(therapy::ActiveControl button);
    void modeChoiceMouseDown(therapy::ModeChoice choice);
    void modeChoiceClick(therapy::ModeChoice choice);
    // The main window's download lock-out after a write; a running lock-out is not restarted.
    void startLockOut();
    // The step buttons, mode choices, lock box and on/off take input when the window's own
    // rules enable them and the model holds what their write needs.
    void enableControls(std::initializer_list<QWidget *> controls, bool on);
    void allowControl(QWidget *control, bool allowed);
    // SETTINGS.CRD into folder; false when it could not be created.
    bool writeCardFile(const QString &folder, const therapy::CardSettingsRecord &record);
    QString T(txt::Id record) const;

    RemotePanelState &m_panel;
    std::unique_ptr<therapy::DeviceSessionSettingsLink> m_settingsLink;
    std::unique_ptr<therapy::SettingsController> m_settings;
    std::unique_ptr<therapy::HoldToRepeat> m_repeat;
    therapy::ActiveControl m_activeControl = therapy::ActiveControl::None;
    // The values the edits show, in the device's units: read, or chosen with the step buttons.
    std::array<std::optional<qint32>, therapy::kSettingEditCount> m_editValues;
    // A change the device was found in, told and held for until this moment (empty: none).
    QDateTime m_foundChangeHeldUntil;
    QString m_foundModeName;     // the mode found, when it was the mode that changed
    bool m_foundRunning = false; // the running state changed
    bool m_pressRefused = false; // the release of a press refused for it writes nothing either
    // The controls the model holds too little for, as last drawn.
    QSet<QWidget *> m_unheld;
};
