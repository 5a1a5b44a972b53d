// Pictures of the pages as a person sees them, checked for what they show; kept for a person to
// look at in the folder PELORA_SCREENSHOTS names, else in the test's own folder. The pages and
// their clips are pictured over a stub face; the window's own pictures, the pages worded through
// its language menu, stay on the window.
#include "analysis/BreathPage.h"
#include "analysis/GraphViewsWindowFixture.h"
#include "analysis/DetailPage.h"
#include "analysis/Clips.h"
#include "analysis/UsageProfilePage.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "analysis/ClipBrowser.h"
#include "analysis/DataSummaryPage.h"
#include "common/ModalScript.h"

#include "data/PatientPage.h"
#include "platform/core/DateTime.h"

namespace {

// A picture that shows something: more than one colour in it.
bool showsSomething(const QImage &image)
{
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

// Three nights: an eight-hour night with detail and oximetry data, a short one and a long one.
QList<recording_fixture::Night> longNights()
{
    using log_fixture::at;
    return {{at(2024, 3, 1, 22), 8, 8 * 3600, 8 * 60}, {at(2024, 3, 2, 23, 30), 1, 300, 20}, {at(2024, 3, 4, 3), 7, 3600, 7 * 60}};
}

} // namespace

// The calendar, Detail and breath pages over a stub face at two sizes, each picture and each
// clip of the page showing something of its own, and the clip browser listing the clips.
TEST_F(GraphViewsTest, Screenshots)
{
    const QTemporaryDir own;
    const QString folder = shotFolder(own);
    for (const QSize size : {QSize(1024, 740), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.width());
        PagesOnStub &f = loaded(nullptr, size, longNights());
        const QString suffix = QStringLiteral("_%1x%2.png").arg(size.width()).arg(size.height());
        QImage before;
        for (auto [page, name] : {std::pair<QWidget *, const char *>{f.set.calendar, "calendar"}, {f.set.detail, "detail"},
                                  {f.set.graphs, "breath"}}) {
            f.show(page);
            const QImage window = f.owner.grab().toImage();
            EXPECT_EQ(window.size(), size) << name;
            EXPECT_TRUE(showsSomething(window)) << name;
            // Each page is drawn for itself, not left as the page before.
            EXPECT_NE(window, before) << name;
            before = window;
            EXPECT_TRUE(window.save(QDir(folder).filePath(QLatin1String(name) + suffix)));
            const qsizetype clips = f.clips->files().size();
            f.clips->take();
            // The clip itself, as the report prints it: the page on view, read back from its file.
            ASSERT_EQ(f.clips->files().size(), clips + 1) << name;
            const QImage clip(f.clips->files().last());
            EXPECT_TRUE(showsSomething(clip)) << name;
            EXPECT_LE(clip.width(), page->width()) << name;
            EXPECT_TRUE(clip.save(QDir(folder).filePath(QStringLiteral("clip_") + QLatin1String(name) + suffix)));
        }
        // The browser lists each clip taken.
        testing_support::ModalScript script;
        int listed = -1;
        script.then([&](QDialog &d) {
            d.show();
            settle();
            if (const auto *list = d.findChild<QListWidget *>(QStringLiteral("ListBox1")))
                listed = list->count();
            EXPECT_TRUE(d.grab().save(QDir(folder).filePath(QStringLiteral("clipbrowser") + suffix)));
            return 1;
        });
        f.clips->browse();
        EXPECT_TRUE(script.allUsed());
        EXPECT_EQ(listed, 3);
    }
}

// Every page in English and in Japanese at the least window size the pages are drawn for without
// scrolling, so that two builds can be compared picture by picture.
TEST_F(GraphViewsWindowTest, PagesInEnglishAndJapanese)
{
    const QTemporaryDir own;
    const QString folder = shotFolder(own);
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
    // Each page of the window size, drawn, and drawn otherwise in the other language.
    QMap<QString, QImage> english;
    for (const auto &language : languages) {
        for (QAction *item : f.languageMenu())
            if (item->data().toInt() == language.tag)
                item->trigger();
        settle();
        const struct {
            QWidget *page;
            QWidget *inner;
            const char *name;
        } pages[] = {{f.Tabpat(), nullptr, "patient"},   {f.Tabuse(), nullptr, "calendar"},     {f.Tabserv(), nullptr, "profile"},
                     {f.DetailMEM(), nullptr, "detail"}, {f.Graphs(), f.DetGraphs(), "breath"}, {f.Graphs(), f.DataSum(), "summary"}};
        for (const auto &p : pages) {
            f.PageControl1()->setCurrentWidget(p.page);
            if (p.inner)
                f.PageControl2()->setCurrentWidget(p.inner);
            settle();
            const QImage picture = f.grab().toImage();
            EXPECT_EQ(picture.size(), QSize(1024, 740)) << p.name;
            EXPECT_TRUE(showsSomething(picture)) << p.name;
            if (language.tag == 0x09)
                english.insert(QLatin1String(p.name), picture);
            else
                EXPECT_NE(picture, english.value(QLatin1String(p.name))) << p.name << " is not translated";
            EXPECT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("page_%1_%2.png").arg(QLatin1String(p.name), QLatin1String(language.name)))));
        }
    }
}
