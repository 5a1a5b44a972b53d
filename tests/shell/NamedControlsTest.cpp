// The controls the window finds by their object names: the rows of the translated texts, the
// layout's placements and the series a change of page moves. Each name finds exactly one
// object of its window, so a control renamed (or a second one of the same name) fails here
// instead of silently keeping its old text or place.
#include <QApplication>
#include <QTabWidget>

#include "MainWindowFixture.h"
#include "data/PatientPage.h"
#include "data_core/RecordingFixture.h"
#include "platform/plot/PlotSeries.h"
#include "shell/SharedSeries.h"
#include "shell/core/MainLayout.h"
#include "shell/core/TranslatedTextsTable.h"

namespace {

// The objects of a window that answer to a name: the window itself and everything under it,
// as the look-ups search.
int objectsNamed(const QObject &window, const QString &name)
{
    return int(window.objectName() == name) + int(window.findChildren<QObject *>(name).size());
}

// Every name a window's rows give, over the contexts whose rows differ.
QStringList rowNames(TranslatedWindow window, const TranslatedTexts &texts)
{
    TranslationContext none, loaded;
    loaded.model = 5;
    loaded.capabilityE = loaded.capabilityH = loaded.hasBreathData = loaded.hasDetailData = true;
    QList<TranslationContext> contexts{none, loaded};
    for (int sex : {0, 1, 2}) {
        TranslationContext c;
        c.sexItem = sex;
        contexts << c;
    }
    QStringList names;
    for (const TranslationContext &c : contexts)
        for (const ControlText &t : controlTexts(window, texts, c))
            if (!names.contains(t.objectName))
                names << t.objectName;
    return names;
}

// What the layout reads of each placed control's own size.
MainLayout::Sizes ownSizes(const TMainForm &f)
{
    MainLayout::Sizes own;
    for (auto it = f.layoutControls.cbegin(); it != f.layoutControls.cend(); ++it)
        own.insert(it.key(), it.value()->sizeHint().expandedTo(QSize(1, 1)));
    own.insert(QStringLiteral("statisticsRow"), QSize(0, 16));
    return own;
}

} // namespace

TEST_F(MainWindowTest, EveryTranslatedTextNamesOneControlOfItsWindow)
{
    TMainForm &f = mainForm();
    const struct {
        const char *name;
        TranslatedWindow window;
        const QWidget *widget;
    } windows[] = {{"main window", TranslatedWindow::Main, &f}, {"settings window", TranslatedWindow::Settings, f.settingsWindow}};
    for (const auto &w : windows) {
        SCOPED_TRACE(w.name);
        const QStringList names = rowNames(w.window, f.translatedTexts);
        EXPECT_FALSE(names.isEmpty());
        for (const QString &name : names)
            EXPECT_EQ(objectsNamed(*w.widget, name), 1) << name.toStdString();
    }
}

TEST_F(MainWindowTest, EveryLayoutPlacementNamesOneControlOfTheWindow)
{
    TMainForm &f = mainForm();
    const MainLayout::Sizes own = ownSizes(f);
    const QSize page(1000, 600);
    MainLayout::Flags all;
    all.capabilityE = all.capabilityF = all.capabilityH = all.noAhi = all.tidalVolume = all.detailSpO2 = all.breathSpO2 = true;
    const struct {
        const char *name;
        MainLayout::Flags flags;
    } cases[] = {{"no data", {}}, {"every capability", all}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<MainLayout::Placements> passes{MainLayout::calendarPage(page, page, own, c.flags.capabilityH),
                                             MainLayout::calendarLegend(own)};
        for (const MainLayout::Placements &placements : passes)
            for (const QString &name : placements.keys()) {
                EXPECT_EQ(objectsNamed(f, name), 1) << name.toStdString();
                EXPECT_EQ(f.layoutControls.value(name), f.findChild<QWidget *>(name)) << name.toStdString();
            }
    }
}

TEST_F(MainWindowTest, EverySeriesAPageChangeMovesIsOneSeriesOfTheWindow)
{
    TMainForm &f = mainForm();
    f.resize(1024, 740);
    f.show();
    ASSERT_EQ(f.ReadTdf(writeFile("bert.tdf", recording_fixture::k5File())), 0);
    QApplication::processEvents();
    for (const char *name : shell::kSharedSeriesNames)
        EXPECT_EQ(f.findChildren<PlotSeries *>(QLatin1String(name)).size(), 1) << name;
}
