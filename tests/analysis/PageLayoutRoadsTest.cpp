// A page laid out for its room comes out the same whichever road asked for it: the window's
// resize with the page on view (the pages laid out), the room watch when a page hidden during the
// resize is shown, and the loaded data shown again with the page put back on view and the pages
// laid out, as after a new interface language, and the report's laying out of the pages while
// another is on view (the page never shown, or shown once before the resize). The pages over a
// stub face in the room a window of 800 x 600 leaves them, in languages of long texts.
#include "analysis/GraphViewsFixture.h"

#include <QLabel>
#include <QTabWidget>

#include "analysis/BreathPage.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/DetailPage.h"
#include "analysis/UsageProfilePage.h"
#include "data/PatientPage.h"

namespace {

// Where every named control a user sees on a page stands on it, one line each: a hidden control
// and an empty label show nothing wherever they stand.
QStringList placesOn(const QWidget *page)
{
    QStringList places;
    for (const QWidget *w : page->findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) || w->isWindow() || !w->isVisibleTo(page))
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(w); label && label->text().isEmpty())
            continue;
        const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
        places << QStringLiteral("%1 %2,%3 %4x%5").arg(w->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    return places;
}

// The lines of one list that the other lacks, each marked with its list.
QStringList differences(const QStringList &a, const char *aName, const QStringList &b, const char *bName)
{
    QStringList out;
    for (const QString &line : a)
        if (!b.contains(line))
            out << QLatin1String(aName) + QStringLiteral(": ") + line;
    for (const QString &line : b)
        if (!a.contains(line))
            out << QLatin1String(bName) + QStringLiteral(": ") + line;
    return out;
}

} // namespace

class PageLayoutRoadsTest : public GraphViewsTest {
protected:
    enum class Road { WindowResize, ShownLater, Reshown, ForReport, ForReportShownOnce };

    // The pages started in the room of 1024 x 740 in a language with the recording read, then
    // given the room of 800 x 600 by a road; where the controls of a page stand after it.
    using PageOf = QWidget *(*)(const shell::PageSet &);
    QStringList placesAfter(Road road, int language, PageOf page)
    {
        PagesOnStub &f = pagesOnStub(testing_support::pageRoomOf(QSize(1024, 740)), language);
        EXPECT_EQ(f.read(QStringLiteral("bert.tdf"), recording_fixture::k5File()), 0);
        QWidget *shown = page(f.set);
        const bool forReport = road == Road::ForReport || road == Road::ForReportShownOnce;
        const bool elsewhere = road == Road::ShownLater || forReport;
        if (road == Road::ForReportShownOnce)
            f.show(shown);
        f.show(elsewhere ? f.set.patient : shown);
        f.resize(testing_support::pageRoomOf(QSize(800, 600)));
        switch (road) {
        case Road::WindowResize:
            f.set.layOut();
            break;
        case Road::Reshown:
            EXPECT_TRUE(f.commands->loadFollowUp(false));
            f.show(shown);
            f.set.layOut();
            break;
        case Road::ShownLater:
            f.show(shown);
            break;
        case Road::ForReport:
        case Road::ForReportShownOnce: {
            // The report draws the page where the set laid it out, without showing it, and the
            // statistics and oximetry panels of the ranges it draws, as a page on view does at
            // its paint.
            f.set.layOutForReport();
            const analysis::TimeWindow detailRange = f.set.detail->shownWindow();
            f.set.detail->fillPlotsForWindow(detailRange.lo, detailRange.hi);
            f.set.breath->drawStatistics();
            break;
        }
        }
        // The statistics of the range on view follow at the pressure plot's paint, and the page's
        // layout for them after.
        for (int i = 0; i < 3; ++i)
            settle();
        return placesOn(shown);
    }
};

TEST_F(PageLayoutRoadsTest, EveryPageStandsTheSameWhicheverRoadLaidItOut)
{
    const struct {
        const char *name;
        PageOf page;
    } pages[] = {{"patient", [](const shell::PageSet &s) -> QWidget * { return s.patient; }},
                 {"calendar", [](const shell::PageSet &s) -> QWidget * { return s.calendar; }},
                 {"usage profile", [](const shell::PageSet &s) -> QWidget * { return s.usageProfile; }},
                 {"detail", [](const shell::PageSet &s) -> QWidget * { return s.detail; }},
                 {"breath", [](const shell::PageSet &s) -> QWidget * { return s.breath; }},
                 {"data summary", [](const shell::PageSet &s) -> QWidget * { return s.dataSummary; }}};
    for (const int language : {0x0007, 0x0016, 0x0010}) {
        for (const auto &p : pages) {
            SCOPED_TRACE(std::string(p.name) + " in " + std::to_string(language));
            const QStringList resized = placesAfter(Road::WindowResize, language, p.page);
            const QStringList shownLater = differences(resized, "resize", placesAfter(Road::ShownLater, language, p.page), "shown later");
            EXPECT_TRUE(shownLater.isEmpty()) << shownLater.join(QLatin1Char('\n')).toStdString();
            const QStringList reshown = differences(resized, "resize", placesAfter(Road::Reshown, language, p.page), "reshown");
            EXPECT_TRUE(reshown.isEmpty()) << reshown.join(QLatin1Char('\n')).toStdString();
            const QStringList forReport = differences(resized, "resize", placesAfter(Road::ForReport, language, p.page), "for the report");
            EXPECT_TRUE(forReport.isEmpty()) << forReport.join(QLatin1Char('\n')).toStdString();
            const QStringList forReportShownOnce =
                differences(resized, "resize", placesAfter(Road::ForReportShownOnce, language, p.page), "for the report, shown once");
            EXPECT_TRUE(forReportShownOnce.isEmpty()) << forReportShownOnce.join(QLatin1Char('\n')).toStdString();
        }
    }
}
