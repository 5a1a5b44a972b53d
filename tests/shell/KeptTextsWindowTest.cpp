// The texts the window keeps laid out (the tabs' captions, the usage profile's figures and
// heads, the plots' labels and captions, the Data Summary's cells and the session trees' lines)
// paint every page exactly as QPainter's own drawText and the style's own items paint them, after each change a user makes between paintings: a second file, a language
// change, another window colour and another window size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTabWidget>

#include "MainWindowFixture.h"
#include "data_core/RecordingFixture.h"
#include "platform/StyledTextCells.h"
#include "platform/plot/KeptText.h"
#include "platform/plot/Tsp_XYPlot.h"

namespace {

class KeptTextsWindowTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        plot::setTextsKept(true);
        platform::StyledTextCells::setLayoutsKept(true);
        MainWindowTest::TearDown();
    }

    // A picture of the window with each page on view in turn, as a user goes through them;
    // the plots are drawn afresh (they keep their last drawing).
    static QList<QImage> everyPage(TMainForm &f)
    {
        QList<QImage> pictures;
        const auto shoot = [&] {
            for (Tsp_XYPlot *p : f.findChildren<Tsp_XYPlot *>())
                p->invalidate();
            QApplication::processEvents();
            pictures << f.grab().toImage();
        };
        for (int i = 0; i < f.PageControl1()->count(); ++i) {
            if (!f.PageControl1()->isTabVisible(i))
                continue;
            f.PageControl1()->setCurrentIndex(i);
            if (f.PageControl1()->widget(i) != f.Graphs()) {
                shoot();
                continue;
            }
            for (int j = 0; j < f.PageControl2()->count(); ++j) {
                f.PageControl2()->setCurrentIndex(j);
                shoot();
            }
        }
        return pictures;
    }

    // Every page painted with the texts kept from all paintings before, then by QPainter and the
    // style alone.
    static void expectPagesAsQPainterDrawsThem(TMainForm &f, const char *after)
    {
        SCOPED_TRACE(after);
        const QList<QImage> kept = everyPage(f);
        EXPECT_GT(plot::keptTextCount(), 0);
        plot::setTextsKept(false);
        platform::StyledTextCells::setLayoutsKept(false);
        const QList<QImage> own = everyPage(f);
        plot::setTextsKept(true);
        platform::StyledTextCells::setLayoutsKept(true);
        ASSERT_EQ(kept.size(), own.size());
        for (qsizetype i = 0; i < kept.size(); ++i)
            EXPECT_TRUE(kept[i] == own[i]) << "page picture " << i;
    }
};

TEST_F(KeptTextsWindowTest, PagesPaintAsQPainterDrawsThemAfterEachChange)
{
    QList<recording_fixture::Night> otherNights = recording_fixture::defaultNights();
    otherNights.removeLast();
    otherNights[0].hours = 9;
    const QString first = writeFile("bert.tdf", recording_fixture::k5File());
    const QString second = writeFile("ernie.tdf", recording_fixture::k5File(otherNights));
    setStartLanguage("0x0009");
    TMainForm &f = mainForm();
    ASSERT_EQ(showWithFile(f, first), 0);
    everyPage(f);
    expectPagesAsQPainterDrawsThem(f, "the first file");

    ASSERT_EQ(f.ReadTdf(second), 0);
    expectPagesAsQPainterDrawsThem(f, "a second file");

    chooseLanguage(f, 0x19);
    expectPagesAsQPainterDrawsThem(f, "Russian");
    chooseLanguage(f, 0x11);
    expectPagesAsQPainterDrawsThem(f, "Japanese");

    f.themeColours().windowColour = QColor(0, 0, 128);
    f.UpdateFontBck();
    expectPagesAsQPainterDrawsThem(f, "a dark window colour");

    f.resize(1180, 820);
    expectPagesAsQPainterDrawsThem(f, "a larger window");
}

} // namespace
