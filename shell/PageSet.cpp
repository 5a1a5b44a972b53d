// The window's pages as one set: what they share, their layout and their captions.
#include "shell/PageSet.h"
#include "analysis/CalendarPage.h"
#include "analysis/Clips.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/UsageProfilePage.h"
#include "data/PatientPage.h"
#include "shell/core/MainLayout.h"
#include "shell/core/ProgramSettings.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "analysis/BreathPage.h"
#include "analysis/CalendarPage.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/DetailPage.h"
#include "analysis/UsageProfilePage.h"
#include "data/PatientPage.h"
#include "data/core/DetailBreathLoad.h"
#include "data/core/Document.h"
#include "analysis/PlotSetup.h"
#include "platform/PageScroll.h"
#include "platform/core/DateTime.h"
#include "platform/core/LanguageLocale.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "analysis/GraphViewParts.h"
#include "shell/core/MainLayout.h"
#include "shell/core/ProgramSettings.h"
#include "shell/core/SettingsStore.h"

namespace shell {

namespace {

// The option a tab control lays out its pages by: its own, as it fills it for its style.
QStyleOptionTabWidgetFrame tabFrameOption(const QTabWidget *tabs)
{
    struct Options : QTabWidget {
        static void of(const QTabWidget *tabs, QStyleOptionTabWidgetFrame *option) { (tabs->*&Options::initStyleOption)(option); }
    };
    QStyleOptionTabWidgetFrame option;
    Options::of(tabs, &option);
    return option;
}

// The size a page of a tab control has: the one on view, or what the control's style leaves for
// its pages. A hidden control places its pages only when it is shown; its pages stand at the
// top left of the room the style gives them, as the page on view does.
QRect pageArea(QTabWidget *tabs)
{
    QWidget *current = tabs->currentWidget();
    if (current && current->isVisible())
        return current->geometry();
    const QStyleOptionTabWidgetFrame option = tabFrameOption(tabs);
    const QRect contents = tabs->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, tabs);
    return QRect(QPoint(0, 0), contents.size().expandedTo(QSize(1, 1)));
}

void givePagesTheirArea(QTabWidget *tabs)
{
    const QRect area = pageArea(tabs);
    for (int i = 0; i < tabs->count(); ++i)
        if (QWidget *page = tabs->widget(i); page->geometry() != area)
            page->setGeometry(area);
}

// The patient page stands in data/, below the analysis pages: it is one of the set's pages through
// this. Its fields follow the document's patient, which a load fills and the clearing empties.
class PatientPageShown final : public analysis::DataPage {
public:
    explicit PatientPageShown(PatientPage &page) : m_page(page) {}
    void showLoad(const analysis::PageLoad &) override { m_page.showPatient(); }
    void clear() override { m_page.showPatient(); }
    void retranslate(const TranslatedTexts &texts, const TranslationContext &context) override { m_page.retranslate(texts, context); }
    void layOut() override { m_page.layOut(); }
    bool followsOwnSize() const override { return true; }

private:
    PatientPage &m_page;
};

} // namespace

// Lays a page out when the room for its controls changes size, and only that page. A page hidden
// while the window changed size gets its resize when it is shown, before it paints. A page left
// for later (layOutShown) is laid out when it is next shown, also when its room kept its size.
class RoomWatch : public QObject {
public:
    using QObject::QObject;
    // followsSize: the room is laid out on a resize here; off for a page that follows its own size
    // (which then only clears the mark of a page left for later).
    void watch(QWidget *room, std::function<void()> layOut, bool followsSize = true)
    {
        m_rooms.push_back({room, std::move(layOut), followsSize, false});
        room->installEventFilter(this);
    }
    // Every room on view laid out now, in the order watched; each of the others when it is shown.
    void layOutShown()
    {
        for (Room &room : m_rooms) {
            room.later = !room.widget->isVisible();
            if (!room.later)
                room.layOut();
        }
    }
    // Every room was laid out for the room it has now.
    void allLaidOut()
    {
        for (Room &room : m_rooms)
            room.later = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Resize && type != QEvent::Show)
            return false;
        for (Room &room : m_rooms) {
            if (room.widget != watched)
                continue;
            const bool resized = type == QEvent::Resize;
            const bool wanted = resized ? room.followsSize : room.later;
            room.later = false;
            if (wanted)
                room.layOut();
        }
        return false;
    }

private:
    struct Room {
        QWidget *widget;
        std::function<void()> layOut;
        bool followsSize;
        bool later;
    };
    std::vector<Room> m_rooms;
};

PageSet::PageSet(data::LoadedDataSet &set, const analysis::PeriodStats &period) : m_set(set), m_period(period)
{
}

void PageSet::buildControls()
{
    calendar->buildControls();
    usageProfile->buildControls();
    detail->buildControls();
    graphsControl->setTabPosition(QTabWidget::West);
    breath->buildControls(graphs);
    dataSummary->buildControls();
    patient->buildControls();
    calendar->showStartRanges(platform::DateTime::now());

    // A page that follows its own size is laid out by the room watch only when shown after it was
    // left for later. The order is the full pass's: the Graphs page's inner control is placed
    // before the pages in it.
    m_rooms = new RoomWatch(pageControl);
    m_rooms->watch(graphs, [this] { layOutGraphs(); });
    for (const auto &[page, widget] : pagesWithWidgets())
        m_rooms->watch(platform::PageScroll::contentOf(widget), [page] { page->layOut(); }, !page->followsOwnSize());
}

std::vector<std::pair<analysis::DataPage *, QWidget *>> PageSet::pagesWithWidgets() const
{
    if (!calendar)
        return {};
    return {{calendar, calendar},         {patientShown.get(), patient}, {usageProfile, usageProfile},
            {detail, detail},             {dataSummary, dataSummary},    {breath, breath}};
}

std::vector<analysis::DataPage *> PageSet::dataPages() const
{
    std::vector<analysis::DataPage *> pages;
    for (const auto &[page, widget] : pagesWithWidgets())
        pages.push_back(page);
    return pages;
}

void PageSet::followPageOnView()
{
    if (std::exchange(m_followsPageOnView, true))
        return;
    QObject::connect(pageControl, &QTabWidget::currentChanged, pageControl, [this] {
        QWidget *page = pageControl->currentWidget();
        moveSharedSeries(page);
        if (page == detail)
            detail->updateVolumeGraph(false);
    });
}

void PageSet::setUpPlots()
{
    calendar->setUpPlots();
    detail->setUpPlots();
    breath->setUpPlots();
    QObject::connect(graphsControl, &QTabWidget::currentChanged, breath, &BreathPage::pageControlChanged);
    breath->setDefaultAxes();
}

Clips::Pages PageSet::clipPages() const
{
    return Clips::Pages{pageControl, graphs, graphsControl, detail};
}

QString PageSet::tabCaption(Tab page) const
{
    switch (page) {
    case Tab::Patient:
        return caption(patient);
    case Tab::Calendar:
        return caption(calendar);
    case Tab::UsageProfile:
        return caption(usageProfile);
    case Tab::Detail:
        return caption(detail);
    case Tab::Graphs:
        return caption(graphs);
    case Tab::BreathGraphs:
        return caption(breath);
    }
    return QString();
}

void PageSet::lendSharedSeries(Tab page)
{
    moveSharedSeries(page == Tab::Detail ? static_cast<QWidget *>(detail) : graphs);
}

QString PageSet::caption(QWidget *page) const
{
    for (QTabWidget *tabs : {pageControl, graphsControl}) {
        const int index = tabs ? tabs->indexOf(page) : -1;
        if (index >= 0)
            return tabs->tabText(index);
    }
    return QString();
}

analysis::WindowStats PageSet::breathWindowStats(double start, double end)
{
    return analysis::calcWindowStats(m_set, m_period, start, end, nullptr);
}

void PageSet::moveSharedSeries(QWidget *page)
{
    const bool oximetry = m_set.hasOximetryData();
    if (page && page == detail)
        detail->takeSharedSeries(oximetry);
    else if (page && page == graphs)
        breath->takeSharedSeries(oximetry);
}

void PageSet::sharedSeriesBack()
{
    moveSharedSeries(pageControl->currentWidget());
}

void PageSet::bindSeries()
{
    detail->bindSeries();
    breath->bindSeries();
}

void PageSet::showSeriesStates()
{
    detail->showSeriesStates();
    breath->showSeriesStates();
}

void PageSet::layOut()
{
    if (!breath || !breath->controlsBuilt())
        return;
    // The box captions grow; every label and field inside keeps the base size.
    const int base = MainLayout::kBaseFontSize;
    patient->setFontSizes(base, base + 3, base + 6);
    // The Graphs page's inner control first: the breath view and the Data Summary lie in it.
    layOutGraphs();
    for (analysis::DataPage *page : dataPages())
        page->layOut();
    if (m_rooms)
        m_rooms->allLaidOut();
}

void PageSet::layOutShown()
{
    if (!breath || !breath->controlsBuilt() || !m_rooms)
        return;
    const int base = MainLayout::kBaseFontSize;
    patient->setFontSizes(base, base + 3, base + 6);
    m_rooms->layOutShown();
}

void PageSet::layOutGraphs()
{
    // The breath tree beside the inner control; the inner pages follow its size.
    const MainLayout::GraphsPage room = MainLayout::graphsPage(graphs->contentsRect().size());
    breath->placeTree(room.tree);
    graphviews::placeControl(graphsControl, room.pageControl);
}

void PageSet::layOutForReport()
{
    // A window not yet shown lays out its central control first.
    QWidget *window = pageControl->window();
    if (QLayout *layout = window->layout(); layout && !window->isVisible())
        layout->activate();
    givePagesTheirArea(pageControl);
    layOut();
    givePagesTheirArea(graphsControl);
    layOut();
}

void buildPages(const PageBuildParts &parts, QWidget *parent)
{
    PageSet &set = parts.page.pages;
    data::Document &document = parts.document;
    const UiServices &ui = parts.page.ui;
    const ProgramSettings &settings = parts.page.settings;
    const ThemeColours &theme = parts.page.theme;
    set.pageControl = new QTabWidget(parent);
    set.pageControl->setObjectName(QStringLiteral("PageControl1"));
    set.patient = new PatientPage(document, ui, set.pageControl);
    set.patientShown = std::make_unique<PatientPageShown>(*set.patient);
    set.pageControl->addTab(set.patient, QStringLiteral("Patient information"));
    // The usage profile is made first: the calendar shows its rows.
    set.usageProfile = new UsageProfilePage(document, ui, parts.period.profile, settings, theme, set.pageControl);
    set.calendar = new CalendarPage(document, ui, parts.period, parts.texts, settings, *set.patient, parts.eventLogText,
                                    set.pageControl);
    followCalendar(*set.calendar, *set.usageProfile, parts.eventLogFiles);
    set.pageControl->addTab(set.calendar, QStringLiteral("Calendar"));
    set.pageControl->addTab(set.usageProfile, QStringLiteral("Usage profile"));
    const graphviews::TickSource ticks{parts.page.countryName, set.reportDrawing};
    set.detail = new DetailPage(document, ui, settings, ticks, set.lentSeries, set.pageControl);
    set.pageControl->addTab(set.detail, QStringLiteral(" Detail"));
    set.graphs = new QWidget(set.pageControl);
    set.graphs->setObjectName(QStringLiteral("Graphs"));
    set.pageControl->addTab(set.graphs, QStringLiteral("Breath"));
    set.graphsControl = new QTabWidget(set.graphs);
    set.graphsControl->setObjectName(QStringLiteral("PageControl2"));
    set.breath = new BreathPage(document, ui, settings, theme, parts.period.stats, ticks, set.lentSeries, set.graphsControl);
    set.graphsControl->addTab(set.breath, QStringLiteral("Therapy graphs"));
    set.dataSummary = new DataSummaryPage(document, ui, parts.period, settings, *set.patient, theme, set.graphsControl);
    set.graphsControl->addTab(set.dataSummary, QStringLiteral("Data summary"));
    // The breath tree's days and the Data Summary's rows follow each other.
    QObject::connect(set.dataSummary, &DataSummaryPage::daysChosen, set.breath, &BreathPage::chooseDays);
    QObject::connect(set.breath, &BreathPage::daysSelected, set.dataSummary, &DataSummaryPage::showSelection);
    QObject::connect(set.breath, &BreathPage::lastDayChosen, set.dataSummary, &DataSummaryPage::copyDayToSelectedRow);
    // Every change of the period the calendar makes reaches the trees and the Data Summary.
    QObject::connect(set.calendar, &CalendarPage::periodChosen, set.calendar, [&set] { set.followPeriod(); });
    // Pages laid out for a given room scroll in a smaller window rather than cut their controls.
    for (QWidget *scrolled : std::initializer_list<QWidget *>{set.patient, set.calendar, set.detail, set.breath, set.dataSummary})
        platform::PageScroll::install(scrolled, QSize(MainLayout::kMinimumWidth, MainLayout::kMinimumHeight));
    set.patient->buildPanel();
}

void followCalendar(CalendarPage &calendar, UsageProfilePage &usageProfile, QStringList &eventLogFiles)
{
    // The profile sets itself up once, before the first rows.
    QObject::connect(&calendar, &CalendarPage::statisticsStarting, &usageProfile, &UsageProfilePage::setUp);
    QObject::connect(&calendar, &CalendarPage::statisticsShown, &usageProfile, &UsageProfilePage::showRows);
    QObject::connect(&calendar, &CalendarPage::eventLogWritten, &calendar, [&eventLogFiles](const QString &path) { eventLogFiles << path; });
}

QString englishCountryName()
{
    const QLocale::Territory territory = QLocale::system().territory();
    if (territory == QLocale::AnyTerritory)
        return QString();
    return QLocale::territoryToString(territory).left(32);
}

QIcon toolIcon(int index)
{
    using S = QStyle;
    S::StandardPixmap glyph = S::SP_FileIcon;
    switch (index) {
    case 1: glyph = S::SP_DialogCloseButton; break;
    case 5: glyph = S::SP_DialogOpenButton; break;
    case 22: glyph = S::SP_FileDialogDetailedView; break;
    case 24: glyph = S::SP_FileDialogInfoView; break;
    case 25: glyph = S::SP_DriveHDIcon; break;
    case 29: glyph = S::SP_DirHomeIcon; break;
    case 31: glyph = S::SP_FileDialogContentsView; break;
    case 32: glyph = S::SP_FileDialogListView; break;
    case 33: glyph = S::SP_MediaPlay; break;
    case 40: glyph = S::SP_FileDialogStart; break;
    case 42: glyph = S::SP_ArrowUp; break;
    case 43: glyph = S::SP_ArrowDown; break;
    case 44: glyph = S::SP_DialogApplyButton; break;
    case 45: glyph = S::SP_DialogResetButton; break;
    case 46: case 58: glyph = S::SP_TrashIcon; break;
    case 47: glyph = S::SP_MediaSeekForward; break;
    case 48: glyph = S::SP_DialogHelpButton; break;
    case 49: glyph = S::SP_BrowserReload; break;
    case 50: glyph = S::SP_ComputerIcon; break;
    case 51: glyph = S::SP_ArrowForward; break;
    case 52: glyph = S::SP_FileDialogDetailedView; break;
    case 53: glyph = S::SP_FileDialogListView; break;
    case 54: glyph = S::SP_MediaSkipBackward; break;
    case 55: glyph = S::SP_MediaSeekBackward; break;
    case 56: glyph = S::SP_ArrowRight; break;
    case 57: glyph = S::SP_MediaSkipForward; break;
    case 59: glyph = S::SP_FileDialogContentsView; break;
    case 60: glyph = S::SP_DialogDiscardButton; break;
    case 61: glyph = S::SP_FileIcon; break;
    case 62: glyph = S::SP_DialogNoButton; break;
    case 63: glyph = S::SP_DesktopIcon; break;
    case 67: glyph = S::SP_FileDialogNewFolder; break;
    case 68: glyph = S::SP_FileLinkIcon; break;
    case 69: glyph = S::SP_DialogSaveButton; break;
    case 72: glyph = S::SP_MessageBoxInformation; break;
    case 84: glyph = S::SP_FileDialogContentsView; break;
    default: break;
    }
    return QApplication::style()->standardIcon(glyph);
}

void PageSet::followSessionSettings(const SettingsChange &change)
{
    if (!change.sessionsChanged())
        return;
    // The logs' days first: the period made next selects among them. A detail log's days do not
    // follow the minimum session.
    const bool detailDays = data::detailLogToRead(m_set) && (change.dayStartChanged() || change.minTreatmentChanged());
    const bool breathDays = data::breathLogToRead(m_set);
    if (detailDays)
        detail->regroupDays();
    if (breathDays)
        breath->regroupDays();
    const quint64 before = calendar->chosen().serial;
    calendar->rerunForSettings();
    usageProfile->repaintRows();
    // Days grouped anew under the same period are shown all the same.
    if (calendar->chosen().serial == before && (detailDays || breathDays))
        followPeriod();
}

void PageSet::followPeriod()
{
    const analysis::ChosenPeriod &period = calendar->chosen();
    detail->takePeriod(period);
    breath->takePeriod(period);
    if (data::detailLogToRead(m_set))
        detail->fillTree();
    if (data::breathLogToRead(m_set)) {
        dataSummary->fill();
        breath->fillTree();
    }
}

} // namespace shell
