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

void TMainForm::buildLayoutControls()
{
    setMinimumSize(MainLayout::kMinimumWidth, MainLayout::kMinimumHeight);
    pageSet.buildControls();
    layoutControls.insert(QStringLiteral("PageControl2"), PageControl2);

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
    // Toolbar identity strip: at least the widths of the stored layout, wider for a longer text.
    SernbLabel->setMinimumWidth(SernbLabel->fontMetrics().horizontalAdvance(QStringLiteral("X999999-")) + 20);
    Labelpat->setMinimumWidth(230);
    SernbLabel->setContentsMargins(5, 0, 0, 0);
    Labelpat->setContentsMargins(5, 0, 0, 0);

    pageSet.layOut();

    // Owner-drawn tabs on both page controls.
    installOwnerDrawnTabs();
}

void TMainForm::setupGraphViews()
{
    pageSet.setUpPlots();
    connect(this, &TMainForm::languageChanged, DetGraphs, &BreathPage::alignFields);
    connect(BtnClip, &QToolButton::clicked, ClipList, &Clips::take);
}
