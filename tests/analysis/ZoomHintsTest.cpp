// The hints of the graph views and the user guide's lines say what the mouse does on the
// plots: a drag with the zoom key zooms, a plain drag moves, and only a plot with a zoom menu
// offers one.
#include "analysis/GraphViewsFixture.h"
#include "TextRecords.h"

#include <QContextMenuEvent>
#include <QMenu>

#include "platform/core/IniFile.h"

namespace {

QList<Tsp_XYPlot *> timePlots(TMainForm &f)
{
    return {f.RealTimePresPlot, f.RealTimeFlowPlot, f.RealTimeLeakPlot, f.PresPlot, f.LeakPlot, f.BreaPlot};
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
            ASSERT_EQ(p->zoomKey(), Qt::AltModifier);
            // Every time plot's hint names the drag with the zoom key and the plain drag.
            EXPECT_TRUE(p->toolTip().contains(f.recordText(txt::graphsZoom_Hint)));
            EXPECT_TRUE(f.recordText(txt::graphsZoom_Hint).contains("Alt")) << f.recordText(txt::graphsZoom_Hint).toStdString();
            // A plot that offers zoom options by its right button has them.
            if (p->toolTip().contains(f.recordText(txt::Main_hint_344))) {
                EXPECT_EQ(p->contextMenuPolicy(), Qt::CustomContextMenu);
            }
        }
        // The guide's first line on zooming the time axis: the drag with the zoom key.
        EXPECT_TRUE(f.recordText(txt::graphsZoomHint1).contains("Alt")) << f.recordText(txt::graphsZoomHint1).toStdString();
    }
}

TEST_F(ZoomHintsTest, TheMouseDoesWhatTheHintsSay)
{
    TMainForm &f = loaded(&TMainForm::DetailMEM);
    Tsp_XYPlot *pres = f.RealTimePresPlot;
    const double lo = pres->bottomAxis().min(), hi = pres->bottomAxis().max();
    const QRect field = pres->fieldRect();
    const QPoint a(field.left() + field.width() / 4, field.center().y());
    const QPoint b(field.left() + field.width() * 3 / 4, field.center().y());

    // A plain drag moves the window and keeps its length.
    drag(pres, b, a);
    EXPECT_NEAR(seconds(pres->bottomAxis().min(), pres->bottomAxis().max()), seconds(lo, hi), 1);
    EXPECT_GT(pres->bottomAxis().min(), lo);

    // A drag with the zoom key shows the dragged time only.
    const double from = pres->bottomAxis().pixelToValue(a.x()), to = pres->bottomAxis().pixelToValue(b.x());
    drag(pres, a, b, Qt::AltModifier);
    EXPECT_NEAR(seconds(pres->bottomAxis().min(), pres->bottomAxis().max()), seconds(from, to), 1);

    // The flow plot's right button opens its zoom menu, as its hint says.
    ASSERT_TRUE(f.RealTimeFlowPlot->toolTip().contains(f.recordText(txt::Main_hint_344)));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, f.RealTimeFlowPlot->fieldRect().center(),
                                f.RealTimeFlowPlot->mapToGlobal(f.RealTimeFlowPlot->fieldRect().center()));
    QApplication::sendEvent(f.RealTimeFlowPlot, &menuEvent);
    settle();
    EXPECT_TRUE(f.ZoomPopUpMenuDetail->isVisible());
    f.ZoomPopUpMenuDetail->close();
    EXPECT_FALSE(pres->toolTip().contains(f.recordText(txt::Main_hint_344)));
}
