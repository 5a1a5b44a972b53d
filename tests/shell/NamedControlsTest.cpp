// The controls found by their object names: the rows of the translated texts, each under the
// owner that words them (the main window, the patient page), and the series a change of page
// moves. Each name finds exactly one object of its owner, so a control renamed (or a second one
// of the same name) fails here instead of silently keeping its old text.
#include <QApplication>
#include <QTabWidget>

#include "MainWindowFixture.h"
#include "data/PatientPage.h"
#include "data_core/RecordingFixture.h"
#include "platform/plot/PlotSeries.h"
#include "shell/SharedSeries.h"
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

} // namespace

TEST_F(MainWindowTest, EveryTranslatedTextNamesOneControlOfItsWindow)
{
    TMainForm &f = mainForm();
    const struct {
        const char *name;
        TranslatedWindow window;
        const QWidget *widget;
    } windows[] = {{"main window", TranslatedWindow::Main, &f}, {"patient page", TranslatedWindow::PatientPage, f.Tabpat()}};
    for (const auto &w : windows) {
        SCOPED_TRACE(w.name);
        const QStringList names = rowNames(w.window, f.translatedTexts());
        EXPECT_FALSE(names.isEmpty());
        for (const QString &name : names)
            EXPECT_EQ(objectsNamed(*w.widget, name), 1) << name.toStdString();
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
