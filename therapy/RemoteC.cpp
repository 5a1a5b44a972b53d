// The control panel's frame: its controls and parts, creation, timers, Refresh, the theme, the
// layout of every control and the remote-only mode of the program.
#include "therapy/RemoteC.h"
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

#include "device/DeviceRoomState.h"
#include "device/Download.h"
#include "device/RemoteControls.h"
#include "device/RemotePanelState.h"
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

QPointer<TRemote> Remote;

namespace {

constexpr int kOpacityLowest = 100;
constexpr int kOpacityHighest = 255;

// 0.30 red + 0.59 green + 0.11 blue above the middle of the scale.
bool isLight(const QColor &c)
{
    return 0.30 * c.red() + 0.59 * c.green() + 0.11 * c.blue() > 127.5;
}

int shadeChannel(int c, bool light)
{
    if (light)
        return c - 40 > 0 ? c - 40 : c + 40;
    return c + 40 < 255 ? c + 40 : c - 40;
}

} // namespace

TRemote::TRemote(const shell::UiServices &ui, const Parts &parts, QWidget *parent)
    : QDialog(parent), remoteModelCaption(therapy::remoteUnitState().modelCaption),
      deviceModel(therapy::remoteUnitState().deviceModel),
      onlineSessionActive(therapy::remoteUnitState().onlineSessionActive),
      deviceMode(therapy::remoteUnitState().deviceMode), m_ui(ui), m_parts(parts)
{
    setObjectName(QStringLiteral("Remote"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(880, 780);
    setMinimumSize(720, 340);
    // On the screen of the window that opens it, no larger than its free area; in the program's
    // remote-only run at the "/pos:" place from the start.
    const QStringList arguments = m_parts.commandLine;
    const std::optional<QPoint> place = therapy::remoteOnlyMode(arguments) ? therapy::positionOption(arguments) : std::nullopt;
    const QScreen *screen = place ? QGuiApplication::screenAt(*place) : nullptr;
    if (!screen)
        screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect free = screen->availableGeometry();
        resize(size().boundedTo(free.size()));
        move(place ? *place : free.center() - QPoint(width() / 2, height() / 2));
    }
    panelState = new RemotePanelState(ui, *this, parts.link, parts.download, parts.config, parts.commandLine,
                                      {remoteModelCaption, deviceModel, onlineSessionActive, deviceMode});
    readoutPanel = new RemoteReadoutPanel(*panelState);
    settingsEditor = new RemoteSettingsEditor(*panelState);
    onlineView = new RemoteOnlineView(*panelState);
    buildControls();
    buildScrollArea();
    connectHandlers();
    connectParts();
    Remote = this;
    FormCreate(this);
}

TRemote::~TRemote()
{
    if (Remote == this)
        Remote = nullptr;
}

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
    panelState->setButtonsBottom(buttonsBottom());
}

void TRemote::buildTimers()
{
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
    panelControls->installEventFilter(this);
    for (QWidget *group : settingsEditor->groups() + readoutPanel->groups())
        group->installEventFilter(this);
    // Every edit's caption stands just above it (the resize handler places them).
    for (LabeledEdit *e : settingsEditor->edits() + onlineView->edits())
        e->EditLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    onlineView->connectHandlers();
}

QString TRemote::T(txt::Id record) const
{
    return m_ui.text(record);
}

bool TRemote::remoteOnlyMode() const
{
    return panelState->remoteOnlyMode();
}

bool TRemote::closing() const
{
    return panelState->closing();
}

void TRemote::showModelTitle(const QString &caption)
{
    const QString title = menuCaption(MenuEntry::RemoteControl).remove(QLatin1Char('&'));
    // The model's caption ends with the messages' colon, which a title does not.
    QString model = caption.trimmed();
    while (model.endsWith(QLatin1Char(':')))
        model.chop(1);
    setWindowTitle(model.isEmpty() ? title : title + QStringLiteral(" - ") + model);
}

void TRemote::showRunning(std::optional<bool> running, bool withPicture)
{
    // Not read: neither the running green nor the stopped grey.
    remote_panel::setTextColour(OnOffRemote, !running ? QColor(0x80, 0, 0)
                                    : *running    ? remote_panel::kRunningGreen
                                                  : remote_panel::kStoppedGray);
    if (withPicture)
        Zento8Connected->setVisible(!remoteOnlyMode());
}

void TRemote::FormCreate(QObject *)
{
    connectResult = 0;
    remoteModelCaption = QStringLiteral("Pelora:");

    LocalizeWindow();
    createConnectingDialog();
    readoutPanel->createEraseWaitDialog(m_parts.windowColour);
    onlineView->OnlineBtn->setEnabled(false);
    settingsEditor->resetRunningWrites();
    applyTheme();
    ApplyLanguageFont(connectingDialog, m_ui.languageId());
    ApplyLanguageFont(readoutPanel->eraseWaitDialog, m_ui.languageId());

    setWaitCursor(true);
    connectingDialog->show();
    connectingDialog->repaint();

    MeasurePointCatalogue = device::MeasurePointCatalogue::filled();

    int clientHeight = Closebt->y() + Closebt->height() + 5;
    if (onlineSessionActive)
        clientHeight = Closebt->y() + Closebt->height() + onlineView->OnlinePresPlot->height()
            + onlineView->OnlineFlowPlot->height() + onlineView->OnlineLeakPlot->height()
            + onlineView->Radio15sec->height() + 50;
    resize(width(), clientHeight);

    openFirstReadout();
    m_parts.download.stopLockOut();

    if (connectResult == -1) {
        connectingDialog->hide();
        setWaitCursor(false);
        CloseBtClick(this);
    }
    if (remoteOnlyMode())
        applyRemoteOnlyMode();
    FormResize(this);
    keepOnScreen();
    setWaitCursor(false);
}

void TRemote::storePort(const QString &port)
{
    device::keepSerialPort(m_parts.serialPort, m_ui, port);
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
    pal.setColor(QPalette::Window, m_parts.windowColour);
    connectingDialog->setPalette(pal);
    connectingDialog->setAutoFillBackground(true);
}

void TRemote::applyTheme()
{
    const QColor windowColour = m_parts.windowColour;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, windowColour);
    setPalette(pal);
    setAutoFillBackground(true);
    const bool light = isLight(windowColour);
    buttonShade = QColor(shadeChannel(windowColour.red(), light), shadeChannel(windowColour.green(), light),
                         shadeChannel(windowColour.blue(), light));
    panelState->setColours(buttonShade, remoteTextColour);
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
    panelState->showPort(m_parts.serialPort);
    remotePortName = COM1bt->text();
    if (!device::isUsablePortName(remotePortName))
        connectResult = SerPortClick(remotePortName, shell::MessageIcon::Question, this);
    if (connectResult == -1)
        return;
    panelState->showPort(remotePortName);
    storePort(remotePortName);
    // The window is for the device its first read-out finds, until it is opened anew.
    panelState->session().beginWork();
    if (GetValuesFromDevice()) {
        if (readoutPanel->Label3->text() == T(txt::RemoteInvalidDate))
            dateTimeErrorMessage(remoteModelCaption + QLatin1Char(' ') + menuCaption(MenuEntry::RemoteControl));
        connectingDialog->hide();
        setWaitCursor(false);
        Timer2->setInterval(device::DeviceTimings::remoteRefreshMs);
        Timer2->start();
    } else {
        connectResult = -1;
    }
    readoutPanel->setPickersToNow();
    readoutPanel->Timer1->setInterval(device::DeviceTimings::remoteClockMs);
    readoutPanel->Timer1->start();
}

void TRemote::setWaitCursor(bool on)
{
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
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    for (QWidget *w : std::initializer_list<QWidget *>{
             readoutPanel->MemoryInfo, readoutPanel->HourMeter, readoutPanel->DateTimeBox, COM1bt, onlineView->OnlineBtn,
             Closebt, Connexionbt, settingsEditor->ResetDefault, settingsEditor->saveSettingsOnCard})
        w->hide();
    settingsEditor->CPAPSet->show();
    // The serial number stands in Label1 in this mode, and its colour tells whether the device
    // runs: the state texts right of it stand beyond the narrow window.
    for (QLabel *l : {Label5, Label2, OnOffRemote, Ramplabel})
        l->hide();
    const QStringList args = m_parts.commandLine;
    for (int i = 1; i < args.size(); ++i)
        if (args[i].left(9).toLower() == QLatin1String("/caption:"))
            setApplicationTitle(QStringLiteral("Pelora - ") + args[i].mid(9));
    // No maximise entry and no maximise box.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    int opacity = kOpacityHighest;
    if (args.size() >= 4 && args[3].left(6).toLower() == QLatin1String("/alfa:")) {
        bool ok = false;
        const int value = args[3].mid(6).toInt(&ok);
        opacity = ok ? qBound(kOpacityLowest, value, kOpacityHighest) : kOpacityHighest;
    }
    setWindowOpacity(opacity / 255.0);
    // The panel holds the settings group alone, placed by the resize handler's compact layout,
    // and shows all of it while the screen has room.
    FormResize(this);
    resize(width(), std::min(leastClientSize().height(), screenClientHeight()));
}

void TRemote::FontColor()
{
    remoteTextColour = isLight(m_parts.windowColour) ? QColor(Qt::black) : QColor(Qt::white);
    panelState->setColours(buttonShade, remoteTextColour);
    QList<QWidget *> targets{this, Label5, Label1, Closebt, COM1bt, Connexionbt};
    targets << settingsEditor->themedTexts() << readoutPanel->themedTexts() << onlineView->themedTexts();
    if (connectingDialog)
        targets << connectingDialog;
    if (readoutPanel->eraseWaitDialog)
        targets << readoutPanel->eraseWaitDialog;
    for (QWidget *w : targets) {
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
    connectingDialog = nullptr;
    readoutPanel->close();
    Timer2->stop();
    if (onlineSessionActive)
        onlineView->OnlineBtnClick(this);
    settingsEditor->restoreQmodeBeforeClose();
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
    if (closing())
        return;
    panelState->setClosing();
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
    if (event->type() == QEvent::LayoutRequest)
        FormResize(this);
    return QDialog::eventFilter(watched, event);
}

void TRemote::CloseBtClick(QObject *)
{
    if (!Remote)
        return;
    Remote->close();
    // A window closed while it was never shown, or during its creation, ends here too.
    Remote->finishClose();
}

void TRemote::ConnexionBtClick(QObject *)
{
    // A window that is closing reads nothing more.
    if (closing())
        return;
    setWaitCursor(true);
    if (connectingDialog) {
        connectingDialog->show();
        connectingDialog->repaint();
    }
    Timer2->stop();
    const bool ok = GetValuesFromDevice();
    if (ok) {
        if (readoutPanel->Label3->text() == T(txt::RemoteInvalidDate))
            dateTimeErrorMessage(remoteModelCaption + QLatin1Char(' ') + menuCaption(MenuEntry::RemoteControl));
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
        CloseBtClick(this);
    }
    if (!closing())
        Timer2->start();
}

void TRemote::Timer2Timer(QObject *)
{
    // A read-out started by another handler is still talking to the device.
    if (closing() || sessionBusy())
        return;
    if (!GetValuesFromDevice()) {
        Timer2->stop();
        CloseBtClick(this);
        return;
    }
    if (therapy::qmodeRestoreState().pending)
        settingsEditor->changeQmodeSettings();
}
