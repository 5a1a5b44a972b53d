// The plots of the breath view: their series, axes, menus and handlers; the calendar and detail
// pages set up their own.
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

#include "analysis/CalendarPage.h"
#include "analysis/Clips.h"
#include "analysis/DetailPage.h"
#include "analysis/GraphViewParts.h"
#include "analysis/PlotSetup.h"
#include "platform/plot/Tsp_LineMarker.h"
#include "platform/plot/Tsp_SpectrLines.h"
#include "platform/plot/Tsp_XYLine.h"
#include "shell/DetailPageHost.h"
#include "shell/MainForm.h"

using namespace graphviews;

namespace {

// The stacked plots' fields, aligned again when a new language brings new axis captions.
void alignFields(TMainForm &f, QList<Tsp_XYPlot *> stacked, Tsp_XYPlot *timeStrip, const QString &widestLabel)
{
    auto *aligner = new FieldAligner(&f, std::move(stacked), timeStrip, widestLabel);
    QObject::connect(&f, &TMainForm::languageChanged, aligner, [aligner] { aligner->alignTimeStrip(); });
}

// The breath view's four plots and the time strip under them: time axes, the mouse, zoom and
// tick-label handlers; the pressure and leak histograms.
void setupBreathPlots(TMainForm &f, const QList<Tsp_XYPlot *> &breathPlots)
{
    TMainForm *self = &f;
    for (Tsp_XYPlot *p : breathPlots) {
        setTimeZoomAndPan(p);
        p->setXCursorOn(true);
        setTimeLabels(p, 6, false);
        p->OnMouseMove = [self](Tsp_XYPlot &plot, Qt::KeyboardModifiers k, int x, int y) { self->PresPlotMouseMove(&plot, k, x, y); };
        p->OnMouseDown = [self](Tsp_XYPlot &plot, Qt::MouseButton b, Qt::KeyboardModifiers k, int x, int y) {
            self->PresPlotMouseDown(&plot, b, k, x, y);
        };
        p->OnDblClick = [self](Tsp_XYPlot &plot, Qt::KeyboardModifiers k) { self->PresPlotDblClick(&plot, k); };
    }
    f.PresPlot->OnDrawEnd = [self](Tsp_XYPlot &plot, QPainter &) { self->PresPlotDrawEnd(&plot); };
    // A release in a following plot hands its time range to the others; a drag on any time axis zooms them all.
    const QList<Tsp_XYPlot *> timePlots{f.PresPlot, f.LeakPlot, f.BreaPlot, f.SpO2Plot, f.TimePlot};
    for (Tsp_XYPlot *p : {f.LeakPlot, f.BreaPlot, f.SpO2Plot})
        p->OnMouseUp = [timePlots](Tsp_XYPlot &plot, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { copyTimeRange(&plot, timePlots); };
    for (Tsp_XYPlot *p : breathPlots)
        p->OnAxisZoom = [self](Tsp_Axis &a, double lo, double hi, bool &) { self->breathDragZoom(a, lo, hi); };
    f.LeakPlot->OnFieldDraw = [self](Tsp_XYPlot &plot, QPainter &) { chooseFlowRate(*self, &plot); };
    // One tick-label rule for the time axes; the time strip keeps its own place for the right-hand text.
    for (auto [plot, kind] : {std::pair{f.LeakPlot, analysis::TimeAxisPlot::Breath}, std::pair{f.BreaPlot, analysis::TimeAxisPlot::Breath},
                              std::pair{f.SpO2Plot, analysis::TimeAxisPlot::Breath}, std::pair{f.TimePlot, analysis::TimeAxisPlot::TimeStrip}})
        plot->OnGetTickLabel = [self, kind](Tsp_Axis &a, int i, double v, QString &l) { labelTimeTick(tickContext(*self), kind, a, i, v, l); };
    f.TimePlot->setXCursorOn(true);
    f.TimePlot->topAxis().setMargin(0);
    f.TimePlot->leftAxis().setVisible(false);
    f.TimePlot->leftAxis().setMinMax(0, 12);
    setTimeLabels(f.TimePlot, 6, true);
    for (Tsp_XYPlot *p : {f.PresStat, f.LeakStat})
        p->bottomAxis().setMinMax(0, 20);
    Tsp_Axis &spo2 = f.SpO2Stat->bottomAxis();
    spo2.setMinMax(70, 100);
    spo2.setTickCount(7);
    spo2.setLabelFormat(QStringLiteral("##0"));
    f.SpO2Stat->leftAxis().setMinMax(0, 10);
    f.LeakStat->bottomAxis().setMinMax(0, 100);
}

// The breath view's series, the session marks of the time strip and the histogram markers.
void addBreathSeries(TMainForm &f)
{
    curve(&f, "Pres", f.PresPlot, winColour(31694));
    curve(&f, "Leak", f.LeakPlot, Qt::red);
    curve(&f, "Brea", f.BreaPlot, kPurple);
    for (auto [name, colour] : {std::pair{"sessevt", QColor(150, 150, 150)}, std::pair{"SsTiEvt", QColor(230, 140, 0)}}) {
        auto *bars = makeSeries<Tsp_SpectrLines>(&f, name, f.TimePlot, colour, 2);
        bars->setActive(false);
    }
    makeSeries<Tsp_XYLine>(&f, "PresStatCum", f.PresStat, winColour(31694), 2);
    makeSeries<Tsp_SpectrLines>(&f, "LeakStatLine", f.LeakStat, Qt::red, 3);
    marker(&f, "PresP95Mark", f.PresStat, Tsp_LineMarker::Vertical, kNavy, 2);
    marker(&f, "presMeanMarker", f.PresStat, Tsp_LineMarker::Vertical, kGreen, 2);
    marker(&f, "LeakAMark", f.LeakStat, Tsp_LineMarker::Vertical, kGreen, 2);
}

// The breath view's navigation: the leak plot's zoom menu, the window-length buttons, the
// scroll bar, and the page that stays hidden for short days.
void connectBreathNavigation(TMainForm &f)
{
    TMainForm *self = &f;
    f.ZoomPopupMenuBreath = zoomMenu(&f, f.LeakPlot, "ZoomPopupMenuBreath", &f.ZoomInBreath, &f.AutoscaleBreath, &f.ZoomOutBreath,
                                     "ZoomInBreath", "AutoscaleBreath", "ZoomOutBreath");
    f.LeakPlot->setToolTip(QStringLiteral("Right-Click for Zoom options"));
    QObject::connect(f.ZoomInBreath, &QAction::triggered, self, [self] { zoomLeftAxis(self->LeakPlot, true); });
    QObject::connect(f.ZoomOutBreath, &QAction::triggered, self, [self] { zoomLeftAxis(self->LeakPlot, false); });
    QObject::connect(f.AutoscaleBreath, &QAction::triggered, self, [self] { self->scaleToFitLeakageBtnClick(self->AutoscaleBreath); });
    const QList<QRadioButton *> breathButtons{f.fullRecordingRadioBtnBreath, f.oneHourRadioBtnBreath, f.thirtyMinRadioBtnBreath,
                                              f.tenMinRadioBtnBreath,        f.fiveMinRadioBtnBreath, f.twoMinRadioBtnBreath,
                                              f.thirtySecRadioBtnBreath,     f.freeZoomingRadioBtnBreath};
    tagButtons(breathButtons);
    for (QRadioButton *b : breathButtons.mid(0, 7))
        QObject::connect(b, &QRadioButton::toggled, self, [self, b](bool on) {
            if (on)
                self->RadioBtnClickBreathView(b);
        });
    prepareScrollBar(f.ScrollBar1);
    QObject::connect(f.ScrollBar1, &QScrollBar::actionTriggered, self, [self] {
        int position = self->ScrollBar1->sliderPosition();
        self->ScrollBar1Scroll(self->ScrollBar1, 0, position);
    });
    QObject::connect(f.PageControl2, &QTabWidget::currentChanged, self, [self] {
        if (self->breathPageHidden && self->PageControl2->currentWidget() == self->DetGraphs)
            self->DetGraphs->hide();
    });
}

} // namespace

void TMainForm::setupGraphViews()
{
    TMainForm &f = *this;
    setPlotFonts(f);

    Tabuse->setUpPlots();

    DetailMEM->setUpPlots();
    // The SpO2 histogram of the breath view, lent to the Detail page's oximetry panel.
    auto *spo2Bars = makeSeries<Tsp_SpectrLines>(&f, "SpO2StatLine", SpO2Stat, kFuchsia, 3);
    spo2Bars->setValueLabelsVisible(false);
    marker(&f, "SpO2MeanMarker", SpO2Stat, Tsp_LineMarker::Vertical, Qt::black);

    const QList<Tsp_XYPlot *> breathPlots{PresPlot, LeakPlot, BreaPlot, SpO2Plot};
    setupBreathPlots(f, breathPlots);
    addBreathSeries(f);
    connectBreathNavigation(f);
    alignFields(f, breathPlots, TimePlot, kWidestValueLabel);

    // A press in the tree applies its selection again, also when the press does not change it.
    connect(TreeView1, &QTreeWidget::itemPressed, this, [this] { TreeView1EvtHandler(); });
    connect(BtnClip, &QToolButton::clicked, ClipList, &Clips::take);

    setDefaultAxesBreathView();
}
