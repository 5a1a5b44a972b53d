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
#include <QToolButton>
#include <QTreeWidget>

#include <array>

#include "analysis/BreathPage.h"
#include "analysis/CalendarPage.h"
#include "analysis/Clips.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/DetailPage.h"
#include "analysis/GraphViewParts.h"
#include "analysis/PlotSetup.h"
#include "analysis/UsageProfilePage.h"
#include "data/PatientPage.h"
#include "shell/PageHosts.h"
#include "platform/ColorButton.h"
#include "platform/core/DateTime.h"
#include "platform/plot/PlotSeries.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "platform/LayoutSizes.h"
#include "shell/MainForm.h"
#include "platform/PageScroll.h"
#include "shell/core/MainLayout.h"

namespace {

// Graphs page: the inner page control with its tabs on the left, holding the breath view and
// the Data Summary; the breath tree beside it is the breath view's.
void buildGraphsPage(TMainForm &f)
{
    f.layoutControls.insert(QStringLiteral("PageControl2"), f.PageControl2);
    f.PageControl2->setTabPosition(QTabWidget::West);
    f.DetGraphs->buildControls(f.Graphs);
}

// Start ranges: the time axes show the coming day until data are loaded.
void setStartRanges(TMainForm &f)
{
    const double now = platform::DateTime::now();
    f.Tabuse->showStartRanges(now);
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
        platform::PageScroll::contentOf(page)->installEventFilter(this);
}

void TMainForm::layoutModelFlags(bool &capabilityE, bool &capabilityF, bool &capabilityH, bool &noAhi, bool &tidalVolume) const
{
    const MainLayout::Flags flags = shell::modelLayoutFlags(loadedDataSet);
    capabilityE = flags.capabilityE;
    capabilityF = flags.capabilityF;
    capabilityH = flags.capabilityH;
    noAhi = flags.noAhi;
    tidalVolume = flags.tidalVolume;
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        const auto room = [](QWidget *page) { return platform::PageScroll::contentOf(page); };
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
    flags.breathSpO2 = DetGraphs->SpO2Plot->isEnabled();
    // Font sizes first: the sizes below are measured in them.
    const int base = MainLayout::kBaseFontSize;
    for (QWidget *w : std::initializer_list<QWidget *>{SernbLabel, Labelpat})
        platform::setPointSize(w, base + 3);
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
    graphviews::placeControl(DetGraphs->TreeView1, graphs.tree);
    graphviews::placeControl(PageControl2, graphs.pageControl);
    DetGraphs->layOut();
    DataSum->layOut();

    // Owner-drawn tabs on both page controls.
    installOwnerDrawnTabs();
}

void TMainForm::setupGraphViews()
{
    graphviews::setPlotFonts(*this);

    Tabuse->setUpPlots();
    DetailMEM->setUpPlots();
    DetGraphs->setUpPlots();
    connect(this, &TMainForm::languageChanged, DetGraphs, &BreathPage::alignFields);
    connect(PageControl2, &QTabWidget::currentChanged, DetGraphs, &BreathPage::pageControlChanged);
    connect(BtnClip, &QToolButton::clicked, ClipList, &Clips::take);

    DetGraphs->setDefaultAxes();
}
