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
#include "analysis/CalendarPage.h"
#include "analysis/Clips.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/UsageProfilePage.h"
#include "data/PatientPage.h"
#include "shell/core/MainLayout.h"
#include "shell/core/ProgramSettings.h"
#include "platform/ColorButton.h"
#include "platform/core/DateTime.h"
#include "platform/plot/PlotSeries.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "platform/LayoutSizes.h"
#include "shell/MainForm.h"
#include "platform/PageScroll.h"
#include "shell/core/MainLayout.h"

// Sets the window's smallest size, has the page set make its controls, and places everything again
// on each layout pass. A pass returns at once while layoutControls is empty, so a resize that
// arrives before the controls are registered does nothing. The pages do their own placing through
// the page set; the window itself handles the two tool bar labels and the tab styles.
void TMainForm::buildLayoutControls()
{
    setMinimumSize(MainLayout::kMinimumWidth, MainLayout::kMinimumHeight);
    pageSet().buildControls();
    // Registered after the controls are built, because an entry in this map is what lets
    // layOutWindow go ahead.
    m_state.layoutControls.insert(QStringLiteral("PageControl2"), m_ui.PageControl2);
}

void TMainForm::FormResize(QObject *)
{
    layOutWindow(false);
}

// Can run any number of times: the sizes are set, not added to, and the tab installation skips
// bars it has already styled. The flag chooses only how the pages are placed; labels and tabs are
// handled either way.
void TMainForm::layOutWindow(bool shownPagesOnly)
{
    if (m_state.layoutControls.isEmpty())
        return;
    // Font sizes first: the sizes below are measured in them.
    const int base = MainLayout::kBaseFontSize;
    for (QWidget *w : std::initializer_list<QWidget *>{m_ui.SernbLabel, m_ui.Labelpat})
        platform::setPointSize(w, base + 3);
    // Toolbar identity strip: at least the widths of the stored layout, wider for a longer text.
    m_ui.SernbLabel->setMinimumWidth(m_ui.SernbLabel->fontMetrics().horizontalAdvance(QStringLiteral("X999999-")) + 20);
    // A fixed width in pixels, so unlike the minimum above it does not grow with the font.
    m_ui.Labelpat->setMinimumWidth(230);
    m_ui.SernbLabel->setContentsMargins(5, 0, 0, 0);
    m_ui.Labelpat->setContentsMargins(5, 0, 0, 0);

    if (shownPagesOnly)
        pageSet().layOutShown();
    else
        pageSet().layOut();

    // Owner-drawn tabs on both page controls.
    installOwnerDrawnTabs();
}

void TMainForm::setupGraphViews()
{
    pageSet().setUpPlots();
    connect(this, &TMainForm::languageChanged, m_ui.DetGraphs, &BreathPage::alignFields);
    connect(m_ui.BtnClip, &QToolButton::clicked, m_state.ClipList, &Clips::take);
}
