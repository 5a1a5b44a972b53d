// The main window's pages and their controls, and the two layout passes that place them.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <array>

#include "analysis/CalendarPage.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/DetailPage.h"
#include "analysis/GraphViewParts.h"
#include "analysis/PlotSetup.h"
#include "analysis/UsageProfilePage.h"
#include "data/PatientPage.h"
#include "platform/ColorButton.h"
#include "platform/core/DateTime.h"
#include "platform/plot/PlotSeries.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "shell/LayoutSizes.h"
#include "shell/MainForm.h"
#include "shell/PageScroll.h"
#include "shell/core/MainLayout.h"

namespace {

template <typename T>
T *make(TMainForm &form, QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(name));
    form.layoutControls.insert(QLatin1String(name), w);
    return w;
}

QLabel *label(TMainForm &form, QWidget *parent, const char *name, const QString &text = QString())
{
    QLabel *l = make<QLabel>(form, parent, name);
    l->setText(text);
    return l;
}

Tsp_XYPlot *newPlot(TMainForm &form, QWidget *parent, const char *name)
{
    return make<Tsp_XYPlot>(form, parent, name);
}

QRadioButton *windowButton(TMainForm &form, QWidget *parent, const char *name, const QString &text)
{
    QRadioButton *b = make<QRadioButton>(form, parent, name);
    b->setText(text);
    return b;
}

// The eight window-length buttons of a view, named <length>RadioBtn<view>; the first is checked.
void windowButtons(TMainForm &f, QWidget *page, const char *view, const std::array<QRadioButton **, 8> &members)
{
    static const char *const lengths[] = {"fullRecording", "oneHour", "thirtyMin", "tenMin", "fiveMin", "twoMin", "thirtySec", "freeZooming"};
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = QByteArray(lengths[i]) + "RadioBtn" + view;
        *members[size_t(i)] = windowButton(f, page, name.constData(), graphviews::kWindowButtonTexts[i]);
    }
    (*members[0])->setChecked(true);
}

// A day and session tree: a line longer than the tree is as wide as its text, and the tree
// scrolls sideways to it rather than cutting it.
QTreeWidget *sessionTree(TMainForm &f, QWidget *page, const char *name)
{
    auto *tree = make<QTreeWidget>(f, page, name);
    tree->setHeaderHidden(true);
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return tree;
}

// Graphs page: the breath tree, and the inner page control with its tabs on the left holding
// the breath plots, their scroll bar and window-length buttons and the statistics they fill.
void buildGraphsPage(TMainForm &f)
{
    QWidget *breath = shell::PageScroll::contentOf(f.DetGraphs);
    f.TreeView1 = sessionTree(f, f.Graphs, "TreeView1");
    f.layoutControls.insert(QStringLiteral("PageControl2"), f.PageControl2);
    f.PageControl2->setTabPosition(QTabWidget::West);
    f.PresPlot = newPlot(f, breath, "PresPlot");
    f.LeakPlot = newPlot(f, breath, "LeakPlot");
    f.BreaPlot = newPlot(f, breath, "BreaPlot");
    f.SpO2Plot = newPlot(f, breath, "SpO2Plot");
    f.SpO2Plot->setEnabled(false);
    f.SpO2Plot->hide();
    f.TimeLabel = label(f, breath, "TimeLabel");
    f.TimePlot = newPlot(f, breath, "TimePlot");
    f.ScrollBar1 = make<QScrollBar>(f, breath, "ScrollBar1");
    f.ScrollBar1->setOrientation(Qt::Horizontal);
    windowButtons(f, breath, "Breath",
                  {&f.fullRecordingRadioBtnBreath, &f.oneHourRadioBtnBreath, &f.thirtyMinRadioBtnBreath, &f.tenMinRadioBtnBreath,
                   &f.fiveMinRadioBtnBreath, &f.twoMinRadioBtnBreath, &f.thirtySecRadioBtnBreath, &f.freeZoomingRadioBtnBreath});
    // The statistics of the breath view fill these labels.
    f.PmeanLabel = label(f, breath, "PmeanLabel");
    f.P95Label = label(f, breath, "P95Label", QStringLiteral("P95"));
    f.PresStat = newPlot(f, breath, "PresStat");
    f.Lmean = label(f, breath, "Lmean");
    f.LeakStat = newPlot(f, breath, "LeakStat");
    f.SpO2MeanLabel = label(f, breath, "SpO2MeanLabel");
    f.SpO2Stat = newPlot(f, breath, "SpO2Stat");
    f.SpO2Stat->setEnabled(false);
    f.SpO2Stat->hide();
    f.DurIndex_Label = label(f, breath, "DurIndex_Label");
    f.ARDI_Label = label(f, breath, "ARDI_Label");
    f.AHI_Label = label(f, breath, "AHI_Label");
    f.Oximetry_Label = label(f, breath, "Oximetry_Label");
    f.ODI_Label = label(f, breath, "ODI_Label");
    f.DesatDur_Label = label(f, breath, "DesatDur_Label");
    f.SpO2Min_Label = label(f, breath, "SpO2Min_Label");
    f.DEBUG_Label = label(f, breath, "DEBUG_Label");
    f.DEBUG_Label->hide();
}

// Start ranges: the time axes show the coming day until data are loaded.
void setStartRanges(TMainForm &f)
{
    const double now = platform::DateTime::now();
    f.Tabuse->showStartRanges(now);
    f.PresPlot->bottomAxis().setMinMax(now, now + 1);
}

} // namespace

namespace {

// The breath graphs, their scroll bar and buttons, and the statistics under them.
void layOutBreathGraphs(TMainForm &f, bool spo2)
{
    using graphviews::controlSize;
    using graphviews::placeControl;
    const QList<QRadioButton *> buttons{f.fullRecordingRadioBtnBreath, f.oneHourRadioBtnBreath, f.thirtyMinRadioBtnBreath,
                                        f.tenMinRadioBtnBreath,        f.fiveMinRadioBtnBreath, f.twoMinRadioBtnBreath,
                                        f.thirtySecRadioBtnBreath,     f.freeZoomingRadioBtnBreath};
    const QList<QLabel *> texts{f.DurIndex_Label, f.ARDI_Label, f.AHI_Label, f.Oximetry_Label, f.ODI_Label, f.DesatDur_Label, f.SpO2Min_Label};
    MainLayout::DetailedGraphsSizes own;
    own.timeLabel = controlSize(f.TimeLabel);
    own.scrollBar = controlSize(f.ScrollBar1);
    for (QRadioButton *b : buttons)
        own.buttons << controlSize(b);
    own.pmean = controlSize(f.PmeanLabel);
    own.p95 = controlSize(f.P95Label);
    own.lmean = controlSize(f.Lmean);
    own.spo2Mean = controlSize(f.SpO2MeanLabel);
    for (QLabel *l : texts)
        own.texts << controlSize(l);

    const QSize room = shell::PageScroll::laidOut(f.DetGraphs)->contentsRect().size();
    const MainLayout::DetailedGraphs g = MainLayout::detailedGraphsPage(room, own, spo2, {});
    const std::pair<QWidget *, QRect> placed[] = {
        {f.PresPlot, g.pressure}, {f.TimeLabel, g.timeLabel}, {f.LeakPlot, g.leak}, {f.BreaPlot, g.breath},
        {f.TimePlot, g.timePlot}, {f.ScrollBar1, g.scrollBar}, {f.PmeanLabel, g.pmean}, {f.P95Label, g.p95},
        {f.PresStat, g.presStat}, {f.Lmean, g.lmean},         {f.LeakStat, g.leakStat}};
    for (const auto &[w, r] : placed)
        placeControl(w, r);
    for (qsizetype i = 0; i < buttons.size(); ++i)
        placeControl(buttons[i], g.buttons[i]);
    for (qsizetype i = 0; i < texts.size(); ++i)
        placeControl(texts[i], g.texts[i]);
    if (spo2) {
        placeControl(f.SpO2Plot, g.spo2);
        placeControl(f.SpO2MeanLabel, g.spo2Mean);
        placeControl(f.SpO2Stat, g.spo2Stat);
        graphviews::setHistogramPen(f.SpO2Stat);
    }
}

} // namespace

void TMainForm::buildLayoutControls()
{
    TMainForm &f = *this;
    setMinimumSize(MainLayout::kMinimumWidth, MainLayout::kMinimumHeight);
    Tabuse->buildControls();
    Tabserv->buildControls();
    DetailMEM->buildControls();
    buildGraphsPage(f);
    DataSum->buildControls();
    Tabpat->buildControls();
    setStartRanges(f);

    // Each page lays itself out again when the room for its controls changes.
    for (QWidget *page : std::initializer_list<QWidget *>{Tabuse, DetailMEM, Graphs, DetGraphs})
        shell::PageScroll::contentOf(page)->installEventFilter(this);
}

void TMainForm::layoutModelFlags(bool &capabilityE, bool &capabilityF, bool &capabilityH, bool &noAhi, bool &tidalVolume) const
{
    // The model of the loaded data; all clear before data are loaded.
    capabilityE = capabilityFlags.hasPressureAndLeak;
    capabilityF = capabilityFlags.hasAhiSingleValue;
    capabilityH = capabilityFlags.hasAhi;
    noAhi = loadedDataSet.model().recordsNoAhi();
    tidalVolume = loadedDataSet.model().hasTidalVolume;
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        const auto room = [](QWidget *page) { return shell::PageScroll::contentOf(page); };
        if (watched == room(Tabuse) || watched == room(DetailMEM) || watched == Graphs
                 || watched == room(DetGraphs))
            FormResize(watched);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::FormResize(QObject *)
{
    if (layoutControls.isEmpty())
        return;
    MainLayout::Flags flags;
    layoutModelFlags(flags.capabilityE, flags.capabilityF, flags.capabilityH, flags.noAhi, flags.tidalVolume);
    flags.detailSpO2 = DetailMEM->RealTimeSpO2Plot->isEnabled();
    flags.breathSpO2 = SpO2Plot->isEnabled();
    // Font sizes first: the sizes below are measured in them.
    const int base = MainLayout::kBaseFontSize;
    for (QWidget *w : std::initializer_list<QWidget *>{SernbLabel, Labelpat})
        shell::setPointSize(w, base + 3);
    // The box captions grow; every label and field inside keeps the base size.
    Tabpat->setFontSizes(base, base + 3, base + 6);

    // Toolbar identity strip: at least the widths of the stored layout, wider for a longer text.
    SernbLabel->setMinimumWidth(SernbLabel->fontMetrics().horizontalAdvance(QStringLiteral("X999999-")) + 20);
    Labelpat->setMinimumWidth(230);
    SernbLabel->setContentsMargins(5, 0, 0, 0);
    Labelpat->setContentsMargins(5, 0, 0, 0);

    Tabuse->layOut();
    Tabserv->layOut();

    DetailMEM->layOut();

    // Graphs page and its two inner pages.
    const MainLayout::GraphsPage graphs = MainLayout::graphsPage(Graphs->contentsRect().size());
    graphviews::placeControl(TreeView1, graphs.tree);
    graphviews::placeControl(PageControl2, graphs.pageControl);
    layOutBreathGraphs(*this, flags.breathSpO2);
    DataSum->layOut();

    // Owner-drawn tabs on both page controls.
    installOwnerDrawnTabs();
}
