// The read-out panel's controls, texts and colours, and how it shows a read-out.
#include "device/RemoteReadoutPanel.h"
#include "TextRecords.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTimeEdit>
#include <QTimer>

#include "device/RemoteControls.h"
#include "device/core/DevicePackedDateTime.h"
#include "device/core/DeviceTimings.h"
#include "platform/ColorButton.h"
#include "platform/TypedDateEdit.h"
#include "platform/core/Clock.h"

using namespace remote_panel;

namespace {

// The rectangle counts from the parent's corner, so a field in a group box moves with its box.
QLineEdit *edit(QWidget *parent, const char *name, const QRect &r)
{
    auto *e = named(new QLineEdit(parent), name);
    e->setGeometry(r);
    return e;
}

} // namespace

// The host window is the QObject parent and deletes the panel with itself. The control pointers
// stay null until build() has run, so every method that touches a control needs build() first.
RemoteReadoutPanel::RemoteReadoutPanel(RemotePanelState &panel)
    : QObject(&panel.host()), m_panel(panel), m_host(panel.host())
{
}

QString RemoteReadoutPanel::T(txt::Id record) const
{
    return m_panel.T(record);
}

void RemoteReadoutPanel::build()
{
    // Qt's default tab order follows the order of creation, so the order of these calls, and of
    // the controls within them, decides how the focus walks through the window.
    buildOperatingTime();
    buildLogs();
    buildDateTime();
    // The erase wait's signs stand in the window until the wait's own window takes them.
    HourGlass = label(&m_host, "HourGlass", QString(), QRect(0, 0, 20, 26));
    HourGlass->setPixmap(m_host.style()->standardIcon(QStyle::SP_BrowserReload).pixmap(20, 20));
    eraselab = label(&m_host, "eraselab", QStringLiteral("70"), QRect(0, 0, 40, 17));
    buildTimers();
}

void RemoteReadoutPanel::buildOperatingTime()
{
    HourMeter = named(new QGroupBox(QStringLiteral("Operating Time"), &m_host), "HourMeter");
    HourMeter->setGeometry(400, 78, 470, 80);
    machineLabel = label(HourMeter, "machineLabel", QString(), QRect(10, 24, 90, 17));
    machineEdit = edit(HourMeter, "machineEdit", QRect(105, 22, 90, 21));
    patientLabel = label(HourMeter, "patientLabel", QString(), QRect(10, 50, 90, 17));
    patientEdit = edit(HourMeter, "patientEdit", QRect(105, 48, 90, 21));
    // The width of 250 holds only until connectHandlers() cuts it to 190; the button then ends at
    // 210 + 190 = 400 in the 470 wide group.
    ClearPatCounter = button(HourMeter, "ClearPatCounter", QString(), QRect(210, 46, 250, kButtonHeight));
}

void RemoteReadoutPanel::buildLogs()
{
    MemoryInfo = named(new QGroupBox(QStringLiteral("Logs"), &m_host), "MemoryInfo");
    MemoryInfo->setGeometry(400, 164, 470, 100);
    Label4 = label(MemoryInfo, "Label4", QStringLiteral("Size "), QRect(10, 18, 200, 17));
    serviceLabel = label(MemoryInfo, "serviceLabel", QString(), QRect(10, 40, 110, 17));
    serviceEdit = edit(MemoryInfo, "serviceEdit", QRect(10, 60, 70, 21));
    detailLabel = label(MemoryInfo, "detailLabel", QString(), QRect(125, 40, 110, 17));
    detailEdit = edit(MemoryInfo, "detailEdit", QRect(125, 60, 70, 21));
    breathLabel = label(MemoryInfo, "breathLabel", QString(), QRect(240, 40, 110, 17));
    breathEdit = edit(MemoryInfo, "breathEdit", QRect(240, 60, 70, 21));
    // A child not hidden explicitly would appear together with its window. These two rows wait for
    // showIdentification() or showLogRows(); the service row has no such switch and stays in view.
    for (QWidget *w : std::initializer_list<QWidget *>{detailLabel, detailEdit, breathLabel, breathEdit})
        w->hide();
    EraseMembt = button(MemoryInfo, "EraseMembt", QString(), QRect(340, 58, 120, kButtonHeight));
}

void RemoteReadoutPanel::buildDateTime()
{
    DateTimeBox = named(new QGroupBox(QStringLiteral("Date/Time"), &m_host), "DateTimeBox");
    DateTimeBox->setGeometry(400, 270, 470, 91);
    DeviceDateTime = label(DateTimeBox, "DeviceDateTime", QString(), QRect(10, 20, 140, 17));
    // A language's long caption takes a second line in a narrow group.
    DeviceDateTime->setWordWrap(true);
    Label3 = label(DateTimeBox, "Label3", QString(), QRect(155, 20, 200, 17));
    // Hidden until showValues() has a read-out to show, so no empty clock stands there before the
    // first one.
    Label3->hide();
    PCDate = label(DateTimeBox, "PCDate", QString(), QRect(10, 44, 70, 17));
    PCTime = label(DateTimeBox, "PCTime", QString(), QRect(190, 44, 70, 17));
    ADatePick = named(new platform::TypedDateEdit(DateTimeBox), "ADatePick");
    ADatePick->setGeometry(10, 62, 110, 22);
    ADatePick->setCalendarPopup(true);
    // The days the device's clock can hold.
    ADatePick->setDateRange(QDate(device::kFirstEncodableYear, 1, 1), QDate(device::kLastEncodableYear, 12, 31));
    // The same format goes to the device clock's text in showClock(), so the two dates can be
    // compared by eye.
    ADatePick->setDateFormat(m_panel.shortDateFormat());
    ATimePick = named(new QTimeEdit(DateTimeBox), "ATimePick");
    ATimePick->setGeometry(190, 62, 100, 22);
    ATimePick->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    SetDateTime = button(DateTimeBox, "SetDateTime", QString(), QRect(340, 60, 120, kButtonHeight));
}

void RemoteReadoutPanel::buildTimers()
{
    // The timers are only created here, not started. They belong to the host window rather than to
    // this panel, and close() stops them.
    auto timer = [this](const char *name, int ms) {
        auto *t = named(new QTimer(&m_host), name);
        t->setInterval(ms);
        return t;
    };
    Timer1 = timer("Timer1", device::DeviceTimings::remoteClockMs);
    Timer5 = timer("Timer5", device::DeviceTimings::eraseWaitMs);
    Timer6 = timer("Timer6", device::DeviceTimings::countdownMs);
}

// Call once, after build(): the senders must exist, and a second call would connect each lambda
// again, so that one click ran its command twice.
void RemoteReadoutPanel::connectHandlers()
{
    connect(SetDateTime, &QPushButton::clicked, this, [this] { SetDateTimeClick(SetDateTime); });
    connect(ClearPatCounter, &QPushButton::clicked, this, [this] { ClearPatCounterClick(ClearPatCounter); });
    connect(EraseMembt, &QPushButton::clicked, this, [this] { EraseMemClick(EraseMembt); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });
    connect(Timer5, &QTimer::timeout, this, [this] { Timer5Timer(Timer5); });
    connect(Timer6, &QTimer::timeout, this, [this] { Timer6Timer(Timer6); });
    // timeChanged also comes from setTime() in code, not only from the user. That is why
    // setPickersToNow() blocks signals while it writes.
    connect(ATimePick, &QTimeEdit::timeChanged, this, [this] { ATimePickChange(ATimePick); });
    // Typing stops the pickers following the PC clock, from the first key on.
    connect(ADatePick, &platform::TypedDateEdit::edited, this, [this] { ADatePickChange(ADatePick); });
    // Size of the stored layout: wide enough for the translated caption.
    ClearPatCounter->resize(190, ClearPatCounter->height());
}

void RemoteReadoutPanel::localize()
{
    // Caption and tool tip get the same text. The tips are read back later: the erase wait's
    // dialog takes its message from the tip of EraseMembt, and refusalParts() names commands by
    // them.
    auto both = [](platform::ColorButton *b, const QString &text) {
        b->setText(text);
        b->setToolTip(text);
    };
    HourMeter->setTitle(T(txt::operatingTime));
    machineLabel->setText(T(txt::device));
    patientLabel->setText(T(txt::patient));
    both(ClearPatCounter, T(txt::clearPatientTime));
    MemoryInfo->setTitle(T(txt::logs));
    Label4->setText(T(txt::RemoteMemorySize));
    serviceLabel->setText(T(txt::calendar));
    detailLabel->setText(T(txt::Main_detail_307));
    breathLabel->setText(T(txt::breath));
    both(EraseMembt, T(txt::clearLogs));
    DateTimeBox->setTitle(T(txt::SetDateTime));
    SetDateTime->setText(T(txt::set));
    SetDateTime->setToolTip(T(txt::SetDateTime));
    DeviceDateTime->setText(T(txt::deviceDateTime));
    PCDate->setText(T(txt::pcDate));
    PCTime->setText(T(txt::pcTime));
    // Read back from the button, so these lines must come after its tool tip is set above.
    ADatePick->setToolTip(SetDateTime->toolTip());
    ATimePick->setToolTip(SetDateTime->toolTip());
}

void RemoteReadoutPanel::createEraseWaitDialog(const QColor &windowColour)
{
    // The message is the erase button's tool tip, so localize() must have run. Without a parent
    // the dialog is not deleted with the host window; close() has to do it.
    eraseWaitDialog = named(new QMessageBox(QMessageBox::Information, QString(), EraseMembt->toolTip(), QMessageBox::NoButton,
                                            nullptr),
                            "eraseWaitDialog");
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked for
    // again, so the wait offers no close button.
    eraseWaitDialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    eraseWaitDialog->setFixedSize(170, 90);
    // Half of 170 by 90 is taken from the screen's centre. On a 1920 by 1080 screen at the origin
    // the centre is (959, 539), and the dialog goes to (874, 494). Without a primary screen its
    // place is left to the system.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        eraseWaitDialog->move(screen->geometry().center() - QPoint(85, 45));
    QPalette pal = eraseWaitDialog->palette();
    pal.setColor(QPalette::Window, windowColour);
    eraseWaitDialog->setPalette(pal);
    eraseWaitDialog->setAutoFillBackground(true);
    // Setting the parent also hands over ownership: both labels are now deleted with the dialog,
    // so neither pointer may be used after close().
    HourGlass->setParent(eraseWaitDialog);
    // Centres the 20 by 26 sign: 170 / 2 - 10 = 75 and 90 / 2 - 13 = 32. The count-down label
    // follows 10 pixels to its right, at x = 105.
    HourGlass->move(eraseWaitDialog->width() / 2 - 10, eraseWaitDialog->height() / 2 - 13);
    eraselab->setParent(eraseWaitDialog);
    eraselab->move(HourGlass->x() + HourGlass->width() + 10, HourGlass->y());
    // setParent() hides a widget, so both must be shown again; they appear once the dialog itself
    // does.
    HourGlass->show();
    eraselab->show();
}

void RemoteReadoutPanel::applyTheme(const QColor &buttonShade)
{
    for (platform::ColorButton *b : {SetDateTime, ClearPatCounter, EraseMembt})
        b->setFaceColour(buttonShade);
}

QList<QWidget *> RemoteReadoutPanel::themedTexts() const
{
    // The value fields and pickers are left out: their background tells whether a value was read,
    // and the colour methods below look after it.
    return {HourMeter,  MemoryInfo, DateTimeBox, machineLabel, patientLabel, serviceLabel, detailLabel, breathLabel,
            SetDateTime, ClearPatCounter, EraseMembt, Label4,   Label3,       PCDate,       PCTime,      DeviceDateTime};
}

QList<QWidget *> RemoteReadoutPanel::measuredControls() const
{
    return {serviceLabel, detailLabel, breathLabel, Label4,     machineLabel,    patientLabel, DeviceDateTime,
            Label3,       PCDate,      PCTime,      EraseMembt, ClearPatCounter, SetDateTime};
}

QList<QWidget *> RemoteReadoutPanel::groups() const
{
    return {MemoryInfo, HourMeter, DateTimeBox};
}

void RemoteReadoutPanel::close()
{
    // Deleting a null pointer does nothing and the pointer is cleared afterwards, so a second
    // close() does no harm, nor does one before the dialog was created.
    delete eraseWaitDialog;
    eraseWaitDialog = nullptr;
    for (QTimer *t : {Timer1, Timer5, Timer6})
        t->stop();
}

bool RemoteReadoutPanel::eraseWaiting() const
{
    // The running timer is the only mark of the wait here. Stopping Timer5, as close() does,
    // therefore also ends the wait for whoever asks.
    return Timer5->isActive();
}

device::RemoteUnitStatics::RefusalParts RemoteReadoutPanel::refusalParts(const QString &modelCaption) const
{
    // The parts are matched by position and are all strings, so the compiler would not notice two
    // of them swapped. They are read from the controls and are empty until localize() has filled
    // them.
    return {ClearPatCounter->toolTip(), patientLabel->text(), EraseMembt->text(),
            serviceLabel->text(),       SetDateTime->toolTip(), modelCaption};
}

// ---- the read-out ----

void RemoteReadoutPanel::startReadout()
{
    // Forgets the clock of the read-out before. Only a clock that was read sets it again, so a
    // failed read cannot leave an older device's time behind.
    m_deviceClock.reset();
}

void RemoteReadoutPanel::showIdentification(const device::ReadoutStart &start)
{
    // Tests whether the answer is present, not what it is: an empty optional leaves the row as it
    // stands, while a present false hides it.
    if (start.breathRowShown) {
        breathLabel->setVisible(*start.breathRowShown);
        breathEdit->setVisible(*start.breathRowShown);
    }
}

void RemoteReadoutPanel::enableClockGroups(bool on)
{
    // Disabling a group box disables its children too, but enabling it does not revive a child
    // disabled by itself. After enableTimeSetting(false), a true here brings back PCDate and
    // PCTime, which are listed, but not the pickers or SetDateTime.
    for (QWidget *w : std::initializer_list<QWidget *>{MemoryInfo, Label4, DateTimeBox, Label3, DeviceDateTime, PCDate, PCTime})
        w->setEnabled(on);
}

void RemoteReadoutPanel::showLogRows(const device::ReadoutView &view)
{
    setVisibleAll({detailLabel, detailEdit}, view.detailRowShown);
    setVisibleAll({breathLabel, breathEdit}, view.breathRowShown);
}

void RemoteReadoutPanel::showValues(const device::ReadoutView &view)
{
    // All fields turn green first and the loop below takes the colour back from fills not shown.
    // The other way round, those fields would end up marked as read.
    setMoneyColorOnOperatingTime();
    setMoneyColorOnLogsEdit();
    setMoneyColorOnTimeSetting();
    paintValue(machineEdit, view.machineHours);
    paintValue(patientEdit, view.patientHours);
    // A fill not shown keeps its text from before, not marked as read.
    const struct {
        QLineEdit *edit;
        const device::LogFill &fill;
    } fills[] = {{serviceEdit, view.usageFill}, {detailEdit, view.detailFill}, {breathEdit, view.breathFill}};
    for (const auto &f : fills) {
        if (f.fill.shown)
            paintValue(f.edit, f.fill.text);
        else
            paint(f.edit, plainBase());
    }
    // With ClockState::None the text is cleared, so Label3 is shown but empty.
    showClock(view);
    DeviceDateTime->show();
    Label3->show();
}

void RemoteReadoutPanel::showClock(const device::ReadoutView &view)
{
    switch (view.clockState) {
    case device::ClockState::None: Label3->clear(); break;
    case device::ClockState::NotRead: Label3->setText(QStringLiteral("--")); break;
    case device::ClockState::Invalid: Label3->setText(T(txt::RemoteInvalidDate)); break;
    case device::ClockState::Read:
        // The Read state must come with a clock, since the optional is dereferenced unchecked. The
        // stored value stays as decoded and only the text runs a second ahead: for 10:15:59 the
        // label's text is made from 10:16:00.
        m_deviceClock = *view.clock;
        Label3->setText(device::deviceClockText(view.clock->addSecs(1), m_panel.shortDateFormat()));
        break;
    }
}

void RemoteReadoutPanel::showRunning(const device::ReadoutView &view)
{
    enableTimeSetting(view.timeSettingEnabled);
    enableOperatingTime(view.operatingTimeEnabled);
}

// ---- colours and states ----

void RemoteReadoutPanel::setMoneyColorOnLogsEdit() { setBase({serviceEdit, detailEdit, breathEdit}, kMoneyGreen); }
void RemoteReadoutPanel::setWindowColorOnLogsEdit() { setBase({serviceEdit, detailEdit, breathEdit}, plainBase()); }

void RemoteReadoutPanel::enableLogsEdit(bool on)
{
    // Enabling says nothing about visibility: a row hidden by showLogRows() changes its state too
    // and has the right one when it is shown again.
    setEnabledAll({serviceLabel, detailLabel, breathLabel, serviceEdit, detailEdit, breathEdit, EraseMembt}, on);
}

void RemoteReadoutPanel::setMoneyColorOnOperatingTime() { setBase({machineEdit, patientEdit}, kMoneyGreen); }
void RemoteReadoutPanel::setWindowColorOnOperatingTime() { setBase({machineEdit, patientEdit}, plainBase()); }

void RemoteReadoutPanel::enableOperatingTime(bool on)
{
    setEnabledAll({machineLabel, machineEdit, patientLabel, patientEdit, ClearPatCounter}, on);
}

void RemoteReadoutPanel::setMoneyColorOnTimeSetting() { setBase({ADatePick, ATimePick}, kMoneyGreen); }
void RemoteReadoutPanel::setWindowColorOnTimeSetting() { setBase({ADatePick, ATimePick}, plainBase()); }

void RemoteReadoutPanel::enableTimeSetting(bool on)
{
    setEnabledAll({ATimePick, ADatePick, PCDate, PCTime, SetDateTime}, on);
}

// ---- the PC clock ----

void RemoteReadoutPanel::setPickersToNow()
{
    // Date and time come from one reading of the clock. Two readings around midnight could join
    // the old day with the new day's time.
    const QDateTime now = platform::Clock::now();
    // Without the block setTime() would emit timeChanged, and ATimePickChange() would stop Timer1
    // as if the user had typed. The blockers release the signals at the end of the method.
    const QSignalBlocker blockDate(ADatePick), blockTime(ATimePick);
    ADatePick->showDate(now.date());
    ATimePick->setTime(now.time());
}

void RemoteReadoutPanel::Timer1Timer(QObject *)
{
    setPickersToNow();
}

void RemoteReadoutPanel::ATimePickChange(QObject *)
{
    // Must stop, or the next tick would overwrite what is being typed. Both pickers stop following
    // the PC clock, but only the edited one loses its green.
    Timer1->stop();
    paint(ATimePick, plainBase());
}

void RemoteReadoutPanel::ADatePickChange(QObject *)
{
    // Like ATimePickChange(), it freezes the time as well, so the pair no longer changes under the
    // user's hands.
    Timer1->stop();
    paint(ADatePick, plainBase());
}
