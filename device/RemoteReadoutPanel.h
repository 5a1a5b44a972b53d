#pragma once
// The control panel's read-out panel: the operating time, the logs' fill and the device clock
// as the read-out found them, and the maintenance commands beside them (clear the patient hour
// counter, erase the logs, set the clock), each in a link session of its own.
#include "TextRecords.h"
#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>

#include "device/RemotePanelState.h"
#include "device/core/DeviceSession.h"
#include "device/core/FamilyReadout.h"
#include "device/core/DeviceModel.h"
#include "device/core/ModelTable.h"
#include "device/core/RemoteUnitStatics.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QTimeEdit;
class QTimer;
namespace platform {
class ColorButton;
class TypedDateEdit;
}

class RemoteReadoutPanel : public QObject {
    Q_OBJECT
public:
    explicit RemoteReadoutPanel(RemotePanelState &panel);

    // The operating time, logs and date groups, in the window's order of controls.
    void build();
    void connectHandlers();
    void localize();
    // The erase wait's own small window, with the hourglass and the count-down.
    void createEraseWaitDialog(const QColor &windowColour);
    void applyTheme(const QColor &buttonShade);
    QList<QWidget *> themedTexts() const;
    QList<QWidget *> measuredControls() const;
    QList<QWidget *> groups() const;
    // The window closes: the erase wait's window goes, the timers stop.
    void close();
    // The erase wait holds the link open: the window stays until it has ended.
    bool eraseWaiting() const;
    // The captions and hints the refusals of the maintenance commands name.
    device::RemoteUnitStatics::RefusalParts refusalParts(const QString &modelCaption) const;

    // ---- the read-out ----
    void startReadout();
    void showIdentification(const device::ReadoutStart &start);
    void enableClockGroups(bool on);
    void showLogRows(const device::ReadoutView &view);
    void showValues(const device::ReadoutView &view);
    void showRunning(const device::ReadoutView &view);
    void enableLogsEdit(bool on);

    // ---- colours and states ----
    void setMoneyColorOnLogsEdit();
    void setWindowColorOnLogsEdit();
    void setMoneyColorOnOperatingTime();
    void setWindowColorOnOperatingTime();
    void enableOperatingTime(bool on);
    void setMoneyColorOnTimeSetting();
    void setWindowColorOnTimeSetting();
    void enableTimeSetting(bool on);

    // ---- the PC clock beside the device's ----
    void Timer1Timer(QObject *sender);
    void ATimePickChange(QObject *sender);
    void ADatePickChange(QObject *sender);
    void setPickersToNow();

    // ---- maintenance ----
    void SetDateTimeClick(QObject *sender);
    void ClearPatCounterClick(QObject *sender);
    void EraseMemClick(QObject *sender);
    void Timer5Timer(QObject *sender);
    void Timer6Timer(QObject *sender);

    // Controls, by their given names.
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
    platform::TypedDateEdit *ADatePick = nullptr;
    QTimeEdit *ATimePick = nullptr;
    platform::ColorButton *SetDateTime = nullptr;

    QMessageBox *eraseWaitDialog = nullptr;
    QLabel *HourGlass = nullptr;
    QLabel *eraselab = nullptr;

    QTimer *Timer1 = nullptr;
    QTimer *Timer5 = nullptr;
    QTimer *Timer6 = nullptr;

private:
    void buildOperatingTime();
    void buildLogs();
    void buildDateTime();
    void buildTimers();
    void showClock(const device::ReadoutView &view);
    // The session frame shared by the maintenance commands, up to the running-state check;
    // needs: the capability a model must have for the command, none when every model is served.
    enum class FrameEnd { Proceed, Done };
    FrameEnd openMaintenanceSession(const std::function<void()> &paintWindowColour, bool device::ModelDescriptor::*needs,
                                    const QString &refusal, device::RunningState *running);
    void endMaintenanceSession();
    // A date typed that is no day the device's clock can hold: the word, and nothing written.
    void refuseTypedDate();
    // Steps of the clock set: whether a K2's logged data refuse the time, and the write itself.
    bool k2ClockRefused(const QDateTime &picked);
    void writeClock(const QDateTime &picked);
    QString clockQuestionText(const QDateTime &moment) const;
    // Steps of the erase: the emptiness check, the confirmation, the family's erase, its end or its wait.
    bool eraseOffered();
    bool eraseLogsAsShown();
    void showUsageAfterErase();
    void erasedAtOnceMessage(device::EraseOutcome outcome);
    void startEraseWait();
    void eraseFailedMessage();
    // The erase of the K3 to K7 as the device that took it told at the wait's end, named.
    void eraseResultMessage(device::StepStatus erased, const QString &erasedDevice);
    // The command's session identified the device again after its question and found another or none.
    bool deviceLostAtQuestion();
    QString T(txt::Id record) const;
    // The language table's records, for the messages the core composes.
    std::function<QString(txt::Id)> texts() const
    {
        return [this](txt::Id r) { return T(r); };
    }

    RemotePanelState &m_panel;
    QWidget &m_host;
    // The device clock of the last read-out, as decoded.
    std::optional<QDateTime> m_deviceClock;
    device::LogErase m_erase; // the erase begun, whose wait may run
};
