/*
 * Drives the main window and its pages as a user would and compares what stands on screen, in the
 * menus and in the ini file with expected values. The window reads its settings while it starts,
 * so tests that need others write the ini first, drop the form and ask mainForm() for a new one.
 * Layout tests turn to a page, let the events run, and hold the control places against MainLayout
 * or against the full pass of FormResize. Tests that open a dialog queue its answer in a
 * ModalScript beforehand. The last two tests work on the pages over a stub, without the main
 * window.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include "analysis/BreathPage.h"
#include "MainWindowFixture.h"
#include "analysis/CalendarPage.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/DetailPage.h"
#include "analysis/UsageProfilePage.h"
#include "common/ModalScript.h"
#include "common/NamedChild.h"
#include "common/PagesOnStub.h"
#include "data_core/RecordingFixture.h"
#include "platform/core/IniFile.h"
#include "shell/AboutScreen.h"
#include "shell/SplashScreen.h"
#include "shell/core/MainLayout.h"
#include "platform/plot/Tsp_XYLine.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "shell/core/ProgramIni.h"
#include "shell/core/RecentFiles.h"
#include <QFontMetrics>
#include <QScreen>
#include "Version.h"
#include "data/PatientPage.h"
#include "common/NamedChild.h"
#include <QEventLoop>
#include <QTimer>
#include <QPointer>

using testing_support::ModalScript;

namespace {

// Goes by index over every tab, since count() takes in the hidden ones too, and then shows the tab
// widget itself.
void showAllPages(QTabWidget &pages)
{
    for (int i = 0; i < pages.count(); ++i)
        pages.setTabVisible(i, true);
    pages.show();
}

// Reaches only the outer tab set; the inner one on the Graphs page is left as it is.
void showAllPages(TMainForm &f)
{
    showAllPages(*f.PageControl1());
}

// Every page of the set on its tab, as loaded data with every log show them.
void showAllPages(const shell::PageSet &set)
{
    showAllPages(*set.pageControl);
}

// Writes into the system's temporary folder under a fixed name, so a later run overwrites the
// picture. A failed save marks the test as failed but lets it go on to the next picture.
void saveShot(QWidget &w, const QString &name)
{
    const QString path = QDir::temp().filePath(name);
    EXPECT_TRUE(w.grab().save(path)) << path.toStdString();
}

// Where every control of a page stands, by control.
QHash<const QWidget *, QRect> placesOn(QWidget *page)
{
    // The search goes down through all levels, so controls inside boxes and panels are taken too.
    // Each rectangle is relative to the control's own parent: when a panel moves with its
    // contents, the panel alone differs. The keys are bare pointers, so the map is good only while
    // the page's controls live.
    QHash<const QWidget *, QRect> places;
    for (const QWidget *w : page->findChildren<QWidget *>())
        places.insert(w, w->geometry());
    return places;
}

// The controls that stand elsewhere than in the other places, by name.
QStringList movedControls(const QHash<const QWidget *, QRect> &before, const QHash<const QWidget *, QRect> &after)
{
    QStringList moved;
    // A control absent from the earlier map compares with a null rectangle there, so a newly made
    // one normally counts as moved. One found only in the earlier map is not reported. The names
    // come in hash order, which is not fixed.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value())
            moved << it.key()->objectName();
    return moved;
}

} // namespace

TEST_F(MainWindowTest, EveryPlacedControlExistsByName)
{
    TMainForm &f = mainForm();
    // The search starts at the form and goes through every level, so a name may sit on any page.
    // Each name gets its own check, so one run reports all the missing ones.
    for (const char *name : {"DataLabel", "CompDateStart", "ResetButton", "Label1Stat", "noOfEpisodesLabel", "meanAHILabel",
                             "daysOfUsageLabel", "sp_XYPlot5", "sp_XYPlot4", "AHIPlot", "Labely4", "PanelLegendCal", "legendmask",
                             "CompGrid", "PanelLegend", "LabelOrange", "TreeView2", "RealTimePresPlot", "RealTimeSpO2Plot",
                             "ScrollBar2", "freeZoomingRadioBtnDetail", "DetailedSpO2Stat", "DetailedSpO2Min_Label",
                             "TreeView1", "PresPlot", "TimePlot", "ScrollBar1", "thirtySecRadioBtnBreath", "SpO2Stat",
                             "SpO2Min_Label", "StringGrid1", "AHIChk", "GBoxPatientId", "Panel10", "firmLabPanel", "SexEdit",
                             "DateTimePickerBirthDate", "SerialNbEdit", "NotesMemo"})
        EXPECT_NE(f.findChild<QWidget *>(name), nullptr) << name;
}

TEST_F(MainWindowTest, PassesPlaceThePagesAsComputed)
{
    TMainForm &f = mainForm();
    showAllPages(f);
    f.show();
    // From large to small, so the second round has to shrink controls that were already placed.
    const QSize sizes[] = {{1024, 740}, {800, 600}};
    for (const QSize &size : sizes) {
        SCOPED_TRACE(size.width());
        f.resize(size);
        // A tab widget gives a page its real size when the page is on view. Turning to each one
        // and letting the events run makes the sizes read below belong to this window size, not to
        // the one before.
        for (QWidget *page : std::initializer_list<QWidget *>{f.Tabuse(), f.Tabserv(), f.DetailMEM(), f.Graphs(), f.Tabpat()}) {
            f.PageControl1()->setCurrentWidget(page);
            QCoreApplication::processEvents();
        }
        f.PageControl1()->setCurrentWidget(f.DetailMEM());
        QCoreApplication::processEvents();
        // The full pass over the pages; the expected places below are worked out after it, from
        // the sizes the pages then have.
        f.FormResize(&f);

        // Computed from the page's own size rather than the window's, so the check holds whatever
        // room the tab bar and menu take in the current style.
        const auto detail = MainLayout::detailPage(f.DetailMEM()->size(), 5, {}, {}, {});
        EXPECT_EQ(namedChild<Tsp_XYPlot>(*f.DetailMEM(), "RealTimePresPlot")->geometry(), detail.pressure);
        EXPECT_EQ(namedChild<Tsp_XYPlot>(*f.DetailMEM(), "RealTimeLeakPlot")->height(), detail.leak.height());
        EXPECT_EQ(namedChild<QTreeWidget>(*f.DetailMEM(), "TreeView2")->geometry(), detail.tree);
        // The scroll bar starts directly under the leak plot. The sum of y and height is used
        // because QRect::bottom() would give one pixel less.
        EXPECT_EQ(namedChild<QScrollBar>(*f.DetailMEM(), "ScrollBar2")->y(), namedChild<Tsp_XYPlot>(*f.DetailMEM(), "RealTimeLeakPlot")->y() + namedChild<Tsp_XYPlot>(*f.DetailMEM(), "RealTimeLeakPlot")->height());
        EXPECT_EQ(namedChild<Tsp_XYPlot>(*f.DetailMEM(), "RealTimeLeakPlot")->leftAxis().margin(), 22);

        const auto graphs = MainLayout::graphsPage(f.Graphs()->size());
        EXPECT_EQ(f.PageControl2()->geometry(), graphs.pageControl);
        // The detailed graphs lie on an inner page, so their room is that of DetGraphs, not that
        // of the whole Graphs page.
        const auto detailed = MainLayout::detailedGraphsPage(f.DetGraphs()->size(), {}, false, {});
        EXPECT_EQ(namedChild<Tsp_XYPlot>(*f.DetGraphs(), "PresPlot")->geometry(), detailed.pressure);
        EXPECT_EQ(namedChild<Tsp_XYPlot>(*f.DetGraphs(), "TimePlot")->geometry(), detailed.timePlot);

        EXPECT_EQ(namedChild<QTableWidget>(*f.Tabserv(), "CompGrid")->geometry(), MainLayout::usageProfileGrid(f.Tabserv()->size()));
        // An eighth of the viewport less 20 pixels, in whole numbers: a viewport of 780 gives 97 -
        // 20 = 77. The viewport is measured, not the grid, because the frame takes some of the
        // grid's width.
        EXPECT_EQ(namedChild<QTableWidget>(*f.Tabserv(), "CompGrid")->columnWidth(0), namedChild<QTableWidget>(*f.Tabserv(), "CompGrid")->viewport()->width() / 8 - 20);

        // The places inside the panel follow from the panel's own size; the next check ties that
        // size to the page, which the panel has to fill completely.
        const auto patient = MainLayout::patientPanel(namedChild<QWidget>(*f.Tabpat(), "PatientPanel")->size());
        EXPECT_EQ(namedChild<QWidget>(*f.Tabpat(), "PatientPanel")->geometry(), f.Tabpat()->rect());
        EXPECT_EQ(namedChild<QGroupBox>(*f.Tabpat(), "GBoxDevice")->geometry(), patient.deviceBox);
        EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "NameEdit")->geometry(), patient.nameEdit);
        EXPECT_EQ(namedChild<QComboBox>(*f.Tabpat(), "SexEdit")->font().pointSize(), MainLayout::kBaseFontSize + 6);
        EXPECT_EQ(namedChild<QLabel>(*f.Tabpat(), "NameLabel")->font().pointSize(), MainLayout::kBaseFontSize);

        // Without AHI values the AHI plot is greyed.
        EXPECT_FALSE(namedChild<Tsp_XYPlot>(*f.Tabuse(), "AHIPlot")->isEnabled());
        EXPECT_FALSE(namedChild<QLabel>(*f.Tabuse(), "AHIPlotLabel")->isEnabled());
    }
}

TEST_F(MainWindowTest, APageShownAfterTheWindowChangedSizeIsLaidOutForIt)
{
    // Each page lays itself out when its room changes, also one hidden while the window changed
    // size: shown, it stands as the full pass over every page would place it.
    TMainForm &f = mainForm();
    showAllPages(f);
    f.show();
    f.resize(1024, 740);
    f.PageControl1()->setCurrentWidget(f.Tabpat());
    QCoreApplication::processEvents();
    // One full pass at the starting size puts every page in a known state before the sizes change.
    f.FormResize(&f);
    // Smaller, then larger than at the start, then back to the first size. Each differs from the
    // one before it, so the pages' room changes in every round.
    const QSize sizes[] = {{800, 600}, {1280, 860}, {1024, 740}};
    for (const QSize &size : sizes) {
        SCOPED_TRACE(size.width());
        // With the patient page on view during the resize, the other pages go through it hidden.
        f.PageControl1()->setCurrentWidget(f.Tabpat());
        QCoreApplication::processEvents();
        f.resize(size);
        QCoreApplication::processEvents();
        // The Graphs page stands twice, once for each of its inner pages; a page without an inner
        // tab set has a null inner.
        const struct {
            QWidget *page;
            QWidget *inner;
        } pages[] = {{f.Tabuse(), nullptr}, {f.Tabserv(), nullptr}, {f.DetailMEM(), nullptr},
                     {f.Graphs(), f.DataSum()}, {f.Graphs(), f.DetGraphs()}, {f.Tabpat(), nullptr}};
        for (const auto &[page, inner] : pages) {
            SCOPED_TRACE(qPrintable(page->objectName() + (inner ? QLatin1Char('/') + inner->objectName() : QString())));
            f.PageControl1()->setCurrentWidget(page);
            if (inner)
                f.PageControl2()->setCurrentWidget(inner);
            QCoreApplication::processEvents();
            // The places must be recorded before FormResize runs, because that pass would put
            // right whatever the page itself had left out of place.
            const QHash<const QWidget *, QRect> shown = placesOn(page);
            EXPECT_EQ(page->size(), f.PageControl1()->currentWidget()->size());
            f.FormResize(&f);
            QCoreApplication::processEvents();
            // The names are joined into one text, so a failure lists the controls that moved. An
            // empty text means the full pass found nothing to change.
            EXPECT_EQ(movedControls(shown, placesOn(page)).join(QLatin1String(", ")).toStdString(), "");
        }
    }
    // The Detail page on view follows the window at once.
    f.PageControl1()->setCurrentWidget(f.DetailMEM());
    QCoreApplication::processEvents();
    f.resize(900, 700);
    QCoreApplication::processEvents();
    // No FormResize comes before this comparison: the resize of the window alone must have placed
    // the controls.
    const auto detail = MainLayout::detailPage(f.DetailMEM()->size(), 5, {}, {}, {});
    EXPECT_EQ(namedChild<Tsp_XYPlot>(*f.DetailMEM(), "RealTimePresPlot")->geometry(), detail.pressure);
    EXPECT_EQ(namedChild<QTreeWidget>(*f.DetailMEM(), "TreeView2")->geometry(), detail.tree);
}

TEST_F(MainWindowTest, APageHiddenAtALoadIsLaidOutForItsRoomWhenShown)
{
    // A load lays out the page on view alone; every other page is laid out when it is next shown,
    // for the room it has then: also when that room kept its size since the page was last on view.
    // A control of each hidden page stands out of place before the load, as on a page laid out for
    // other data or words; shown, it stands where the full pass over every page puts it.
    const QSize sizes[] = {{1024, 740}, {900, 700}};
    for (const QSize &after : sizes) {
        SCOPED_TRACE(after.width());
        // A fresh window for each size, so that nothing laid out in the first round carries over
        // to the second. It is not made by mainForm(), and so is given its settings window here
        // before it is shown.
        TMainForm f(QStringList{});
        f.setSettingsWindow(new TPeloraK2Set(&f));
        const QString file = writeFile(QStringLiteral("bert.tdf"), recording_fixture::k5File());
        ASSERT_EQ(showWithFile(f, file), 0);
        // The last member is the control that is put out of place. The inner tab set is itself one
        // of them: it stands on the Graphs page, and its two inner pages are checked through a
        // control of their own.
        const struct {
            QWidget *page;
            QWidget *inner;
            QWidget *placed;
        } pages[] = {{f.Tabuse(), nullptr, namedChild(*f.Tabuse(), QStringLiteral("AHIPlot"))},
                     {f.Tabserv(), nullptr, namedChild(*f.Tabserv(), QStringLiteral("CompGrid"))},
                     {f.DetailMEM(), nullptr, namedChild(*f.DetailMEM(), QStringLiteral("RealTimePresPlot"))},
                     {f.Graphs(), f.DetGraphs(), f.PageControl2()},
                     {f.Graphs(), f.DetGraphs(), namedChild(*f.DetGraphs(), QStringLiteral("PresPlot"))},
                     {f.Graphs(), f.DataSum(), namedChild(*f.DataSum(), QStringLiteral("StringGrid1"))}};
        const auto turnTo = [&f](QWidget *page, QWidget *inner) {
            f.PageControl1()->setCurrentWidget(page);
            if (inner)
                f.PageControl2()->setCurrentWidget(inner);
            QCoreApplication::processEvents();
        };
        // Every page is on view once before the load, so each has already been given its room.
        // Showing it again at the same size then brings no change of size that could set off a
        // layout by itself.
        for (const auto &p : pages)
            turnTo(p.page, p.inner);
        // Ends on the patient page, which is not in the table, so all the pages under test are
        // hidden when their controls are displaced.
        turnTo(f.Tabpat(), nullptr);
        // A rectangle the layout does not produce for these controls, so finding it again later
        // means that the page was not laid out.
        const QRect outOfPlace(1, 1, 10, 10);
        for (const auto &p : pages)
            p.placed->setGeometry(outOfPlace);

        // Loads the same file a second time, now with the controls displaced. If this load failed,
        // the checks below would say nothing about it, so the test stops here.
        ASSERT_EQ(f.ReadTdf(file), 0);
        QCoreApplication::processEvents();
        f.resize(after);
        QCoreApplication::processEvents();
        for (const auto &[page, inner, placed] : pages) {
            SCOPED_TRACE(qPrintable(placed->objectName()));
            turnTo(page, inner);
            // Kept as a copy, because FormResize may change the geometry that it is compared with
            // afterwards.
            const QRect shown = placed->geometry();
            EXPECT_NE(shown, outOfPlace);
            f.FormResize(&f);
            QCoreApplication::processEvents();
            EXPECT_EQ(shown, placed->geometry());
        }
    }
}

TEST_F(MainWindowTest, ThemeColoursReachTheWindow)
{
    // The stored number holds red in its lowest byte: 16768200 is 0xFFDCC8, which gives red 200,
    // green 220 and blue 255. The expected shade is 40 lower in each part for this light colour
    // (160, 180, 215) and 40 higher for black (40, 40, 40). The text turns from black to white
    // with the dark window.
    const struct {
        int stored;
        QColor window, shade, text, label;
    } cases[] = {
        {16768200, QColor(200, 220, 255), QColor(160, 180, 215), Qt::black, QColor(0, 0, 0x80)},
        {0, QColor(0, 0, 0), QColor(40, 40, 40), Qt::white, Qt::white},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // The colour must be in the ini before the window is made, so the old form is dropped
        // after the write and a new one is built.
        platform::IniFile(iniPath()).writeInteger("Organization", "BckColor", c.stored);
        form.reset();
        TMainForm &f = mainForm();
        EXPECT_EQ(f.themeColours().windowColour, c.window);
        EXPECT_EQ(f.themeColours().shadeColour, c.shade);
        EXPECT_EQ(f.themeColours().textColour, c.text);
        // Every caption of the patient fields in the label colour, the boxes' captions in the text colour.
        for (const QLabel *caption : namedChild(*f.Tabpat(), "PatientPanel")->findChildren<QLabel *>())
            EXPECT_EQ(caption->palette().color(QPalette::WindowText), c.label) << caption->objectName().toStdString();
        for (const char *box : {"GBoxPatientId", "GBoxAdminInfo", "GBoxDevice", "GroupBoxNotes"})
            EXPECT_EQ(namedChild<QGroupBox>(*f.Tabpat(), box)->palette().color(QPalette::WindowText), c.text) << box;
        EXPECT_EQ(namedChild<QLabel>(*f.Tabuse(), "DataLabel")->palette().color(QPalette::WindowText), c.text);
        EXPECT_EQ(namedChild<Tsp_XYPlot>(*f.DetGraphs(), "PresPlot")->color(), c.window);
        EXPECT_EQ(namedChild<Tsp_XYPlot>(*f.Tabuse(), "sp_XYPlot4")->fontColor(), c.text);
        // This label and legendmask below keep their own colours under both themes; they are
        // expected to follow neither the text colour nor the label colour.
        EXPECT_EQ(namedChild<QLabel>(*f.Tabserv(), "LabelRed")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        EXPECT_EQ(namedChild<QLabel>(*f.Tabuse(), "legendmask")->palette().color(QPalette::WindowText), QColor(0, 0, 0x66));
    }
}

TEST_F(MainWindowTest, TabsAreOwnerDrawnWithLeftTabsOnTheGraphsPage)
{
    TMainForm &f = mainForm();
    showAllPages(f);
    f.show();
    EXPECT_EQ(f.PageControl2()->tabPosition(), QTabWidget::West);
    // For tabs on the left, the length of a tab runs downwards, so it is the height of its
    // rectangle that is checked.
    QTabBar *left = f.PageControl2()->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->tabRect(0).height(), 180);
    // With the Detail tab hidden the fourth visible tab is Graphs.
    f.PageControl1()->setTabVisible(f.PageControl1()->indexOf(f.DetailMEM()), false);
    // Only direct children are searched: the inner tab set has a tab bar too, and a search through
    // all levels could return that one instead.
    QTabBar *top = f.PageControl1()->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(top, nullptr);
    // A hidden tab keeps its index but has an empty rectangle, so the tab is looked up by its
    // page, not by counting the visible ones.
    EXPECT_FALSE(top->tabRect(f.PageControl1()->indexOf(f.Graphs())).isEmpty());
    // The active tab is painted with the shade.
    f.PageControl1()->setCurrentWidget(f.Tabuse());
    // The colour is read two pixels in from the corner, away from the tab's edge and from the
    // caption in the middle.
    const QRect tab = top->tabRect(f.PageControl1()->currentIndex());
    const QImage image = top->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(tab.left() + 2, tab.top() + 2)), f.themeColours().shadeColour);
}

TEST_F(MainWindowTest, RecentFilesMenu)
{
    const QString existing = dir.filePath("Smith.tdf");
    // Creates an empty file. It has to exist, because the menu leaves the path out for a file it
    // cannot find.
    QFile(existing).open(QIODevice::WriteOnly);
    {
        // The inner block ends this ini object before the window opens the same file.
        platform::IniFile ini(iniPath());
        ini.writeString("MRU", "1", existing);
        ini.writeString("MRU", "2", dir.filePath("gone.tdf"));
    }
    TMainForm &f = mainForm();
    ASSERT_EQ(f.mruItems().size(), 4);
    // The end of the menu is fixed: Exit, a separator, then the four recent files. There are four
    // items even though the ini names only two.
    const QList<QAction *> actions = f.Fichier1()->actions();
    EXPECT_EQ(actions.mid(actions.size() - 4), f.mruItems());
    EXPECT_TRUE(actions[actions.size() - 5]->isSeparator());
    EXPECT_EQ(actions[actions.size() - 6], f.Exit1());
    EXPECT_EQ(f.mruItems()[0]->text(), "&1: " + existing);
    EXPECT_EQ(f.mruItems()[1]->text(), "&2: ");
    EXPECT_EQ(f.mruItems()[2]->text(), "&3: ");

    // Moves the second entry to the front, so Smith.tdf becomes number 2. The missing file shows
    // an empty item 1, yet its path is still stored whole in the ini.
    f.AddMRUmenu(dir.filePath("gone.tdf"));
    EXPECT_EQ(f.mruItems()[0]->text(), "&1: ");
    EXPECT_EQ(f.mruItems()[1]->text(), "&2: " + existing);
    // An empty path must leave the list alone; the entry read back is still the one added before.
    f.AddMRUmenu(QString());
    EXPECT_EQ(platform::IniFile(iniPath()).readString("MRU", "1", ""), dir.filePath("gone.tdf"));

    // A click on a missing file does nothing: no question, no change.
    f.mruItems()[0]->trigger();
    EXPECT_EQ(platform::IniFile(iniPath()).readString("MRU", "1", ""), dir.filePath("gone.tdf"));

    // Quitting with a current file puts it first.
    f.document().fileRead(existing);
    f.show();
    ModalScript script;
    // Queued before the click, because quitting opens a dialog that needs its answer.
    script.thenReturn(7);
    f.QuitButtonClick(f.QuitButton());
    EXPECT_EQ(platform::IniFile(iniPath()).readString("MRU", "1", ""), existing);
}

// Paths of every kind come back from the recent-files list whole, also after a restart: long
// folders, the longest name the file system takes, blanks, quotes and letters of any script.
TEST_F(MainWindowTest, RecentFilesKeepEveryPathWhole)
{
    QString deep = dir.path();
    // Every folder name is short, so only the path as a whole is long. The current length goes
    // into the name, which makes each level's name different.
    while (deep.size() < 290)
        deep += QStringLiteral("/folder%1").arg(deep.size());
    ASSERT_TRUE(QDir().mkpath(deep));
    // 255 bytes: 84 three-byte letters and ".tdf" minus one byte.
    const QString longName = QString(83, QChar(0x60A3)) + QStringLiteral("ab.tdf");
    // 83 letters of three bytes make 249, and the six bytes of "ab.tdf" bring it to 255. The limit
    // counts bytes, not characters, hence the check on the UTF-8 form.
    ASSERT_EQ(longName.toUtf8().size(), 255);
    const QStringList paths = {
        deep + QStringLiteral("/Smith.tdf"),
        dir.filePath(longName),
        dir.filePath(QString::fromUtf8(" \"Sleep Lab\" Ёж 😀 .tdf")),
        dir.filePath(QString::fromUtf8("'quoted' 睡眠.tdf ")),
    };
    ASSERT_GT(paths[0].size(), 300);
    // The files must exist, or their menu items would carry no path.
    for (const QString &path : paths)
        ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly)) << path.toStdString();
    TMainForm &f = mainForm();
    for (const QString &path : paths)
        f.AddMRUmenu(path);
    form.reset();
    TMainForm &again = mainForm();
    const int screenWidth = again.screen()->availableGeometry().width();
    for (int k = 0; k < 4; ++k) {
        // Each added path goes to the front, so the list is in reverse order: entry 1 is paths[3]
        // and entry 4 is paths[0].
        const QString &path = paths[3 - k];
        EXPECT_EQ(ProgramIni(iniPath()).mruEntry(k + 1), path);
        QAction *item = again.mruItems()[k];
        // The prefix such as "&1: " is four characters long, so a longer text means that something
        // of the path is shown.
        EXPECT_GT(item->text().size(), 4) << k;
        EXPECT_EQ(item->toolTip(), path);
        // The item's text may be shortened to fit the menu, while the tool tip and the ini hold
        // the whole path. The bound is half the screen plus 40 pixels, so 1000 on a screen 1920
        // wide.
        EXPECT_LE(QFontMetrics(again.Fichier1()->font()).horizontalAdvance(item->text()), screenWidth / 2 + 40) << k;
    }
    EXPECT_LT(again.Fichier1()->sizeHint().width(), screenWidth);
    // Putting a listed long path first leaves every path whole.
    again.AddMRUmenu(paths[0]);
    EXPECT_EQ(ProgramIni(iniPath()).mruEntry(1), paths[0]);
    // The order was 3, 2, 1, 0; moving paths[0] to the front gives 0, 3, 2, 1, so paths[1] is now
    // last.
    EXPECT_EQ(ProgramIni(iniPath()).mruEntry(4), paths[1]);
}

// An ini of the older system, English interface on a Russian system: its 1251 letters are read
// as such at start, the recent file stays live, and the first rewrite keeps the older bytes.
TEST_F(MainWindowTest, OlderIniOfARussianSystemStartsWithItsTextsAndRecentFiles)
{
    // The environment belongs to the whole process, so the old value is kept here and put back at
    // the end. A variable that was unset and one that was empty are both restored as unset.
    const QByteArray oldLang = qgetenv("LC_ALL");
    qputenv("LC_ALL", "ru_RU.UTF-8");
    // The same words as in the file name below, with one byte for each letter as code page 1251
    // has them.
    const QByteArray clinic = "\xCA\xEB\xE8\xED\xE8\xEA\xE0 \xF1\xED\xE0";
    const QString recent = dir.filePath(QString::fromUtf8("Клиника сна.tdf"));
    QFile(recent).open(QIODevice::WriteOnly);
    // The folder goes in as Latin-1, which agrees with 1251 for plain ASCII characters; the
    // temporary folder's path has to consist of those.
    const QByteArray content = "[Config]\r\nLAN=0x0409\r\n[Provider]\r\nProviderName=" + clinic + "\r\n[MRU]\r\n1="
        + dir.path().toLatin1() + "/" + clinic + ".tdf\r\n";
    {
        // Written as raw bytes and not through IniFile, so that no text encoding touches the older
        // letters.
        QFile ini(iniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(content);
    }
    TMainForm &f = mainForm();
    EXPECT_EQ(f.settingsWindow()->providerNameText(), QString::fromUtf8("Клиника сна"));
    EXPECT_EQ(f.mruItems()[0]->toolTip(), recent);
    EXPECT_GT(f.mruItems()[0]->text().size(), 4);
    // Start-up stored its folder: the older file was kept beside the new one.
    QFile backup(iniPath() + ".bak");
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), content);
    EXPECT_EQ(ProgramIni(iniPath()).mruEntry(1), recent);
    if (oldLang.isEmpty())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", oldLang);
}

TEST_F(MainWindowTest, RecentFilesThatCannotBeWrittenSaySo)
{
    const QString existing = dir.filePath("Smith.tdf");
    QFile(existing).open(QIODevice::WriteOnly);
    TMainForm &f = mainForm();
    // The right to write is taken away only after the window has started, because start-up itself
    // writes to the ini.
    QFile::setPermissions(iniPath(), QFileDevice::ReadOwner);
    ModalScript script;
    script.thenReturn(1);
    f.AddMRUmenu(existing);
    // The texts of the first dialog are read next, so the test stops here unless exactly one was
    // shown.
    ASSERT_EQ(script.seen(), 1);
    EXPECT_TRUE(script.texts().first().contains("Could not save file"));
    EXPECT_TRUE(script.texts().first().contains(iniPath()));
    // The file exists, so an empty item shows that the failed save also left the menu without the
    // new entry.
    EXPECT_EQ(f.mruItems()[0]->text(), "&1: ");
}

TEST_F(MainWindowTest, SplashShowsTheVersionAndCanBeSwitchedOff)
{
    EXPECT_EQ(TForm_Splash::versionText(2, 4), "2.4\n");
    // A static value shared by all splash windows: one millisecond keeps the test short, and the
    // end of the test sets it to 1000 again for those that follow.
    TForm_Splash::stepMilliseconds = 1;
    const struct {
        bool view;
    } cases[] = {{true}, {false}};
    for (const auto &c : cases) {
        platform::IniFile(iniPath()).writeBool("SplashScreen", "ViewSplashScreen", c.view);
        form.reset();
        TMainForm &f = mainForm();
        f.setSplashWindow(new TForm_Splash(nullptr));
        // A QPointer turns null when its window is deleted. With it the test can tell, once show()
        // returns, that the splash is gone, whether or not it was switched on.
        QPointer<TForm_Splash> splash = f.splashWindow();
        // The text ends 10 pixels above the lower edge: a splash 300 high with a label of 40 puts
        // it at y = 250.
        EXPECT_EQ(splash->Label_SplashText->y(), splash->height() - splash->Label_SplashText->height() - 10);
        f.show();
        EXPECT_TRUE(splash.isNull());
        EXPECT_EQ(f.splashWindow(), nullptr);
    }
    TForm_Splash::stepMilliseconds = 1000;
}

TEST_F(MainWindowTest, AboutListsVersionsAndClosesByItself)
{
    TMainForm &f = mainForm();
    f.document().fileRead("/data/Smith.tdf");
    // Static too, so it holds for every About window until it is set back to 30000 after the
    // click.
    TAboutForm::closeAfterMilliseconds = 20;
    ModalScript script;
    QString memo, title;
    bool closedByItself = false;
    script.then([&](QDialog &d) {
        auto &about = static_cast<TAboutForm &>(d);
        memo = about.Memo1->toPlainText();
        title = about.windowTitle();
        EXPECT_EQ(about.Memo1->geometry(), QRect(176, 16, 209, 241));
        // The script has the dialog in hand here, so it runs an event loop of its own to let the
        // close timer fire. The loop ends when the dialog finishes, or after five seconds, so that
        // a dialog that stays open cannot hang the test.
        QEventLoop loop;
        QObject::connect(&about, &QDialog::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        // A stopped timer is taken as the sign that the dialog closed by itself.
        closedByItself = !about.AboutFormCloseTimer->isActive();
        return about.result();
    });
    f.Apropos1Click(f.Apropos1());
    TAboutForm::closeAfterMilliseconds = 30000;
    EXPECT_TRUE(closedByItself);
    EXPECT_TRUE(title.endsWith(": Smith.tdf"));
    EXPECT_TRUE(memo.contains("Company:Aldmark"));
    EXPECT_TRUE(memo.contains("File version:" PELORA_VERSION_STRING));
    EXPECT_TRUE(memo.contains("Linux"));
    // The serial number is written in hexadecimal without a prefix, so 0x803 reads 803. An empty
    // volume name drops the word Volume together with its dash and leaves two blanks, as the next
    // case with a name shows.
    EXPECT_EQ(TAboutForm::driveLine("/", "", 0x803), "/ -  N\u00B0803 ");
    EXPECT_EQ(TAboutForm::driveLine("/home", "data", 0x10), "/home - Volume data - N\u00B010 ");
}

// About in the interface language, opened from the Help menu: the account's user under its own
// label (not the patient's surname), the credit line translated, the device library by its name.
TEST_F(MainWindowTest, AboutSpeaksTheInterfaceLanguage)
{
    const QString user = QString::fromLocal8Bit(qgetenv("USER"));
    const struct {
        const char *lan;
        const char *userLabel;
        const char *surname; // the patient's name label, which is no label of the user
        const char *credit;
    } cases[] = {
        {"0x0016", "Utilizador", "Apelido", "Tabelas em ficheiro simples"},
        {"0x0010", "Utente", "Cognome", "Tabelle su file piatti"},
        {"0x000A", "Usuario", "Apellidos", "Tablas de archivo plano"},
        {"0x0019", "Пользователь", "Фамилия", "Таблицы в простых файлах"},
        {"0x0011", "ユーザー", "姓", "フラットファイルのテーブル"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lan);
        setStartLanguage(c.lan);
        form.reset();
        TMainForm &f = mainForm();
        ModalScript script;
        QString memo;
        script.then([&](QDialog &d) {
            memo = static_cast<TAboutForm &>(d).Memo1->toPlainText();
            return int(QDialog::Rejected);
        });
        // Goes through the menu action instead of calling the handler, so the link between the two
        // is tested as well.
        f.Apropos1()->trigger();
        ASSERT_EQ(script.seen(), 1);
        EXPECT_TRUE(memo.contains(QString::fromUtf8(c.userLabel) + ": ")) << memo.toStdString();
        EXPECT_FALSE(memo.contains(QString::fromUtf8(c.surname) + ": ")) << memo.toStdString();
        EXPECT_TRUE(memo.contains(QString::fromUtf8(c.credit))) << memo.toStdString();
        EXPECT_FALSE(memo.contains("Flat-file tables")) << memo.toStdString();
        EXPECT_FALSE(memo.contains("QLX.dll")) << memo.toStdString();
        EXPECT_TRUE(memo.contains("QlxLink.so: ")) << memo.toStdString();
    }
}

TEST_F(MainWindowTest, AboutTextWrapsInsideItsMemo)
{
    for (const char *lan : {"0x0009", "0x0019", "0x0011"}) {
        SCOPED_TRACE(lan);
        platform::IniFile(iniPath()).writeString("Config", "LAN", lan);
        form.reset();
        TMainForm &f = mainForm();
        f.document().fileRead("/data/patients/a folder with a long name/Smith-Jones_K5A04712.tdf");
        ModalScript script;
        // Starts at -1, so the check for 0 also fails when the script never ran.
        int overflow = -1;
        bool longestLineShown = false;
        script.then([&](QDialog &d) {
            auto &about = static_cast<TAboutForm &>(d);
            // The memo has its final width and scroll range only once the dialog is shown and its
            // events have run.
            about.show();
            QCoreApplication::processEvents();
            overflow = about.Memo1->horizontalScrollBar()->maximum();
            // Each label stands before one colon.
            EXPECT_FALSE(about.Memo1->toPlainText().contains("::")) << about.Memo1->toPlainText().toStdString();
            // The longest line is wider than the memo: only wrapping shows all of it.
            int widest = 0;
            for (const QString &line : about.Memo1->toPlainText().split('\n'))
                widest = std::max(widest, about.Memo1->fontMetrics().horizontalAdvance(line));
            longestLineShown = widest > about.Memo1->viewport()->width();
            // A picture is saved only when the environment variable names a folder; an ordinary
            // run writes none.
            if (const QString folder = qEnvironmentVariable("PELORA_SCREENSHOTS"); !folder.isEmpty())
                about.grab().save(QDir(folder).filePath(QStringLiteral("about_%1.png").arg(lan)));
            about.hide();
            return int(QDialog::Rejected);
        });
        f.Apropos1Click(f.Apropos1());
        EXPECT_EQ(overflow, 0);
        EXPECT_TRUE(longestLineShown);
    }
}

TEST_F(MainWindowTest, Screenshots)
{
    TMainForm &f = mainForm();
    f.show();
    f.resize(1024, 740);
    QCoreApplication::processEvents();
    // Taken before all the tabs are made visible, so it shows the window as it stands with no data
    // loaded.
    saveShot(f, "mainwin-main-empty.png");
    showAllPages(f);
    const struct {
        QSize size;
        QWidget *page;
        const char *name;
    } shots[] = {{{1024, 740}, f.Tabuse(), "mainwin-main-calendar-1024.png"},
                 {{1024, 740}, f.Tabpat(), "mainwin-main-patient-1024.png"},
                 {{1024, 740}, f.DetailMEM(), "mainwin-main-detail-1024.png"},
                 {{800, 600}, f.Graphs(), "mainwin-main-graphs-800.png"},
                 {{800, 600}, f.Tabserv(), "mainwin-main-usage-800.png"}};
    for (const auto &s : shots) {
        f.resize(s.size);
        f.PageControl1()->setCurrentWidget(s.page);
        QCoreApplication::processEvents();
        f.FormResize(&f);
        QCoreApplication::processEvents();
        saveShot(f, s.name);
    }

    TPeloraK2Set &settings = *f.settingsWindow();
    ModalScript script;
    // The script shows and hides the dialog itself, because a picture needs it laid out on screen,
    // and then hands back the result that the caller receives.
    script.then([&](QDialog &d) {
        d.show();
        QCoreApplication::processEvents();
        saveShot(d, "mainwin-settings.png");
        d.hide();
        return 0;
    });
    f.CallFormReg(f.SetBtn());
    EXPECT_FALSE(settings.isVisible());

    script.then([&](QDialog &d) {
        d.show();
        QCoreApplication::processEvents();
        saveShot(d, "mainwin-messagebox.png");
        d.hide();
        return 6;
    });
    f.MyMessageBox({"Pelora: Do you really want to quit?", " Pelora Soft K2 Compliance - 2008: Close", shell::MessageIcon::Question,
                    shell::MessageButtons::YesNo, shell::DefaultButton::First, 45, 40});
}

TEST(PagesOnStubLayout, EnablingTheOximetryPlotsChangesThePages)
{
    testing_support::PagesOnStub on(testing_support::pageRoomOf(QSize(1024, 740)));
    showAllPages(on.set);
    on.show(on.set.breath);
    on.set.layOut();
    // Measured before the oximetry plots are enabled, as the values to compare with the second
    // layout.
    const int threePlots = namedChild<Tsp_XYPlot>(*on.set.breath, "PresPlot")->height();
    const int threeColumns = namedChild<Tsp_XYPlot>(*on.set.breath, "PresStat")->width();
    // Whether a plot is enabled decides if the layout gives it room, so layOut() has to run again
    // after the change.
    namedChild<Tsp_XYPlot>(*on.set.breath, "SpO2Plot")->setEnabled(true);
    namedChild<Tsp_XYPlot>(*on.set.detail, "RealTimeSpO2Plot")->setEnabled(true);
    on.set.layOut();
    // With three plots each takes 4/22 of this height, with four 3/22. A page 690 high leaves 660,
    // which gives 120 and then 90.
    const int A = on.set.breath->height() - 30;
    EXPECT_EQ(threePlots, A * 4 / 22);
    EXPECT_EQ(namedChild<Tsp_XYPlot>(*on.set.breath, "PresPlot")->height(), A * 3 / 22);
    // The plot's width less 10 is shared among the statistics columns: 610 pixels give three of
    // 200 or four of 150. The older width is checked against the same plot, whose own width must
    // therefore not change between the two layouts.
    EXPECT_EQ(namedChild<Tsp_XYPlot>(*on.set.breath, "PresStat")->width(), (namedChild<Tsp_XYPlot>(*on.set.breath, "PresPlot")->width() - 10) / 4);
    EXPECT_EQ(threeColumns, (namedChild<Tsp_XYPlot>(*on.set.breath, "PresPlot")->width() - 10) / 3);
    EXPECT_EQ(namedChild<Tsp_XYPlot>(*on.set.breath, "SpO2Stat")->geometry().width(), namedChild<Tsp_XYPlot>(*on.set.breath, "PresStat")->width());
    // A quarter higher than the pressure plot, cut to whole pixels: 90 gives 112.
    EXPECT_EQ(namedChild<Tsp_XYPlot>(*on.set.detail, "RealTimeSpO2Plot")->height(), static_cast<int>(namedChild<Tsp_XYPlot>(*on.set.detail, "RealTimePresPlot")->height() * 1.25));
}

TEST(PagesOnStubLayout, PageChangeMovesTheSharedSeries)
{
    testing_support::PagesOnStub on;
    showAllPages(on.set);
    // The views made the shared series; each starts on the plot given here.
    auto line = [&](const char *name, Tsp_XYPlot *plot) {
        auto *s = on.owner.findChild<Tsp_XYLine *>(QLatin1String(name));
        EXPECT_NE(s, nullptr) << name;
        s->setPlot(plot);
        return s;
    };
    Tsp_XYLine *flow = line("FlowLine", namedChild<Tsp_XYPlot>(*on.set.breath, "LeakPlot"));
    Tsp_XYLine *flow2 = line("FlowLine2", namedChild<Tsp_XYPlot>(*on.set.breath, "LeakPlot"));
    // This one starts on the Detail page already, to show that the page change leaves it there.
    Tsp_XYLine *leakLine = line("LeakLine", namedChild<Tsp_XYPlot>(*on.set.detail, "RealTimeLeakPlot"));
    Tsp_XYLine *limit = line("LeakLimitLine", namedChild<Tsp_XYPlot>(*on.set.breath, "LeakPlot"));
    Tsp_XYLine *pmax = line("PMaxLine", namedChild<Tsp_XYPlot>(*on.set.breath, "PresPlot"));
    Tsp_XYLine *pmin = line("PMinLine", namedChild<Tsp_XYPlot>(*on.set.breath, "PresPlot"));
    Tsp_XYLine *spo2 = line("SpO2Line", namedChild<Tsp_XYPlot>(*on.set.breath, "SpO2Plot"));

    on.set.pageControl->setCurrentWidget(on.set.detail);
    EXPECT_EQ(flow->plot(), namedChild<Tsp_XYPlot>(*on.set.detail, "RealTimeFlowPlot"));
    EXPECT_EQ(flow2->plot(), namedChild<Tsp_XYPlot>(*on.set.detail, "RealTimeFlowPlot"));
    EXPECT_EQ(limit->plot(), namedChild<Tsp_XYPlot>(*on.set.detail, "RealTimeLeakPlot"));
    // The order in the plot counts as well: the limit must come after the leak line, which was on
    // this plot first.
    EXPECT_EQ(namedChild<Tsp_XYPlot>(*on.set.detail, "RealTimeLeakPlot")->seriesList().back(), limit);
    EXPECT_EQ(pmax->plot(), namedChild<Tsp_XYPlot>(*on.set.detail, "RealTimePresPlot"));
    EXPECT_EQ(namedChild<Tsp_XYPlot>(*on.set.detail, "RealTimePresPlot")->seriesList().back(), pmin);
    // Without oximetry data the SpO2 series stays where it is.
    EXPECT_EQ(spo2->plot(), namedChild<Tsp_XYPlot>(*on.set.breath, "SpO2Plot"));
    EXPECT_EQ(leakLine->plot(), namedChild<Tsp_XYPlot>(*on.set.detail, "RealTimeLeakPlot"));

    // The calendar has no plot for these series, so turning to it leaves them on the Detail page;
    // only the Graphs page fetches them back.
    on.set.pageControl->setCurrentWidget(on.set.calendar);
    EXPECT_EQ(flow->plot(), namedChild<Tsp_XYPlot>(*on.set.detail, "RealTimeFlowPlot"));
    on.set.pageControl->setCurrentWidget(on.set.graphs);
    EXPECT_EQ(flow->plot(), namedChild<Tsp_XYPlot>(*on.set.breath, "LeakPlot"));
    EXPECT_EQ(limit->plot(), namedChild<Tsp_XYPlot>(*on.set.breath, "LeakPlot"));
    EXPECT_EQ(pmin->plot(), namedChild<Tsp_XYPlot>(*on.set.breath, "PresPlot"));
    EXPECT_EQ(namedChild<Tsp_XYPlot>(*on.set.breath, "PresPlot")->seriesList().back(), pmin);
}

