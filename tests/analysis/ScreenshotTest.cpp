// Pictures of the graph pages for a person to look at: written only when PELORA_SCREENSHOTS
// names a folder.
#include "analysis/BreathPage.h"
#include "analysis/GraphViewsFixture.h"
#include "analysis/DetailPage.h"
#include "analysis/Clips.h"
#include "analysis/UsageProfilePage.h"

#include <QAction>
#include <QDir>
#include <QTest>
#include <QToolButton>

#include "analysis/ClipBrowser.h"
#include "analysis/DataSummaryPage.h"
#include "common/ModalScript.h"

#include "data/PatientPage.h"
#include "platform/core/DateTime.h"

namespace {

QString shotFolder()
{
    return qEnvironmentVariable("PELORA_SCREENSHOTS");
}

// Three nights: an eight-hour night with detail and oximetry data, a short one and a long one.
QList<recording_fixture::Night> longNights()
{
    using log_fixture::at;
    return {{at(2024, 3, 1, 22), 8, 8 * 3600, 8 * 60}, {at(2024, 3, 2, 23, 30), 1, 300, 20}, {at(2024, 3, 4, 3), 7, 3600, 7 * 60}};
}

} // namespace

TEST_F(GraphViewsTest, Screenshots)
{
    if (shotFolder().isEmpty())
        GTEST_SKIP() << "PELORA_SCREENSHOTS not set";
    for (const QSize size : {QSize(1024, 740), QSize(1600, 1000)}) {
        TMainForm &f = loaded(nullptr, size, longNights());
        const QString suffix = QStringLiteral("_%1x%2.png").arg(size.width()).arg(size.height());
        for (auto [page, name] : {std::pair<QWidget *, const char *>{f.Tabuse, "calendar"}, {f.DetailMEM, "detail"},
                                  {f.Graphs, "breath"}}) {
            f.PageControl1->setCurrentWidget(page);
            settle();
            f.grab().save(QDir(shotFolder()).filePath(QLatin1String(name) + suffix));
            f.ClipList->take();
            // The clip itself, as the report prints it.
            QImage(f.ClipList->files().last()).save(QDir(shotFolder()).filePath(QStringLiteral("clip_") + QLatin1String(name) + suffix));
        }
        testing_support::ModalScript script;
        script.then([&](QDialog &d) {
            d.show();
            settle();
            d.grab().save(QDir(shotFolder()).filePath(QStringLiteral("clipbrowser") + suffix));
            return 1;
        });
        f.ClipList->browse();
        form.reset();
    }
}

// Every page in English and in Japanese at the least window size the pages are drawn for without
// scrolling, so that two builds can be compared picture by picture.
TEST_F(GraphViewsTest, PagesInEnglishAndJapanese)
{
    if (shotFolder().isEmpty())
        GTEST_SKIP() << "PELORA_SCREENSHOTS not set";
    TMainForm &f = mainForm();
    f.WriteLanguageTable();
    f.BuildLanguageMenu();
    f.XlateStrings();
    f.InstallSymbolFont();
    loaded(nullptr, QSize(1024, 740), longNights());
    const struct {
        int tag;
        const char *name;
    } languages[] = {{0x09, "english"}, {0x11, "japanese"}};
    for (const auto &language : languages) {
        for (QAction *item : f.languageMenu)
            if (item->data().toInt() == language.tag)
                item->trigger();
        settle();
        const struct {
            QWidget *page;
            QWidget *inner;
            const char *name;
        } pages[] = {{f.Tabpat, nullptr, "patient"},   {f.Tabuse, nullptr, "calendar"},     {f.Tabserv, nullptr, "profile"},
                     {f.DetailMEM, nullptr, "detail"}, {f.Graphs, f.DetGraphs, "breath"}, {f.Graphs, f.DataSum, "summary"}};
        for (const auto &p : pages) {
            f.PageControl1->setCurrentWidget(p.page);
            if (p.inner)
                f.PageControl2->setCurrentWidget(p.inner);
            settle();
            f.grab().save(QDir(shotFolder()).filePath(QStringLiteral("page_%1_%2.png").arg(QLatin1String(p.name), QLatin1String(language.name))));
        }
    }
}
