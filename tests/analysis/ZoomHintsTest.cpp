// The hints of the graph views and the user guide's lines say what the mouse does on the
// plots: a drag with the zoom key zooms, a plain drag moves, and only a plot with a zoom menu
// offers one.
#include "analysis/BreathPage.h"
#include "analysis/GraphViewsFixture.h"
#include "analysis/DetailPage.h"
#include "TextRecords.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include "shell/core/LanguageTable.h"
#include "common/NamedChild.h"

namespace {

QList<Tsp_XYPlot *> timePlots(testing_support::PagesOnStub &f)
{
    return {namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimePresPlot"), namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot"), namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeLeakPlot"), namedChild<Tsp_XYPlot>(*f.set.breath, "PresPlot"), namedChild<Tsp_XYPlot>(*f.set.breath, "LeakPlot"), namedChild<Tsp_XYPlot>(*f.set.breath, "BreaPlot")};
}

} // namespace

class ZoomHintsTest : public GraphViewsTest {};

TEST_F(ZoomHintsTest, HintsAndGuideNameTheZoomKeyOfThePlots)
{
    for (const char *lan : {"0x0009", "0x0019", "0x0011"}) {
        SCOPED_TRACE(lan);
        PagesOnStub &f = pagesOnStub(QSize(1024, 740), LanguageTable::parseLanguageNumber(QLatin1String(lan)), false);
        for (Tsp_XYPlot *p : timePlots(f)) {
            SCOPED_TRACE(p->objectName().toStdString());
            ASSERT_EQ(p->zoomKeys(), Qt::AltModifier | Qt::ControlModifier);
            // Every time plot's hint names the drag with either zoom key and the plain drag.
            EXPECT_TRUE(p->toolTip().contains(f.stub.texts.text(txt::graphsZoom_Hint)));
            for (const char *key : {"Alt", "Ctrl"})
                EXPECT_TRUE(f.stub.texts.text(txt::graphsZoom_Hint).contains(key)) << f.stub.texts.text(txt::graphsZoom_Hint).toStdString();
            // A plot that offers zoom options by its right button has them.
            if (p->toolTip().contains(f.stub.texts.text(txt::Main_hint_344))) {
                EXPECT_EQ(p->contextMenuPolicy(), Qt::CustomContextMenu);
            }
        }
        // The guide's lines on zooming the time axis: the drag and the double click with either key.
        for (const txt::Id hint : {txt::graphsZoomHint1, txt::graphsZoomHint3})
            for (const char *key : {"Alt", "Ctrl"})
                EXPECT_TRUE(f.stub.texts.text(hint).contains(key)) << f.stub.texts.text(hint).toStdString();
    }
}

TEST_F(ZoomHintsTest, TheMouseDoesWhatTheHintsSay)
{
    PagesOnStub &f = loaded(&shell::PageSet::detail);
    Tsp_XYPlot *pres = namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimePresPlot");
    const double lo = pres->bottomAxis().min(), hi = pres->bottomAxis().max();
    const QRect field = pres->fieldRect();
    const QPoint a(field.left() + field.width() / 4, field.center().y());
    const QPoint b(field.left() + field.width() * 3 / 4, field.center().y());

    // A plain drag moves the window and keeps its length.
    drag(pres, b, a);
    EXPECT_NEAR(seconds(pres->bottomAxis().min(), pres->bottomAxis().max()), seconds(lo, hi), 1);
    EXPECT_GT(pres->bottomAxis().min(), lo);

    // A drag with either zoom key shows the dragged time only: Ctrl for the desktops that keep
    // Alt with a drag to move windows.
    for (const Qt::KeyboardModifier key : {Qt::AltModifier, Qt::ControlModifier}) {
        SCOPED_TRACE(key);
        const double from = pres->bottomAxis().pixelToValue(a.x()), to = pres->bottomAxis().pixelToValue(b.x());
        QTest::mousePress(pres, Qt::LeftButton, key, a);
        QTest::mouseMove(pres, b);
        QTest::mouseRelease(pres, Qt::LeftButton, key, b);
        settle();
        EXPECT_NEAR(seconds(pres->bottomAxis().min(), pres->bottomAxis().max()), seconds(from, to), 1);
        EXPECT_GT(seconds(lo, hi), seconds(from, to) + 10);
    }

    // The flow plot's right button opens its zoom menu, as its hint says.
    ASSERT_TRUE(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot")->toolTip().contains(f.stub.texts.text(txt::Main_hint_344)));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot")->fieldRect().center(),
                                namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot")->mapToGlobal(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot")->fieldRect().center()));
    QApplication::sendEvent(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot"), &menuEvent);
    settle();
    EXPECT_TRUE(namedChild<QMenu>(*f.set.detail, "ZoomPopUpMenuDetail")->isVisible());
    namedChild<QMenu>(*f.set.detail, "ZoomPopUpMenuDetail")->close();
    EXPECT_FALSE(pres->toolTip().contains(f.stub.texts.text(txt::Main_hint_344)));
}
