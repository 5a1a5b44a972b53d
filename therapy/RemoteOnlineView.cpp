// The online view of the control panel: the live pressure, flow and leak (and, on a Pelora K7,
// volume) curves of a running device, sampled every 100 ms over the view's open link.
#include "therapy/RemoteOnlineView.h"
#include "platform/core/InterfaceNumbers.h"
#include "TextRecords.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "device/RemoteControls.h"
#include "device/core/DeviceTimings.h"
#include "platform/ColorButton.h"
#include "platform/core/DateTime.h"
#include "platform/plot/Tsp_XYLine.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "device/RemotePanelState.h"

using device::DeviceModel;
using namespace remote_panel;

namespace {

// Milliseconds between two ticks of the sample timer. connectHandlers gives it to the timer, so
// this is the value that counts once the handlers are connected.
constexpr int kSampleMs = 100;
// The panel's refresh interval while the curves run, 20 seconds. startCurves sets it, and
// leaveOnlineView and endForStoppedDevice go back to DeviceTimings::remoteRefreshMs.
constexpr int kOnlineRefreshMs = 20000;
// Wanted minimum height while the view is open. prepareEntry caps it at the screen's client
// height, because a minimum above that would force the window off the screen.
constexpr int kOnlineMinHeight = 815;
constexpr int kSettingsMinHeight = 340;
constexpr int kDefaultWindowSeconds = 30;
constexpr int kPressLineCapacity = 1000;
// The curves drop their oldest points in blocks of this many beyond the history's six hours.
constexpr int kCurveTrimBlock = 6000;
// The settings window's client height below which the rows of a bi-level device meet its buttons.
constexpr int kSettingsClientHeight = 440;

const QColor kPressureColour(0, 0x80, 0);
const QColor kVolumeColour(0x80, 0, 0x80);

// Moves the window up or down only; its x stays. With a free area 1040 high, a frame of 40 and a
// client height of 800, the top lands (1040 - 40 - 800) / 2 = 100 below the area's top. A window
// taller than the area would give a negative offset, so it is held at 0 and the title bar stays
// reachable.
void centreVertically(QWidget &window)
{
    // Within the screen's free area, the frame counted: the whole window stays in sight.
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const int frame = window.frameGeometry().height() - window.height();
    window.move(window.x(), free.top() + std::max(0, (free.height() - frame - window.height()) / 2));
}

} // namespace

// The host window becomes the QObject parent and so deletes the view if nothing else has done so
// before. The panel is held by reference and has to stay alive for as long as the view is used.
RemoteOnlineView::RemoteOnlineView(RemotePanelState &panel)
    : QObject(&panel.host()), m_panel(panel)
{
}

RemoteOnlineView::~RemoteOnlineView() = default;

QString RemoteOnlineView::T(txt::Id record) const
{
    return m_panel.T(record);
}

// ---- the controls ----

void RemoteOnlineView::buildButton()
{
    OnlineBtn = button(&m_panel.host(), "OnlineBtn", QStringLiteral("Online"), QRect(390, kButtonTop, 120, kButtonHeight));
    // Hidden until enableShowOnlineBtn shows it. connectHandlers and localize use the control
    // pointers without a check, so buildButton and build must both have run before either of them.
    OnlineBtn->hide();
}

void RemoteOnlineView::build()
{
    buildPlots();
    PlayPause = button(&m_panel.host(), "PlayPause", QString(), QRect(700, kButtonTop, 60, kButtonHeight));
    PlayPause->hide();
    buildValueEdits();
    ZoomPopUpOnline = named(new QMenu(&m_panel.host()), "ZoomPopUpOnline");
    OnlineGetValueTimerpelora = named(new QTimer(&m_panel.host()), "OnlineGetValueTimerpelora");
    OnlineGetValueTimerpelora->setInterval(100);
}

void RemoteOnlineView::buildPlots()
{
    // The tops passed in below are 115 apart and a plot is 110 high, which leaves 5 pixels between
    // neighbours.
    auto plot = [this](const char *name, int top) {
        auto *p = named(new Tsp_XYPlot(&m_panel.host()), name);
        p->setGeometry(5, top, 865, 110);
        p->hide();
        return p;
    };
    OnlinePresPlot = plot("OnlinePresPlot", 420);
    OnlineFlowPlot = plot("OnlineFlowPlot", 535);
    OnlineLeakPlot = plot("OnlineLeakPlot", 650);
    // Pairs the member pointer with the object name, so one loop can create the button, name it
    // and store it in its own field.
    const struct {
        QRadioButton *RemoteOnlineView::*member;
        const char *name;
    } windows[] = {{&RemoteOnlineView::Radio15sec, "Radio15sec"}, {&RemoteOnlineView::Radio30sec, "Radio30sec"},
                   {&RemoteOnlineView::Radio1min, "Radio1min"},   {&RemoteOnlineView::Radio2min, "Radio2min"},
                   {&RemoteOnlineView::Radio5min, "Radio5min"},   {&RemoteOnlineView::Radio10min, "Radio10min"}};
    int left = 45;
    for (const auto &w : windows) {
        // Skipping the five letters of "Radio" turns "Radio15sec" into the provisional caption
        // "15sec"; localize replaces it later.
        auto *r = named(new QRadioButton(QString::fromLatin1(w.name + 5), &m_panel.host()), w.name);
        r->setGeometry(left, 762, 80, 18);
        r->hide();
        // The list keeps the table's order, shortest window first. localize matches captions to
        // buttons by position, so a reordering here has to be made there too.
        timeWindowButtons << r;
        this->*w.member = r;
        left += 90;
    }
    // Here left has advanced by 90 six times, from 45 to 585, so this button continues the row.
    freeZoomRadioBtn = named(new QRadioButton(&m_panel.host()), "freeZoomRadioBtn");
    freeZoomRadioBtn->setGeometry(left, 762, 80, 18);
    freeZoomRadioBtn->hide();
}

void RemoteOnlineView::buildValueEdits()
{
    // Holds the address of the member pointer, so the loop can store the new box in the right
    // field.
    struct ValueEdit {
        LabeledEdit **edit;
        const char *name;
    } values[] = {{&pressureLabelEdit, "pressureLabelEdit"}, {&flowLabelEdit, "flowLabelEdit"},
                  {&leakageLabelEdit, "leakageLabelEdit"},   {&volumeLabelEdit, "volumeLabelEdit"},
                  {&TidalVolume, "TidalVolume"},             {&BRLabelEdit, "BRLabelEdit"}};
    int valueTop = 24;
    for (const ValueEdit &v : values) {
        *v.edit = new LabeledEdit(v.name, &m_panel.host());
        (*v.edit)->place(800, valueTop + 400, 60, 120);
        (*v.edit)->setShown(false);
        // The boxes stand 26 apart, from 424 for the pressure down to 554 for BRLabelEdit.
        valueTop += 26;
    }
}

// Runs once after buildButton and build. It also creates the device link, the history and the
// curves, which entering, leaving and sampling use without a null check, so it must come before
// the first click and before closeOnlineView.
void RemoteOnlineView::connectHandlers()
{
    connect(OnlineBtn, &QPushButton::clicked, this, [this] { OnlineBtnClick(OnlineBtn); });
    m_link = std::make_unique<therapy::DeviceSessionSettingsLink>(m_panel.session());
    m_onlineHistory = std::make_unique<therapy::OnlineHistory>();
    connectTimeWindows();
    setUpCurves();
    setUpAxes();
    setUpZoomMenu();
    // The captions of the value boxes fit the narrow column beside the plots.
    for (LabeledEdit *e : edits()) {
        QFont small = e->EditLabel->font();
        small.setPointSize(7);
        e->EditLabel->setFont(small);
    }
    // The icon shows what a click will do: the pause sign while the curves run, the play sign
    // while they stand still. PlayPauseClick picks by this order.
    ImageListPlayPause = {m_panel.host().style()->standardIcon(QStyle::SP_MediaPause),
                          m_panel.host().style()->standardIcon(QStyle::SP_MediaPlay)};
    PlayPause->setIcon(ImageListPlayPause.at(0));
    connect(PlayPause, &QPushButton::clicked, this, [this] { PlayPauseClick(PlayPause); });
    OnlineGetValueTimerpelora->setInterval(kSampleMs);
    connect(OnlineGetValueTimerpelora, &QTimer::timeout, this,
            [this] { OnlineGetValueTimerpeloraTimer(OnlineGetValueTimerpelora); });
}

void RemoteOnlineView::connectTimeWindows()
{
    freeZoomRadioBtn->setText(QStringLiteral("---"));
    // One choice among the time windows, whatever else the window holds.
    auto *windowChoice = new QButtonGroup(&m_panel.host());
    for (QRadioButton *b : timeWindowButtons)
        windowChoice->addButton(b);
    // The free choice joins the exclusive group but gets no click handler: clicking it unchecks
    // the time window and leaves the axes as they are. onlineflowplotScaleClick then finds none of
    // the six windows checked and works with TimeWindow::Free.
    windowChoice->addButton(freeZoomRadioBtn);
    const struct {
        QRadioButton *button;
        void (RemoteOnlineView::*handler)(QObject *);
    } windows[] = {{Radio15sec, &RemoteOnlineView::Radio15secClick}, {Radio30sec, &RemoteOnlineView::Radio30secClick},
                   {Radio1min, &RemoteOnlineView::Radio1minClick},   {Radio2min, &RemoteOnlineView::Radio2minClick},
                   {Radio5min, &RemoteOnlineView::Radio5minClick},   {Radio10min, &RemoteOnlineView::Radio10minClick}};
    for (const auto &w : windows) {
        // Copied out of the table because the lambda captures them by value: the table is local
        // and gone by the time a click arrives.
        QRadioButton *b = w.button;
        const auto handler = w.handler;
        connect(b, &QRadioButton::clicked, this, [this, b, handler] { (this->*handler)(b); });
    }
}

void RemoteOnlineView::setUpCurves()
{
    auto line = [this](const char *name, Tsp_XYPlot *plot, const QColor &colour) {
        auto *l = new Tsp_XYLine(&m_panel.host());
        l->setObjectName(QLatin1String(name));
        l->setColor(colour);
        l->setPlot(plot);
        return l;
    };
    PressLine = line("PressLine", OnlinePresPlot, kPressureColour);
    // The pressure plot hides its bottom axis and shows time along the top, so its curve has to be
    // tied to that axis; the other curves keep the default one.
    PressLine->setXAxis(Tsp_Axis::Top);
    FlowLine = line("FlowLine", OnlineFlowPlot, Qt::blue);
    // The custom kind hands the drawing of the points to OnDrawCustomPoint, and the handler below
    // draws nothing, which leaves the bare line.
    FlowLine->setPointKind(Tsp_XYLine::Custom);
    FlowLine->OnDrawCustomPoint = [this](Tsp_XYLine &series, QPainter &, QPointF, int) { FlowLineDrawCustomPoint(&series); };
    LeakLine = line("LeakLine", OnlineLeakPlot, Qt::red);
    // Belongs to no plot yet. startCurves places it in the lowest plot when the connected device
    // has a tidal volume, and takes it out again otherwise.
    VolumeLine = line("VolumeLine", nullptr, kVolumeColour);
}

void RemoteOnlineView::setUpAxes()
{
    for (Tsp_XYPlot *p : {OnlinePresPlot, OnlineFlowPlot, OnlineLeakPlot}) {
        p->rightAxis().setVisible(false);
        p->setBorder(false);
        // The plots share one handler that stores the press position in lastPlotMousePos. The
        // double-click callback gets no coordinates and relies on that stored position.
        p->OnMouseDown = [this](Tsp_XYPlot &plot, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
            OnlinePresPlotMouseDown(&plot, x, y);
        };
        p->OnMouseUp = [this](Tsp_XYPlot &plot, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            OnlineLeakPlotMouseUp(&plot);
        };
        p->OnDblClick = [this](Tsp_XYPlot &plot, Qt::KeyboardModifiers keys) { OnlineFlowPlotDblClick(&plot, keys); };
    }
    // Time runs along the pressure plot's top axis and the flow and leak plots' bottom axes;
    // only the pressure and leak plots label it.
    OnlinePresPlot->bottomAxis().setVisible(false);
    OnlinePresPlot->topAxis().setVisible(true);
    OnlineFlowPlot->topAxis().setVisible(false);
    OnlineFlowPlot->bottomAxis().setNoTicksLabel(true);
    OnlineLeakPlot->topAxis().setVisible(false);
    for (Tsp_Axis *time : {&OnlinePresPlot->topAxis(), &OnlineFlowPlot->bottomAxis(), &OnlineLeakPlot->bottomAxis()})
        time->setTicksAdjusted(false);
    // The hook lets the view replace the plot's own tick text with minutes and seconds and draw
    // the two end labels itself.
    OnlinePresPlot->OnGetTickLabel = [this](Tsp_Axis &axis, int index, double value, QString &label) {
        OnlinePresPlotGetTickLabel(axis, index, value, label);
    };
    OnlineLeakPlot->OnGetTickLabel = [this](Tsp_Axis &axis, int index, double value, QString &label) {
        OnlineLeakPlotGetTickLabel(axis, index, value, label);
    };
}

void RemoteOnlineView::setUpZoomMenu()
{
    ZoomInOnline = ZoomPopUpOnline->addAction(QStringLiteral("Zoom in"));
    ZoomInOnline->setObjectName(QStringLiteral("ZoomInOnline"));
    AutoscaleOnline = ZoomPopUpOnline->addAction(QStringLiteral("Autoscale"));
    AutoscaleOnline->setObjectName(QStringLiteral("AutoscaleOnline"));
    ZoomOutOnline = ZoomPopUpOnline->addAction(QStringLiteral("Zoom out"));
    ZoomOutOnline->setObjectName(QStringLiteral("ZoomOutOnline"));
    connect(ZoomInOnline, &QAction::triggered, this, [this] { onlineflowplotPlusClick(ZoomInOnline); });
    connect(AutoscaleOnline, &QAction::triggered, this, [this] { onlineflowplotScaleClick(AutoscaleOnline); });
    connect(ZoomOutOnline, &QAction::triggered, this, [this] { onlineflowplotMinusClick(ZoomOutOnline); });
    // Qt emits customContextMenuRequested only under this policy; with the default one the zoom
    // menu would not open. The position comes in the plot's coordinates, so it is mapped to the
    // screen for the popup.
    OnlineFlowPlot->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(OnlineFlowPlot, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { ZoomPopUpOnline->popup(OnlineFlowPlot->mapToGlobal(at)); });
}

void RemoteOnlineView::localize()
{
    OnlineBtn->setText(T(txt::Online));
    OnlineBtn->setToolTip(T(txt::StartOnline));
    OnlinePresPlot->leftAxis().setCaption(T(txt::pressure));
    OnlineFlowPlot->leftAxis().setCaption(T(txt::Flow));
    OnlineLeakPlot->leftAxis().setCaption(T(txt::leakage));
    pressureLabelEdit->EditLabel->setText(T(txt::pressure) + QStringLiteral(" (") + T(txt::unit) + QLatin1Char(')'));
    BRLabelEdit->EditLabel->setText(T(txt::abbrBackupRate));
    flowLabelEdit->EditLabel->setText(T(txt::Flow) + QStringLiteral(" (") + T(txt::litresPerMinute) + QLatin1Char(')'));
    leakageLabelEdit->EditLabel->setText(T(txt::leakage) + QStringLiteral(" (") + T(txt::litresPerMinute) + QLatin1Char(')'));
    TidalVolume->EditLabel->setText(T(txt::tidalVolume) + QStringLiteral(" (ml)"));
    volumeLabelEdit->EditLabel->setText(T(txt::volume) + QStringLiteral(" (ml)"));
    // The time windows in the language's units of seconds and minutes.
    const struct {
        int amount;
        txt::Id unitRecord;
    } windows[] = {{15, txt::sec}, {30, txt::sec}, {1, txt::Main_hour_326}, {2, txt::Main_hour_326}, {5, txt::Main_hour_326},
                   {10, txt::Main_hour_326}};
    // Caption and button are matched by index, and the bound of 6 is the size of the table above.
    // Index 1, for instance, gives 30 followed by the seconds unit.
    for (int i = 0; i < timeWindowButtons.size() && i < 6; ++i)
        timeWindowButtons[i]->setText(QString::number(windows[i].amount) + QLatin1Char(' ') + T(windows[i].unitRecord));
}

void RemoteOnlineView::applyTheme(const QColor &windowColour, const QColor &buttonShade)
{
    OnlineBtn->setFaceColour(buttonShade);
    for (Tsp_XYPlot *p : {OnlinePresPlot, OnlineFlowPlot, OnlineLeakPlot})
        p->setColor(windowColour);
}

QList<QWidget *> RemoteOnlineView::themedTexts() const
{
    return {OnlineBtn, OnlinePresPlot, OnlineFlowPlot, OnlineLeakPlot};
}

QList<QWidget *> RemoteOnlineView::measuredControls() const
{
    return {OnlineBtn};
}

QList<LabeledEdit *> RemoteOnlineView::edits() const
{
    return {pressureLabelEdit, flowLabelEdit, leakageLabelEdit, volumeLabelEdit, TidalVolume, BRLabelEdit};
}

// ---- show operations ----

void RemoteOnlineView::showOnlinePlots(bool visible)
{
    for (Tsp_XYPlot *p : {OnlinePresPlot, OnlineFlowPlot, OnlineLeakPlot})
        p->setVisible(visible);
}

// The pressure, flow and leak boxes and the pause button follow the argument alone. The other
// three boxes also need a device with a tidal volume, so without one they stay hidden even while
// the view is open.
void RemoteOnlineView::showValueEditsAndPauseBtn(bool visible)
{
    for (LabeledEdit *e : {pressureLabelEdit, flowLabelEdit, leakageLabelEdit})
        e->setShown(visible);
    PlayPause->setVisible(visible);
    const bool volume = m_panel.connectedDescriptor().hasTidalVolume;
    for (LabeledEdit *e : {volumeLabelEdit, TidalVolume, BRLabelEdit})
        e->setShown(visible && volume);
}

void RemoteOnlineView::enableShowOnlineBtn(bool on)
{
    OnlineBtn->setEnabled(on);
    // In remote-only mode the button can be enabled yet stays out of sight.
    OnlineBtn->setVisible(on && !m_panel.remoteOnlyMode());
}

void RemoteOnlineView::showRadioButtons(bool visible)
{
    for (QRadioButton *r : timeWindowButtons)
        r->setVisible(visible);
    freeZoomRadioBtn->setVisible(visible);
}

void RemoteOnlineView::leaveAfterFailedReadout()
{
    // Read-outs also fail while the view is closed; then there is nothing to undo.
    if (!m_panel.onlineHeld())
        return;
    closeOnlineView();
    // closeOnlineView has just released the hold, so this hides the value boxes and the pause
    // button.
    showValueEditsAndPauseBtn(m_panel.onlineHeld());
}

void RemoteOnlineView::endForStoppedDevice()
{
    // Unlike leaveOnlineView, this path neither closes the session nor reads the device again. It
    // resets the view's state first, then the controls, the minimum height and the refresh
    // interval.
    closeOnlineView();
    showOnlinePlots(false);
    showRadioButtons(false);
    m_panel.host().setMinimumHeight(kSettingsMinHeight);
    m_panel.setRefreshInterval(device::DeviceTimings::remoteRefreshMs);
    showValueEditsAndPauseBtn(false);
}

// ---- entering and leaving ----

void RemoteOnlineView::setOnlineTimeAxes(const therapy::TimeRange &range)
{
    // The view sets its three time axes together here, which keeps the plots in step and lets
    // onlineTimeAxis answer from the leak plot alone.
    OnlineLeakPlot->bottomAxis().setMinMax(range.left, range.right);
    OnlinePresPlot->topAxis().setMinMax(range.left, range.right);
    OnlineFlowPlot->bottomAxis().setMinMax(range.left, range.right);
}

therapy::TimeRange RemoteOnlineView::onlineTimeAxis() const
{
    const Tsp_Axis &a = OnlineLeakPlot->bottomAxis();
    return {a.min(), a.max()};
}

// Works as a switch: a click leaves the view if it is held and enters it otherwise. Entry first
// dresses the window, then opens the link, and starts the curves only if that succeeded; a failed
// openEntrySession has already taken everything back.
void RemoteOnlineView::OnlineBtnClick(QObject *)
{
    if (m_panel.onlineHeld()) {
        m_panel.forgetIdentifiedModel();
        // The hold must go before leaveOnlineView, because onlineCommonEnd reads it to decide
        // between starting and stopping the sample timer.
        m_panel.setOnlineHeld(false);
        centreVertically(m_panel.host());
        leaveOnlineView();
        return;
    }
    // While the settings use the device, a click to enter is dropped before anything has changed.
    if (m_panel.settingsBusy())
        return;
    prepareEntry();
    if (openEntrySession())
        startCurves();
}

void RemoteOnlineView::prepareEntry()
{
    m_panel.forgetIdentifiedModel();
    m_panel.setOnlineHeld(true);
    centreVertically(m_panel.host());
    m_panel.enableConnectionButtons(false);
    PlayPause->show();

    onlineCurvesRunning = true;
    PlayPause->setIcon(ImageListPlayPause.at(0));
    // No refresh may run while the link is being opened and the model identified; startCurves
    // starts it again with the longer interval.
    m_panel.stopRefresh();
    OnlineBtn->setToolTip(T(txt::StopOnline));
    showOnlinePlots(true);
    showRadioButtons(true);
    // Setting the button from code emits no clicked signal, so the axes are set separately below
    // with the matching 30 seconds.
    Radio30sec->setChecked(true);
    // On a screen with 700 pixels of client height the minimum becomes 700 instead of 815.
    m_panel.host().setMinimumHeight(std::min(kOnlineMinHeight, m_panel.screenClientHeight()));

    const double now = platform::DateTime::now();
    setOnlineTimeAxes(therapy::windowWhileRunning(now, kDefaultWindowSeconds));
    OnlinePresPlot->leftAxis().setMinMax(0, 20);
    OnlineFlowPlot->leftAxis().setMinMax(-100, 150);
    OnlineLeakPlot->leftAxis().setMinMax(0, 150);
    PressLine->setCapacity(kPressLineCapacity);
}

// The view's link to a running device that has the view; false, told, when there is none.
bool RemoteOnlineView::openEntrySession()
{
    device::DeviceSession &session = m_panel.session();
    // Shared way out for a failed entry. The hold is released first so that leaveOnlineView ends
    // in the settings layout, and the session is closed before the message goes out. The false
    // result lets each check below return it directly.
    auto failedEntry = [&](const std::function<void()> &message) {
        m_panel.setOnlineHeld(false);
        session.close();
        message();
        leaveOnlineView();
        return false;
    };
    if (!m_panel.openLink())
        return failedEntry([this] { m_panel.communicationErrorMessage(); });
    if (!m_panel.identifyOnOpenLink())
        return failedEntry([this] { m_panel.noAnswerMessage(); });
    // Must follow identifyOnOpenLink, since the descriptor tested here is that of the connected
    // model.
    if (!therapy::hasOnlineView(m_panel.connectedDescriptor()))
        return failedEntry([this] { m_panel.notAnPeloraMessage(); });
    const device::RunningState running = session.readRunningState();
    // A running state that could not be read says nothing about the device: no view on it.
    if (running == device::RunningState::Unread)
        return failedEntry([this] { emit settingsMessageAsked(therapy::MessageKind::LinkFailed); });
    if (running == device::RunningState::Stopped)
        return failedEntry(
            [this] { emit settingsMessageAsked(therapy::MessageKind::StartDeviceForOnline); });
    return true;
}

void RemoteOnlineView::startCurves()
{
    // Set once more because opening the link and identifying the device took time; the window from
    // prepareEntry would already lag behind the clock.
    setOnlineTimeAxes(therapy::windowWhileRunning(platform::DateTime::now(), kDefaultWindowSeconds));
    OnlinePresPlot->leftAxis().setMinMax(0, 20);
    OnlineFlowPlot->leftAxis().setMinMax(-100, 150);
    // With a tidal volume, three plots have to carry four curves: the leak moves in with the flow,
    // and the lowest plot shows the volume from 0 to 2000.
    if (m_panel.connectedDescriptor().hasTidalVolume) {
        OnlinePresPlot->leftAxis().setMinMax(0, 25);
        OnlineLeakPlot->leftAxis().setMinMax(0, 2000);
        OnlineLeakPlot->leftAxis().setTickCount(5);
        LeakLine->setPlot(OnlineFlowPlot);
        VolumeLine->setPlot(OnlineLeakPlot);
        OnlineFlowPlot->leftAxis().setCaption(T(txt::Flow) + QLatin1Char(',') + T(txt::leakage));
        OnlineLeakPlot->leftAxis().setCaption(T(txt::volume));
    } else {
        // Puts back what the other branch may have changed on an earlier entry, when a different
        // model was connected.
        OnlineLeakPlot->leftAxis().setMinMax(0, 150);
        LeakLine->setPlot(OnlineLeakPlot);
        VolumeLine->setPlot(nullptr);
        OnlineFlowPlot->leftAxis().setCaption(T(txt::Flow));
        OnlineLeakPlot->leftAxis().setCaption(T(txt::leakage));
    }
    m_panel.setRefreshInterval(kOnlineRefreshMs);
    m_panel.startRefresh();
    // Samples of an earlier visit must go before onlineCommonEnd starts the timer, so the first
    // new sample lands in empty curves and an empty history.
    clearCurves();
    onlineCommonEnd();
}

void RemoteOnlineView::clearCurves()
{
    m_onlineHistory->clear();
    for (Tsp_XYLine *l : {PressLine, FlowLine, LeakLine, VolumeLine})
        l->clear();
}

// Restores the settings window after a click to leave or a failed entry; the caller has released
// the hold beforehand. The refresh is stopped while the session is closed and the device is read
// again, and restarted only at the end.
void RemoteOnlineView::leaveOnlineView()
{
    m_panel.enableConnectionButtons(true);
    onlineCurvesRunning = false;
    m_panel.stopRefresh();
    OnlineBtn->setToolTip(T(txt::StartOnline));
    clearCurves();
    showOnlinePlots(false);
    showRadioButtons(false);
    m_panel.host().setMinimumHeight(kSettingsMinHeight);
    m_panel.session().close();
    // If the device cannot be read again the panel closes, and the new refresh and the resizing
    // are skipped.
    if (!m_panel.readAgain()) {
        m_panel.closePanel();
        return;
    }
    m_panel.setRefreshInterval(device::DeviceTimings::remoteRefreshMs);
    m_panel.startRefresh();
    onlineCommonEnd();
}

// Last step of both entering and leaving; the hold alone decides which of the two layouts follows.
void RemoteOnlineView::onlineCommonEnd()
{
    const bool active = m_panel.onlineHeld();
    if (active)
        OnlineGetValueTimerpelora->start();
    else
        OnlineGetValueTimerpelora->stop();
    // The value boxes first: the layout leaves room for the captions of those shown.
    showValueEditsAndPauseBtn(active);
    if (active) {
        // Room for the buttons, the three plots, the radio row and a margin of 20. With plots 110
        // high and radio buttons 18 high, that is 368 below the buttons' bottom.
        const int clientHeight = m_panel.buttonsBottom() + OnlinePresPlot->height()
            + OnlineFlowPlot->height() + OnlineLeakPlot->height() + Radio15sec->height() + 20;
        // The plots share what the screen leaves: the window never runs off it.
        m_panel.host().resize(m_panel.host().width(), std::min(clientHeight, m_panel.screenClientHeight()));
        m_panel.layOut();
    } else {
        fitSettingsHeight();
    }
    // Comes after the resizing, because the centring is computed from the window's current height.
    centreVertically(m_panel.host());
}

void RemoteOnlineView::fitSettingsHeight()
{
    // The settings group grows with the window and the buttons sit under it: measured at the
    // height of a window that was never online, so the tall online window does not keep itself.
    m_panel.host().setMinimumHeight(kSettingsMinHeight);
    // Works only after the minimum height has come down: resize cannot go below the minimum, which
    // entry raised to as much as 815. The layout that follows makes buttonsBottom valid for this
    // height.
    m_panel.host().resize(m_panel.host().width(), kSettingsClientHeight);
    m_panel.layOut();
    // Buttons ending at 450 give a height of 455; buttons ending at 420 would give 425, so 440 is
    // used.
    const int clientHeight = std::max(m_panel.buttonsBottom() + 5, kSettingsClientHeight);
    m_panel.host().resize(m_panel.host().width(), std::min(clientHeight, m_panel.screenClientHeight()));
    m_panel.layOut();
}

// Ends the view's own state: hold, timer, tooltip, curves and window height. The session and the
// refresh interval are left alone, so a read-out in progress can call this through the two methods
// above.
void RemoteOnlineView::closeOnlineView()
{
    m_panel.setOnlineHeld(false);
    onlineCurvesRunning = false;
    OnlineGetValueTimerpelora->stop();
    centreVertically(m_panel.host());
    m_panel.enableConnectionButtons(true);
    OnlineBtn->setToolTip(T(txt::StartOnline));
    clearCurves();
    fitSettingsHeight();
}

// ---- sampling ----

void RemoteOnlineView::appendToCurves(double time, const therapy::OnlineSample &s)
{
    // The curves keep what the history keeps; the oldest points go in blocks, not one by one,
    // and one curve a sample, so no sample carries the moving of all four.
    for (Tsp_XYLine *l : {PressLine, FlowLine, LeakLine, VolumeLine}) {
        // A curve grows 6000 points past the history's capacity and is then cut back to it; at ten
        // samples a second that is a cut about every ten minutes. If the four curves reach the
        // limit together, the break spreads the cuts over four samples, and those still waiting
        // drop 6001, 6002 and 6003 points.
        if (l->count() >= m_onlineHistory->capacity() + kCurveTrimBlock) {
            l->deleteFirst(l->count() - m_onlineHistory->capacity());
            break;
        }
    }
    PressLine->append(time, s.pressure);
    FlowLine->append(time, s.flow);
    LeakLine->append(time, s.leak);
    // On a device without a tidal volume this curve stays empty, as it does in
    // replayOnlineHistory.
    if (m_panel.connectedDescriptor().hasTidalVolume)
        VolumeLine->append(time, s.volume);
}

void RemoteOnlineView::showSampleValues(const therapy::OnlineSample &sample, bool volume)
{
    using platform::InterfaceNumbers;
    flowLabelEdit->setText(InterfaceNumbers::shown(QString::asprintf("%3.1f", double(sample.flow))));
    pressureLabelEdit->setText(InterfaceNumbers::shown(QString::asprintf("%3.1f", double(sample.pressure))));
    leakageLabelEdit->setText(InterfaceNumbers::shown(QString::asprintf("%3.1f", double(sample.leak))));
    // The same descriptor flag decides in showValueEditsAndPauseBtn whether these three boxes are
    // visible.
    if (volume) {
        volumeLabelEdit->setText(QString::asprintf("%d", sample.volume));
        TidalVolume->setText(QString::asprintf("%d", int(sample.tidalVolume)));
        BRLabelEdit->setText(QString::asprintf("%d", sample.breathRate));
    }
}

// One tick reads one sample and moves the axes. While the curves run, the sample goes to the value
// boxes, the curves and the history; during a pause it goes to the history alone.
void RemoteOnlineView::OnlineGetValueTimerpeloraTimer(QObject *)
{
    // A sample never runs inside another device call; the next tick takes it.
    if (!m_panel.onlineHeld() || m_panel.settingsBusy())
        return;
    const double now = platform::DateTime::now();
    const device::ModelDescriptor &row = m_panel.connectedDescriptor();
    const std::optional<therapy::OnlineSample> sample =
        therapy::hasOnlineView(row) ? therapy::readOnlineSample(*m_link, row) : std::nullopt;
    // The view may have ended while the device was read.
    if (!m_panel.onlineHeld())
        return;
    // The axes move to end at the sample's time together with the new points, so the plots
    // are drawn once per sample, not once while the device is read and again after.
    const therapy::TimeRange axis = onlineTimeAxis();
    // If the clock lies at or before the left edge, the axes stay where they are. In a pause they
    // also stand still, so the user can study the chosen stretch.
    if (onlineCurvesRunning && now > axis.left)
        setOnlineTimeAxes(therapy::followNow(axis, now));
    // A failed read leaves a gap in the curves, but the axes have already moved on with the clock.
    if (!sample)
        return;
    // Taken after the read, so the stamp marks when the sample arrived. Curve and history get the
    // same value, and a replay puts the point at the same place.
    const double at = platform::DateTime::now();
    if (onlineCurvesRunning) {
        showSampleValues(*sample, row.hasTidalVolume);
        appendToCurves(at, *sample);
    }
    // Outside the running check on purpose of the replay: a pause of 5 seconds adds up to about 50
    // samples here, and resuming brings them into the curves.
    m_onlineHistory->append(at, sample->flow, sample->pressure, sample->leak, float(sample->volume));
}

// ---- pause, replay, time windows, zoom ----

void RemoteOnlineView::replayOnlineHistory()
{
    // The history is copied into one array per quantity because the curves take whole arrays,
    // which adds a long history in one call per curve. With an empty history the curves are merely
    // cleared.
    const therapy::OnlineHistory &h = *m_onlineHistory;
    const int n = h.count();
    const std::size_t size = std::size_t(n);
    std::vector<double> t(size), pressure(size), leak(size), flow(size), volume(size);
    for (int i = 0; i < n; ++i) {
        t[std::size_t(i)] = h.time(i);
        pressure[std::size_t(i)] = h.pressure(i);
        leak[std::size_t(i)] = h.leak(i);
        flow[std::size_t(i)] = h.flow(i);
        volume[std::size_t(i)] = h.volume(i);
    }
    const struct {
        Tsp_XYLine *line;
        const std::vector<double> &values;
    } curves[] = {{PressLine, pressure}, {LeakLine, leak}, {FlowLine, flow}, {VolumeLine, volume}};
    for (const auto &c : curves) {
        // Clearing first keeps the samples already drawn from appearing twice. The volume curve is
        // cleared on every device but refilled only where there is a tidal volume.
        c.line->clear();
        if (c.line == VolumeLine && !m_panel.connectedDescriptor().hasTidalVolume)
            continue;
        c.line->append(t.data(), c.values.data(), n);
    }
}

void RemoteOnlineView::PlayPauseClick(QObject *)
{
    // The replay below serves both directions: on pausing, the curves match the history at that
    // moment, and on resuming they gain the samples taken meanwhile.
    onlineCurvesRunning = !onlineCurvesRunning;
    if (!onlineCurvesRunning)
        pausedSampleCount = m_onlineHistory->count();
    replayOnlineHistory();
    PlayPause->setIcon(ImageListPlayPause.at(onlineCurvesRunning ? 0 : 1));
    bool checked = freeZoomRadioBtn->isChecked();
    for (QRadioButton *r : timeWindowButtons)
        checked = checked || r->isChecked();
    // This marks the button only; setChecked emits no clicked signal, so the time axes keep their
    // range.
    if (!checked)
        Radio30sec->setChecked(true);
}

// While running, the new window is placed by the current time. In a pause it is derived from the
// range on show, so the view stays near the stretch being studied instead of jumping to the
// present.
void RemoteOnlineView::timeWindowClick(QRadioButton *, int seconds)
{
    if (onlineCurvesRunning)
        zoomXAxisDuringOnline(seconds);
    else
        zoomXAxisDuringPause(seconds);
}

void RemoteOnlineView::Radio15secClick(QObject *) { timeWindowClick(Radio15sec, 15); }
void RemoteOnlineView::Radio30secClick(QObject *) { timeWindowClick(Radio30sec, 30); }
void RemoteOnlineView::Radio1minClick(QObject *) { timeWindowClick(Radio1min, 60); }
void RemoteOnlineView::Radio2minClick(QObject *) { timeWindowClick(Radio2min, 120); }
void RemoteOnlineView::Radio5minClick(QObject *) { timeWindowClick(Radio5min, 300); }
void RemoteOnlineView::Radio10minClick(QObject *) { timeWindowClick(Radio10min, 600); }

void RemoteOnlineView::zoomXAxisDuringOnline(int seconds)
{
    setOnlineTimeAxes(therapy::windowWhileRunning(platform::DateTime::now(), seconds));
}

void RemoteOnlineView::zoomXAxisDuringPause(int seconds)
{
    setOnlineTimeAxes(therapy::windowWhilePaused(onlineTimeAxis(), seconds));
}

void RemoteOnlineView::OnlineFlowPlotDblClick(QObject *, Qt::KeyboardModifiers keys)
{
    freeZoomRadioBtn->setChecked(true);
    const therapy::OnlineHistory &h = *m_onlineHistory;
    // With the zoom keys held, the time axes span the whole history, from the first sample to the
    // last; an empty history leaves them alone.
    if (keys & kGraphZoomKeys) {
        if (h.count() > 0)
            setOnlineTimeAxes({h.time(0), h.time(h.count() - 1)});
        return;
    }
    // The stored pixel position is turned into a time and a flow. The leak plot's time axis can
    // stand in for the flow plot's because setOnlineTimeAxes sets both.
    const Tsp_Axis &time = OnlineLeakPlot->bottomAxis();
    const Tsp_Axis &flow = OnlineFlowPlot->leftAxis();
    const double at = time.pixelToValue(lastPlotMousePos.x());
    const double value = flow.pixelToValue(lastPlotMousePos.y());
    // A position outside the axes changes no range, though the free choice stays checked.
    if (at < time.min() || at > time.max() || value < flow.min() || value > flow.max())
        return;
    const int seconds = therapy::doubleClickSeconds(onlineTimeAxis(), keys & Qt::ShiftModifier);
    if (onlineCurvesRunning)
        zoomXAxisDuringOnline(seconds);
    else
        zoomXAxisDuringPause(seconds);
}

void RemoteOnlineView::OnlinePresPlotMouseDown(QObject *, int x, int y) { lastPlotMousePos = QPoint(x, y); }
void RemoteOnlineView::OnlineLeakPlotMouseUp(QObject *) {}

// Without a range the flow axis stays as it is. Otherwise limits and tick count change together,
// so the ticks suit the new span.
void RemoteOnlineView::applyFlowRange(const std::optional<therapy::ValueRange> &range)
{
    if (!range)
        return;
    Tsp_Axis &axis = OnlineFlowPlot->leftAxis();
    axis.setMinMax(range->min, range->max);
    axis.setTickCount(range->ticks);
}

void RemoteOnlineView::onlineflowplotPlusClick(QObject *)
{
    const Tsp_Axis &a = OnlineFlowPlot->leftAxis();
    // The pixel positions of both ends go along with their values, cut to whole pixels.
    applyFlowRange(therapy::flowZoomIn(a.min(), a.max(), int(a.valueToPixel(a.min())), int(a.valueToPixel(a.max()))));
}

void RemoteOnlineView::onlineflowplotMinusClick(QObject *)
{
    const Tsp_Axis &a = OnlineFlowPlot->leftAxis();
    applyFlowRange(therapy::flowZoomOut(a.min(), a.max(), int(a.valueToPixel(a.min())), int(a.valueToPixel(a.max()))));
}

void RemoteOnlineView::onlineflowplotScaleClick(QObject *)
{
    therapy::TimeWindow window = therapy::TimeWindow::Free;
    const QRadioButton *buttons[] = {Radio15sec, Radio30sec, Radio1min, Radio2min, Radio5min, Radio10min};
    // The loop index is cast straight to TimeWindow, so the button array and the enumeration have
    // to keep the same order. If no button is checked, Free remains.
    for (int i = 0; i < 6; ++i)
        if (buttons[i]->isChecked())
            window = therapy::TimeWindow(i);
    // The curve holds the samples the view shows: all of them while running, those up to
    // the pause while paused.
    const int n = FlowLine->count();
    // Reads from the curve and not from the history, which goes on growing during a pause and
    // would bring samples not on show into the scale.
    applyFlowRange(therapy::flowAutoscale([this](int i) { return float(FlowLine->y(i)); }, n,
                                          therapy::autoscaleSamples(window, n)));
}

void RemoteOnlineView::drawEndLabel(Tsp_XYPlot &plot, Tsp_Axis &axis, int index, double value, QString &label, int y)
{
    label = therapy::minutesSecondsText(value);
    // Ticks between the ends keep the text just set and are drawn by the plot itself.
    if (index != 0 && index != int(axis.tickValues().size()) - 1)
        return;
    // The ends of the time axis stand inside the plot, where the axis would cut their labels.
    label.clear();
    if (QPainter *painter = plot.canvas()) {
        // Takes the axis limit and not the tick's value, so the label names the true end of the
        // visible range.
        const QString text = therapy::minutesSecondsText(index == 0 ? axis.min() : axis.max());
        // The last one stays whole inside the plot's right edge.
        const int right = plot.canvasSize().width() - QFontMetrics(plot.font()).horizontalAdvance(text) - 2;
        painter->save();
        painter->setPen(plot.fontColor());
        // The first label starts at 50. For the last, a plot 865 wide and a text of 40 give
        // min(835, 823) = 823; a text of 20 gives min(835, 843) = 835.
        Tsp_XYPlot::textOut(*painter, index == 0 ? 50 : std::min(plot.canvasSize().width() - 30, right), y, text);
        painter->restore();
    }
}

void RemoteOnlineView::OnlinePresPlotGetTickLabel(Tsp_Axis &axis, int index, double value, QString &label)
{
    // The hook also reports the plot's other axes; those pass through with their label unchanged.
    if (axis.side() == Tsp_Axis::Top)
        drawEndLabel(*OnlinePresPlot, axis, index, value, label, 0);
}

void RemoteOnlineView::OnlineLeakPlotGetTickLabel(Tsp_Axis &axis, int index, double value, QString &label)
{
    // The labels sit 20 above the plot's lower edge, so at 90 in a plot 110 high.
    if (axis.side() == Tsp_Axis::Bottom)
        drawEndLabel(*OnlineLeakPlot, axis, index, value, label, OnlineLeakPlot->canvasSize().height() - 20);
}

void RemoteOnlineView::FlowLineDrawCustomPoint(QObject *)
{
    // The flow curve has no point marks.
}
