// Every text of the main window and its pages whole at 1024 x 740 in every language, with a
// patient whose texts are long and a recording that fills every page; and the Data Summary's
// columns and rows over a stub face in the room such a window leaves its pages, and its grid worded
// anew when a language is chosen.
#include "analysis/GraphViewsWindowFixture.h"

#include "analysis/BreathPage.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/DetailPage.h"

#include <QLabel>
#include <QTabWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeWidget>

#include "common/CutTexts.h"
#include "common/NamedChild.h"
#include "platform/core/LanguageLocale.h"
#include "shell/core/LanguageTable.h"

namespace {

QByteArray longTextsFile()
{
    data::PatientHeader h = recording_fixture::k5Header();
    h.patientName = QStringLiteral("Lefebvre-Dumoulin");
    h.firstName = QStringLiteral("Jean-Baptiste");
    h.address = QStringLiteral("12 rue des Lilas");
    h.city = QStringLiteral("Saint-\u00C9tienne");
    h.insurance = QStringLiteral("Mutuelle G\u00E9n\u00E9rale");
    h.insuranceNumber = QStringLiteral("1 84 12 75 123 456");
    h.hospital = QStringLiteral("CHU Grenoble");
    h.adminNotes = QStringLiteral("Titration");
    return *data::encodeTdf(h, recording_fixture::k5Recording());
}

} // namespace

class PageTextsTest : public GraphViewsWindowTest {
protected:
    // A fresh window in the language, shown at 1024 x 740 with the file read; null when the read failed.
    TMainForm *startedIn(int language, const QString &path)
    {
        setStartLanguage(LanguageTable::columnKeyOf(language));
        form.reset();
        TMainForm &f = mainForm();
        return showWithFile(f, path) == 0 ? &f : nullptr;
    }
};

TEST_F(PageTextsTest, EveryTextOfEveryPageIsWholeInEveryLanguage)
{
    const QString path = writeFile("long.tdf", longTextsFile());
    for (int lan : platform::LanguageLocale::knownLanguages()) {
        const QString key = LanguageTable::columnKeyOf(lan);
        SCOPED_TRACE(key.toStdString());
        TMainForm *started = startedIn(lan, path);
        ASSERT_NE(started, nullptr);
        TMainForm &f = *started;
        // The first night in each view, whose oximetry brings every read-out on view.
        f.PageControl1()->setCurrentWidget(f.DetailMEM());
        settle();
        clickLine(namedChild<QTreeWidget>(*f.DetailMEM(), "TreeView2"), lineOf(f.DetailMEM()->treeLines(), 2, 0));
        f.PageControl1()->setCurrentWidget(f.Graphs());
        settle();
        clickLine(namedChild<QTreeWidget>(*f.Graphs(), "TreeView1"), lineOf(f.DetGraphs()->treeLines(), 1, 0));
        for (const QSize size : testing_support::kLooks) {
            f.resize(size);
            settle();
            QStringList cut;
            // Every page, and every page of the pages' own page controls (the Data Summary).
            const auto look = [&] {
                for (QTreeWidget *tree : f.PageControl1()->currentWidget()->findChildren<QTreeWidget *>())
                    tree->expandAll();
                settle();
                for (const QString &text : testing_support::cutTexts(&f))
                    if (!cut.contains(text))
                        cut << text;
            };
            for (int page = 0; page < f.PageControl1()->count(); ++page) {
                if (!f.PageControl1()->isTabVisible(page) || !f.PageControl1()->isTabEnabled(page))
                    continue;
                f.PageControl1()->setCurrentIndex(page);
                settle();
                look();
                if (f.PageControl1()->currentWidget() == f.Graphs()) {
                    for (int inner = 1; inner < f.PageControl2()->count(); ++inner) {
                        f.PageControl2()->setCurrentIndex(inner);
                        settle();
                        look();
                    }
                    f.PageControl2()->setCurrentIndex(0);
                }
            }
            EXPECT_TRUE(cut.isEmpty()) << testing_support::lookName(f).toStdString() << "\n" << cut.join(QLatin1Char('\n')).toStdString();
        }
    }
}

namespace {

// The largest recording a Pelora K5 holds: 78 nights of detail and breath records.
QList<recording_fixture::Night> largestK5Nights()
{
    QList<recording_fixture::Night> nights;
    for (int n = 0; n < 78; ++n)
        nights.append({log_fixture::at(2024, 3, 1, 22) + n, 7, 2517, 418});
    return nights;
}

} // namespace

// A window started at 800 x 600 in a language of long read-outs, the largest recording read and
// the first night chosen on the breath page: every read-out of the page shown whole, inside its
// parent and clear of the controls beside it, as laid out for the texts it shows.
TEST_F(PageTextsTest, BreathReadOutsAreWholeInAWindowStartedSmall)
{
    const QString path = writeFile("k5-78.tdf", *data::encodeTdf(recording_fixture::k5Header(), recording_fixture::k5Recording(largestK5Nights())));
    for (const int lan : {0x0007, 0x0016, 0x0010}) {
        SCOPED_TRACE(lan);
        setStartLanguage(LanguageTable::columnKeyOf(lan));
        form.reset();
        TMainForm &f = mainForm();
        f.resize(800, 600);
        f.show();
        ASSERT_EQ(f.ReadTdf(path), 0);
        settle();
        ASSERT_EQ(f.size(), QSize(800, 600));
        f.PageControl1()->setCurrentWidget(f.Graphs());
        settle();
        clickLine(namedChild<QTreeWidget>(*f.Graphs(), "TreeView1"), lineOf(f.DetGraphs()->treeLines(), 1, 0));
        for (const char *name : {"PmeanLabel", "P95Label", "Lmean", "SpO2MeanLabel", "DurIndex_Label", "AHI_Label", "Oximetry_Label",
                                 "ODI_Label", "DesatDur_Label", "SpO2Min_Label"}) {
            auto *label = namedChild<QLabel>(*f.DetGraphs(), QLatin1String(name));
            ASSERT_NE(label, nullptr) << name;
            EXPECT_TRUE(label->isVisible() && !label->text().isEmpty()) << name << " shows nothing";
        }
        const QStringList cut = testing_support::cutTexts(f.DetGraphs());
        EXPECT_TRUE(cut.isEmpty()) << testing_support::lookName(f).toStdString() << "\n" << cut.join(QLatin1Char('\n')).toStdString();
    }
}

// The pages over a stub face in the room a window of 1024 x 740 leaves them, made in a language.
class PageTextsPagesTest : public GraphViewsTest {};

// A month of nights on the Data Summary in the room of a window of 1024 x 740 in every language:
// every column on view beside the others (the AHI's "11,0" whole), and the two statistics rows
// whole at the end.
TEST_F(PageTextsPagesTest, DataSummaryShowsEveryColumnAndItsStatisticsRows)
{
    QList<recording_fixture::Night> nights;
    for (int n = 0; n < 30; ++n)
        nights.append({log_fixture::at(2024, 3, 1, 22) + n, 7, 120, 60});
    data::PatientHeader h = recording_fixture::k5Header();
    const QByteArray month = *data::encodeTdf(h, recording_fixture::k5Recording(nights));
    for (int lan : platform::LanguageLocale::knownLanguages()) {
        SCOPED_TRACE(lan);
        PagesOnStub &f = pagesOnStub(testing_support::pageRoomOf(QSize(1024, 740)), lan);
        ASSERT_EQ(f.read(QStringLiteral("month.tdf"), month), 0);
        f.show(f.set.dataSummary);
        QTableWidget *grid = namedChild<QTableWidget>(*f.set.dataSummary, "StringGrid1");
        ASSERT_NE(grid, nullptr);
        int columns = 0;
        for (int c = 0; c < grid->columnCount(); ++c)
            columns += grid->columnWidth(c);
        EXPECT_LE(columns, grid->viewport()->width()) << "columns wider than the grid";
        grid->scrollToBottom();
        settle();
        for (int row : {grid->rowCount() - 2, grid->rowCount() - 1}) {
            const QRect cell = grid->visualRect(grid->model()->index(row, 0));
            EXPECT_TRUE(grid->viewport()->rect().contains(cell)) << "row " << row << " at " << cell.y() << "+" << cell.height();
        }
        const QStringList cut = testing_support::cutTexts(&f.owner);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    }
}

namespace {

// Every cell of the Data Summary's grid as it shows it, row by row, but the selected days' row,
// which follows the breath tree's choice.
QStringList dataSummaryCells(const testing_support::PagesOnStub &f)
{
    const QTableWidget *grid = namedChild<QTableWidget>(*f.set.dataSummary, "StringGrid1");
    QStringList cells;
    for (int r = 0; grid && r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount() && r != grid->rowCount() - 2; ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return cells;
}

} // namespace

// The pages worded in a language while a recording is shown word the Data Summary with the
// others: its heads, days and all days' row show what the pages started in that language show for
// the same recording.
TEST_F(PageTextsPagesTest, ALanguageChosenWordsTheDataSummaryAsAStartInIt)
{
    const QByteArray file = recording_fixture::k5File(recording_fixture::defaultNights());
    PagesOnStub &german = pagesOnStub(QSize(1280, 860), 0x0007);
    ASSERT_EQ(german.read(QStringLiteral("bert.tdf"), file), 0);
    settle();
    const QStringList startedInGerman = dataSummaryCells(german);

    PagesOnStub &f = pagesOnStub();
    ASSERT_EQ(f.read(QStringLiteral("bert.tdf"), file), 0);
    settle();
    ASSERT_NE(dataSummaryCells(f), startedInGerman) << "the languages word the grid alike";
    f.useLanguage(0x0007);
    settle();
    EXPECT_EQ(dataSummaryCells(f).join(QLatin1Char('|')).toStdString(), startedInGerman.join(QLatin1Char('|')).toStdString());
}
