#include "data/SessionTreeView.h"

#include <QTreeWidget>

#include "data/SessionTreeIcons.h"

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
    QList<QTreeWidgetItem *> parents; // the last item of each level
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const data::TreeLine &l = lines[i];
        const int level = std::clamp(l.level, 0, int(parents.size()));
        parents.resize(level);
        auto *item = level == 0 ? new QTreeWidgetItem(&tree) : new QTreeWidgetItem(parents.last());
        item->setText(0, l.text);
        item->setIcon(0, SessionTreeIcons::icon(l.image, l.selectedImage, l.overlay));
        item->setData(0, kTreeLineRole, int(i));
        item->setData(0, kTreeOverlayRole, l.overlay);
        if (l.data >= 0)
            item->setData(0, kTreeDataRole, l.data);
        parents.append(item);
    }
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

SessionTreeDelegate::SessionTreeDelegate(bool breathTree, std::function<int()> fontCharset, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_breathTree(breathTree)
    , m_fontCharset(std::move(fontCharset))
{
}

QString SessionTreeDelegate::shownText(const QString &text, int level, int charset, bool breathTree)
{
    if (level != 3 || charset <= 1 || !text.startsWith(data::kMeanPressureSymbol))
        return text;
    const qsizetype symbol = data::kMeanPressureSymbol.size();
    // The breath tree keeps 30 characters after the sign, as its lines were cut before.
    return QStringLiteral("<P>") + (breathTree ? text.mid(symbol, 30) : text.mid(symbol));
}

void SessionTreeDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    int level = 0;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        ++level;
    option->text = shownText(option->text, level, m_fontCharset ? m_fontCharset() : 1, m_breathTree);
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
