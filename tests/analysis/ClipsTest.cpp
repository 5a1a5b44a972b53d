// Clips of the pages on view, the clip browser, and the clip files' life.
#include "analysis/BreathPage.h"
#include "analysis/GraphViewsWindowFixture.h"
#include "analysis/DetailPage.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "analysis/ClipBrowser.h"
#include "analysis/ClipPicture.h"
#include "analysis/Clips.h"
#include "common/ModalScript.h"
#include "common/NamedChild.h"
#include "shell/ReportCommandsOnStub.h"

namespace {

// The clip browser as the report options open it, handled by `use`.
void browse(Clips &clips, const std::function<void(TClipForm &)> &use)
{
    testing_support::ModalScript script;
    script.then([&](QDialog &d) {
        auto *browser = qobject_cast<TClipForm *>(&d);
        EXPECT_NE(browser, nullptr);
        if (browser)
            use(*browser);
        return 1;
    });
    clips.browse();
}

// The clips as the window's tool bar and the program's end handle them.
class ClipsTest : public GraphViewsWindowTest {
protected:
    static void press(QPushButton *b)
    {
        QTest::mouseClick(b, Qt::LeftButton);
    }
};
// The clips of the pages over a stub face, without the window.
class ClipsPagesTest : public GraphViewsTest {};

QSize jpegSize(const QString &path)
{
    QImageReader reader(path, "jpeg");
    return reader.size();
}

} // namespace

TEST(ClipPicture, WindowColourTurnsWhiteAndTheLeftPartIsCut)
{
    QImage p(6, 1, QImage::Format_RGB32);
    const QRgb window = qRgb(10, 20, 30), a = qRgb(200, 0, 0), b = qRgb(0, 200, 0);
    const QRgb row[] = {a, window, b, a, b, window};
    for (int x = 0; x < 6; ++x)
        p.setPixel(x, 0, row[x]);
    whitenColour(p, QColor(window));
    EXPECT_EQ(p.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(p.pixel(0, 0), a);
    cutLeft(p, 2);
    // The columns from 2 on, and nothing else.
    const QRgb cut[] = {b, a, b, qRgb(255, 255, 255)};
    ASSERT_EQ(p.width(), 4);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(p.pixel(x, 0), cut[x]) << x;
}

// The clips of the pages over a stub face, taken as the tool bar's clip button takes them.
TEST_F(ClipsPagesTest, ClipsOfTheDetailAndGraphsPages)
{
    PagesOnStub &f = loaded(&shell::PageSet::detail);
    f.clips->take();
    ASSERT_EQ(f.clips->files().size(), 1);
    const QString detailClip = f.clips->files()[0];
    QTreeWidget *tree = namedChild<QTreeWidget>(*f.set.detail, "TreeView2");
    // The page right of the tree, and nothing else: no strip of the page shows twice.
    const int cut = tree->width() + 15;
    EXPECT_EQ(jpegSize(detailClip), f.set.detail->contentsRect().size() - QSize(1 + cut, 1));
    EXPECT_EQ(QFileInfo(detailClip).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    // The tree is cut off: its black selection row is not at the picture's left any more.
    const QRect root = tree->visualItemRect(tree->topLevelItem(0));
    const QPoint inRoot = tree->viewport()->mapTo(f.set.detail, root.center());
    const QImage page = f.set.detail->grab().toImage();
    EXPECT_EQ(QColor(page.pixel(inRoot)).lightness(), 0);
    const QImage clip(detailClip);
    EXPECT_GT(QColor(clip.pixel(inRoot)).lightness(), 100);
    // Each clip column shows the page's column `cut` to its right: the plots' right edges too.
    const int y = namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot")->geometry().center().y();
    for (int x : {0, clip.width() / 2, clip.width() - 8}) {
        const QColor inClip(clip.pixel(x, y)), onPage(page.pixel(x + cut, y));
        EXPECT_NEAR(inClip.lightness(), onPage.lightness(), 40) << x;
    }

    // On the Graphs tab the clip is of its inner page.
    f.show(f.set.graphs);
    f.clips->take();
    ASSERT_EQ(f.clips->files().size(), 2);
    EXPECT_EQ(jpegSize(f.clips->files()[1]), f.set.breath->contentsRect().size() - QSize(1, 1));

    // Closing the data deletes the clips.
    const QStringList clips = f.clips->files();
    f.commands->clear();
    EXPECT_TRUE(f.clips->files().isEmpty());
    for (const QString &clip : clips)
        EXPECT_FALSE(QFileInfo::exists(clip)) << qPrintable(clip);

    // No page on view, no clip.
    f.clips->take();
    EXPECT_TRUE(f.clips->files().isEmpty());
}

TEST_F(ClipsTest, BrowserPagesAndRemovesClips)
{
    TMainForm &f = loaded(&TMainForm::Tabuse);
    browse(*f.ClipList(), [](TClipForm &b) {
        EXPECT_EQ(b.NoBtn->text(), "0/0");
        for (QPushButton *button : {b.BtnFirst, b.BtnBack, b.BtnNext, b.BtnLast, b.BtnDel})
            press(button);
        EXPECT_EQ(b.NoBtn->text(), "0/0");
        EXPECT_TRUE(b.Image1->pixmap().isNull());
    });

    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(f.BtnClip(), Qt::LeftButton);
    ASSERT_EQ(f.ClipList()->files().size(), 3);
    const QString last = f.ClipList()->files()[2];
    browse(*f.ClipList(), [&](TClipForm &b) {
        EXPECT_EQ(b.NoBtn->text(), "1/3");
        EXPECT_FALSE(b.Image1->pixmap().isNull());
        struct Step {
            QPushButton *button;
            const char *shown;
        } steps[] = {{b.BtnNext, "2/3"}, {b.BtnLast, "3/3"}, {b.BtnNext, "3/3"}, {b.BtnBack, "2/3"},
                     {b.BtnFirst, "1/3"}, {b.BtnBack, "1/3"}, {b.BtnLast, "3/3"}, {b.BtnDel, "2/2"}};
        for (const Step &s : steps) {
            press(s.button);
            EXPECT_EQ(b.NoBtn->text(), s.shown) << qPrintable(s.button->objectName());
        }
    });
    // The removed clip left the list and its file is gone.
    EXPECT_EQ(f.ClipList()->files().size(), 2);
    EXPECT_FALSE(f.ClipList()->files().contains(last));
    EXPECT_FALSE(QFileInfo::exists(last));

    // The program's end deletes the remaining clips.
    const QStringList remaining = f.ClipList()->files();
    form.reset();
    for (const QString &clip : remaining)
        EXPECT_FALSE(QFileInfo::exists(clip));
}

// The browser over the clips of the pages on a stub face, the usage profile on view.
TEST(ClipsAlone, HeldButtonsRepeatTheirClick)
{
    testing_support::ReportCommandsOnStub r;
    r.load(QStringLiteral("anna.tdf"));
    r.on.set.pageControl->setCurrentWidget(r.on.set.usageProfile);
    for (int i = 0; i < 6; ++i)
        r.clips->take();
    ASSERT_EQ(r.clips->files().size(), 6);
    browse(*r.clips, [](TClipForm &b) {
        int ticks = 0;
        QTimer *repeat = b.findChild<QTimer *>();
        ASSERT_NE(repeat, nullptr);
        QObject::connect(repeat, &QTimer::timeout, &b, [&ticks] { ++ticks; });
        QTest::mousePress(b.BtnNext, Qt::LeftButton);
        EXPECT_EQ(repeat->interval(), TClipForm::kRepeatMs);
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 2, 10000);
        QTest::mouseRelease(b.BtnNext, Qt::LeftButton);
        // Each half second of holding moved one clip on; the release clicks once more.
        EXPECT_EQ(b.NoBtn->text(), QStringLiteral("%1/6").arg(std::min(6, 1 + ticks + 1)));
        EXPECT_FALSE(repeat->isActive());
    });
    r.clips->deleteAll();
}

TEST_F(ClipsTest, AClipThatCannotBeWrittenIsToldAndNotKept)
{
    TMainForm &f = loaded(&TMainForm::Tabuse);
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", writeFile("not-a-folder", "x").toUtf8()); // a file where the folder should be
    {
        testing_support::ModalScript script;
        script.thenReturn(1);
        QTest::mouseClick(f.BtnClip(), Qt::LeftButton);
        EXPECT_TRUE(script.texts().value(0).contains("Could not save file"));
    }
    qputenv("TMPDIR", tmp);
    EXPECT_TRUE(f.ClipList()->files().isEmpty());
}
