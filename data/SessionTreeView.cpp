#include "data/SessionTreeView.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>

#include "data/SessionTreeIcons.h"
#include "platform/NamedChild.h"

namespace {

namespace I = data::TreeImage;

bool isDetailMark(int overlay)
{
    return overlay == I::DetailMark || overlay == I::ShortDetailMark;
}

} // namespace

void fillSessionTree(QTreeWidget &tree, const QList<data::TreeLine> &lines)
{
    const bool signalsWereBlocked = tree.blockSignals(true);
    tree.setUpdatesEnabled(false);
    tree.clear();
    if (const auto *delegate = qobject_cast<const SessionTreeDelegate *>(tree.itemDelegate()))
        delegate->forgetSizes();
    // The items are made apart from the tree and handed to it at once: an item added to the tree
    // itself tells the view of each row.
    QList<QTreeWidgetItem *> topLevel;
    QList<QTreeWidgetItem *> parents; // the last item of each level
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const data::TreeLine &l = lines[i];
        const int level = std::clamp(l.level, 0, int(parents.size()));
        parents.resize(level);
        auto *item = new QTreeWidgetItem;
        if (level == 0)
            topLevel.append(item);
        else
            parents.last()->addChild(item);
        item->setText(0, l.text);
        item->setIcon(0, SessionTreeIcons::icon(l.image, l.selectedImage, l.overlay));
        item->setData(0, kTreeLineRole, int(i));
        item->setData(0, kTreeOverlayRole, l.overlay);
        if (l.data >= 0)
            item->setData(0, kTreeDataRole, l.data);
        parents.append(item);
    }
    tree.addTopLevelItems(topLevel);
    if (QTreeWidgetItem *root = tree.topLevelItem(0))
        root->setExpanded(true);
    tree.setUpdatesEnabled(true);
    tree.blockSignals(signalsWereBlocked);
}

QTreeWidgetItem *sessionTreeItem(QTreeWidget &tree, int line)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->data(0, kTreeLineRole).toInt() == line)
            return *it;
    return nullptr;
}

bool selectedSessionTreeLines(const QTreeWidget &tree, int &first, int &last)
{
    first = last = -1;
    for (const QTreeWidgetItem *item : tree.selectedItems()) {
        const int line = item->data(0, kTreeLineRole).toInt();
        first = first < 0 ? line : std::min(first, line);
        last = std::max(last, line);
    }
    return first >= 0;
}

SessionTreeDelegate::SessionTreeDelegate(bool breathTree, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_breathTree(breathTree)
{
}

void SessionTreeDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const bool detail = m_breathTree && isDetailMark(index.data(kTreeOverlayRole).toInt());
    if (detail)
        option->palette.setColor(QPalette::Text, Qt::blue);
    if (option->state & QStyle::State_Selected) {
        option->font.setBold(true);
        const QColor back = detail ? QColor(Qt::blue) : QColor(Qt::black);
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            option->palette.setColor(g, QPalette::Highlight, back);
            option->palette.setColor(g, QPalette::HighlightedText, Qt::white);
        }
    }
}

QSize SessionTreeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(Qt::SizeHintRole).isValid())
        return QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    // A line that does not wrap takes its size whatever its room: the view asks with the column's
    // width of the moment while it fits that width to the lines, and one size serves them all.
    const QRect room = opt.features & QStyleOptionViewItem::WrapText ? opt.rect : QRect();
    SizeKey key{opt.text, opt.font, opt.decorationSize, room, int(opt.features), int(opt.decorationPosition),
                int(opt.displayAlignment), style};
    const auto known = m_sizes.constFind(key);
    if (known != m_sizes.constEnd())
        return *known;
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Bounded whatever the lines: a tree is refilled with each load.
    constexpr qsizetype kMostSizes = 8192;
    if (m_sizes.size() >= kMostSizes)
        m_sizes.clear();
    m_sizes.insert(std::move(key), size);
    return size;
}

QTreeWidget *newSessionTree(QWidget *parent, const char *name)
{
    auto *tree = platform::namedChild<QTreeWidget>(parent, name);
    tree->setHeaderHidden(true);
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return tree;
}

void prepareSessionTree(QTreeWidget &tree, bool breathTree)
{
    tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    QPalette palette = tree.palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(g, QPalette::Highlight, Qt::black);
        palette.setColor(g, QPalette::HighlightedText, Qt::white);
    }
    tree.setPalette(palette);
    tree.setItemDelegate(new SessionTreeDelegate(breathTree, &tree));
}

void selectSessionTreeLine(QTreeWidget &tree, int line)
{
    const bool blocked = tree.blockSignals(true);
    if (QTreeWidgetItem *item = sessionTreeItem(tree, line)) {
        tree.setCurrentItem(item);
        tree.scrollToItem(item);
    }
    tree.blockSignals(blocked);
}
