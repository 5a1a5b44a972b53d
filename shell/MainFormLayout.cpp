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

// The series of a plot by its name, when the views gave it one.
PlotSeries *seriesOf(Tsp_XYPlot *plotControl, const QString &name)
{
    for (PlotSeries *s : plotControl->seriesList())
        if (s->objectName() == name)
            return s;
    return nullptr;
}

// The bars of a histogram are as wide as a column of its bottom axis.
void setHistogramPen(Tsp_XYPlot *histogram, int columnWidth)
{
    const int width = MainLayout::penWidth(columnWidth, {histogram->bottomAxis().min(), histogram->bottomAxis().max()});
    if (PlotSeries *bars = seriesOf(histogram, QStringLiteral("SpO2StatLine")))
        bars->setLineWidth(width);
    histogram->setProperty("seriesPenWidth", width);
}

QRadioButton *windowButton(TMainForm &form, QWidget *parent, const char *name, const QString &text)
{
    QRadioButton *b = make<QRadioButton>(form, parent, name);
    b->setText(text);
    return b;
}

// Sizes the passes read but do not set: what each control needs for its own text.
MainLayout::Sizes ownSizes(const TMainForm &form)
{
    MainLayout::Sizes sizes;
    for (auto it = form.layoutControls.cbegin(); it != form.layoutControls.cend(); ++it)
        sizes.insert(it.key(), shell::ownLayoutSize(it.value()));
    return sizes;
}

// The texts of the window-length buttons of the detail and breath views.
const QString kWindowTexts[] = {QStringLiteral("Full recording"), QStringLiteral("1 hour"), QStringLiteral("30 min"),
                                QStringLiteral("10 min"), QStringLiteral("5 min"), QStringLiteral("2 min"),
                                QStringLiteral("30 sec"), QStringLiteral("---")};

// The eight window-length buttons of a view, named <length>RadioBtn<view>; the first is checked.
void windowButtons(TMainForm &f, QWidget *page, const char *view, const std::array<QRadioButton **, 8> &members)
{
    static const char *const lengths[] = {"fullRecording", "oneHour", "thirtyMin", "tenMin", "fiveMin", "twoMin", "thirtySec", "freeZooming"};
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = QByteArray(lengths[i]) + "RadioBtn" + view;
        *members[size_t(i)] = windowButton(f, page, name.constData(), kWindowTexts[i]);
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

// Detail page: the session tree, the four plots, the scroll bar, the window-length buttons
// and the oximetry panel, hidden until oximetry data come.
void buildDetailPage(TMainForm &f)
{
    QWidget *page = shell::PageScroll::contentOf(f.DetailMEM);
    f.TreeView2 = sessionTree(f, page, "TreeView2");
    f.TreeView2->move(5, 15);
    f.RealTimePresPlot = newPlot(f, page, "RealTimePresPlot");
    f.RealTimeFlowPlot = newPlot(f, page, "RealTimeFlowPlot");
    f.RealTimeLeakPlot = newPlot(f, page, "RealTimeLeakPlot");
    f.RealTimeSpO2Plot = newPlot(f, page, "RealTimeSpO2Plot");
    f.RealTimeSpO2Plot->setEnabled(false);
    f.RealTimeSpO2Plot->hide();
    f.LabelValuesT = label(f, page, "LabelValuesT");
    f.ScrollBar2 = make<QScrollBar>(f, page, "ScrollBar2");
    f.ScrollBar2->setOrientation(Qt::Horizontal);
    windowButtons(f, page, "Detail",
                  {&f.fullRecordingRadioBtnDetail, &f.oneHourRadioBtnDetail, &f.thirtyMinRadioBtnDetail, &f.tenMinRadioBtnDetail,
                   &f.fiveMinRadioBtnDetail, &f.twoMinRadioBtnDetail, &f.thirtySecRadioBtnDetail, &f.freeZoomingRadioBtnDetail});
    f.DetailedSpO2MeanLabel = label(f, page, "DetailedSpO2MeanLabel");
    f.DetailedSpO2Stat = newPlot(f, page, "DetailedSpO2Stat");
    f.DetailedOximetry_Label = label(f, page, "DetailedOximetry_Label");
    f.DetailedODI_Label = label(f, page, "DetailedODI_Label");
    f.DetailedDesatDur_Label = label(f, page, "DetailedDesatDur_Label");
    f.DetailedSpO2Min_Label = label(f, page, "DetailedSpO2Min_Label");
    for (QWidget *w : std::initializer_list<QWidget *>{f.DetailedSpO2MeanLabel, f.DetailedSpO2Stat, f.DetailedOximetry_Label,
                                                       f.DetailedODI_Label, f.DetailedDesatDur_Label, f.DetailedSpO2Min_Label})
        w->hide();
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
    for (Tsp_XYPlot *p : {f.RealTimePresPlot, f.PresPlot})
        p->bottomAxis().setMinMax(now, now + 1);
}

} // namespace

void TMainForm::buildLayoutControls()
{
    TMainForm &f = *this;
    setMinimumSize(MainLayout::kMinimumWidth, MainLayout::kMinimumHeight);
    Tabuse->buildControls();
    Tabserv->buildControls();
    buildDetailPage(f);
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

void TMainForm::applyPlacements(const QHash<QString, QRect> &placements)
{
    for (auto it = placements.cbegin(); it != placements.cend(); ++it)
        if (QWidget *w = layoutControls.value(it.key()))
            if (w->geometry() != it.value())
                w->setGeometry(it.value());
}

void TMainForm::FormResize(QObject *)
{
    if (layoutControls.isEmpty())
        return;
    MainLayout::Flags flags;
    layoutModelFlags(flags.capabilityE, flags.capabilityF, flags.capabilityH, flags.noAhi, flags.tidalVolume);
    flags.detailSpO2 = RealTimeSpO2Plot->isEnabled();
    flags.breathSpO2 = SpO2Plot->isEnabled();
    // Font sizes first: the sizes below are measured in them.
    const int base = MainLayout::kBaseFontSize;
    for (QWidget *w : std::initializer_list<QWidget *>{SernbLabel, Labelpat})
        shell::setPointSize(w, base + 3);
    // The box captions grow; every label and field inside keeps the base size.
    Tabpat->setFontSizes(base, base + 3, base + 6);

    MainLayout::Sizes own = ownSizes(*this);

    // Toolbar identity strip: at least the widths of the stored layout, wider for a longer text.
    SernbLabel->setMinimumWidth(SernbLabel->fontMetrics().horizontalAdvance(QStringLiteral("X999999-")) + 20);
    Labelpat->setMinimumWidth(230);
    SernbLabel->setContentsMargins(5, 0, 0, 0);
    Labelpat->setContentsMargins(5, 0, 0, 0);

    Tabuse->layOut();
    Tabserv->layOut();

    // Detail page.
    {
        const QSize room = shell::PageScroll::laidOut(DetailMEM)->contentsRect().size();
        const MainLayout::DetailPage d = MainLayout::detailPage(room, TreeView2->x(), own, flags, {});
        applyPlacements(d.placements);
        // The four detail plots keep one field edge over their shared time axis.
        for (Tsp_XYPlot *p : {RealTimePresPlot, RealTimeFlowPlot, RealTimeLeakPlot, RealTimeSpO2Plot})
            p->leftAxis().setMargin(d.leakAxisMargin);
        if (flags.detailSpO2)
            setHistogramPen(DetailedSpO2Stat, DetailedSpO2Stat->width());
    }

    // Graphs page and its two inner pages.
    applyPlacements(MainLayout::graphsPage(Graphs->contentsRect().size()));
    {
        const QSize room = shell::PageScroll::laidOut(DetGraphs)->contentsRect().size();
        const MainLayout::DetailedGraphs g = MainLayout::detailedGraphsPage(room, own, flags.breathSpO2, {});
        applyPlacements(g.placements);
        if (flags.breathSpO2)
            setHistogramPen(SpO2Stat, SpO2Stat->width());
    }
    DataSum->layOut();

    // Owner-drawn tabs on both page controls.
    installOwnerDrawnTabs();
}
