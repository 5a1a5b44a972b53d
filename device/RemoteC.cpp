// The control panel's frame: its controls and parts, creation, timers, Refresh, the theme, the
// layout of every control and the remote-only mode of the program.
#include "device/RemoteC.h"
#include "TextRecords.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "device/RemoteControls.h"
#include "device/RemoteReadoutPanel.h"
#include "device/core/DeviceTimings.h"
#include "device/core/SerialPortList.h"
#include "platform/ColorButton.h"
#include "platform/ExecModal.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "shell/LanguageFonts.h"
#include "shell/core/ApplicationTitle.h"
#include "therapy/RemoteOnlineView.h"
#include "therapy/RemoteSettingsEditor.h"
#include "therapy/core/RemoteLayout.h"
#include "therapy/core/RemoteShared.h"
#include "shell/core/MenuAccelerators.h"

// The constructor sets this before the first read-out and the destructor clears it. CloseBtClick
// closes whatever panel it points to, and a QPointer turns null by itself once its object is
// destroyed.
QPointer<TRemote> Remote;

namespace {

// Bounds for the "/alfa:" argument on a scale of 255. The lower one keeps the panel about 39
// percent opaque (100 / 255), so an argument cannot make it vanish.
constexpr int kOpacityLowest = 100;
constexpr int kOpacityHighest = 255;
// Room the caption of an edit may take when the layout gives it none: up to the next column of the grid.
constexpr int kEditLabelWidth = 105;

// 0.30 red + 0.59 green + 0.11 blue above the middle of the scale.
bool isLight(const QColor &c)
{
    // White gives 255 and pure green 150.45, so both count as light; pure red gives 76.5 and
    // counts as dark.
    return 0.30 * c.red() + 0.59 * c.green() + 0.11 * c.blue() > 127.5;
}

// Moves a channel 40 steps away from the window colour, and the other way where that would reach
// the end of the scale, so the result stays within 0 to 255.
int shadeChannel(int c, bool light)
{
    // 240 becomes 200, but 30 becomes 70, because 30 - 40 falls below zero; 40 itself becomes 80.
    if (light)
        return c - 40 > 0 ? c - 40 : c + 40;
    // 30 becomes 70, but 230 becomes 190, because 270 would leave the scale; 215 becomes 175,
    // since 255 itself is not accepted either.
    return c + 40 < 255 ? c + 40 : c - 40;
}

// The width a control's text needs on one line: a label's text, a button's text with its
// glyph, a tick box or choice as a whole.
int textNeed(const QWidget *w)
{
    // Tick boxes and radio buttons are also QAbstractButtons, so they must be tested before the
    // general button case; there the width of their indicator would be lost.
    if (const auto *box = qobject_cast<const QCheckBox *>(w))
        return box->sizeHint().width();
    if (const auto *choice = qobject_cast<const QRadioButton *>(w))
        return choice->sizeHint().width();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        // A 16 pixel icon adds 22 pixels: its own width and a gap of 6.
        const int glyph = button->icon().isNull() ? 0 : button->iconSize().width() + 6;
        // The ampersand marks the shortcut key and is not drawn, so "&Close" is measured as
        // "Close".
        return button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&'))) + glyph;
    }
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->fontMetrics().horizontalAdvance(label->text());
    // Any other kind of widget reports the width it has now, so its text does not influence the
    // layout.
    return w->width();
}

// The window's controls the layout places, each by its own pointer.
therapy::RemoteControls<QWidget *> layoutControls(const TRemote &w)
{
    // The three parts must have built their controls by now: the edits are dereferenced below to
    // reach their captions.
    const RemoteSettingsEditor &s = *w.settingsEditor;
    const RemoteReadoutPanel &r = *w.readoutPanel;
    const RemoteOnlineView &o = *w.onlineView;
    // Designated initialisers must follow the order in which RemoteControls declares its members,
    // so a new control goes in at its declared position.
    return {
        .CPAPSet = s.CPAPSet, .pk6Mode = s.pk6Mode, .CPAPMODE = s.CPAPMODE, .BilevelMode = s.BilevelMode,
        .VelviEnabled = s.VelviEnabled, .lockbox = s.lockbox, .Label5 = w.Label5,
        .PMinDown = s.PMinDown, .PMin = s.PMin, .PMinUp = s.PMinUp, .PMinLabel = s.PMin->EditLabel,
        .PiDown = s.PiDown, .PStart = s.PStart, .PiUp = s.PiUp, .PStartLabel = s.PStart->EditLabel,
        .TrigIDown = s.TrigIDown, .TrigI = s.TrigI, .TrigIUp = s.TrigIUp, .TrigILabel = s.TrigI->EditLabel,
        .BackupDown = s.BackupDown, .BackUp = s.BackUp, .BackupUp = s.BackupUp, .BackUpLabel = s.BackUp->EditLabel,
        .PMaxDown = s.PMaxDown, .PMax = s.PMax, .PMaxUp = s.PMaxUp, .PMaxLabel = s.PMax->EditLabel,
        .TrDown = s.TrDown, .TStart = s.TStart, .TrUp = s.TrUp, .TStartLabel = s.TStart->EditLabel,
        .TrigEDown = s.TrigEDown, .TrigE = s.TrigE, .TrigEUp = s.TrigEUp, .TrigELabel = s.TrigE->EditLabel,
        .RiseTimeDown = s.RiseTimeDown, .RiseTime = s.RiseTime, .RiseTimeUp = s.RiseTimeUp,
        .RiseTimeLabel = s.RiseTime->EditLabel,
        .humidifierDown = s.humidifierDown, .humidifier = s.humidifier, .humidifierUp = s.humidifierUp,
        .humidifierLabel = s.humidifier->EditLabel,
        .humidifierOnOffButton = s.humidifierOnOffButton, .remainingRampTimeCaption = s.remainingRampTimeCaption,
        .remainingRampTimeValue = s.remainingRampTimeValue, .rampOnOffButton = s.rampOnOffButton,
        .ONOFFbutton = s.ONOFFbutton, .ResetDefault = s.ResetDefault, .saveSettingsOnCard = s.saveSettingsOnCard,
        .MemoryInfo = r.MemoryInfo, .Label4 = r.Label4, .serviceLabel = r.serviceLabel, .serviceEdit = r.serviceEdit,
        .detailLabel = r.detailLabel, .detailEdit = r.detailEdit, .breathLabel = r.breathLabel, .breathEdit = r.breathEdit,
        .EraseMembt = r.EraseMembt,
        .HourMeter = r.HourMeter, .machineLabel = r.machineLabel, .machineEdit = r.machineEdit,
        .patientLabel = r.patientLabel, .patientEdit = r.patientEdit, .ClearPatCounter = r.ClearPatCounter,
        .DateTimeBox = r.DateTimeBox, .DeviceDateTime = r.DeviceDateTime, .Label3 = r.Label3, .PCDate = r.PCDate,
        .ADatePick = r.ADatePick, .PCTime = r.PCTime, .ATimePick = r.ATimePick, .SetDateTime = r.SetDateTime,
        .COM1bt = w.COM1bt, .Connexionbt = w.Connexionbt, .OnlineBtn = o.OnlineBtn, .Closebt = w.Closebt,
        .OnlinePresPlot = o.OnlinePresPlot, .OnlineFlowPlot = o.OnlineFlowPlot, .OnlineLeakPlot = o.OnlineLeakPlot,
        .pressureLabelEdit = o.pressureLabelEdit, .flowLabelEdit = o.flowLabelEdit, .leakageLabelEdit = o.leakageLabelEdit,
        .volumeLabelEdit = o.volumeLabelEdit, .TidalVolume = o.TidalVolume, .BRLabelEdit = o.BRLabelEdit,
        .pressureLabelEditLabel = o.pressureLabelEdit->EditLabel, .flowLabelEditLabel = o.flowLabelEdit->EditLabel,
        .leakageLabelEditLabel = o.leakageLabelEdit->EditLabel, .volumeLabelEditLabel = o.volumeLabelEdit->EditLabel,
        .TidalVolumeLabel = o.TidalVolume->EditLabel, .BRLabelEditLabel = o.BRLabelEdit->EditLabel,
        .PlayPause = o.PlayPause, .Radio10min = o.Radio10min, .Radio5min = o.Radio5min, .Radio2min = o.Radio2min,
        .Radio1min = o.Radio1min, .Radio30sec = o.Radio30sec, .Radio15sec = o.Radio15sec,
        .freeZoomRadioBtn = o.freeZoomRadioBtn,
    };
}

// Each control to the place the layout gives it; each edit's caption stands above it, over its
// row in the settings group, else over the box, unless the layout places the caption itself.
void placeControls(TRemote &window, const therapy::RemoteControls<QWidget *> &controls,
                   const therapy::RemoteLayoutResult &layout, const QList<LabeledEdit *> &edits)
{
    // Remembers the places given in this run, so the captions below follow the new position of
    // their edit and can tell whether the layout placed them itself.
    QHash<const QWidget *, QRect> placed;
    therapy::forEachRemoteControl(
        [&](QWidget *w, const std::optional<QRect> &place) {
            // A control without a place keeps the geometry it has.
            if (place) {
                w->setGeometry(*place);
                placed.insert(w, *place);
            }
        },
        controls, layout.places);
    for (LabeledEdit *edit : edits) {
        const auto it = placed.constFind(edit);
        // An edit the layout did not place leaves its caption alone too.
        if (it == placed.constEnd() || placed.contains(edit->EditLabel))
            continue;
        // In the settings group the caption starts one edit height to the left of the box: an edit
        // at x 60 with height 24 gets its caption at x 36. Elsewhere it starts at the box and may
        // run to 2 pixels before the window's right edge.
        const bool gridEdit = edit->parentWidget() == window.settingsEditor->CPAPSet;
        const int left = gridEdit ? it->left() - it->height() : it->left();
        const int labelWidth = gridEdit ? kEditLabelWidth : window.width() - left - 2;
        // The extra pixel leaves a gap between the caption's lower edge and the box.
        edit->EditLabel->setGeometry(left, it->top() - therapy::kEditCaptionHeight - 1, labelWidth, therapy::kEditCaptionHeight);
    }
    therapy::forEachRemoteControl(
        [](QWidget *w, bool hidden) {
            // The layout only hides. A control whose flag is no longer set is not shown again
            // here; whoever wants it back has to show it.
            if (hidden)
                w->hide();
        },
        controls, layout.hidden);
}

} // namespace

// The parts are created first, then the controls, then the connections, because each step uses the
// pointers of the one before. FormCreate also makes the first read-out, so the window may already
// have been closed again when the constructor returns.
TRemote::TRemote(Host host, QWidget *parent)
    : QDialog(parent), remoteModelCaption(therapy::remoteUnitState().modelCaption),
      deviceModelFlags(therapy::remoteUnitState().deviceModelFlags),
      onlineSessionActive(therapy::remoteUnitState().onlineSessionActive),
      deviceMode(therapy::remoteUnitState().deviceMode), m_host(std::move(host))
{
    setObjectName(QStringLiteral("Remote"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(880, 780);
    setMinimumSize(720, 340);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
    readoutPanel = new RemoteReadoutPanel(*this);
    settingsEditor = new RemoteSettingsEditor(*this, *this, *this, *this);
    onlineView = new RemoteOnlineView(*this, *this, *this);
    buildControls();
    connectHandlers();
    // Has to precede FormCreate: when the first read-out fails, FormCreate calls CloseBtClick,
    // which does nothing while this pointer is null.
    Remote = this;
    FormCreate(this);
}

TRemote::~TRemote()
{
    // Another panel may have taken over the pointer in the meantime; then it is left alone.
    if (Remote == this)
        Remote = nullptr;
}

// Qt derives the tab order and the stacking of sibling widgets from the order in which they are
// created, so changing this sequence changes both.
void TRemote::buildControls()
{
    buildTitleLine();
    settingsEditor->build();
    readoutPanel->build();
    buildButtons();
    onlineView->build();
    buildTimers();
}

void TRemote::buildTitleLine()
{
    auto label = [this](const char *name, const QString &text, const QRect &r) {
        return remote_panel::label(this, name, text, r);
    };
    Image2 = label("Image2", QString(), QRect(4, 2, 16, 16));
    Image2->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(16, 16));
    Label1 = label("Label1", QString(), QRect(24, 2, 230, 17));
    Label5 = label("Label5", QString(), QRect(260, 2, 120, 17));
    Label2 = label("Label2", QString(), QRect(390, 2, 10, 17));
    OnOffRemote = label("OnOffRemote", QStringLiteral("OnOffRemote"), QRect(400, 2, 150, 17));
    QFont bold = OnOffRemote->font();
    bold.setBold(true);
    OnOffRemote->setFont(bold);
    remote_panel::setTextColour(OnOffRemote, QColor(0x80, 0, 0));
    Ramplabel = label("Ramplabel", QString(), QRect(560, 2, 150, 17));
    Ramplabel->setFont(bold);
    remote_panel::setTextColour(Ramplabel, QColor(0, 0x80, 0));
    Ramplabel->hide();
    Zento8Connected = label("Zento8Connected", QString(), QRect(720, 2, 16, 16));
    Zento8Connected->setPixmap(style()->standardIcon(QStyle::SP_DialogYesButton).pixmap(16, 16));
    Zento8Connected->hide();
    Zento8Disconnected = label("Zento8Disconnected", QString(), QRect(740, 2, 16, 16));
    Zento8Disconnected->setPixmap(style()->standardIcon(QStyle::SP_DialogNoButton).pixmap(16, 16));
    Zento8Disconnected->hide();
}

void TRemote::buildButtons()
{
    using namespace remote_panel;
    auto button = [this](const char *name, const QString &text, int left) {
        return remote_panel::button(this, name, text, QRect(left, kButtonTop, 120, kButtonHeight));
    };
    COM1bt = button("COM1bt", QStringLiteral("COM1"), 41);
    Connexionbt = button("Connexionbt", QStringLiteral("Refresh"), 210);
    // The Online button stands in the row, where Refresh stands while the device runs.
    onlineView->buildButton();
    Closebt = button("Closebt", QStringLiteral("&Close"), 573);
}

void TRemote::buildTimers()
{
    // Only set up here. It starts once the first read-out has succeeded, so no periodic read-out
    // runs before the port is known.
    Timer2 = remote_panel::named(new QTimer(this), "Timer2");
    Timer2->setInterval(device::DeviceTimings::remoteRefreshMs);
}

void TRemote::connectHandlers()
{
    connect(Closebt, &QPushButton::clicked, this, [this] { CloseBtClick(Closebt); });
    connect(Connexionbt, &QPushButton::clicked, this, [this] { ConnexionBtClick(Connexionbt); });
    connect(COM1bt, &QPushButton::clicked, this, [this] { COMButtonClick(COM1bt); });
    readoutPanel->connectHandlers();
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(Timer2); });
    settingsEditor->connectHandlers();
    // A text of the window changed or a control came or went: the layout follows.
    installEventFilter(this);
    // Qt sends a LayoutRequest to the direct parent of the control that changed, so watching the
    // window alone would miss changes inside the groups.
    for (QWidget *group : settingsEditor->groups() + readoutPanel->groups())
        group->installEventFilter(this);
    // Every edit's caption stands just above it (the resize handler places them).
    for (LabeledEdit *e : settingsEditor->edits() + onlineView->edits())
        e->EditLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    onlineView->connectHandlers();
}

QString TRemote::T(txt::Id record) const
{
    return m_host.text(record);
}

bool TRemote::remoteOnlyMode() const
{
    // Only an exact "/Remote" as the first argument counts, upper and lower case included; the
    // "/caption:" and "/alfa:" prefixes are matched without regard to case.
    const QStringList args = m_host.commandLine();
    return !args.isEmpty() && args.first() == QLatin1String("/Remote");
}

QString TRemote::linkPortText() const
{
    return device::remoteLinkPortText(COM1bt->text());
}

void TRemote::showModelTitle(const QString &caption)
{
    // The menu entry serves as the title, without the ampersand of its shortcut; the model is
    // appended only when there is one, so no dash is left dangling.
    const QString title = menuCaption(MenuEntry::RemoteControl).remove(QLatin1Char('&'));
    setWindowTitle(caption.isEmpty() ? title : title + QStringLiteral(" - ") + caption);
}

void TRemote::showRunning(std::optional<bool> running)
{
    // Not read: neither the running green nor the stopped grey.
    remote_panel::setTextColour(OnOffRemote, !running ? QColor(0x80, 0, 0)
                                    : *running    ? remote_panel::kRunningGreen
                                                  : remote_panel::kStoppedGray);
    // In the remote-only mode the icon stays hidden whatever the running state is.
    Zento8Connected->setVisible(!remoteOnlyMode());
}

void TRemote::FormCreate(QObject *)
{
    // -1 means that the port choice was given up or the first read-out failed; openFirstReadout
    // sets it and the check further down closes the window.
    connectResult = 0;
    remoteModelCaption = QStringLiteral("Pelora:");

    LocalizeWindow();
    createConnectingDialog();
    readoutPanel->createEraseWaitDialog(m_host.windowColour());
    onlineView->OnlineBtn->setEnabled(false);
    settingsEditor->resetRunningWrites();
    // Comes after both dialogs have been created, because FontColor colours only the dialogs that
    // exist at that moment.
    applyTheme();
    ApplyLanguageFont(connectingDialog, m_host.languageId());
    ApplyLanguageFont(readoutPanel->eraseWaitDialog, m_host.languageId());

    setWaitCursor(true);
    connectingDialog->show();
    // Paints the note at once instead of leaving it to the event loop, since the read-out follows
    // directly.
    connectingDialog->repaint();

    MeasurePointCatalogue = device::MeasurePointCatalogue::filled();

    // Without an online session the window ends 5 pixels below the button row. With one, the three
    // plots, a row of radio buttons and 50 pixels of spacing are counted in instead.
    int clientHeight = Closebt->y() + Closebt->height() + 5;
    if (onlineSessionActive)
        clientHeight = Closebt->y() + Closebt->height() + onlineView->OnlinePresPlot->height()
            + onlineView->OnlineFlowPlot->height() + onlineView->OnlineLeakPlot->height()
            + onlineView->Radio15sec->height() + 50;
    resize(width(), clientHeight);

    openFirstReadout();
    // Runs whether or not the read-out succeeded.
    m_host.stopLockOut();

    if (connectResult == -1) {
        // The note must be hidden before the close, because FormClose deletes it and sets the
        // pointer to null.
        connectingDialog->hide();
        setWaitCursor(false);
        CloseBtClick(this);
    }
    if (remoteOnlyMode())
        applyRemoteOnlyMode();
    // A window that is not yet shown gets no resize event for the resize above, so the controls
    // are placed by a direct call.
    FormResize(this);
    // Has no effect when the cursor was already restored on the way, as after a successful
    // read-out.
    setWaitCursor(false);
}

void TRemote::createConnectingDialog()
{
    connectingDialog = remote_panel::named(new QMessageBox(QMessageBox::Information, QString(), T(txt::connecting) + QStringLiteral("..."),
                                             QMessageBox::NoButton, this),
                             "connectingDialog");
    // Only a note while the link opens: a message box with no buttons would get an Ok of its own.
    connectingDialog->setStandardButtons(QMessageBox::NoButton);
    connectingDialog->setFixedSize(150, 80);
    QPalette pal = connectingDialog->palette();
    pal.setColor(QPalette::Window, m_host.windowColour());
    connectingDialog->setPalette(pal);
    connectingDialog->setAutoFillBackground(true);
}

void TRemote::applyTheme()
{
    const QColor windowColour = m_host.windowColour();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, windowColour);
    setPalette(pal);
    setAutoFillBackground(true);
    // Decided once for the whole colour, so all three channels are shaded in the same direction
    // where the scale allows it. A window of (255, 255, 20) counts as light and gives buttons of
    // (215, 215, 60).
    const bool light = isLight(windowColour);
    buttonShade = QColor(shadeChannel(windowColour.red(), light), shadeChannel(windowColour.green(), light),
                         shadeChannel(windowColour.blue(), light));
    for (platform::ColorButton *b : {Closebt, COM1bt, Connexionbt})
        b->setFaceColour(buttonShade);
    settingsEditor->applyTheme(windowColour, buttonShade);
    onlineView->applyTheme(windowColour, buttonShade);
    readoutPanel->applyTheme(buttonShade);
    FontColor();
}

// The port of the ini, or one chosen first when it names none; then the first read-out.
void TRemote::openFirstReadout()
{
    COM1bt->setText(m_host.portName());
    remotePortName = COM1bt->text();
    if (!device::isUsablePortName(remotePortName))
        connectResult = SerPortClick(remotePortName, shell::MessageIcon::Question, this);
    // Without a port nothing is stored, no read-out is tried and neither timer starts.
    if (connectResult == -1)
        return;
    COM1bt->setText(remotePortName);
    // Stored before the read-out, so the chosen port is kept even when the device does not answer
    // on it.
    m_host.storePort(remotePortName);
    if (GetValuesFromDevice()) {
        // Compares the text on display with the translated record, so whatever fills Label3 has to
        // use the same record or the warning will not appear.
        if (readoutPanel->Label3->text() == T(txt::RemoteInvalidDate))
            dateTimeErrorMessage(remoteModelCaption + QLatin1Char(' ') + menuCaption(MenuEntry::RemoteControl));
        connectingDialog->hide();
        setWaitCursor(false);
        Timer2->setInterval(device::DeviceTimings::remoteRefreshMs);
        Timer2->start();
    } else {
        // Shares the code of an abandoned port choice, so FormCreate closes the window in both
        // cases.
        connectResult = -1;
    }
    readoutPanel->setPickersToNow();
    readoutPanel->Timer1->setInterval(device::DeviceTimings::remoteClockMs);
    readoutPanel->Timer1->start();
}

void TRemote::setWaitCursor(bool on)
{
    // Qt keeps override cursors on a stack, and each one set needs its own restore. The flag
    // allows one entry at a time, so callers may repeat either call without leaving the wait
    // cursor stuck.
    if (on == m_waitCursor)
        return;
    m_waitCursor = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TRemote::applyRemoteOnlyMode()
{
    settingsEditor->CPAPSet->resize(300, 400);
    // Changing window flags hides a window that is already on screen, so this belongs in the
    // creation, before the first show.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    for (QWidget *w : std::initializer_list<QWidget *>{
             readoutPanel->MemoryInfo, readoutPanel->HourMeter, readoutPanel->DateTimeBox, COM1bt, onlineView->OnlineBtn,
             Closebt, Connexionbt, settingsEditor->ResetDefault, settingsEditor->saveSettingsOnCard})
        w->hide();
    settingsEditor->CPAPSet->show();
    Label5->hide(); // the serial number stands in Label1 in this mode
    const QStringList args = m_host.commandLine();
    // Starts at 1 because the first argument is "/Remote". "/caption:Ward 3" gives the title
    // "Pelora - Ward 3", with the case of the text kept; if several are given, the last one wins.
    for (int i = 1; i < args.size(); ++i)
        if (args[i].left(9).toLower() == QLatin1String("/caption:"))
            setApplicationTitle(QStringLiteral("Pelora - ") + args[i].mid(9));
    // No maximise entry and no maximise box.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    int opacity = kOpacityHighest;
    // Unlike the caption, this one is read only as the fourth argument.
    if (args.size() >= 4 && args[3].left(6).toLower() == QLatin1String("/alfa:")) {
        bool ok = false;
        const int value = args[3].mid(6).toInt(&ok);
        // "/alfa:180" gives 180, or about 71 percent opaque; 50 is raised to 100 and 300 lowered
        // to 255. Text that is not a number leaves the window fully opaque.
        opacity = ok ? qBound(kOpacityLowest, value, kOpacityHighest) : kOpacityHighest;
    }
    setWindowOpacity(opacity / 255.0);
    // The panel holds the settings group alone, placed by the resize handler's compact layout.
    FormResize(this);
}

void TRemote::FontColor()
{
    // Uses the same light test as the button shade, so text and faces follow the same decision.
    remoteTextColour = isLight(m_host.windowColour()) ? QColor(Qt::black) : QColor(Qt::white);
    QList<QWidget *> targets{this, Label5, Label1, Closebt, COM1bt, Connexionbt};
    targets << settingsEditor->themedTexts() << readoutPanel->themedTexts() << onlineView->themedTexts();
    // Either dialog can be absent: FormClose deletes the connecting note, and a theme change may
    // come at any time.
    if (connectingDialog)
        targets << connectingDialog;
    if (readoutPanel->eraseWaitDialog)
        targets << readoutPanel->eraseWaitDialog;
    for (QWidget *w : targets) {
        // These buttons take their text colour through their own setter, so the palette change
        // below is skipped for them.
        if (auto *b = qobject_cast<platform::ColorButton *>(w)) {
            b->setTextColour(remoteTextColour);
            continue;
        }
        // Disabled controls keep their greyed text.
        QPalette pal = w->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
                pal.setColor(group, role, remoteTextColour);
        w->setPalette(pal);
    }
}

void TRemote::FormClose(QObject *)
{
    delete connectingDialog;
    // The other handlers test this pointer before they use the note, so it must not keep pointing
    // at the deleted box.
    connectingDialog = nullptr;
    readoutPanel->close();
    Timer2->stop();
    if (onlineSessionActive)
        onlineView->OnlineBtnClick(this);
    settingsEditor->restoreQmodeBeforeClose();
    // Queued, so the quit takes effect only after control is back in the event loop and the close
    // has run to its end.
    if (remoteOnlyMode())
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TRemote::closeEvent(QCloseEvent *event)
{
    // The erase wait holds the link open: the window stays until it has ended.
    if (readoutPanel->eraseWaiting()) {
        event->ignore();
        return;
    }
    // The clean-up runs before the base class, whose closeEvent calls reject() on a visible
    // dialog. That leads to finishClose a second time, where m_closing stops it.
    finishClose();
    QDialog::closeEvent(event); // ends the modal loop through reject()
}

void TRemote::reject()
{
    // Escape and the close box end the window as Close does.
    if (readoutPanel->eraseWaiting())
        return;
    finishClose();
    QDialog::reject();
}

void TRemote::finishClose()
{
    // closeEvent, reject and CloseBtClick all end here, often for the same close. FormClose must
    // run once only, since it deletes the note and acts on the online session.
    if (m_closing)
        return;
    // Set before FormClose, so a handler that runs during the clean-up already sees the window as
    // closing.
    m_closing = true;
    FormClose(this);
}

void TRemote::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize(this);
}

bool TRemote::eventFilter(QObject *watched, QEvent *event)
{
    // A text of the window changed or a control came or went: the layout follows.
    if (event->type() == QEvent::LayoutRequest) {
        // Only the controls move: the window stays where the user put it (the "/pos:" place is the first one).
        const QPoint place = pos();
        FormResize(this);
        // A compact layout may carry a position and move the window; the move is undone here, so a
        // changed text does not pull the window back to its first place.
        if (pos() != place)
            move(place);
    }
    // The event is only observed, not consumed, so the watched widget still handles it.
    return QDialog::eventFilter(watched, event);
}

void TRemote::CloseBtClick(QObject *)
{
    // Works on the global panel and not on the sender, and does nothing when there is none.
    if (!Remote)
        return;
    Remote->close();
    // A window closed while it was never shown, or during its creation, ends here too.
    Remote->finishClose();
}

void TRemote::ConnexionBtClick(QObject *)
{
    // A window that is closing reads nothing more.
    if (m_closing)
        return;
    setWaitCursor(true);
    if (connectingDialog) {
        connectingDialog->show();
        connectingDialog->repaint();
    }
    // Timers can fire while a device call is waiting, so the periodic read-out is halted for as
    // long as this one lasts.
    Timer2->stop();
    const bool ok = GetValuesFromDevice();
    if (ok) {
        if (readoutPanel->Label3->text() == T(txt::RemoteInvalidDate))
            dateTimeErrorMessage(remoteModelCaption + QLatin1Char(' ') + menuCaption(MenuEntry::RemoteControl));
        // The window may have been closed during the read-out, and FormClose deletes the note, so
        // the pointer is tested again.
        if (connectingDialog)
            connectingDialog->hide();
        setWaitCursor(false);
        readoutPanel->setPickersToNow();
        readoutPanel->Timer1->start();
        readoutPanel->setMoneyColorOnTimeSetting();
    } else {
        if (connectingDialog)
            connectingDialog->hide();
        setWaitCursor(false);
        // A refresh that fails ends the panel, just as a failed first read-out does.
        CloseBtClick(this);
    }
    // After a close the timer must stay stopped, or it would go on ticking for a panel that is
    // finished.
    if (!m_closing)
        Timer2->start();
}

void TRemote::Timer2Timer(QObject *)
{
    // A read-out started by another handler is still talking to the device.
    if (m_closing || m_host.sessionBusy())
        return;
    // One failed periodic read-out is enough to close the panel; there is no second try.
    if (!GetValuesFromDevice()) {
        Timer2->stop();
        CloseBtClick(this);
        return;
    }
    // Tried only after a read-out that succeeded, and again on later ticks for as long as the
    // restore stays pending.
    if (therapy::qmodeRestoreState().pending)
        settingsEditor->changeQmodeSettings();
}

// ---- the layout ----

int TRemote::screenClientHeight() const
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Qt's largest widget size, so without a screen there is no limit.
    if (!screen)
        return QWIDGETSIZE_MAX;
    // Frame height less client height is the share of the title bar and borders. With 1040 pixels
    // available, a frame of 830 and a client height of 800, this leaves 1010.
    return screen->availableGeometry().height() - (frameGeometry().height() - height());
}

void TRemote::FormResize(QObject *)
{
    // Setting size limits below can resize the window, and the resize event calls this method
    // again; the flag cuts that short. Before the settings group exists there is nothing to place.
    if (m_placing || !settingsEditor->CPAPSet)
        return;
    m_placing = true;
    const therapy::RemoteControls<QWidget *> controls = layoutControls(*this);
    const QList<QWidget *> measured = settingsEditor->measuredControls() + readoutPanel->measuredControls()
        + QList<QWidget *>{COM1bt, Connexionbt} + onlineView->measuredControls() + QList<QWidget *>{Closebt};
    const QList<LabeledEdit *> edits = settingsEditor->edits() + onlineView->edits();
    // The size limits the layout sets may change the size: the layout then follows once more.
    for (int pass = 0; pass < 2; ++pass) {
        therapy::RemoteLayoutInput in;
        // Read afresh in each pass, because the limits set in the pass before may have changed it.
        in.client = size();
        in.windowWidth = frameGeometry().width();
        in.model = connectedModel();
        in.onlineShown = onlineSessionActive;
        in.arguments = m_host.commandLine();
        in.editorLeft = 10;
        const QLabel *caption = settingsEditor->remainingRampTimeCaption;
        in.captionTextWidth = caption->fontMetrics().horizontalAdvance(caption->text());
        QHash<const QWidget *, int> textWidths;
        for (QWidget *w : measured)
            textWidths.insert(w, textNeed(w));
        // Only the rows shown space the grid's columns; showing a row lays the window out again.
        for (LabeledEdit *e : edits)
            textWidths.insert(e->EditLabel, e->isVisibleTo(this) ? textNeed(e->EditLabel) : 0);
        therapy::forEachRemoteControl(
            [&](const QWidget *w, QSize &size, std::optional<int> &textWidth) {
                size = w->size();
                // A control that was not measured keeps an empty text width, which the layout can
                // tell apart from a width of 0.
                if (const auto it = textWidths.constFind(w); it != textWidths.constEnd())
                    textWidth = *it;
            },
            controls, in.sizes, in.textWidths);
        in.lineHeight = fontMetrics().lineSpacing();
        const therapy::RemoteLayoutResult r = therapy::remoteFormResize(in);
        placeControls(*this, controls, r, edits);
        // The compact layout fixes both limits and may move the window; the normal one sets only a
        // minimum.
        if (r.compact) {
            setMinimumSize(r.minWidth, r.minHeight);
            setMaximumSize(r.maxWidth, r.maxHeight);
            if (r.position)
                move(*r.position);
        } else {
            // Capped to what the screen can show: a layout that needs 900 pixels on a screen with
            // room for 700 gets a minimum of 700, so the window still fits.
            setMinimumSize(r.minWidth, std::min(r.minHeight, screenClientHeight()));
        }
        // A second pass is needed only when the limits changed the size. Two passes are the most,
        // so layout and limits cannot chase each other endlessly.
        if (size() == in.client)
            break;
    }
    m_placing = false;
}
