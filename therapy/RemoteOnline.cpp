// The online view of the remote window: the live pressure, flow and leak (and, on a Pelora
// K7, volume) curves of a running device, sampled every 100 ms over the view's open link.
#include "device/RemoteC.h"
#include "TextRecords.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QPainter>
#include <QTimer>

#include "device/core/DeviceTimings.h"
#include "platform/ColorButton.h"
#include "platform/core/DateTime.h"
#include "platform/plot/Tsp_XYLine.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "shell/MainForm.h"
#include "therapy/core/DeviceLinkSettingsLink.h"
#include "therapy/core/OnlineHistory.h"
#include "therapy/core/SettingsMessages.h"

using device::DeviceModel;

namespace {

// One sample every 100 ms makes ten a second, so a block of 6000 points holds ten minutes of
// samples at the full rate.
constexpr int kSampleMs = 100;
// Timer2's interval while the online view runs; leaveOnlineView sets it back to the interval of
// the settings view.
constexpr int kOnlineRefreshMs = 20000;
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

} // namespace

// Expects the plots, the value boxes, the zoom menu, the sampling timer and the list of time
// window buttons to exist already. It makes the history, the curves and the zoom actions and
// connects them, so a second call would make a second set of curves and menu entries and double
// the connections.
void TRemote::setUpOnlineView()
{
    m_onlineHistory = std::make_unique<therapy::OnlineHistory>();
    // findChild returns null when no child carries the name, and the loop below and the autoscale
    // use these pointers unchecked, so the object names given to the buttons must stay the same as
    // these strings.
    Radio15sec = findChild<QRadioButton *>(QStringLiteral("Radio15sec"));
    Radio30sec = findChild<QRadioButton *>(QStringLiteral("Radio30sec"));
    Radio1min = findChild<QRadioButton *>(QStringLiteral("Radio1min"));
    Radio2min = findChild<QRadioButton *>(QStringLiteral("Radio2min"));
    Radio5min = findChild<QRadioButton *>(QStringLiteral("Radio5min"));
    Radio10min = findChild<QRadioButton *>(QStringLiteral("Radio10min"));
    freeZoomRadioBtn->setText(QStringLiteral("---"));
    // One choice among the time windows, whatever else the window holds.
    auto *windowChoice = new QButtonGroup(this);
    for (QRadioButton *b : timeWindowButtons)
        windowChoice->addButton(b);
    // With the free button in the same group, checking it after a double click unchecks the time
    // window, and the autoscale then finds no fixed window chosen.
    windowChoice->addButton(freeZoomRadioBtn);
    const struct {
        QRadioButton *button;
        void (TRemote::*handler)(QObject *);
    } windows[] = {{Radio15sec, &TRemote::Radio15secClick}, {Radio30sec, &TRemote::Radio30secClick},
                   {Radio1min, &TRemote::Radio1minClick},   {Radio2min, &TRemote::Radio2minClick},
                   {Radio5min, &TRemote::Radio5minClick},   {Radio10min, &TRemote::Radio10minClick}};
    for (const auto &w : windows) {
        // Button and handler are copied into the lambda because the table is local and gone by the
        // time a button is clicked.
        QRadioButton *b = w.button;
        const auto handler = w.handler;
        connect(b, &QRadioButton::clicked, this, [this, b, handler] { (this->*handler)(b); });
    }

    auto line = [this](const char *name, Tsp_XYPlot *plot, const QColor &colour) {
        auto *l = new Tsp_XYLine(this);
        l->setObjectName(QLatin1String(name));
        l->setColor(colour);
        l->setPlot(plot);
        return l;
    };
    PressLine = line("PressLine", OnlinePresPlot, kPressureColour);
    // Pressure is plotted against the top axis because that is the axis setOnlineTimeAxes moves
    // for this plot; the other curves follow a bottom axis.
    PressLine->setXAxis(Tsp_Axis::Top);
    FlowLine = line("FlowLine", OnlineFlowPlot, Qt::blue);
    // The custom point kind hands the marks over to a callback that draws nothing, which leaves
    // the bare line.
    FlowLine->setPointKind(Tsp_XYLine::Custom);
    FlowLine->OnDrawCustomPoint = [this](Tsp_XYLine &series, QPainter &, QPointF, int) { FlowLineDrawCustomPoint(&series); };
    LeakLine = line("LeakLine", OnlineLeakPlot, Qt::red);
    // Volume starts on no plot; OnlineBtnClick places it once the connected model is known to have
    // a tidal volume.
    VolumeLine = line("VolumeLine", nullptr, kVolumeColour);

    // The three plots share the same mouse handlers. Mouse down stores the position and the double
    // click reads it back, because the double click callback brings no coordinates.
    for (Tsp_XYPlot *p : {OnlinePresPlot, OnlineFlowPlot, OnlineLeakPlot}) {
        p->rightAxis().setVisible(false);
        p->setBorder(false);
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
    OnlinePresPlot->OnGetTickLabel = [this](Tsp_Axis &axis, int index, double value, QString &label) {
        OnlinePresPlotGetTickLabel(axis, index, value, label);
    };
    OnlineLeakPlot->OnGetTickLabel = [this](Tsp_Axis &axis, int index, double value, QString &label) {
        OnlineLeakPlotGetTickLabel(axis, index, value, label);
    };

    ZoomInOnline = ZoomPopUpOnline->addAction(QStringLiteral("Zoom in"));
    ZoomInOnline->setObjectName(QStringLiteral("ZoomInOnline"));
    AutoscaleOnline = ZoomPopUpOnline->addAction(QStringLiteral("Autoscale"));
    AutoscaleOnline->setObjectName(QStringLiteral("AutoscaleOnline"));
    ZoomOutOnline = ZoomPopUpOnline->addAction(QStringLiteral("Zoom out"));
    ZoomOutOnline->setObjectName(QStringLiteral("ZoomOutOnline"));
    connect(ZoomInOnline, &QAction::triggered, this, [this] { onlineflowplotPlusClick(ZoomInOnline); });
    connect(AutoscaleOnline, &QAction::triggered, this, [this] { onlineflowplotScaleClick(AutoscaleOnline); });
    connect(ZoomOutOnline, &QAction::triggered, this, [this] { onlineflowplotMinusClick(ZoomOutOnline); });
    // With this policy Qt emits customContextMenuRequested with a position inside the widget; the
    // popup needs a screen position, hence mapToGlobal.
    OnlineFlowPlot->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(OnlineFlowPlot, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { ZoomPopUpOnline->popup(OnlineFlowPlot->mapToGlobal(at)); });

    // The captions of the value boxes fit the narrow column beside the plots.
    for (LabeledEdit *e : {pressureLabelEdit, flowLabelEdit, leakageLabelEdit, volumeLabelEdit, TidalVolume, BRLabelEdit}) {
        QFont small = e->EditLabel->font();
        small.setPointSize(7);
        e->EditLabel->setFont(small);
    }
    // Index 0 is the pause icon, shown while the curves run, and index 1 the play icon, shown
    // while they stand: the button shows what a click will do. PlayPauseClick relies on this
    // order.
    ImageListPlayPause = {style()->standardIcon(QStyle::SP_MediaPause), style()->standardIcon(QStyle::SP_MediaPlay)};
    PlayPause->setIcon(ImageListPlayPause.at(0));
    connect(PlayPause, &QPushButton::clicked, this, [this] { PlayPauseClick(PlayPause); });
    // Only the interval is set here; onlineCommonEnd starts or stops the timer according to
    // onlineSessionActive.
    OnlineGetValueTimerpelora->setInterval(kSampleMs);
    connect(OnlineGetValueTimerpelora, &QTimer::timeout, this,
            [this] { OnlineGetValueTimerpeloraTimer(OnlineGetValueTimerpelora); });
}

// ---- show operations ----

void TRemote::showOnlinePlots(bool visible)
{
    for (Tsp_XYPlot *p : {OnlinePresPlot, OnlineFlowPlot, OnlineLeakPlot})
        p->setVisible(visible);
}

void TRemote::showValueEditsAndPauseBtn(bool visible)
{
    for (LabeledEdit *e : {pressureLabelEdit, flowLabelEdit, leakageLabelEdit})
        e->setShown(visible);
    PlayPause->setVisible(visible);
    // The three volume boxes depend on the connected device, so this has to run after the device
    // has been identified. Hiding works for any model, as both conditions must hold for a box to
    // show.
    const bool volume = connectedDescriptor().hasTidalVolume;
    for (LabeledEdit *e : {volumeLabelEdit, TidalVolume, BRLabelEdit})
        e->setShown(visible && volume);
}

void TRemote::enableShowOnlineBtn(bool on)
{
    OnlineBtn->setEnabled(on);
    // In remote-only mode the button stays hidden even when it is enabled.
    OnlineBtn->setVisible(on && !remoteOnlyMode());
}

void TRemote::showRadioButtons(bool visible)
{
    for (QRadioButton *r : timeWindowButtons)
        r->setVisible(visible);
    freeZoomRadioBtn->setVisible(visible);
}

// ---- entering and leaving ----

namespace {

void centreVertically(QWidget &window)
{
    // Within the screen's free area, the frame counted: the whole window stays in sight.
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const int frame = window.frameGeometry().height() - window.height();
    // With a free area 1040 high, a frame of 40 and a client height of 815, the window stands
    // (1040 - 40 - 815) / 2 = 92 pixels below the area's top. A window taller than the area would
    // give a negative offset; the 0 keeps its title bar in sight.
    window.move(window.x(), free.top() + std::max(0, (free.height() - frame - window.height()) / 2));
}

void clearFlagsButK1(device::MachineModelFlags &flags)
{
    // The K1 flag is read before the flags are cleared and put back afterwards, so it outlives
    // entering and leaving the view.
    const bool k1 = flags.isPeloraK1;
    flags.clear();
    flags.isPeloraK1 = k1;
}

} // namespace

// The greatest client height that still fits the screen together with the window frame. Without a
// screen it returns Qt's largest widget size, so the callers' std::min then caps nothing.
int TRemote::screenClientHeight() const
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QWIDGETSIZE_MAX;
    return screen->availableGeometry().height() - (frameGeometry().height() - height());
}

// The three plots must show the same stretch of time, so the time range is set here for all of
// them together; setting one axis alone would shift its curves against the others.
void TRemote::setOnlineTimeAxes(const therapy::TimeRange &range)
{
    OnlineLeakPlot->bottomAxis().setMinMax(range.left, range.right);
    OnlinePresPlot->topAxis().setMinMax(range.left, range.right);
    OnlineFlowPlot->bottomAxis().setMinMax(range.left, range.right);
}

therapy::TimeRange TRemote::onlineTimeAxis() const
{
    // The leak plot's axis can stand for all three because setOnlineTimeAxes gives them the same
    // range.
    const Tsp_Axis &a = OnlineLeakPlot->bottomAxis();
    return {a.min(), a.max()};
}

// The button is a toggle. While a session is active it leaves the view; otherwise it prepares the
// window, opens the link, identifies the device, checks its model and running state, and only then
// sets the scales and starts sampling. Each failed check goes through failedEntry and returns.
void TRemote::OnlineBtnClick(QObject *)
{
    if (onlineSessionActive) {
        clearFlagsButK1(deviceModelFlags);
        // Cleared before leaveOnlineView, whose last step, onlineCommonEnd, reads it to stop the
        // sampling and go back to the settings size.
        onlineSessionActive = false;
        centreVertically(*this);
        ResetDefault->setEnabled(false);
        saveSettingsOnCard->setEnabled(false);
        leaveOnlineView();
        return;
    }
    if (settingsBusy())
        return;
    clearFlagsButK1(deviceModelFlags);
    onlineSessionActive = true;
    centreVertically(*this);
    COM1bt->setEnabled(false);
    Connexionbt->setEnabled(false);
    PlayPause->show();
    ResetDefault->setEnabled(false);
    saveSettingsOnCard->setEnabled(false);

    onlineCurvesRunning = true;
    PlayPause->setIcon(ImageListPlayPause.at(0));
    // The periodic refresh rests while the link is opened and the device identified. It starts
    // again at the end of a successful entry or in leaveOnlineView.
    Timer2->stop();
    OnlineBtn->setToolTip(T(txt::StopOnline));
    showOnlinePlots(true);
    showRadioButtons(true);
    // setChecked does not emit clicked, so Radio30secClick does not run; the 30 second range is
    // set explicitly below.
    Radio30sec->setChecked(true);
    // On a screen that leaves only 700 pixels the minimum is 700, not 815; otherwise the window
    // would be forced beyond the screen.
    setMinimumHeight(std::min(kOnlineMinHeight, screenClientHeight()));

    const double now = platform::DateTime::now();
    setOnlineTimeAxes(therapy::windowWhileRunning(now, kDefaultWindowSeconds));
    OnlinePresPlot->leftAxis().setMinMax(0, 20);
    OnlineFlowPlot->leftAxis().setMinMax(-100, 150);
    OnlineLeakPlot->leftAxis().setMinMax(0, 150);
    PressLine->setCapacity(kPressLineCapacity);

    device::DeviceLink &link = m_main->deviceLink();
    // The way out of a failed entry, in a fixed order: the session flag goes first so that
    // onlineCommonEnd takes the settings branch, the link is closed before the message appears,
    // and leaveOnlineView comes last because it reads the device again and may close the window.
    // The caller must return right after it.
    auto failedEntry = [&](const std::function<void()> &message) {
        onlineSessionActive = false;
        link.close();
        message();
        leaveOnlineView();
    };
    // Any result but 1 counts as a failed opening.
    if (link.init(linkPortText()) != 1) {
        failedEntry([this] { communicationErrorMessage(); });
        return;
    }
    GetDeviceType();
    // GetDeviceType has just tried to identify the device; no measure points means that none was
    // recognised.
    if (measurePointCount == 0) {
        failedEntry([this] {
            Label1->setText(T(txt::RemoteDisconnected));
            unitNotConnectedMessage();
        });
        return;
    }
    OnOffRemote->setText(T(txt::RemoteConnected));
    Label5->setText(getSerialNoFromDevice());
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);
    const DeviceModel model = connectedModel();
    if (!therapy::hasOnlineView(model)) {
        failedEntry([this] { notAnPeloraMessage(remoteModelCaption); });
        return;
    }
    const std::optional<qint32> running =
        link.readPoint(MeasurePointCatalogue(*device::modelFamilyOf(model), device::MeasurePoint::RunningState));
    // A running state that could not be read says nothing about the device: no view on it.
    if (!running) {
        failedEntry([this] { linkFailedMessage(); });
        return;
    }
    // A value of 0 means the device stands still: the user is told to start it and the view is
    // left. Any other value lets the entry go on.
    if (*running == 0) {
        failedEntry([this] {
            const therapy::MessageContext context{remoteModelCaption, windowTitle(), CPAPSet->title(), lockbox->text()};
            const auto box = therapy::settingsMessageBox({therapy::MessageKind::StartDeviceForOnline, {}, {}}, context,
                                                         m_settings->texts());
            m_main->MyMessageBox(box->text, box->caption, box->icon, box->buttons, box->widthChars, box->extraHeight);
        });
        return;
    }

    // Set a second time because opening the link and asking the device took time, so the range set
    // before would already lag behind the clock.
    setOnlineTimeAxes(therapy::windowWhileRunning(platform::DateTime::now(), kDefaultWindowSeconds));
    OnlinePresPlot->leftAxis().setMinMax(0, 20);
    OnlineFlowPlot->leftAxis().setMinMax(-100, 150);
    // A model with tidal volume needs a fourth curve on three plots: leak moves in with flow, and
    // the leak plot, now scaled 0 to 2000, shows volume. The captions change along with the
    // curves.
    if (device::modelDescriptor(model).hasTidalVolume) {
        OnlinePresPlot->leftAxis().setMinMax(0, 25);
        OnlineLeakPlot->leftAxis().setMinMax(0, 2000);
        OnlineLeakPlot->leftAxis().setTickCount(5);
        LeakLine->setPlot(OnlineFlowPlot);
        VolumeLine->setPlot(OnlineLeakPlot);
        OnlineFlowPlot->leftAxis().setCaption(T(txt::Flow) + QLatin1Char(',') + T(txt::leakage));
        OnlineLeakPlot->leftAxis().setCaption(T(txt::volume));
    } else {
        OnlineLeakPlot->leftAxis().setMinMax(0, 150);
        // Set explicitly, because an earlier session with a volume model may have left the leak
        // curve on the flow plot and the volume curve on this one.
        LeakLine->setPlot(OnlineLeakPlot);
        VolumeLine->setPlot(nullptr);
        OnlineFlowPlot->leftAxis().setCaption(T(txt::Flow));
        OnlineLeakPlot->leftAxis().setCaption(T(txt::leakage));
    }
    Timer2->setInterval(kOnlineRefreshMs);
    Timer2->start();
    // History and curves are emptied together, so a later replay cannot bring back samples of an
    // earlier session.
    m_onlineHistory->clear();
    for (Tsp_XYLine *l : {PressLine, FlowLine, LeakLine, VolumeLine})
        l->clear();
    onlineCommonEnd();
}

void TRemote::leaveOnlineView()
{
    // Reached by the button and by a failed entry, both of which have cleared onlineSessionActive
    // beforehand.
    COM1bt->setEnabled(true);
    Connexionbt->setEnabled(true);
    onlineCurvesRunning = false;
    Timer2->stop();
    OnlineBtn->setToolTip(T(txt::StartOnline));
    m_onlineHistory->clear();
    for (Tsp_XYLine *l : {PressLine, FlowLine, LeakLine, VolumeLine})
        l->clear();
    showOnlinePlots(false);
    showRadioButtons(false);
    // Lowered before onlineCommonEnd resizes the window, because Qt does not shrink a window below
    // its minimum height.
    setMinimumHeight(kSettingsMinHeight);
    // The view's link is closed before the settings are read from the device again.
    m_main->deviceLink().close();
    // Without fresh values there is nothing valid to show in the settings view, so the window
    // closes and the refresh timer stays stopped.
    if (!GetValuesFromDevice()) {
        Timer2->stop();
        CloseBtClick(this);
        return;
    }
    Timer2->setInterval(device::DeviceTimings::remoteRefreshMs);
    Timer2->start();
    onlineCommonEnd();
}

void TRemote::onlineCommonEnd()
{
    // The shared last step of entering and leaving: onlineSessionActive alone decides on the
    // sampling, the value boxes and the height.
    if (onlineSessionActive)
        OnlineGetValueTimerpelora->start();
    else
        OnlineGetValueTimerpelora->stop();
    const int buttonsBottom = Closebt->y() + Closebt->height();
    // Online, the height is the sum of the buttons, the three plots and the row of time windows
    // plus 20 pixels. Otherwise it is at least 440: buttons ending at 420 give 440, buttons ending
    // at 450 give 455.
    const int clientHeight = onlineSessionActive
        ? buttonsBottom + OnlinePresPlot->height() + OnlineFlowPlot->height() + OnlineLeakPlot->height()
            + Radio15sec->height() + 20
        : std::max(buttonsBottom + 5, kSettingsClientHeight);
    // The value boxes first: the layout leaves room for the captions of those shown.
    showValueEditsAndPauseBtn(onlineSessionActive);
    // The plots share what the screen leaves: the window never runs off it.
    resize(width(), std::min(clientHeight, screenClientHeight()));
    // Called directly because a resize to the size the window already has sends no resize event,
    // yet the boxes shown or hidden above still need a new layout.
    FormResize(this);
    centreVertically(*this);
}

void TRemote::closeOnlineView()
{
    // Ends the view without any device call: unlike leaveOnlineView it reads no settings, does not
    // close the link and leaves Timer2 alone.
    onlineSessionActive = false;
    onlineCurvesRunning = false;
    OnlineGetValueTimerpelora->stop();
    centreVertically(*this);
    COM1bt->setEnabled(true);
    Connexionbt->setEnabled(true);
    OnlineBtn->setToolTip(T(txt::StartOnline));
    m_onlineHistory->clear();
    for (Tsp_XYLine *l : {PressLine, FlowLine, LeakLine, VolumeLine})
        l->clear();
    resize(width(), std::max(Closebt->y() + Closebt->height() + 5, kSettingsClientHeight));
    FormResize(this);
}

// ---- sampling ----

void TRemote::appendToCurves(double time, const therapy::OnlineSample &s)
{
    // The curves keep what the history keeps; the oldest points go in blocks, not one by one,
    // and one curve a sample, so no sample carries the moving of all four.
    for (Tsp_XYLine *l : {PressLine, FlowLine, LeakLine, VolumeLine}) {
        // With a history capacity of 1000, the pressure curve is cut when it holds 7000 points and
        // goes back to 1000. The break leaves the flow curve for the next sample, when it holds
        // 7001 points and loses 6001.
        if (l->count() >= m_onlineHistory->capacity() + kCurveTrimBlock) {
            l->deleteFirst(l->count() - m_onlineHistory->capacity());
            break;
        }
    }
    PressLine->append(time, s.pressure);
    FlowLine->append(time, s.flow);
    LeakLine->append(time, s.leak);
    if (connectedDescriptor().hasTidalVolume)
        VolumeLine->append(time, s.volume);
}

void TRemote::OnlineGetValueTimerpeloraTimer(QObject *)
{
    // A sample never runs inside another device call; the next tick takes it.
    if (!onlineSessionActive || settingsBusy())
        return;
    const double now = platform::DateTime::now();
    const DeviceModel model = connectedModel();
    const std::optional<therapy::OnlineSample> sample =
        therapy::hasOnlineView(model) ? therapy::readOnlineSample(*m_settingsLink, model) : std::nullopt;
    // The view may have ended while the device was read.
    if (!onlineSessionActive)
        return;
    // The axes move to end at the sample's time together with the new points, so the plots
    // are drawn once per sample, not once while the device is read and again after.
    const therapy::TimeRange axis = onlineTimeAxis();
    // While paused the axes stay where the user left them. A window that begins later than the
    // present, as after the clock was set back, is not moved either.
    if (onlineCurvesRunning && now > axis.left)
        setOnlineTimeAxes(therapy::followNow(axis, now));
    // After a failed read the axes have moved on but no point is added; the next tick tries again.
    if (!sample)
        return;
    // Taken anew after the device has answered, so the point carries the time its values arrived
    // rather than the time the tick began.
    const double at = platform::DateTime::now();
    if (onlineCurvesRunning) {
        flowLabelEdit->setText(QString::asprintf("%3.1f", double(sample->flow)));
        pressureLabelEdit->setText(QString::asprintf("%3.1f", double(sample->pressure)));
        leakageLabelEdit->setText(QString::asprintf("%3.1f", double(sample->leak)));
        if (device::modelDescriptor(model).hasTidalVolume) {
            volumeLabelEdit->setText(QString::asprintf("%d", sample->volume));
            TidalVolume->setText(QString::asprintf("%d", int(sample->tidalVolume)));
            BRLabelEdit->setText(QString::asprintf("%d", sample->breathRate));
        }
        appendToCurves(at, *sample);
    }
    // Runs while paused too: boxes and curves stand still, but the history goes on, and
    // replayOnlineHistory brings the samples taken meanwhile back into the curves.
    m_onlineHistory->append(at, sample->flow, sample->pressure, sample->leak, float(sample->volume));
}

// ---- pause, replay, time windows, zoom ----

void TRemote::replayOnlineHistory()
{
    const therapy::OnlineHistory &h = *m_onlineHistory;
    const int n = h.count();
    const std::size_t size = std::size_t(n);
    // The history is read sample by sample, while the curves take whole arrays, so it is first
    // spread over one array per quantity. An empty history gives empty arrays and cleared curves.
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
        c.line->clear();
        // The volume curve is cleared on every model but refilled only where the device measures
        // volume, as in appendToCurves.
        if (c.line == VolumeLine && !connectedDescriptor().hasTidalVolume)
            continue;
        c.line->append(t.data(), c.values.data(), n);
    }
}

void TRemote::PlayPauseClick(QObject *)
{
    onlineCurvesRunning = !onlineCurvesRunning;
    if (!onlineCurvesRunning)
        pausedSampleCount = m_onlineHistory->count();
    // On resuming, this adds the samples taken during the pause. On pausing, it rebuilds the
    // curves up to this moment, where they then stop.
    replayOnlineHistory();
    PlayPause->setIcon(ImageListPlayPause.at(onlineCurvesRunning ? 0 : 1));
    bool checked = freeZoomRadioBtn->isChecked();
    for (QRadioButton *r : timeWindowButtons)
        checked = checked || r->isChecked();
    // This only marks a button when none is chosen; the time axes keep their range.
    if (!checked)
        Radio30sec->setChecked(true);
}

void TRemote::timeWindowClick(QRadioButton *, int seconds)
{
    if (onlineCurvesRunning)
        zoomXAxisDuringOnline(seconds);
    else
        zoomXAxisDuringPause(seconds);
}

void TRemote::Radio15secClick(QObject *) { timeWindowClick(Radio15sec, 15); }
void TRemote::Radio30secClick(QObject *) { timeWindowClick(Radio30sec, 30); }
void TRemote::Radio1minClick(QObject *) { timeWindowClick(Radio1min, 60); }
void TRemote::Radio2minClick(QObject *) { timeWindowClick(Radio2min, 120); }
void TRemote::Radio5minClick(QObject *) { timeWindowClick(Radio5min, 300); }
void TRemote::Radio10minClick(QObject *) { timeWindowClick(Radio10min, 600); }

void TRemote::zoomXAxisDuringOnline(int seconds)
{
    // The curves run, so the new window is laid out from the present moment.
    setOnlineTimeAxes(therapy::windowWhileRunning(platform::DateTime::now(), seconds));
}

void TRemote::zoomXAxisDuringPause(int seconds)
{
    // The clock is of no use here: the curves ended at the pause, and a window around the present
    // would soon lie beyond them. The new window is derived from the range now on screen.
    setOnlineTimeAxes(therapy::windowWhilePaused(onlineTimeAxis(), seconds));
}

void TRemote::OnlineFlowPlotDblClick(QObject *, Qt::KeyboardModifiers keys)
{
    // Checked before anything else, so even a double click that changes no range leaves the free
    // button chosen.
    freeZoomRadioBtn->setChecked(true);
    const therapy::OnlineHistory &h = *m_onlineHistory;
    // With Alt held, the view spans the whole history from its first sample to its last; an empty
    // history leaves the axes as they are.
    if (keys & Qt::AltModifier) {
        if (h.count() > 0)
            setOnlineTimeAxes({h.time(0), h.time(h.count() - 1)});
        return;
    }
    const Tsp_Axis &time = OnlineLeakPlot->bottomAxis();
    const Tsp_Axis &flow = OnlineFlowPlot->leftAxis();
    // The press position is in pixels of the plot that was hit, but is read on the leak plot's
    // time axis and the flow plot's value axis. With flow running from -100 to 150, a position
    // that reads as 160 is ignored.
    const double at = time.pixelToValue(lastPlotMousePos.x());
    const double value = flow.pixelToValue(lastPlotMousePos.y());
    if (at < time.min() || at > time.max() || value < flow.min() || value > flow.max())
        return;
    const int seconds = therapy::doubleClickSeconds(onlineTimeAxis(), keys & Qt::ShiftModifier);
    if (onlineCurvesRunning)
        zoomXAxisDuringOnline(seconds);
    else
        zoomXAxisDuringPause(seconds);
}

void TRemote::OnlinePresPlotMouseDown(QObject *, int x, int y) { lastPlotMousePos = QPoint(x, y); }
void TRemote::OnlineLeakPlotMouseUp(QObject *) {}

void TRemote::applyFlowRange(const std::optional<therapy::ValueRange> &range)
{
    // No range means the zoom has nothing to change, and the axis keeps its limits and ticks.
    if (!range)
        return;
    Tsp_Axis &axis = OnlineFlowPlot->leftAxis();
    axis.setMinMax(range->min, range->max);
    axis.setTickCount(range->ticks);
}

void TRemote::onlineflowplotPlusClick(QObject *)
{
    const Tsp_Axis &a = OnlineFlowPlot->leftAxis();
    // The zoom step gets the axis limits both as values and as whole pixel positions, so it can
    // take the drawn height into account.
    applyFlowRange(therapy::flowZoomIn(a.min(), a.max(), int(a.valueToPixel(a.min())), int(a.valueToPixel(a.max()))));
}

void TRemote::onlineflowplotMinusClick(QObject *)
{
    const Tsp_Axis &a = OnlineFlowPlot->leftAxis();
    applyFlowRange(therapy::flowZoomOut(a.min(), a.max(), int(a.valueToPixel(a.min())), int(a.valueToPixel(a.max()))));
}

void TRemote::onlineflowplotScaleClick(QObject *)
{
    therapy::TimeWindow window = therapy::TimeWindow::Free;
    // The position in this list is cast to therapy::TimeWindow, so the order must match that
    // enumeration. If none of the six is checked, the window stays Free.
    const QRadioButton *buttons[] = {Radio15sec, Radio30sec, Radio1min, Radio2min, Radio5min, Radio10min};
    for (int i = 0; i < 6; ++i)
        if (buttons[i]->isChecked())
            window = therapy::TimeWindow(i);
    // The curve holds the samples the view shows: all of them while running, those up to
    // the pause while paused.
    const int n = FlowLine->count();
    applyFlowRange(therapy::flowAutoscale([this](int i) { return float(FlowLine->y(i)); }, n,
                                          therapy::autoscaleSamples(window, n)));
}

void TRemote::drawEndLabel(Tsp_XYPlot &plot, Tsp_Axis &axis, int index, double value, QString &label, int y)
{
    // Ticks between the two ends return here with this text, which the plot draws itself.
    label = therapy::minutesSecondsText(value);
    if (index != 0 && index != int(axis.tickValues().size()) - 1)
        return;
    // The ends of the time axis stand inside the plot, where the axis would cut their labels.
    label.clear();
    if (QPainter *painter = plot.canvas()) {
        // The end labels show the limits of the axis, not the value of the tick, since the first
        // and last tick need not lie on the limits.
        const QString text = therapy::minutesSecondsText(index == 0 ? axis.min() : axis.max());
        // The last one stays whole inside the plot's right edge.
        const int right = plot.canvasSize().width() - QFontMetrics(plot.font()).horizontalAdvance(text) - 2;
        // The pen is changed on the plot's own painter; save and restore keep the colour from
        // carrying over into what the plot draws next.
        painter->save();
        painter->setPen(plot.fontColor());
        Tsp_XYPlot::textOut(*painter, index == 0 ? 50 : std::min(plot.canvasSize().width() - 30, right), y, text);
        painter->restore();
    }
}

void TRemote::OnlinePresPlotGetTickLabel(Tsp_Axis &axis, int index, double value, QString &label)
{
    // The callback serves every axis of the plot, so the side is checked: the pressure scale keeps
    // its own labels.
    if (axis.side() == Tsp_Axis::Top)
        drawEndLabel(*OnlinePresPlot, axis, index, value, label, 0);
}

void TRemote::OnlineLeakPlotGetTickLabel(Tsp_Axis &axis, int index, double value, QString &label)
{
    // The end labels stand 20 pixels above the canvas's lower edge, just inside the bottom axis,
    // as those of the pressure plot stand at its top.
    if (axis.side() == Tsp_Axis::Bottom)
        drawEndLabel(*OnlineLeakPlot, axis, index, value, label, OnlineLeakPlot->canvasSize().height() - 20);
}

void TRemote::FlowLineDrawCustomPoint(QObject *)
{
    // The flow curve has no point marks.
}
