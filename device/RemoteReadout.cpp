// The remote window's read-out: one link session that identifies the device and fills the
// window with its model, state, settings, hour counters, clock and log fill.
#include "device/RemoteC.h"
#include "TextRecords.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QTimer>

#include <cmath>

#include "device/core/DevicePackedDateTime.h"
#include "device/core/DeviceTimings.h"
#include "device/core/LogDownload.h"
#include "device/core/ModelIdentification.h"
#include "device/core/RemoteUnitStatics.h"
#include "platform/ColorButton.h"
#include "shell/MainForm.h"

using device::DeviceModel;

namespace {

// The lock value of an unlocked device. Any other value counts as locked, including the 0 that
// showReadout puts in for a lock it could not read.
constexpr qint32 kUnlocked = 2;
constexpr qint32 kSecondsPerHour = 3600;
// More than decoration: showReadout compares the start button's face with this colour to tell
// whether the device runs.
const QColor kMoneyGreen(192, 220, 192);
const QColor kRunningGreen(0, 0x80, 0);
const QColor kStoppedGray(0x80, 0x80, 0x80);

// Tenths as the shortest decimal: 85 gives 8.5, 100 gives 10.
QString tenthsText(qint32 tenths)
{
    // The decimal sign follows the default locale, so 85 reads 8,5 under a German one.
    return QLocale().toString(double(tenths) / 10.0, 'f', tenths % 10 == 0 ? 0 : 1);
}

// An empty value stays empty instead of becoming 0, so paintValue can tell a value that was not
// read from a real zero. whole and trigger keep the same rule.
std::optional<QString> tenths(const std::optional<qint32> &v)
{
    return v ? std::optional<QString>(tenthsText(*v)) : std::nullopt;
}

std::optional<QString> whole(const std::optional<qint32> &v, const QString &suffix = QString())
{
    return v ? std::optional<QString>(QString::number(*v) + suffix) : std::nullopt;
}

std::optional<QString> trigger(const std::optional<qint32> &v)
{
    if (!v)
        return std::nullopt;
    return *v == 0 ? QStringLiteral("auto") : QString::number(*v);
}

// A log's fill rounded up to a whole percent.
QString roundedUpPercent(qint32 size, qint32 capacity)
{
    // Rounding up keeps a log that holds anything from reading 0 %: 1 of 200 is 0.5 and shows as 1
    // %. The product is formed in double, so a large size cannot overflow 32 bits; the capacity
    // must not be 0.
    return QString::number(qint64(std::ceil(double(size) * 100.0 / capacity))) + QStringLiteral(" %");
}

void setTextColour(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

} // namespace

std::optional<QDateTime> TRemote::ExtractDateAndTime(quint32 packed)
{
    return device::decodeDevicePackedDateTime(packed);
}

QString TRemote::deviceClockText(const QDateTime &moment, const QString &shortDateFormat)
{
    QString timeFormat = QLocale().timeFormat(QLocale::LongFormat);
    // In Qt's formats t stands for the time zone, which the device clock does not have. "HH:mm:ss
    // t" becomes "HH:mm:ss " here, and the trim below drops the space left over.
    timeFormat.remove(QLatin1Char('t'));
    const QString date = moment.date().toString(shortDateFormat);
    // Midnight shows the date alone.
    if (moment.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + moment.time().toString(timeFormat.trimmed());
}

// Identifies the device on a link that is already open. The text is taken from the buffer after
// the second call, and a count of 0 means no device answered. An unmatched text leaves
// deviceModelFlags alone, which is why GetValuesFromDevice clears them beforehand; the raw text
// then serves as the caption.
void TRemote::GetDeviceType()
{
    device::DeviceLink &link = m_main->deviceLink();
    remoteModelCaption.clear();
    QByteArray buffer;
    link.getDllVersion(buffer);
    measurePointCount = link.getMeasurePointsInfo(buffer);
    const QString text = QString::fromLatin1(buffer);
    if (const device::ModelDescriptor *code = device::matchModelCode(text)) {
        deviceModelFlags = device::MachineModelFlags::forModel(code->model);
        remoteModelCaption = QString::fromLatin1(code->captionPrefix);
    } else {
        remoteModelCaption = text;
    }
    Label1->setText(text);
    m_main->configState.messagePrefix = remoteModelCaption;
}

QString TRemote::getSerialNoFromDevice()
{
    QString text;
    // A failed read and a text of ten or more characters both give an empty serial number; nine
    // characters still pass.
    if (m_main->deviceLink().getStringValue(0, text) != 0 && text.size() < 10)
        return text;
    return QString();
}

// Resets what the last read-out left, opens the link unless the online view already holds it,
// identifies the device, sets the labels for its model and mode, then reads the values and hands
// them to showReadout. Each early exit paints the values as unread and closes the link, and all
// exits leave through ending. False tells the caller that the panel cannot go on with this device.
bool TRemote::GetValuesFromDevice()
{
    device::DeviceLink &link = m_main->deviceLink();
    bool result = true;
    m_lock = kUnlocked;
    deviceModelFlags.clear();
    deviceMode = 0;
    velviSetting = 0;
    // Starts as a known 0, so an exit before the values are read gives the remote-only view a
    // stopped device. Once they are read, an empty state means it could not be read and counts as
    // running.
    std::optional<qint32> running = 0;
    m_deviceClock.reset();
    OnOffRemote->setText(T(txt::RemoteDisconnected));

    auto paintNotRead = [this] { setWindowColorOnAllValues(); };
    auto leaveOnlineView = [this] {
        if (onlineSessionActive) {
            closeOnlineView();
            showValueEditsAndPauseBtn(onlineSessionActive);
        }
    };
    // Captures by reference, so it sees result and running as they stand at the exit. The mode
    // buttons and lock box are set only after a good read-out; a failed one leaves them as they
    // were.
    auto ending = [&] {
        if (result)
            showModeButtons();
        disableButtonsNeedingUnreadValues();
        if (remoteOnlyMode())
            showRemoteOnlyState(running.value_or(1) != 0);
        return result;
    };

    // The online session is tested first so that init, which gives 1 on success, never reopens a
    // link in use.
    if (!onlineSessionActive && link.init(linkPortText()) != 1) {
        paintNotRead();
        result = false;
        link.close();
        // The timer is stopped before the message: an open box keeps events running, and a tick
        // would start another read-out beneath it. The two exits below keep the same order.
        Timer2->stop();
        communicationErrorMessage();
        return ending();
    }

    GetDeviceType();
    const std::optional<qint32> settingsVersion = link.readPoint(0);
    const DeviceModel model = connectedModel();
    const device::ModelDescriptor &d = connectedDescriptor();
    if (d.hasDetailLog) {
        // A version that could not be read counts as 0 and passes. Above 1 the read-out still runs
        // to its end and shows the values, but the result stays false.
        if (settingsVersion.value_or(0) > 1) {
            PCSWUpgradeMessage();
            result = false;
        }
        breathLabel->setVisible(d.hasBreathLog);
        breathEdit->setVisible(d.hasBreathLog);
        if (d.hasQmode)
            setRampLabelsAndHints();
    } else if (d.inK2Family()) {
        breathLabel->hide();
        breathEdit->hide();
        showAndEnableSaveSettingsBtn(false);
    }

    if (!remoteOnlyMode())
        setWindowTitle(mainMenuCaption("RemoteControl1").remove(QLatin1Char('&')) + QStringLiteral(" - ")
                       + remoteModelCaption);
    // Comes after GetDeviceType because the refusal texts carry the new model caption.
    device::remoteUnitStatics().composeRefusals([this](int r) { return T(r); },
                                                {ClearPatCounter->toolTip(), patientLabel->text(), EraseMembt->text(),
                                                 serviceLabel->text(), SetDateTime->toolTip(), remoteModelCaption});

    // Has to come before the test for an unknown model: without an answer the model is not known
    // either, and the user would get the wrong message.
    if (measurePointCount == 0) {
        paintNotRead();
        leaveOnlineView();
        link.close();
        result = false;
        Timer2->stop();
        Label1->setText(T(txt::RemoteDisconnected));
        unitNotConnectedMessage();
        return ending();
    }
    OnOffRemote->setText(T(txt::RemoteConnected));
    Label5->setText(getSerialNoFromDevice());
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);

    if (model == DeviceModel::Unknown) {
        paintNotRead();
        leaveOnlineView();
        link.close();
        result = false;
        Timer2->stop();
        notAnPeloraMessage(remoteModelCaption);
        return ending();
    }

    // Humidifier and mode.
    setRampLabelsAndHints();
    Ramplabel->hide();
    Ramplabel->clear();
    m_humidifierValue = getHumidifierValue();
    if (m_humidifierValue == -1) {
        enableHumidifierLevelSettings(false);
    } else if (d.hasHumidifierLevel) {
        // Models of this kind take a humidifier level only while they run. A running state that
        // cannot be read counts as stopped here and keeps the controls disabled.
        const std::optional<qint32> k2Running =
            link.readPoint(MeasurePointCatalogue(device::ModelFamily::K2, device::MeasurePoint::RunningState));
        enableHumidifierLevelSettings(k2Running.value_or(0) != 0);
    } else {
        enableHumidifierLevelSettings(true);
    }
    const QString level = getHumidifierLevel();
    paintValue(humidifier, level.isEmpty() ? std::nullopt : std::optional<QString>(level));

    const std::optional<device::ModelFamily> family = device::modelFamilyOf(model);
    // The dereference relies on modelFamilyOf naming a family for each model but Unknown, which
    // has already returned above.
    const qint32 modePoint = MeasurePointCatalogue(*family, device::MeasurePoint::Mode);
    // The Velvi test comes first because such a model uses the same radio buttons for its own
    // three settings. Its deviceMode stays 0, and velviSetting takes that role later.
    if (d.hasVelvi) {
        showModeBox();
        CPAPMODE->setText(T(txt::VelviDisabled));
        BilevelMode->setText(T(txt::VelviRampOnly));
        VelviEnabled->setText(T(txt::VelviEnabled));
        pk6Mode->setTitle(T(txt::Velvi));
        enableSettingsForQmodePK5_Velvi(!CPAPMODE->isChecked());
        showSettingsForQmodePK5_Velvi(true);
        setVelviLabels();
    } else if (d.isBilevel) {
        showModeBox();
        BilevelMode->setText(T(txt::PSV));
        // Mode 1 is bilevel, and 3 in the branch below is Q mode. An unread mode becomes 0 and so
        // ends in the CPAP labels further down.
        deviceMode = link.readPoint(modePoint).value_or(0);
        if (deviceMode == 1)
            d.hasBackupRate ? setPK7BilevelPressureLabelsAndHints() : setBilevelPressureLabelsAndHints();
    } else if (d.hasQmode) {
        showModeBox();
        BilevelMode->setText(T(txt::QMode));
        deviceMode = link.readPoint(modePoint).value_or(0);
        if (deviceMode == 3)
            setQmodePressureLabelsAndHints();
    } else {
        showModeBox();
        for (QWidget *w : std::initializer_list<QWidget *>{MemoryInfo, Label4, DateTimeBox, Label3, DeviceDateTime, PCDate,
                                                           PCTime})
            w->setEnabled(d.hasClock);
    }
    if (deviceMode != 1 && deviceMode != 3 && !d.hasVelvi) {
        setCPAPPressureLabelsAndHints();
        enableSettingsForBilevelPK6(false);
        showSettingsForBilevelPK6(false);
        enableSettingsForBilevelPK7(false);
        showSettingsForBilevelPK7(false);
    }

    // The values read depend on deviceMode, so the mode has to be settled before this call.
    const device::FamilyReadout r = device::readFamilyValues(link, MeasurePointCatalogue, model, deviceMode);
    running = r.runningState;
    showReadout(r, result);
    return ending();
}

// Fills the controls from values already read, choosing by family, then mode, then running state.
// It can turn result to false but never back to true, and it closes the link unless an online
// session holds it.
void TRemote::showReadout(const device::FamilyReadout &r, bool &result)
{
    device::DeviceLink &link = m_main->deviceLink();
    const DeviceModel model = connectedModel();
    const device::ModelDescriptor &d = connectedDescriptor();
    // A running state that could not be read counts as running: nothing is offered that writes.
    const bool isRunning = r.runningState.value_or(1) != 0;
    m_lock = r.lock.value_or(0);
    const bool unlocked = m_lock == kUnlocked;
    const std::optional<qint32> rampState = r.rampState;
    usageMemoryBytes = r.usageMemoryBytes;

    if (d.inK2Family()) {
        showRampOnOffButton(false);
        showHumidifierOnOffButton(false);
        showHumidifierLevelSettings(d.hasHumidifierLevel);
        enableHumidifierLevelSettings(d.hasHumidifierLevel && isRunning);
        // An empty optional equals no number, so an unread ramp state goes to the else branch,
        // where both the settings and the ramp time are disabled.
        if (rampState == 0 && unlocked) {
            enableSettingsForCPAP(true);
        } else {
            if (rampState == 1) {
                Ramplabel->setText(T(txt::ramp_on));
                Ramplabel->show();
            }
            enableSettingsForCPAP(false);
            // A locked device whose ramp is off gets here with state 0: its settings are disabled,
            // but the ramp time stays enabled.
            enableRampTime(rampState == 0);
        }
        for (QWidget *w : std::initializer_list<QWidget *>{detailLabel, detailEdit, breathLabel, breathEdit})
            w->hide();
    } else {
        showRampOnOffButton(true);
        showHumidifierOnOffButton(true);
        showHumidifierLevelSettings(true);
        if (rampState == 1) {
            remainingRampTimeValue->setText(r.remainingRampTime ? QString::number(*r.remainingRampTime) + QLatin1Char(' ')
                                                                        + T(txt::Main_hour_326)
                                                                  : QStringLiteral("--"));
            Ramplabel->setText(T(txt::ramp_on));
            Ramplabel->show();
        }
        enableSettingsForCPAP(unlocked);
        // The ramp time is disabled just for a locked device in ramp state 2 or 5; a locked one in
        // state 1 keeps it enabled, unlike in the K2 family.
        enableRampTime(!((rampState == 2 || rampState == 5) && !unlocked));
        detailLabel->show();
        detailEdit->show();
        if (d.family == device::ModelFamily::K4K7) {
            breathLabel->hide();
            breathEdit->hide();
            showModeBox();
            // Replaces the mode read before the values with the one read along with them, so the
            // branches below match the values. An unread mode becomes 0 and takes none of the mode
            // branches.
            if (d.isBilevel)
                deviceMode = r.modePoint.value_or(0);
        }
        if (d.hasVelvi) {
            setVelviLabels();
            showSettingsForQmodePK5_Velvi(true);
            // An unread setting becomes -1, for which showModeButtons leaves the buttons alone; 0
            // would wrongly select the disabled setting.
            velviSetting = r.velviSetting.value_or(-1);
            paintValue(PMax, r.velviLevel ? std::optional<QString>(*r.velviLevel == 0 ? T(txt::stringOff) : QString::number(*r.velviLevel))
                                          : std::nullopt);
        } else if (deviceMode == 1) {
            if (d.hasBackupRate) {
                setPK7BilevelPressureLabelsAndHints();
                showSettingsForBilevelPK7(true);
                enableSettingsForBilevelPK7(unlocked);
                paintValue(TrigE, trigger(r.expTrigger));
                paintValue(BackUp, whole(r.backupRate));
                paintValue(RiseTime, whole(r.riseTime));
                paintValue(TrigI, trigger(r.inspTrigger));
            } else {
                showSettingsForBilevelPK6(true);
                enableSettingsForBilevelPK6(unlocked);
                setBilevelPressureLabelsAndHints();
                // Without a backup rate the trigger is a plain number, so 0 shows as 0; the branch
                // above shows 0 as "auto".
                paintValue(TrigI, whole(r.inspTrigger));
            }
            // PMax is one field with three uses: the EPAP here, the maximum pressure in Q mode,
            // both in tenths so that 85 shows as 8.5, and the whole-number level on Velvi models.
            paintValue(PMax, tenths(r.epapOrMaximum));
        } else if (d.hasQmode && deviceMode == 3) {
            showSettingsForQmodePK5_Velvi(true);
            setQmodePressureLabelsAndHints();
            paintValue(PMax, tenths(r.epapOrMaximum));
        } else if (d.hasBackupRate && deviceMode == 2) {
            setCPAPPressureLabelsAndHints();
            showSettingsForBilevelPK7(false);
        }
    }

    // The values of every family.
    setMoneyColorOnPK7Settings();
    // Whole groups are coloured before the single values. In the other order the group colour
    // would cover what the later paints say, such as the base colour given to the logs of a
    // running device.
    setMoneyColorOnOperatingTime();
    setMoneyColorOnLogsEdit();
    setMoneyColorOnTimeSetting();
    paintValue(PStart, tenths(r.rampStart));
    paintValue(PMin, tenths(r.pressure));
    paintValue(TStart, whole(r.rampTime));
    const bool k2Family = d.inK2Family();
    auto hours = [k2Family](const std::optional<qint32> &v) -> std::optional<qint32> {
        if (!v)
            return std::nullopt;
        // The K2 family reports hours, the others seconds. The division drops the started hour:
        // 7300 seconds show as 2 h.
        return k2Family ? *v : *v / kSecondsPerHour;
    };
    paintValue(machineEdit, whole(hours(r.machineHours), QStringLiteral(" h")));
    paintValue(patientEdit, whole(hours(r.patientHours), QStringLiteral(" h")));

    // Log fill: shown only from a stopped device; a text kept from before is not marked as read.
    struct Fill {
        QLineEdit *edit;
        std::optional<qint32> size;
        // Divides the size, so it must not be 0. The usage log's capacity comes from the device
        // and is raised to at least 1 for that reason.
        qint32 capacity;
        bool used;
    } fills[] = {
        {serviceEdit, r.usageSize, qMax(usageMemoryBytes, 1), d.hasUsageLog},
        {detailEdit, r.detailSize, device::kDetailCapacity, d.hasDetailLog},
        {breathEdit, r.breathSize, device::kBreathCapacity, d.hasBreathLog},
    };
    for (const Fill &f : fills) {
        if (!f.used) {
            paint(f.edit, QApplication::palette().color(QPalette::Base)); // nothing of it was read
            continue;
        }
        if (isRunning) {
            paint(f.edit, QApplication::palette().color(QPalette::Base));
            continue;
        }
        // Stays empty when the size was not read or is not acceptable for the capacity, so
        // paintValue gets no text instead of a wrong percentage.
        std::optional<QString> text;
        if (f.size && device::logSizeAcceptable(*f.size, f.capacity))
            text = f.edit == serviceEdit
                ? device::fillPercentText(double(*f.size) / f.capacity * 100.0) + QStringLiteral(" %")
                : roundedUpPercent(*f.size, f.capacity);
        paintValue(f.edit, text);
    }

    // Four outcomes are kept apart: no clock leaves the label empty, an unread clock shows dashes,
    // a value that does not decode shows the invalid-date text, and a good one shows the time.
    if (!d.hasClock) {
        Label3->clear();
    } else if (!r.clock) {
        Label3->setText(QStringLiteral("--"));
    } else if (const std::optional<QDateTime> clock = ExtractDateAndTime(quint32(*r.clock))) {
        m_deviceClock = *clock;
        // The label runs one second ahead of the value read, while m_deviceClock keeps that value
        // unchanged. A clock at 23:59:59 shows as the next day's date alone, since deviceClockText
        // leaves out midnight.
        Label3->setText(deviceClockText(clock->addSecs(1), m_main->translatedTexts.languageDateFormat));
    } else {
        Label3->setText(T(txt::RemoteInvalidDate));
    }
    DeviceDateTime->show();
    Label3->show();

    // Running or stopped.
    const bool k3toK7 = d.hasDetailLog;
    if (isRunning) {
        // A running K1 is shown but refused: the false result makes the caller close the panel,
        // and ending skips the mode buttons.
        if (model == DeviceModel::PeloraK1)
            result = false;
        enableTimeSetting(false);
        enableOperatingTime(false);
        if (k3toK7) {
            enableShowOnlineBtn(true);
            enableRampOnOffButton(true);
            setRampButtonAndLabels(getRampOnOff(getRampValue()));
            if (m_humidifierValue != -1) {
                enableHumidifierOnOffButton(true);
                enableHumidifierLevelSettings(true);
                setHumidifierButtonText(getHumidifierOnOff(m_humidifierValue));
            }
        }
        enableLogsEdit(false);
        Connexionbt->setEnabled(false);
        setTextColour(OnOffRemote, kRunningGreen);
        ONOFFbutton->setTextColour(kRunningGreen);
        ONOFFbutton->setFaceColour(kMoneyGreen);
        if (model == DeviceModel::PeloraK2) {
            // The count is reset only on the change from stopped to running. Refreshes during the
            // same run find the flag set and keep the count.
            if (!k2RunningFlag)
                k2RunningWriteCount = 0;
            k2RunningFlag = true;
        }
    } else {
        enableTimeSetting(d.hasClock);
        enableOperatingTime(true);
        enableShowOnlineBtn(false);
        // The device stopped while the online view was open: the view is closed, its plots and
        // radio buttons go, and the timer returns to the ordinary refresh interval.
        if (onlineSessionActive) {
            closeOnlineView();
            showOnlinePlots(false);
            showRadioButtons(false);
            setMinimumHeight(340);
            Timer2->setInterval(device::DeviceTimings::remoteRefreshMs);
            showValueEditsAndPauseBtn(false);
        }
        enableRampOnOffButton(false);
        setRampButtonAndLabels(getRampOnOff(getRampValue()));
        enableHumidifierOnOffButton(false);
        setHumidifierButtonText(getHumidifierOnOff(m_humidifierValue));
        enableLogsEdit(d.hasUsageLog);
        Connexionbt->setEnabled(true);
        setTextColour(OnOffRemote, kStoppedGray);
        ONOFFbutton->setTextColour(remoteTextColour);
        ONOFFbutton->setFaceColour(buttonShade);
        if (model == DeviceModel::PeloraK2) {
            k2RunningFlag = false;
            k2RunningWriteCount = 0;
        }
    }
    Zento8Connected->setVisible(!remoteOnlyMode());

    // Ends the session GetValuesFromDevice opened. The test stands after the stopped branch, which
    // may have just closed the online view.
    if (!onlineSessionActive)
        link.close();
    // The face colour set above serves as the running flag here, so a change to the button's
    // colours has to keep this comparison in step.
    const bool writable = ONOFFbutton->faceColour() != kMoneyGreen && !lockbox->isChecked();
    ResetDefault->setEnabled(writable);
    saveSettingsOnCard->setEnabled(writable);
}

void TRemote::setWindowColorOnAllValues()
{
    // Whether the device runs is not known either: neither the running green nor the stopped grey.
    setTextColour(OnOffRemote, QColor(0x80, 0, 0));
    setWindowColorOnPK7Settings();
    paint(humidifier, QApplication::palette().color(QPalette::Base));
    setWindowColorOnOperatingTime();
    setWindowColorOnLogsEdit();
    setWindowColorOnTimeSetting();
}

void TRemote::showModeButtons()
{
    if (!connectedDescriptor().hasVelvi) {
        // Bilevel and Q mode share one button, whose caption was set to suit the model. Mode 0, an
        // unread or missing mode, leaves both buttons as they are.
        if (deviceMode == 1 || deviceMode == 3) {
            BilevelMode->setChecked(true);
            CPAPMODE->setChecked(false);
        } else if (deviceMode == 2) {
            CPAPMODE->setChecked(true);
            BilevelMode->setChecked(false);
        }
    } else {
        // The Velvi settings can be edited for 1 and 2 but not for 0, the disabled state.
        switch (velviSetting) {
        case 0:
            CPAPMODE->setChecked(true);
            enableSettingsForQmodePK5_Velvi(false);
            break;
        case 1:
            BilevelMode->setChecked(true);
            enableSettingsForQmodePK5_Velvi(true);
            break;
        case 2:
            VelviEnabled->setChecked(true);
            enableSettingsForQmodePK5_Velvi(true);
            break;
        default:
            break;
        }
    }
    lockbox->setChecked(m_lock != kUnlocked);
}

// Takes the serial number from Label5, so the read-out has to fill that label first. Stopped is
// bright red here, not the grey used in the full panel.
void TRemote::showRemoteOnlyState(bool running)
{
    Label1->setText(remoteModelCaption + QLatin1Char(' ') + Label5->text());
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    setTextColour(Label1, running ? kRunningGreen : QColor(0xFF, 0, 0));
    OnlineBtn->setEnabled(false);
    OnlineBtn->hide();
    Zento8Connected->hide();
    Zento8Disconnected->hide();
    const QStringList &args = m_main->commandLine();
    // Starts at 1 because the first argument is the program itself. The nine-character prefix
    // matches in any case while the text after it keeps its own: "/Caption:Room 2" gives the title
    // "Pelora - Room 2". With several such arguments the last one wins.
    for (int i = 1; i < args.size(); ++i)
        if (args[i].left(9).toLower() == QLatin1String("/caption:"))
            setWindowTitle(QStringLiteral("Pelora - ") + args[i].mid(9));
}
