// The plots of the calendar, detail and breath views: their series, axes, menus and handlers.
#include <QAction>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "analysis/GraphViewParts.h"
#include "platform/plot/Tsp_LineMarker.h"
#include "platform/plot/Tsp_SpectrLines.h"
#include "platform/plot/Tsp_XYLine.h"
#include "shell/MainForm.h"

using namespace graphviews;

namespace {

// Room for the widest value label of the stacked plots ("-2000" covers every default range of
// the detail and breath plots, ">30" those of the calendar).
const QString kWidestValueLabel = QStringLiteral("-2000");
const QString kWidestCalendarLabel = QStringLiteral(">30");
constexpr int kPlotFontPoints = 8;

template <typename S>
S *makeSeries(TMainForm &f, const char *name, Tsp_XYPlot *plot, const QColor &colour, int width = 1,
              Qt::PenStyle style = Qt::SolidLine)
{
    auto *s = new S(&f);
    s->setObjectName(QLatin1String(name));
    s->setColor(colour);
    s->setLineWidth(width);
    s->setLineStyle(style);
    s->setPlot(plot);
    return s;
}

// A decoded series: not drawn until the decoders say so.
Tsp_XYLine *curve(TMainForm &f, const char *name, Tsp_XYPlot *plot, const QColor &colour, Qt::PenStyle style = Qt::SolidLine)
{
    Tsp_XYLine *s = makeSeries<Tsp_XYLine>(f, name, plot, colour, 1, style);
    s->setActive(false);
    return s;
}

Tsp_LineMarker *marker(TMainForm &f, const char *name, Tsp_XYPlot *plot, Tsp_LineMarker::Kind kind, const QColor &colour,
                       int width = 1)
{
    auto *m = makeSeries<Tsp_LineMarker>(f, name, plot, colour, width);
    m->setKind(kind);
    return m;
}

// Calendar bars with their value texts.
Tsp_SpectrLines *dayBars(TMainForm &f, const char *name, Tsp_XYPlot *plot, const QColor &colour, const char *format,
                         const QColor &labelColour)
{
    auto *s = makeSeries<Tsp_SpectrLines>(f, name, plot, colour, 2);
    s->setValueLabelFormat(QLatin1String(format));
    s->setValueLabelColor(labelColour);
    s->setValueLabelsVisible(true);
    return s;
}

void setTimeZoomAndPan(Tsp_XYPlot *p)
{
    p->setZoom(Qt::Horizontal);
    p->setZoomKey(Qt::AltModifier);
    p->setPan(Qt::Horizontal);
}

void setTimeLabels(Tsp_XYPlot *p, int ticks, bool shown)
{
    Tsp_Axis &a = p->bottomAxis();
    a.setTickCount(ticks);
    a.setNoTicksLabel(!shown);
    a.setTicksAdjusted(!shown);
    a.setMargin(shown ? 20 : 4);
}

// Stacked plots keep one field edge: their value labels get the same room in their own font.
class FieldAligner : public QObject {
public:
    FieldAligner(TMainForm &f, QList<Tsp_XYPlot *> stacked, Tsp_XYPlot *timeStrip, QString widestLabel)
        : QObject(&f), m_stacked(std::move(stacked)), m_timeStrip(timeStrip), m_widest(std::move(widestLabel))
    {
        for (Tsp_XYPlot *p : m_stacked) {
            p->installEventFilter(this);
            align(p);
        }
        if (m_timeStrip)
            m_timeStrip->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *p = qobject_cast<Tsp_XYPlot *>(watched);
        if (p && event->type() == QEvent::FontChange && m_stacked.contains(p))
            align(p);
        if (p && (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::FontChange))
            alignTimeStrip();
        return false;
    }

private:
    void align(Tsp_XYPlot *p) const
    {
        p->leftAxis().setLabelExtent(p->fontMetrics().horizontalAdvance(m_widest) + 2);
    }

    // The time strip under the breath plots puts its field under theirs.
    void alignTimeStrip()
    {
        if (!m_timeStrip || m_stacked.isEmpty())
            return;
        Tsp_XYPlot *top = m_stacked.first();
        const QRect field = top->fieldRect();
        const int left = top->x() + field.left() - m_timeStrip->x();
        const int right = m_timeStrip->x() + m_timeStrip->width() - (top->x() + field.right() + 1);
        Tsp_Axis &l = m_timeStrip->leftAxis();
        Tsp_Axis &r = m_timeStrip->rightAxis();
        const int border = m_timeStrip->hasBorder() ? 1 : 0;
        l.setMargin(std::max(0, left - border));
        r.setMargin(std::max(0, right - border));
    }

    QList<Tsp_XYPlot *> m_stacked;
    Tsp_XYPlot *m_timeStrip;
    QString m_widest;
};

QMenu *zoomMenu(TMainForm &f, Tsp_XYPlot *plot, const char *menuName, QAction **in, QAction **fit, QAction **out,
                const char *inName, const char *fitName, const char *outName)
{
    auto *menu = new QMenu(&f);
    menu->setObjectName(QLatin1String(menuName));
    auto item = [menu](QAction **slot, const char *name, const QString &text) {
        *slot = menu->addAction(text);
        (*slot)->setObjectName(QLatin1String(name));
    };
    item(in, inName, QStringLiteral("Zoom in"));
    item(fit, fitName, QStringLiteral("Autoscale"));
    item(out, outName, QStringLiteral("Zoom out"));
    plot->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(plot, &QWidget::customContextMenuRequested, menu,
                     [menu, plot](const QPoint &at) { menu->popup(plot->mapToGlobal(at)); });
    return menu;
}

// The radio buttons carry their window length in seconds as their tag.
void tagButtons(const QList<QRadioButton *> &buttons)
{
    const int lengths[] = {0, 3600, 1800, 600, 300, 120, 30, 0};
    for (qsizetype i = 0; i < buttons.size() && i < 8; ++i)
        buttons[i]->setProperty("Tag", lengths[i]);
}

void prepareScrollBar(QScrollBar *bar)
{
    bar->setFocusPolicy(Qt::ClickFocus);
    bar->setSingleStep(1);
    analysis::ScrollBarState s;
    s.enabled = false;
    applyBarState(bar, s);
}

} // namespace

void TMainForm::setupGraphViews()
{
    TMainForm &f = *this;
    const QColor blue(Qt::blue), red(Qt::red), maroon(128, 0, 0), purple(128, 0, 128), fuchsia(255, 0, 255),
        navy(0, 0, 128), green(0, 128, 0);

    // The plots write in the small type of the window's statistics.
    for (Tsp_XYPlot *p : findChildren<Tsp_XYPlot *>()) {
        QFont font = p->font();
        font.setPointSize(kPlotFontPoints);
        p->setFont(font);
    }

    // Calendar.
    PanelLegendCal->hide();
    for (Tsp_XYPlot *p : {sp_XYPlot5, sp_XYPlot4, AHIPlot}) {
        setTimeZoomAndPan(p);
        Tsp_Axis &time = p->bottomAxis();
        time.setTickCount(6);
        time.setTicksAdjusted(false);
        time.setGridVisible(true);
        p->leftAxis().setGridVisible(true);
        p->leftAxis().setGridColor(Qt::gray);
        p->OnMouseDown = [this](Tsp_XYPlot &plot, Qt::MouseButton b, Qt::KeyboardModifiers k, int x, int y) {
            sp_XYPlot5MouseDown(&plot, b, k, x, y);
        };
        p->OnMouseUp = [this](Tsp_XYPlot &plot, Qt::MouseButton b, Qt::KeyboardModifiers k, int x, int y) {
            sp_XYPlot5MouseUp(&plot, b, k, x, y);
        };
        p->OnDblClick = [this](Tsp_XYPlot &plot, Qt::KeyboardModifiers k) { sp_XYPlot5DblClick(&plot, k); };
        p->OnGetTickLabel = [this](Tsp_Axis &axis, int i, double v, QString &label) { sp_XYPlot5GetTickLabel(axis, i, v, label); };
    }
    sp_XYPlot5->setPanCursor(QCursor(Qt::PointingHandCursor));
    sp_XYPlot5->leftAxis().setMinMax(0, 24);
    sp_XYPlot5->leftAxis().setTickCount(7);
    sp_XYPlot4->leftAxis().setMinMax(0, 20);
    sp_XYPlot4->leftAxis().setTickCount(5);
    AHIPlot->leftAxis().setMinMax(0, 35);
    AHIPlot->leftAxis().setTickCount(8);
    TIPSLine = marker(f, "TIPSLine", sp_XYPlot5, Tsp_LineMarker::Horizontal, Qt::black, 2);
    TIPSLine->setDrawnBeforeSeries(true);
    TIPSLine->setPosition(3);
    CompTime = dayBars(f, "CompTime", sp_XYPlot5, winColour(0x669933), "###0.#", red);
    CompMask = dayBars(f, "CompMask", sp_XYPlot5, winColour(0x660000), "###0.##", navy);
    CompPres = dayBars(f, "CompPres", sp_XYPlot4, winColour(0x007BCE), "###0.##", green);
    AHILines = dayBars(f, "AHILines", AHIPlot, purple, "###0.##", green);
    sp_XYPlot5->OnDrawEnd = [this](Tsp_XYPlot &plot, QPainter &painter) { sp_XYPlot5DrawEnd(&plot, painter); };
    sp_XYPlot4->OnAxisZoom = [this](Tsp_Axis &axis, double, double, bool &) { sp_XYPlot4AxisZoom(axis); };
    connect(ResetButton, &QPushButton::clicked, this, [this] { ResetButtonClick(ResetButton); });
    connect(CompDateStart, &QDateEdit::dateChanged, this, [this] { CompDateStartChange(CompDateStart); });
    connect(CompDateEnd, &QDateEdit::dateChanged, this, [this] { CompDateEndChange(CompDateEnd); });
    // Each run of the statistics puts the period with a day's margin on each side on the time axes.
    connect(this, &TMainForm::periodStatisticsChanged, this, [this] {
        for (Tsp_XYPlot *p : {sp_XYPlot5, sp_XYPlot4, AHIPlot})
            setTimeRange(p, periodOutcome.axisMin, periodOutcome.axisMax);
        RedrawCompl();
    });
    new FieldAligner(f, {sp_XYPlot5, sp_XYPlot4, AHIPlot}, nullptr, kWidestCalendarLabel);
    AuLabel->setCursor(Qt::PointingHandCursor);
    onEvent(AuLabel, QEvent::MouseButtonRelease, [this] {
        if (AuLabel->isEnabled())
            AuLabelClick(AuLabel);
    });
    // The export needs a data file to write beside.
    AuLabel->setEnabled(false);
    onEvent(Tabuse, QEvent::Show, [this] { AuLabel->setEnabled(!DocumentState.currentFile.isEmpty()); });

    // Detail view.
    QFont bold = LabelValuesT->font();
    bold.setBold(true);
    LabelValuesT->setFont(bold);
    const QList<Tsp_XYPlot *> detailPlots{RealTimePresPlot, RealTimeFlowPlot, RealTimeLeakPlot, RealTimeSpO2Plot};
    for (Tsp_XYPlot *p : detailPlots) {
        setTimeZoomAndPan(p);
        p->setPanCursor(QCursor(Qt::SplitVCursor));
        p->setXCursorOn(true);
        p->OnMouseMove = [this](Tsp_XYPlot &plot, Qt::KeyboardModifiers k, int x, int y) { RealTimePresPlotMouseMove(&plot, k, x, y); };
        p->OnMouseDown = [this](Tsp_XYPlot &plot, Qt::MouseButton b, Qt::KeyboardModifiers k, int x, int y) {
            RealTimeFlowPlotMouseDown(&plot, b, k, x, y);
        };
        p->OnDblClick = [this](Tsp_XYPlot &plot, Qt::KeyboardModifiers k) { RealTimeFlowPlotDblClick(&plot, k); };
    }
    setTimeLabels(RealTimePresPlot, 6, false);
    setTimeLabels(RealTimeFlowPlot, 6, false);
    setTimeLabels(RealTimeLeakPlot, 6, true);
    setTimeLabels(RealTimeSpO2Plot, 5, true);
    RealTimePresPlot->leftAxis().setLabelFormat(QStringLiteral("#0"));
    RealTimePresPlot->OnDrawEnd = [this](Tsp_XYPlot &plot, QPainter &) { RealTimePresPlotDrawEnd(&plot); };
    RealTimePresPlot->OnMouseUp = [this](Tsp_XYPlot &plot, Qt::MouseButton b, Qt::KeyboardModifiers k, int x, int y) {
        RealTimePresPlotMouseUp(&plot, b, k, x, y);
    };
    RealTimeFlowPlot->OnMouseUp = [this](Tsp_XYPlot &plot, Qt::MouseButton b, Qt::KeyboardModifiers k, int x, int y) {
        RealTimeFlowPlotMouseUp(&plot, b, k, x, y);
    };
    RealTimeLeakPlot->OnMouseUp = [this](Tsp_XYPlot &plot, Qt::MouseButton b, Qt::KeyboardModifiers k, int x, int y) {
        RealTimeLeakPlotMouseUp(&plot, b, k, x, y);
    };
    RealTimeSpO2Plot->OnMouseUp = [this](Tsp_XYPlot &plot, Qt::MouseButton b, Qt::KeyboardModifiers k, int x, int y) {
        RealTimeSpO2PlotMouseUp(&plot, b, k, x, y);
    };
    RealTimePresPlot->OnAxisZoom = [this](Tsp_Axis &a, double lo, double hi, bool &ok) { RealTimePresPlotAxisZoom(a, lo, hi, ok); };
    RealTimeFlowPlot->OnAxisZoom = [this](Tsp_Axis &a, double lo, double hi, bool &ok) { RealTimeFlowPlotAxisZoom(a, lo, hi, ok); };
    RealTimeLeakPlot->OnAxisZoom = [this](Tsp_Axis &a, double lo, double hi, bool &ok) { RealTimeLeakPlotAxisZoom(a, lo, hi, ok); };
    RealTimeSpO2Plot->OnAxisZoom = [this](Tsp_Axis &a, double lo, double hi, bool &ok) { RealTimeSpO2PlotAxisZoom(a, lo, hi, ok); };
    RealTimeFlowPlot->OnFieldDraw = [this](Tsp_XYPlot &plot, QPainter &) { RealTimeFlowPlotFieldDraw(&plot); };
    RealTimePresPlot->OnGetTickLabel = [this](Tsp_Axis &a, int i, double v, QString &l) { RealTimePresPlotGetTickLabel(a, i, v, l); };
    RealTimeFlowPlot->OnGetTickLabel = [this](Tsp_Axis &a, int i, double v, QString &l) { RealTimeFlowPlotGetTickLabel(a, i, v, l); };
    RealTimeLeakPlot->OnGetTickLabel = [this](Tsp_Axis &a, int i, double v, QString &l) { RealTimeLeakPlotGetTickLabel(a, i, v, l); };
    RealTimeSpO2Plot->OnGetTickLabel = [this](Tsp_Axis &a, int i, double v, QString &l) { RealTimeSpO2PlotGetTickLabel(a, i, v, l); };
    for (Tsp_XYPlot *p : {DetailedSpO2Stat, SpO2Stat}) {
        Tsp_Axis &a = p->bottomAxis();
        a.setMinMax(70, 100);
        a.setTickCount(7);
        a.setLabelFormat(QStringLiteral("##0"));
        p->leftAxis().setMinMax(0, 10);
    }

    curve(f, "PressLine", RealTimePresPlot, winColour(31694));
    Tsp_XYLine *pmin = curve(f, "PMinLine", RealTimePresPlot, blue, Qt::DotLine);
    pmin->setPointKind(Tsp_XYLine::DownTriangle);
    Tsp_XYLine *pmax = curve(f, "PMaxLine", RealTimePresPlot, red, Qt::DotLine);
    pmax->setPointKind(Tsp_XYLine::Triangle);
    curve(f, "FlowLine", RealTimeFlowPlot, blue);
    curve(f, "FlowLine2", RealTimeFlowPlot, blue);
    curve(f, "LeakLine", RealTimeLeakPlot, red);
    curve(f, "LeakLimitLine", RealTimeLeakPlot, maroon, Qt::DotLine);
    curve(f, "Volume", RealTimeLeakPlot, winColour(9745736));
    curve(f, "Response", RealTimeLeakPlot, purple);
    curve(f, "SpO2Line", RealTimeSpO2Plot, fuchsia);
    auto *spo2Bars = makeSeries<Tsp_SpectrLines>(f, "SpO2StatLine", SpO2Stat, fuchsia, 3);
    spo2Bars->setValueLabelsVisible(false);
    marker(f, "SpO2MeanMarker", SpO2Stat, Tsp_LineMarker::Vertical, Qt::black);

    ZoomPopUpMenuDetail = zoomMenu(f, RealTimeFlowPlot, "ZoomPopUpMenuDetail", &ZoomInDetail, &AutoscaleDetail, &ZoomOutDetail,
                                   "ZoomInDetail", "AutoscaleDetail", "ZoomOutDetail");
    connect(ZoomInDetail, &QAction::triggered, this, [this] { zoomInFlowBtnDetClick(ZoomInDetail); });
    connect(ZoomOutDetail, &QAction::triggered, this, [this] { zoomOutFlowBtnDetClick(ZoomOutDetail); });
    connect(AutoscaleDetail, &QAction::triggered, this, [this] { scaleToFitFlowBtnDetClick(AutoscaleDetail); });
    const QList<QRadioButton *> detailButtons{fullRecordingRadioBtnDetail, oneHourRadioBtnDetail, thirtyMinRadioBtnDetail,
                                              tenMinRadioBtnDetail,        fiveMinRadioBtnDetail, twoMinRadioBtnDetail,
                                              thirtySecRadioBtnDetail,     freeZoomingRadioBtnDetail};
    tagButtons(detailButtons);
    // A radio button raises its click only when it becomes checked, also when checked from code.
    for (QRadioButton *b : detailButtons.mid(0, 7))
        connect(b, &QRadioButton::toggled, this, [this, b](bool on) {
            if (on)
                fullRecordingRadioBtnDetailClick(b);
        });
    prepareScrollBar(ScrollBar2);
    connect(ScrollBar2, &QScrollBar::actionTriggered, this, [this] {
        int position = ScrollBar2->sliderPosition();
        ScrollBar2Scroll(ScrollBar2, 0, position);
    });
    new FieldAligner(f, detailPlots, nullptr, kWidestValueLabel);

    // Breath-log view.
    const QList<Tsp_XYPlot *> breathPlots{PresPlot, LeakPlot, BreaPlot, SpO2Plot};
    for (Tsp_XYPlot *p : breathPlots) {
        setTimeZoomAndPan(p);
        p->setXCursorOn(true);
        setTimeLabels(p, 6, false);
        p->OnMouseMove = [this](Tsp_XYPlot &plot, Qt::KeyboardModifiers k, int x, int y) { PresPlotMouseMove(&plot, k, x, y); };
        p->OnMouseDown = [this](Tsp_XYPlot &plot, Qt::MouseButton b, Qt::KeyboardModifiers k, int x, int y) {
            PresPlotMouseDown(&plot, b, k, x, y);
        };
        p->OnDblClick = [this](Tsp_XYPlot &plot, Qt::KeyboardModifiers k) { PresPlotDblClick(&plot, k); };
    }
    PresPlot->OnDrawEnd = [this](Tsp_XYPlot &plot, QPainter &) { PresPlotDrawEnd(&plot); };
    LeakPlot->OnMouseUp = [this](Tsp_XYPlot &plot, Qt::MouseButton b, Qt::KeyboardModifiers k, int x, int y) {
        LeakPlotMouseUp(&plot, b, k, x, y);
    };
    BreaPlot->OnMouseUp = [this](Tsp_XYPlot &plot, Qt::MouseButton b, Qt::KeyboardModifiers k, int x, int y) {
        BreaPlotMouseUp(&plot, b, k, x, y);
    };
    SpO2Plot->OnMouseUp = [this](Tsp_XYPlot &plot, Qt::MouseButton b, Qt::KeyboardModifiers k, int x, int y) {
        SpO2PlotMouseUp(&plot, b, k, x, y);
    };
    PresPlot->OnAxisZoom = [this](Tsp_Axis &a, double lo, double hi, bool &ok) { PresPlotAxisZoom(a, lo, hi, ok); };
    LeakPlot->OnAxisZoom = [this](Tsp_Axis &a, double lo, double hi, bool &ok) { LeakPlotAxisZoom(a, lo, hi, ok); };
    BreaPlot->OnAxisZoom = [this](Tsp_Axis &a, double lo, double hi, bool &ok) { BreaPlotAxisZoom(a, lo, hi, ok); };
    SpO2Plot->OnAxisZoom = [this](Tsp_Axis &a, double lo, double hi, bool &ok) { SpO2PlotAxisZoom(a, lo, hi, ok); };
    LeakPlot->OnFieldDraw = [this](Tsp_XYPlot &plot, QPainter &) { RealTimeFlowPlotFieldDraw(&plot); };
    LeakPlot->OnGetTickLabel = [this](Tsp_Axis &a, int i, double v, QString &l) { LeakPlotGetTickLabel(a, i, v, l); };
    BreaPlot->OnGetTickLabel = [this](Tsp_Axis &a, int i, double v, QString &l) { BreaPlotGetTickLabel(a, i, v, l); };
    SpO2Plot->OnGetTickLabel = [this](Tsp_Axis &a, int i, double v, QString &l) { SpO2PlotGetTickLabel(a, i, v, l); };
    TimePlot->OnGetTickLabel = [this](Tsp_Axis &a, int i, double v, QString &l) { TimePlotGetTickLabel(a, i, v, l); };
    TimePlot->setXCursorOn(true);
    TimePlot->topAxis().setMargin(0);
    TimePlot->leftAxis().setVisible(false);
    TimePlot->leftAxis().setMinMax(0, 12);
    setTimeLabels(TimePlot, 6, true);
    for (Tsp_XYPlot *p : {PresStat, LeakStat})
        p->bottomAxis().setMinMax(0, 20);
    LeakStat->bottomAxis().setMinMax(0, 100);

    curve(f, "Pres", PresPlot, winColour(31694));
    curve(f, "Leak", LeakPlot, red);
    curve(f, "Brea", BreaPlot, purple);
    for (auto [name, colour] : {std::pair{"sessevt", QColor(150, 150, 150)}, std::pair{"SsTiEvt", QColor(230, 140, 0)}}) {
        auto *bars = makeSeries<Tsp_SpectrLines>(f, name, TimePlot, colour, 2);
        bars->setActive(false);
    }
    makeSeries<Tsp_XYLine>(f, "PresStatCum", PresStat, winColour(31694), 2);
    makeSeries<Tsp_SpectrLines>(f, "LeakStatLine", LeakStat, red, 3);
    marker(f, "PresP95Mark", PresStat, Tsp_LineMarker::Vertical, navy, 2);
    marker(f, "presMeanMarker", PresStat, Tsp_LineMarker::Vertical, green, 2);
    marker(f, "LeakAMark", LeakStat, Tsp_LineMarker::Vertical, green, 2);

    ZoomPopupMenuBreath = zoomMenu(f, LeakPlot, "ZoomPopupMenuBreath", &ZoomInBreath, &AutoscaleBreath, &ZoomOutBreath,
                                   "ZoomInBreath", "AutoscaleBreath", "ZoomOutBreath");
    LeakPlot->setToolTip(QStringLiteral("Right-Click for Zoom options"));
    connect(ZoomInBreath, &QAction::triggered, this, [this] { zoomInLeakageBtnClick(ZoomInBreath); });
    connect(ZoomOutBreath, &QAction::triggered, this, [this] { zoomOutLeakageBtnClick(ZoomOutBreath); });
    connect(AutoscaleBreath, &QAction::triggered, this, [this] { scaleToFitLeakageBtnClick(AutoscaleBreath); });
    const QList<QRadioButton *> breathButtons{fullRecordingRadioBtnBreath, oneHourRadioBtnBreath, thirtyMinRadioBtnBreath,
                                              tenMinRadioBtnBreath,        fiveMinRadioBtnBreath, twoMinRadioBtnBreath,
                                              thirtySecRadioBtnBreath,     freeZoomingRadioBtnBreath};
    tagButtons(breathButtons);
    for (QRadioButton *b : breathButtons.mid(0, 7))
        connect(b, &QRadioButton::toggled, this, [this, b](bool on) {
            if (on)
                fullRecordingRadioBtnBreathClick(b);
        });
    prepareScrollBar(ScrollBar1);
    connect(ScrollBar1, &QScrollBar::actionTriggered, this, [this] {
        int position = ScrollBar1->sliderPosition();
        ScrollBar1Scroll(ScrollBar1, 0, position);
    });
    connect(PageControl2, &QTabWidget::currentChanged, this, [this] {
        if (breathPageHidden && PageControl2->currentWidget() == DetGraphs)
            DetGraphs->hide();
    });
    new FieldAligner(f, breathPlots, TimePlot, kWidestValueLabel);

    // A press in a tree applies its selection again, also when the press does not change it.
    connect(TreeView2, &QTreeWidget::itemPressed, this, [this] { TreeView2EvtHandler(); });
    connect(TreeView1, &QTreeWidget::itemPressed, this, [this] { TreeView1EvtHandler(); });
    connect(BtnClip, &QToolButton::clicked, this, [this] { Clip1Click(BtnClip); });

    setDefaultAxesDetailView();
    setDefaultAxesBreathView();
    showTimeAxisOnLowestDetailPlot();
}
