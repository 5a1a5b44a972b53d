// The usage profile right after a load, as the user opens its tab: every column has room for
// its header and the columns fill the grid, also when a second file of another model follows.
#include "analysis/GraphViewsFixture.h"
#include "analysis/UsageProfilePage.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>

#include "StatisticsFixture.h"
#include "shell/core/LanguageTable.h"
#include "common/NamedChild.h"

class UsageProfileLayoutTest : public GraphViewsTest {};

TEST_F(UsageProfileLayoutTest, ColumnsAreLaidOutAfterEveryLoad)
{
    using device::DeviceModel;
    // Neighbouring rows differ in column count (6, 4, 5, 4), so every load after the first has to
    // lay the grid out anew; widths kept from the model before would fail the checks below.
    const struct {
        const char *model;
        QByteArray file;
        int columns;
    } files[] = {{"K5", statistics_fixture::k5WeekFile(), 6},
                 {"K6", statistics_fixture::k6File(), 4},
                 {"K7", statistics_fixture::weekFileOf(DeviceModel::PeloraK7, QStringLiteral("PK7 1.02")), 5},
                 {"K2", statistics_fixture::weekFileOf(DeviceModel::PeloraK2, QStringLiteral("PK2 1.20")), 4}};
    for (const char *lan : {"0x0009", "0x0019", "0x0011"})
        for (const QSize size : {QSize(1024, 740), QSize(1600, 1000)}) {
            // One set of pages takes all four files in turn, which is what puts a second model's
            // data into a grid already laid out for the first.
            PagesOnStub &f = pagesOnStub(size, LanguageTable::parseLanguageNumber(QLatin1String(lan)));
            QApplication::processEvents();
            for (const auto &file : files) {
                SCOPED_TRACE(std::string(file.model) + " " + lan + " " + std::to_string(size.width()));
                ASSERT_EQ(f.read(f.writeFile(QStringLiteral("data.tdf"), file.file)), 0);
                f.set.pageControl->setCurrentWidget(f.set.usageProfile);
                // Widths are read only after pending layout and resize events have run; the
                // repeated passes also reach events posted by an earlier one.
                for (int i = 0; i < 3; ++i)
                    QApplication::processEvents();
                QTableWidget *grid = namedChild<QTableWidget>(*f.set.usageProfile, "CompGrid");
                ASSERT_EQ(grid->columnCount(), file.columns);
                const QFontMetrics metrics(grid->horizontalHeader()->font());
                int total = 0;
                for (int c = 0; c < grid->columnCount(); ++c) {
                    const int width = grid->columnWidth(c);
                    total += width;
                    // Qt reports a width of 0 for a hidden column, so this fails for hidden
                    // columns too.
                    EXPECT_GT(width, 0) << "column " << c;
                    const QTableWidgetItem *header = grid->horizontalHeaderItem(c);
                    // horizontalHeaderItem returns null for a column whose header was never set.
                    if (header && !header->text().isEmpty()) {
                        EXPECT_LE(metrics.horizontalAdvance(header->text()), width)
                            << "column " << c << " " << header->text().toStdString();
                    }
                }
                // Equality catches both a gap at the right edge and columns running past it.
                EXPECT_EQ(total, grid->viewport()->width());
            }
        }
}
