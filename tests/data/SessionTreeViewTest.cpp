#include "analysis/BreathPage.h"
#include "analysis/core/PageContexts.h"
#include "analysis/DetailPage.h"
#include "analysis/GraphViewsFixture.h"

#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "data/PatientPage.h"
#include "data/SessionTreeView.h"
#include "data_core/RecordingFixture.h"
#include "platform/plot/PointSeries.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "shell/PageSet.h"
#include "common/NamedChild.h"

namespace {

// The pages with the K5 recording read from a file (bert.tdf), shown on a page when given.
class SessionTreePagesTest : public GraphViewsTest {};

int itemLineOf(const QTreeWidgetItem *item)
{
    return item->data(0, Qt::UserRole).toInt();
}

int depthOf(const QTreeWidgetItem *item)
{
    int depth = 0;
    for (const QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        ++depth;
    return depth;
}

// Every item of the tree, in tree order.
QList<QTreeWidgetItem *> itemsOf(QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        items << *it;
    return items;
}

// A mouse click on an item, as the user selects it.
void clickItem(QTreeWidget *tree, QTreeWidgetItem *item, Qt::KeyboardModifiers keys = {})
{
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, keys, tree->visualItemRect(item).center());
}

void expectTreeShowsLines(QTreeWidget *tree, const QList<data::TreeLine> &lines)
{
    const QList<QTreeWidgetItem *> items = itemsOf(tree);
    ASSERT_EQ(items.size(), lines.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->text(0), lines[i].text) << i;
        EXPECT_EQ(depthOf(items[i]), lines[i].level) << i;
        EXPECT_EQ(itemLineOf(items[i]), i);
        EXPECT_EQ(items[i]->icon(0).isNull(), lines[i].image < 0) << i;
    }
}

// Whether the view that asks holds the line selected.
bool heldSelected(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    return view && view->selectionModel() && view->selectionModel()->isSelected(index);
}

// A session tree's delegate that has the style measure every item afresh, for comparison: a
// selected line as wide as the selected (bold) look it is drawn in, as high as a plain line (rows
// keep their heights through a change of the selection).
class MeasuringDelegate : public SessionTreeDelegate {
public:
    using SessionTreeDelegate::SessionTreeDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (heldSelected(option, index)) {
            QStyleOptionViewItem asked = option;
            asked.state |= QStyle::State_Selected;
            size.setWidth(QStyledItemDelegate::sizeHint(asked, index).width());
        }
        return size;
    }
};

QList<data::TreeLine> treeLines(const QString &patient, int days, const QString &tail)
{
    namespace I = data::TreeImage;
    QList<data::TreeLine> lines{{patient, 0, I::Day, I::DaySelected}};
    for (int d = 0; d < days; ++d) {
        lines.append({QStringLiteral("%1/03/2024").arg(d + 1, 2, 10, QLatin1Char('0')), 1, d % 3 ? I::Day : I::ShortDay, I::DaySelected});
        lines.append({QStringLiteral("22:00:00 - 06:30:00") + tail, 2, I::Session, I::SessionSelected, d % 2 ? I::DetailMark : -1});
        lines.append({QStringLiteral("P\u0304 8.0 cmH2O") + tail, 3, I::SettingsLine, I::SettingsLine});
        lines.append({QStringLiteral("a line without a picture") + tail, 3});
    }
    return lines;
}

// A tree whose item options are made as the view makes them for its rows.
class OptionTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    using QTreeWidget::initViewItemOption;
};

// A session tree's delegate that paints each line through the style's own item, with the
// tree's colours and fonts, for comparison.
class StylePaintingDelegate : public SessionTreeDelegate {
public:
    using SessionTreeDelegate::SessionTreeDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
    }
    QSize styleSize(const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        return QStyledItemDelegate::sizeHint(option, index);
    }
};

// The size the style gives a tree's line drawn selected, in the option a tree view gives its lines.
QSize selectedLineSize(const QTreeWidget *tree, QTreeWidgetItem *item)
{
    QStyleOptionViewItem option;
    option.initFrom(tree);
    option.widget = tree;
    option.font = tree->font();
    option.decorationSize = tree->iconSize().isValid() ? tree->iconSize()
        : QSize(tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree), tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree));
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = tree->textElideMode();
    option.state |= QStyle::State_Selected;
    struct Styled : SessionTreeDelegate {
        using SessionTreeDelegate::SessionTreeDelegate;
        QSize styleSize(const QStyleOptionViewItem &o, const QModelIndex &i) const { return QStyledItemDelegate::sizeHint(o, i); }
    } styled(false);
    return styled.styleSize(option, tree->indexFromItem(item));
}

// The line on view that reaches farthest in the selected look (sign 1), or least far (sign -1).
QTreeWidgetItem *selectedLineReaching(QTreeWidget *tree, int sign)
{
    QTreeWidgetItem *found = nullptr;
    int reach = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QRect rect = tree->visualItemRect(*it);
        if (rect.isEmpty())
            continue;
        const int r = sign * (selectedLineSize(tree, *it).width() + rect.left() + tree->horizontalScrollBar()->value());
        if (!found || r > reach) {
            reach = r;
            found = *it;
        }
    }
    return found;
}

// The places of the tree's lines.
QList<QRect> linePlaces(QTreeWidget *tree)
{
    QList<QRect> places;
    for (QTreeWidgetItem *item : itemsOf(tree))
        places << tree->visualItemRect(item);
    return places;
}

// The tree's column, its scroll range and its lines' places are those a delegate that measures
// every line afresh gives it.
void expectColumnMeasuredAfresh(QTreeWidget *tree, bool breathTree, const char *step)
{
    GraphViewsActions::settle();
    const int width = tree->header()->sectionSize(0);
    const int scroll = tree->horizontalScrollBar()->maximum();
    const QList<QRect> places = linePlaces(tree);
    QAbstractItemDelegate *own = tree->itemDelegate();
    auto *fresh = new MeasuringDelegate(breathTree, tree);
    tree->setItemDelegate(fresh);
    GraphViewsActions::settle();
    EXPECT_EQ(tree->header()->sectionSize(0), width) << step << ' ' << tree->objectName().toStdString();
    EXPECT_EQ(tree->horizontalScrollBar()->maximum(), scroll) << step << ' ' << tree->objectName().toStdString();
    EXPECT_EQ(linePlaces(tree), places) << step << ' ' << tree->objectName().toStdString();
    tree->setItemDelegate(own);
    delete fresh;
}

// A line's item painted by a delegate in the option given, on the tree's base colour.
QImage paintedItem(const QStyledItemDelegate &delegate, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    QImage image(option.rect.right() + 4, option.rect.bottom() + 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(option.palette.color(QPalette::Base));
    QPainter painter(&image);
    painter.setLayoutDirection(option.direction);
    delegate.paint(&painter, option, index);
    return image;
}

// A way a line is on view: its state, the tree's font, direction and colours, the lines'
// language and the room the line has.
struct PaintCase {
    const char *name;
    QStyle::State added = QStyle::State_None;
    QStyle::State taken = QStyle::State_None;
    QString patient = QStringLiteral("Bert");
    QString tail = {};
    Qt::LayoutDirection direction = Qt::LeftToRight;
    int fontGrowth = 0;
    bool dark = false;
    bool disabled = false;
    int width = 0; // the item's width; 0 the line's own
};

} // namespace

TEST(SessionTreeAlone, PaintsAndMeasuresItsLinesAsTheStyleDoesInEveryState)
{
    const QString russian = QStringLiteral(" \u0421\u0435\u0430\u043D\u0441 \u0434\u0430\u043D\u043D\u044B\u0435");
    const QString japanese = QStringLiteral(" \u8A73\u7D30\u30C7\u30FC\u30BF");
    const QString hebrew = QStringLiteral(" \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD");
    using S = QStyle::StateFlag;
    const QList<PaintCase> cases = {
        {.name = "plain"},
        {.name = "active window", .added = S::State_Active},
        {.name = "selected", .added = S::State_Selected | S::State_Active},
        {.name = "selected, unfocused window", .added = S::State_Selected, .taken = S::State_Active},
        {.name = "current", .added = S::State_HasFocus | S::State_Active},
        {.name = "current and selected", .added = S::State_HasFocus | S::State_Selected | S::State_Active},
        {.name = "hover", .added = S::State_MouseOver | S::State_Active},
        {.name = "disabled", .taken = S::State_Enabled, .disabled = true},
        {.name = "disabled and selected", .added = S::State_Selected, .taken = S::State_Enabled, .disabled = true},
        {.name = "elided", .added = S::State_Selected | S::State_Active, .patient = QStringLiteral("Bertrand Longname-Withmore"), .width = 60},
        {.name = "Russian", .added = S::State_Selected | S::State_Active, .patient = QStringLiteral("\u0411\u0435\u0440\u0442"), .tail = russian},
        {.name = "Japanese", .added = S::State_HasFocus | S::State_Active, .patient = QStringLiteral("\u30D9\u30EB\u30C8"), .tail = japanese},
        {.name = "Hebrew, right to left",
         .added = S::State_HasFocus | S::State_Selected | S::State_Active,
         .patient = QStringLiteral("\u05D1\u05E8\u05D8"),
         .tail = hebrew,
         .direction = Qt::RightToLeft},
        {.name = "Hebrew in a left-to-right tree", .added = S::State_Active, .patient = QStringLiteral("\u05D1\u05E8\u05D8"), .tail = hebrew},
        {.name = "larger font", .added = S::State_Selected | S::State_HasFocus | S::State_Active, .fontGrowth = 6},
        {.name = "dark colours", .added = S::State_Active, .dark = true},
        {.name = "dark colours, current", .added = S::State_HasFocus | S::State_Active, .dark = true},
    };
    for (const PaintCase &c : cases) {
        SCOPED_TRACE(c.name);
        OptionTree tree;
        if (c.dark) {
            QPalette dark = tree.palette();
            dark.setColor(QPalette::Base, QColor(30, 30, 40));
            dark.setColor(QPalette::Window, QColor(20, 20, 60));
            dark.setColor(QPalette::Text, QColor(230, 230, 210));
            tree.setPalette(dark);
        }
        prepareSessionTree(tree, true);
        tree.setLayoutDirection(c.direction);
        QFont font = tree.font();
        font.setPointSize(font.pointSize() + c.fontGrowth);
        tree.setFont(font);
        tree.setEnabled(!c.disabled);
        fillSessionTree(tree, treeLines(c.patient, 3, c.tail));
        tree.expandAll();
        const auto *kept = qobject_cast<const SessionTreeDelegate *>(tree.itemDelegate());
        ASSERT_TRUE(kept);
        const StylePaintingDelegate own(true);
        int line = 0;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it, ++line) {
            const QModelIndex index = tree.indexFromItem(*it);
            QStyleOptionViewItem option;
            tree.initViewItemOption(&option);
            const QSize size = kept->sizeHint(option, index);
            EXPECT_EQ(size, own.styleSize(option, index)) << "line " << line << ": " << (*it)->text(0).toStdString();
            option.rect = QRect(3, 2, c.width > 0 ? c.width : size.width() + 12, size.height());
            option.state = (option.state | c.added) & ~c.taken;
            const QImage a = paintedItem(*kept, option, index);
            const QImage b = paintedItem(own, option, index);
            EXPECT_TRUE(a == b) << "line " << line << ": " << (*it)->text(0).toStdString();
            if (a != b) {
                a.save(QDir::temp().filePath(QStringLiteral("pelora-tree-line-kept.png")));
                b.save(QDir::temp().filePath(QStringLiteral("pelora-tree-line-style.png")));
            }
        }
        // The lines that fit were painted from their kept layouts, not all handed to the style.
        if (c.width == 0) {
            EXPECT_GT(kept->keptTextCount(), 0);
        }
    }
}

TEST(SessionTreeAlone, PaintsAsTheStyleDoesInTheView)
{
    // Two trees side by side, one painted by the trees' own delegate and one through the style's
    // item, with a selection across days, the current line in the tree with focus, folded and
    // unfolded days and lines wider than the tree.
    QWidget window;
    QTreeWidget *kept = newSessionTree(&window, "kept");
    QTreeWidget *own = newSessionTree(&window, "own");
    for (QTreeWidget *tree : {kept, own}) {
        prepareSessionTree(*tree, false);
        tree->resize(170, 300);
    }
    own->setItemDelegate(new StylePaintingDelegate(false, own));
    own->move(200, 0);
    window.resize(400, 320);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Each tree pictured with the focus in turn, as only one can have it.
    const auto picture = [](QTreeWidget *tree) {
        tree->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(tree->hasFocus());
        return tree->viewport()->grab().toImage();
    };
    const auto expectSame = [&](const char *step) {
        SCOPED_TRACE(step);
        const QImage a = picture(kept);
        const QImage b = picture(own);
        EXPECT_TRUE(a == b);
        if (a != b) {
            a.save(QDir::temp().filePath(QStringLiteral("pelora-tree-kept.png")));
            b.save(QDir::temp().filePath(QStringLiteral("pelora-tree-style.png")));
        }
    };
    for (QTreeWidget *tree : {kept, own}) {
        fillSessionTree(*tree, treeLines(QStringLiteral("Bert"), 6, QStringLiteral(" (continued)")));
        // The tree took the focus when the window was shown, before its lines: the first is made current.
        tree->setCurrentItem(tree->topLevelItem(0));
        tree->topLevelItem(0)->child(1)->setExpanded(true);
        tree->topLevelItem(0)->child(2)->setExpanded(true);
    }
    expectSame("filled");
    for (QTreeWidget *tree : {kept, own}) {
        selectSessionTreeLine(*tree, 9);
        tree->topLevelItem(0)->child(1)->setSelected(true);
        tree->topLevelItem(0)->child(2)->setSelected(true);
    }
    expectSame("selected, with focus");
    for (QTreeWidget *tree : {kept, own})
        tree->horizontalScrollBar()->setValue(tree->horizontalScrollBar()->maximum());
    expectSame("scrolled sideways");
}

TEST(SessionTreeAlone, ShowsItsSelectedWidestLineWholeAndFitsAgainWhenTheSelectionMoves)
{
    QWidget window;
    auto *tree = new OptionTree(&window);
    tree->setHeaderHidden(true);
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    prepareSessionTree(*tree, false);
    tree->setGeometry(0, 0, 400, 300);
    window.resize(420, 320);
    window.show();
    fillSessionTree(*tree, treeLines(QStringLiteral("Bert"), 4, QStringLiteral(" (continued)")));
    tree->expandAll();
    QApplication::processEvents();
    const int plain = tree->header()->sectionSize(0);
    QTreeWidgetItem *widest = selectedLineReaching(tree, 1);
    ASSERT_TRUE(widest);
    clickItem(tree, widest);
    QApplication::processEvents();
    ASSERT_TRUE(widest->isSelected());
    EXPECT_GT(tree->header()->sectionSize(0), plain);
    const QRect rect = tree->visualItemRect(widest);
    EXPECT_GE(rect.width(), selectedLineSize(tree, widest).width());
    // Painted at its width as the style paints it, and as at a width with room to spare: no elision.
    QStyleOptionViewItem option;
    tree->initViewItemOption(&option);
    option.state |= QStyle::State_Selected | QStyle::State_Active;
    option.rect = QRect(QPoint(0, 0), rect.size());
    const StylePaintingDelegate style(false);
    const QImage kept = paintedItem(*qobject_cast<SessionTreeDelegate *>(tree->itemDelegate()), option, tree->indexFromItem(widest));
    const QImage styled = paintedItem(style, option, tree->indexFromItem(widest));
    EXPECT_TRUE(kept == styled);
    QStyleOptionViewItem roomy = option;
    roomy.rect.setWidth(rect.width() + 200);
    const QImage spare = paintedItem(style, roomy, tree->indexFromItem(widest)).copy(0, 0, styled.width() - 4, styled.height());
    EXPECT_TRUE(styled.copy(0, 0, styled.width() - 4, styled.height()) == spare);
    // The selection moved to the patient's line: the widest line plain again, the column as before.
    clickItem(tree, tree->topLevelItem(0));
    QApplication::processEvents();
    ASSERT_FALSE(widest->isSelected());
    EXPECT_EQ(tree->header()->sectionSize(0), plain);
}

TEST(SessionTreeAlone, MeasuresItsLinesAsTheStyleDoesThroughEveryChange)
{
    // Two trees side by side: one with the trees' own delegate, which keeps what it measured,
    // and one that measures every line each time it is asked.
    QWidget window;
    QTreeWidget *kept = newSessionTree(&window, "kept");
    QTreeWidget *fresh = newSessionTree(&window, "fresh");
    for (QTreeWidget *tree : {kept, fresh})
        prepareSessionTree(*tree, true);
    fresh->setItemDelegate(new MeasuringDelegate(true, fresh));
    kept->setGeometry(0, 0, 180, 300);
    fresh->setGeometry(200, 0, 180, 300);
    window.resize(400, 320);
    window.show();

    const auto expectSame = [&](const char *step) {
        QApplication::processEvents();
        EXPECT_EQ(kept->header()->sectionSize(0), fresh->header()->sectionSize(0)) << step;
        EXPECT_EQ(kept->horizontalScrollBar()->maximum(), fresh->horizontalScrollBar()->maximum()) << step;
        EXPECT_EQ(kept->verticalScrollBar()->maximum(), fresh->verticalScrollBar()->maximum()) << step;
        const QList<QTreeWidgetItem *> a = itemsOf(kept), b = itemsOf(fresh);
        ASSERT_EQ(a.size(), b.size()) << step;
        for (qsizetype i = 0; i < a.size(); ++i)
            EXPECT_EQ(kept->visualItemRect(a[i]), fresh->visualItemRect(b[i])) << step << " line " << i;
    };
    const auto fill = [&](const QList<data::TreeLine> &lines) {
        for (QTreeWidget *tree : {kept, fresh}) {
            fillSessionTree(*tree, lines);
            selectSessionTreeLine(*tree, int(lines.size()) - 1);
        }
    };

    fill(treeLines(QStringLiteral("Bert"), 12, QString()));
    expectSame("filled");
    for (QTreeWidget *tree : {kept, fresh})
        tree->expandAll();
    expectSame("expanded");
    // A larger font, a narrower tree, and lines of other widths in a refill.
    QFont larger = kept->font();
    larger.setPointSize(larger.pointSize() + 5);
    for (QTreeWidget *tree : {kept, fresh})
        tree->setFont(larger);
    expectSame("larger font");
    for (QTreeWidget *tree : {kept, fresh})
        tree->resize(120, 200);
    expectSame("narrower");
    fill(treeLines(QStringLiteral("Bertrand Longname-Withmore"), 5, QStringLiteral(" (continued)")));
    for (QTreeWidget *tree : {kept, fresh})
        tree->expandAll();
    expectSame("refilled");
    EXPECT_GT(kept->header()->sectionSize(0), kept->viewport()->width());
    // A line given a longer text, then one taken away, then the days folded: the width follows
    // the lines on view.
    const int filledWidth = kept->header()->sectionSize(0);
    for (QTreeWidget *tree : {kept, fresh})
        tree->topLevelItem(0)->child(1)->setText(0, QStringLiteral("a day re-titled with a much longer text than any other line"));
    expectSame("re-titled");
    EXPECT_EQ(kept->topLevelItem(0)->child(1)->text(0), QStringLiteral("a day re-titled with a much longer text than any other line"));
    EXPECT_GT(kept->header()->sectionSize(0), filledWidth);
    for (QTreeWidget *tree : {kept, fresh})
        delete tree->topLevelItem(0)->takeChild(1);
    expectSame("line taken away");
    EXPECT_EQ(kept->header()->sectionSize(0), filledWidth);
    for (QTreeWidget *tree : {kept, fresh})
        for (int d = 0; d < tree->topLevelItem(0)->childCount(); ++d)
            tree->topLevelItem(0)->child(d)->setExpanded(false);
    expectSame("folded");
    EXPECT_LT(kept->header()->sectionSize(0), filledWidth);
}

TEST_F(SessionTreePagesTest, ColumnsFitTheirLinesThroughAnotherFileNewDaysAndAFont)
{
    // After each change the window meets, each tree's column and its scroll range are those a
    // delegate that measures every line afresh gives it.
    PagesOnStub &f = loaded(&shell::PageSet::detail);
    QTreeWidget *detailTree = namedChild<QTreeWidget>(*f.set.detail, "TreeView2");
    QTreeWidget *breathTree = namedChild<QTreeWidget>(*f.set.graphs, "TreeView1");
    const auto expectMeasuredAfresh = [&](const char *step) {
        for (QTreeWidget *tree : {detailTree, breathTree})
            expectColumnMeasuredAfresh(tree, tree == breathTree, step);
    };

    expectMeasuredAfresh("opened");
    detailTree->topLevelItem(0)->child(0)->setExpanded(true);
    f.show(f.set.graphs);
    expectMeasuredAfresh("a day unfolded, the breath tree on view");
    // Another file with other nights: other lines of other widths.
    using log_fixture::at;
    EXPECT_EQ(f.read(QStringLiteral("ernie.tdf"), recording_fixture::k5File({{at(2024, 5, 10, 21, 15), 9, 700, 500}})), 0);
    settle();
    expectTreeShowsLines(detailTree, f.set.detail->treeLines());
    expectTreeShowsLines(breathTree, f.set.breath->treeLines());
    expectMeasuredAfresh("another file");
    const ProgramSettings before = f.settings;
    f.settings.sessions.dayStart = QTime(2, 0);
    f.set.followSessionSettings({before, f.settings});
    expectMeasuredAfresh("new day start");
    QFont larger = detailTree->font();
    larger.setPointSize(larger.pointSize() + 4);
    for (QTreeWidget *tree : {detailTree, breathTree})
        tree->setFont(larger);
    expectMeasuredAfresh("larger font");
}

TEST_F(SessionTreePagesTest, SelectedWidestLineShowsWholeInRussianAndTheColumnFitsAgain)
{
    // In Russian after a file open, each tree's widest line selected by a click is drawn bold and
    // shown whole; a click on a short line narrows the column back.
    PagesOnStub &f = loaded(&shell::PageSet::detail);
    f.useLanguage(0x0019);
    using log_fixture::at;
    EXPECT_EQ(f.read(QStringLiteral("ernie.tdf"), recording_fixture::k5File({{at(2024, 5, 10, 21, 15), 9, 700, 500}, {at(2024, 5, 11, 22, 0), 7, 600, 400}})), 0);
    settle();
    QTreeWidget *detailTree = namedChild<QTreeWidget>(*f.set.detail, "TreeView2");
    QTreeWidget *breathTree = namedChild<QTreeWidget>(*f.set.graphs, "TreeView1");
    for (QTreeWidget *tree : {detailTree, breathTree}) {
        SCOPED_TRACE(tree->objectName().toStdString());
        f.show(tree == breathTree ? static_cast<QWidget *>(f.set.graphs) : f.set.detail);
        tree->expandAll();
        settle();
        QTreeWidgetItem *widest = selectedLineReaching(tree, 1);
        ASSERT_TRUE(widest);
        clickLine(tree, itemLineOf(widest));
        ASSERT_TRUE(widest->isSelected());
        const int wide = tree->header()->sectionSize(0);
        EXPECT_GE(tree->visualItemRect(widest).width(), selectedLineSize(tree, widest).width()) << widest->text(0).toStdString();
        EXPECT_TRUE(tree->grab().save(QDir::temp().filePath(QStringLiteral("pelora-%1-widest-selected.png").arg(tree->objectName()))));
        expectColumnMeasuredAfresh(tree, tree == breathTree, "widest line selected");
        QTreeWidgetItem *shortest = selectedLineReaching(tree, -1);
        clickLine(tree, itemLineOf(shortest));
        ASSERT_FALSE(widest->isSelected());
        EXPECT_LT(tree->header()->sectionSize(0), wide);
        expectColumnMeasuredAfresh(tree, tree == breathTree, "a short line selected");
    }
}

TEST_F(SessionTreePagesTest, LoadFillsBothTreesTheirTabsAndTheSeries)
{
    PagesOnStub &f = loaded();

    EXPECT_TRUE(f.set.pageControl->isTabVisible(f.set.pageControl->indexOf(f.set.detail)));
    EXPECT_TRUE(f.set.pageControl->isTabVisible(f.set.pageControl->indexOf(f.set.graphs)));
    EXPECT_EQ(f.set.pageControl->currentWidget(), f.set.patient);
    EXPECT_TRUE(f.set.breath->leakPlotShowsFlow());

    // Three nights of detail data in three days; the breath data of the third night run on into a fourth.
    ASSERT_EQ(f.document.dataSet().detailSessions.size(), 3);
    EXPECT_EQ(f.document.dataSet().detailDays.size(), 3);
    EXPECT_EQ(f.document.dataSet().breathDays.size(), 4);
    expectTreeShowsLines(namedChild<QTreeWidget>(*f.set.detail, "TreeView2"), f.set.detail->treeLines());
    expectTreeShowsLines(namedChild<QTreeWidget>(*f.set.graphs, "TreeView1"), f.set.breath->treeLines());
    EXPECT_EQ(namedChild<QTreeWidget>(*f.set.detail, "TreeView2")->topLevelItem(0)->text(0), "Bert");
    EXPECT_TRUE(namedChild<QTreeWidget>(*f.set.detail, "TreeView2")->topLevelItem(0)->isExpanded());

    // After filling, the detail tree hands on its root and the breath tree its last line.
    EXPECT_EQ(namedChild<QTreeWidget>(*f.set.detail, "TreeView2")->currentItem(), namedChild<QTreeWidget>(*f.set.detail, "TreeView2")->topLevelItem(0));
    EXPECT_EQ(f.set.detail->treeSelection().level, 0);
    EXPECT_EQ(f.set.detail->treeSelection().firstSession, 0);
    EXPECT_EQ(f.set.detail->treeSelection().lastSession, 2);
    EXPECT_EQ(itemLineOf(namedChild<QTreeWidget>(*f.set.graphs, "TreeView1")->currentItem()), f.set.breath->treeLines().size() - 1);
    EXPECT_EQ(f.set.breath->treeSelection().level, 3);
    EXPECT_EQ(f.set.breath->treeSelection().firstSession, 2);
    EXPECT_EQ(f.set.breath->treeSelection().firstDay, 3);

    // The plot series draw the decoded points themselves.
    auto *flow = f.owner.findChild<PointSeries *>("FlowLine2");
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->data(), f.document.dataSet().graphSeries.FlowLine2.points);
    EXPECT_EQ(flow->plot(), namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot"));
    EXPECT_TRUE(flow->active());
    EXPECT_GT(flow->count(), 1800);
    EXPECT_FALSE(f.owner.findChild<PointSeries *>("FlowLine")->active());
    EXPECT_TRUE(f.owner.findChild<PointSeries *>("SpO2Line")->active());
    EXPECT_EQ(f.owner.findChild<PointSeries *>("Pres")->plot(), namedChild<Tsp_XYPlot>(*f.set.breath, "PresPlot"));

    // Closing the data empties and hides them.
    f.commands->clear();
    EXPECT_EQ(flow->count(), 0);
    EXPECT_FALSE(flow->active());
    EXPECT_FALSE(f.set.breath->leakPlotShowsFlow());
}

TEST_F(SessionTreePagesTest, SelectingTreeLinesHandsTheirSpanOn)
{
    PagesOnStub &f = loaded(&shell::PageSet::detail);

    // A click on the second day of the detail tree.
    QTreeWidgetItem *day2 = namedChild<QTreeWidget>(*f.set.detail, "TreeView2")->topLevelItem(0)->child(1);
    clickItem(namedChild<QTreeWidget>(*f.set.detail, "TreeView2"), day2);
    EXPECT_EQ(f.set.detail->treeSelection().level, 1);
    EXPECT_EQ(f.set.detail->treeSelection().firstDay, 1);
    EXPECT_EQ(f.set.detail->treeSelection().firstSession, 1);
    EXPECT_EQ(f.set.detail->treeSelection().start, f.document.dataSet().detailSessions[1].startTime);
    EXPECT_EQ(f.set.detail->treeSelection().end, f.document.dataSet().detailSessions[1].endTime);

    // Shift adds the third day: the span runs from the second session to the end of the third.
    QTreeWidgetItem *day3 = namedChild<QTreeWidget>(*f.set.detail, "TreeView2")->topLevelItem(0)->child(2);
    clickItem(namedChild<QTreeWidget>(*f.set.detail, "TreeView2"), day3, Qt::ShiftModifier);
    EXPECT_EQ(f.set.detail->treeSelection().firstDay, 1);
    EXPECT_EQ(f.set.detail->treeSelection().lastDay, 2);
    EXPECT_EQ(f.set.detail->treeSelection().end, f.document.dataSet().detailSessions[2].endTime);
    EXPECT_EQ(f.set.detail->treeSelection(),
              data::detailTreeSelection(f.document.dataSet(), f.set.detail->treeLines(), itemLineOf(day2), itemLineOf(day3)));

    // A line of a session in the breath tree selects that session within its day.
    f.set.pageControl->setCurrentWidget(f.set.graphs);
    settle();
    QTreeWidgetItem *firstSession = namedChild<QTreeWidget>(*f.set.graphs, "TreeView1")->topLevelItem(0)->child(0)->child(0);
    QTreeWidgetItem *settingsLine = firstSession->child(1);
    clickItem(namedChild<QTreeWidget>(*f.set.graphs, "TreeView1"), settingsLine);
    EXPECT_EQ(f.set.breath->treeSelection().level, 3);
    EXPECT_EQ(f.set.breath->treeSelection().firstSession, 0);
    EXPECT_EQ(f.set.breath->treeSelection().lastSession, 0);
    EXPECT_EQ(f.set.breath->treeSelection().start, f.document.dataSet().breathSessions[0].startTime);
    EXPECT_EQ(f.set.breath->treeSelection().end, f.document.dataSet().breathSessions[0].endTime);
}

TEST_F(SessionTreePagesTest, PicturesOfBothTrees)
{
    PagesOnStub &f = loaded(&shell::PageSet::detail);
    namedChild<QTreeWidget>(*f.set.detail, "TreeView2")->expandAll();
    namedChild<QTreeWidget>(*f.set.graphs, "TreeView1")->expandAll();
    namedChild<QTreeWidget>(*f.set.detail, "TreeView2")->setCurrentItem(namedChild<QTreeWidget>(*f.set.detail, "TreeView2")->topLevelItem(0)->child(0)->child(0));
    QApplication::processEvents();
    EXPECT_TRUE(f.owner.grab().save(QDir::temp().filePath("pelora-detail-tree.png")));
    f.set.pageControl->setCurrentWidget(f.set.graphs);
    settle();
    EXPECT_TRUE(f.owner.grab().save(QDir::temp().filePath("pelora-breath-tree.png")));
}

TEST_F(SessionTreePagesTest, InspectorPrintsTheTreesTheWindowShows)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    PagesOnStub &f = loaded();
    QStringList shown;
    for (QTreeWidget *tree : {namedChild<QTreeWidget>(*f.set.detail, "TreeView2"), namedChild<QTreeWidget>(*f.set.graphs, "TreeView1")})
        for (const QTreeWidgetItem *item : itemsOf(tree))
            shown << QString(2 * depthOf(item), QLatin1Char(' ')) + item->text(0);

    QProcess inspect;
    inspect.start(QString::fromUtf8(PELORA_INSPECT), {QStringLiteral("trees"), f.dir.filePath("bert.tdf")});
    ASSERT_TRUE(inspect.waitForFinished(60000));
    EXPECT_EQ(inspect.exitCode(), 0) << inspect.readAllStandardError().toStdString();
    QStringList printed = QString::fromUtf8(inspect.readAllStandardOutput()).split(QLatin1Char('\n'));
    ASSERT_EQ(printed.takeLast(), QString());
    EXPECT_EQ(printed, shown);
    QLocale::setDefault(QLocale::system());
}

TEST_F(SessionTreePagesTest, NewSettingsRegroupTheDaysAndRebuildTheTrees)
{
    PagesOnStub &f = loaded();
    // With the day starting at 2:00 the third night (from 3:00 on 4 March) has a day of that date.
    ProgramSettings before = f.settings;
    f.settings.sessions.dayStart = QTime(2, 0);
    f.set.followSessionSettings({before, f.settings});
    ASSERT_EQ(f.document.dataSet().detailDays.size(), 3);
    EXPECT_EQ(f.document.dataSet().detailDays[2].dayStart, log_fixture::at(2024, 3, 4, 2));
    ASSERT_EQ(namedChild<QTreeWidget>(*f.set.detail, "TreeView2")->topLevelItem(0)->childCount(), 3);
    EXPECT_TRUE(namedChild<QTreeWidget>(*f.set.detail, "TreeView2")->topLevelItem(0)->child(2)->text(0).startsWith(
        QDate(2024, 3, 4).toString(analysis::sessionTreeTexts(f.document, f.stub.services(), f.settings).dateFormat) + "<<"));

    // A new minimum session time changes only the breath tree.
    const QString detailDay = namedChild<QTreeWidget>(*f.set.detail, "TreeView2")->topLevelItem(0)->child(0)->child(0)->text(0);
    before = f.settings;
    f.settings.sessions.minSessionMinutes = 5;
    f.set.followSessionSettings({before, f.settings});
    EXPECT_EQ(namedChild<QTreeWidget>(*f.set.detail, "TreeView2")->topLevelItem(0)->child(0)->child(0)->text(0), detailDay);
    EXPECT_EQ(f.set.breath->treeLines()[0].text, "Bert");
    const auto shortSession = std::find_if(f.set.breath->treeLines().begin(), f.set.breath->treeLines().end(),
                                           [](const data::TreeLine &l) { return l.text.startsWith("23:30:00"); });
    ASSERT_NE(shortSession, f.set.breath->treeLines().end());
    EXPECT_EQ(shortSession->image, data::TreeImage::Session);
}
