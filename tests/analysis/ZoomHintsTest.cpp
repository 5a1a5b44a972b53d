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

#include "platform/core/IniFile.h"

namespace {

QList<Tsp_XYPlot *> timePlots(TMainForm &f)
{
    return {f.DetailMEM->RealTimePresPlot, f.DetailMEM->RealTimeFlowPlot, f.DetailMEM->RealTimeLeakPlot, f.DetGraphs->PresPlot, f.DetGraphs->LeakPlot, f.DetGraphs->BreaPlot};
}

} // namespace

class ZoomHintsTest : public GraphViewsTest {};

TEST_F(ZoomHintsTest, HintsAndGuideNameTheZoomKeyOfThePlots)
{
    for (const char *lan : {"0x0009", "0x0019", "0x0011"}) {
        SCOPED_TRACE(lan);
        platform::IniFile(dir.filePath("PeloraK2.ini")).writeString("Config", "LAN", lan);
        form.reset();
        TMainForm &f = mainForm();
        for (Tsp_XYPlot *p : timePlots(f)) {
            SCOPED_TRACE(p->objectName().toStdString());
            ASSERT_EQ(p->zoomKeys(), Qt::AltModifier | Qt::ControlModifier);
            // Every time plot's hint names the drag with either zoom key and the plain drag.
            EXPECT_TRUE(p->toolTip().contains(f.recordText(txt::graphsZoom_Hint)));
            for (const char *key : {"Alt", "Ctrl"})
                EXPECT_TRUE(f.recordText(txt::graphsZoom_Hint).contains(key)) << f.recordText(txt::graphsZoom_Hint).toStdString();
            // A plot that offers zoom options by its right button has them.
            if (p->toolTip().contains(f.recordText(txt::Main_hint_344))) {
                EXPECT_EQ(p->contextMenuPolicy(), Qt::CustomContextMenu);
            }
        }
        // The guide's lines on zooming the time axis: the drag and the double click with either key.
        for (const txt::Id hint : {txt::graphsZoomHint1, txt::graphsZoomHint3})
            for (const char *key : {"Alt", "Ctrl"})
                EXPECT_TRUE(f.recordText(hint).contains(key)) << f.recordText(hint).toStdString();
    }
}

TEST_F(ZoomHintsTest, TheMouseDoesWhatTheHintsSay)
{
    TMainForm &f = loaded(&TMainForm::DetailMEM);
    Tsp_XYPlot *pres = f.DetailMEM->RealTimePresPlot;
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
    ASSERT_TRUE(f.DetailMEM->RealTimeFlowPlot->toolTip().contains(f.recordText(txt::Main_hint_344)));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, f.DetailMEM->RealTimeFlowPlot->fieldRect().center(),
                                f.DetailMEM->RealTimeFlowPlot->mapToGlobal(f.DetailMEM->RealTimeFlowPlot->fieldRect().center()));
    QApplication::sendEvent(f.DetailMEM->RealTimeFlowPlot, &menuEvent);
    settle();
    EXPECT_TRUE(f.DetailMEM->ZoomPopUpMenuDetail->isVisible());
    f.DetailMEM->ZoomPopUpMenuDetail->close();
    EXPECT_FALSE(pres->toolTip().contains(f.recordText(txt::Main_hint_344)));
}
