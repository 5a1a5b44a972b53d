// The Data Summary page on its own, over a stub of the program's face and no main window: it
// words its grid from the texts it is given, keeps its boxes' states in the ini and tells a write
// of them that failed through the same stub.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTemporaryDir>

#include <functional>

#include "analysis/DataSummaryPage.h"
#include "common/StubUiServices.h"
#include "data/PatientPage.h"
#include "data/core/Document.h"
#include "shell/ThemeColours.h"
#include "shell/core/ProgramSettings.h"
#include "platform/core/IniFile.h"
#include "common/NamedChild.h"
#include "analysis/GraphViewsFixture.h"
#include "platform/core/LanguageLocale.h"

#include <QPainter>

using testing_support::StubUiServices;

TEST(DataSummaryPageAlone, WordsItsGridAndKeepsItsBoxesThroughTheServicesItIsGiven)
{
    QTemporaryDir dir;
    StubUiServices face;
    face.texts.setText(txt::Main_hint_317, QStringLiteral("Click a day to see it"));
    data::Document document;
    const analysis::PeriodAnalysis analysis;
    const ProgramSettings settings;
    const ThemeColours theme;
    const PatientPage patientPage(document, face.services(), nullptr);
    // The page asks the face's store at each write, over the ini named last.
    const QString &iniPath = face.state.iniPath;
    face.useIni(dir.filePath(QStringLiteral("PeloraK2.ini")));
    DataSummaryPage page(document, face.services(), analysis, settings, patientPage, theme, nullptr);
    page.buildControls();
    page.resize(900, 500);
    page.fill();
    EXPECT_EQ(namedChild<QTableWidget>(page, "StringGrid1")->toolTip(), "Click a day to see it");
    EXPECT_TRUE(face.failedWrites.isEmpty());
    // Every load stores the boxes; column 8 starts hidden.
    const platform::IniFile ini(iniPath);
    EXPECT_EQ(ini.readString(QStringLiteral("DataSummary"), QStringLiteral("RChk"), QString()), "0");
    EXPECT_EQ(ini.readString(QStringLiteral("DataSummary"), QStringLiteral("ARDIChk"), QString()), "1");

    // A box the user clicks is stored at once; a write that fails is told, naming the file.
    QCheckBox *ardi = namedChild<QCheckBox>(page, "ARDIChk");
    ardi->click();
    EXPECT_EQ(ini.readString(QStringLiteral("DataSummary"), QStringLiteral("ARDIChk"), QString()), "0");
    face.useIni(dir.filePath(QStringLiteral("gone/PeloraK2.ini")));
    ardi->click();
    EXPECT_EQ(face.failedWrites, QStringList{iniPath});
}

namespace {

// The style's own item on the day rows, the page's painting on the others (its header and
// statistics rows): the grid as the page painted it before it kept its texts' layouts.
class StyleItemOnDayRows : public QStyledItemDelegate {
public:
    StyleItemOnDayRows(QAbstractItemDelegate &page, const QTableWidget &grid) : m_page(page), m_grid(grid) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.row() >= 1 && index.row() < m_grid.rowCount() - 2)
            QStyledItemDelegate::paint(painter, option, index);
        else
            m_page.paint(painter, option, index);
    }

private:
    QAbstractItemDelegate &m_page;
    const QTableWidget &m_grid;
};

} // namespace

class DataSummaryPicturesTest : public GraphViewsTest {};

// The day rows' figures, painted from the layouts the page keeps of its texts, are the pixels the
// style's own item paints: as loaded, with days chosen, with the focus on a cell, disabled, in a
// column too narrow for its dates (elided), with a text of two lines, and in Russian and Japanese.
TEST_F(DataSummaryPicturesTest, DayRowsArePaintedAsTheStylePaintsThem)
{
    QList<recording_fixture::Night> nights;
    for (int n = 0; n < 30; ++n)
        nights.append({log_fixture::at(2024, 3, 1, 22) + n, 7 + n % 3, 120 + n, 60 - n});
    const QByteArray month = *data::encodeTdf(recording_fixture::k5Header(), recording_fixture::k5Recording(nights));
    const struct {
        const char *what;
        std::function<void(DataSummaryPage &, QTableWidget &)> change;
        int language = 0;           // the interface language, English when 0
        const char *firstDay = nullptr; // then the first day's date as its row shows it
    } cases[] = {
        {"as loaded", [](DataSummaryPage &, QTableWidget &) {}},
        {"days chosen", [](DataSummaryPage &page, QTableWidget &) { page.showSelection(2, 6, false); }},
        {"a cell with the focus",
         [](DataSummaryPage &, QTableWidget &grid) {
             grid.setFocus();
             grid.setCurrentCell(3, 2);
         }},
        {"disabled", [](DataSummaryPage &, QTableWidget &grid) { grid.setEnabled(false); }},
        {"a narrow date column", [](DataSummaryPage &, QTableWidget &grid) { grid.setColumnWidth(0, 30); }},
        {"two lines", [](DataSummaryPage &, QTableWidget &grid) { grid.item(4, 1)->setText(QStringLiteral("07:00\n08:00")); }},
        // The language's dates and its face on the grid; a box's column off leaves a column of no room.
        {"in Russian, a box off", [](DataSummaryPage &, QTableWidget &) {}, 0x19, "01.03.2024"},
        {"in Japanese, a box off", [](DataSummaryPage &, QTableWidget &) {}, 0x11, "2024/03/01"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PagesOnStub &f = pagesOnStub(testing_support::pageRoomOf(QSize(1024, 740)));
        if (c.language)
            f.useLanguage(c.language);
        ASSERT_EQ(f.read(QStringLiteral("month.tdf"), month), 0);
        if (c.language)
            namedChild<QCheckBox>(*f.set.dataSummary, "P95Chk")->click();
        f.show(f.set.dataSummary);
        QTableWidget *grid = namedChild<QTableWidget>(*f.set.dataSummary, "StringGrid1");
        ASSERT_NE(grid, nullptr);
        ASSERT_GT(grid->rowCount(), 20);
        if (c.firstDay) {
            EXPECT_EQ(grid->item(1, 0)->text(), QLatin1String(c.firstDay));
        }
        c.change(*f.set.dataSummary, *grid);
        settle();
        const QImage kept = grid->viewport()->grab().toImage();
        QAbstractItemDelegate *page = grid->itemDelegate();
        StyleItemOnDayRows style(*page, *grid);
        grid->setItemDelegate(&style);
        const QImage styled = grid->viewport()->grab().toImage();
        grid->setItemDelegate(page);
        ASSERT_EQ(kept.size(), styled.size());
        EXPECT_TRUE(kept == styled) << "the day rows differ from the style's item";
    }
}

namespace {

// The rows of an image that hold ink: pixels far from its top left corner's, the background.
QPair<int, int> inkRows(const QImage &image)
{
    const QColor background = image.pixelColor(0, 0);
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.lightness() - background.lightness()) > 96) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    return {top, bottom};
}

} // namespace

// The mean pressure's head, a bar over its P, shows its bar in every language's face: the header
// cell holds the ink of the whole head as the face draws it with room to spare.
TEST_F(DataSummaryPicturesTest, HeaderShowsTheBarOverItsPInEveryLanguage)
{
    const QByteArray nights = *data::encodeTdf(recording_fixture::k5Header(), recording_fixture::k5Recording());
    for (int lan : platform::LanguageLocale::knownLanguages()) {
        SCOPED_TRACE(lan);
        PagesOnStub &f = pagesOnStub(testing_support::pageRoomOf(QSize(1024, 740)), lan);
        ASSERT_EQ(f.read(QStringLiteral("nights.tdf"), nights), 0);
        f.show(f.set.dataSummary);
        settle();
        QTableWidget *grid = namedChild<QTableWidget>(*f.set.dataSummary, "StringGrid1");
        ASSERT_NE(grid, nullptr);
        const QString head = grid->item(0, 3)->text();
        ASSERT_EQ(head, QStringLiteral("P\u0304"));
        const QImage shown = grid->viewport()->grab().toImage();
        const QRect cell = grid->visualRect(grid->model()->index(0, 3));
        const qreal scale = shown.devicePixelRatio();
        const QImage inCell = shown.copy(QRect(cell.topLeft() * scale, cell.size() * scale));
        // The head as the face draws it where nothing cuts it off.
        const QFontMetrics fm(grid->font());
        QImage alone(inCell.width(), 4 * fm.height() * scale, QImage::Format_ARGB32_Premultiplied);
        alone.setDevicePixelRatio(scale);
        alone.fill(Qt::white);
        {
            QPainter p(&alone);
            p.setFont(grid->font());
            p.setPen(Qt::black);
            p.drawText(2, 2 * fm.height(), head);
        }
        const auto [aloneTop, aloneBottom] = inkRows(alone);
        const auto [cellTop, cellBottom] = inkRows(inCell);
        ASSERT_GE(aloneTop, 0);
        ASSERT_GE(cellTop, 0) << "no head in the cell";
        EXPECT_GE(cellBottom - cellTop, aloneBottom - aloneTop - 1)
            << "the head's ink is " << aloneBottom - aloneTop + 1 << " rows high, the cell shows " << cellBottom - cellTop + 1;
    }
}
