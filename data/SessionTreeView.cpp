#include "data/SessionTreeView.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

#include "data/SessionTreeIcons.h"
#include "platform/NamedChild.h"

namespace {

namespace I = data::TreeImage;

bool isDetailMark(int overlay)
{
    return overlay == I::DetailMark || overlay == I::ShortDetailMark;
}

// A stamp no delegate gave out before: a line's kept size is only good for the delegate and
// the moment it was answered in.
quint64 newSizeStamp()
{
    static quint64 last = 0;
    return ++last;
}

// Whether the view of the option holds the line selected: the line is then drawn in the
// selection's bold font, and measured in it.
bool shownSelected(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    const QItemSelectionModel *selection = view ? view->selectionModel() : nullptr;
    return selection && selection->isSelected(index);
}

// An item of a session tree: its text, icon and numbers are read from what the line gave it
// rather than stored value by value, and the icon is looked up when first asked for (most lines
// lie folded under their day). A value set on the item afterwards takes the place of its own.
class SessionTreeItem final : public QTreeWidgetItem {
public:
    SessionTreeItem(const data::TreeLine &line, int index)
        : QTreeWidgetItem(UserType)
        , m_text(line.text)
        , m_line(index)
        , m_overlay(line.overlay)
        , m_data(line.data)
        , m_image(line.image)
        , m_selectedImage(line.selectedImage)
        , m_own(Text | Icon | Line | Overlay | (line.data >= 0 ? Data : 0))
    {
    }

    QVariant data(int column, int role) const override
    {
        if (column == 0 && (m_own & ownPart(role))) {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole: return m_text;
            case Qt::DecorationRole:
                if (!m_iconMade) {
                    m_icon = SessionTreeIcons::icon(m_image, m_selectedImage, m_overlay);
                    m_iconMade = true;
                }
                return m_icon;
            case kTreeLineRole: return m_line;
            case kTreeOverlayRole: return m_overlay;
            case kTreeDataRole: return m_data;
            default: break;
            }
        }
        if (role == kUntouchedRole)
            return m_touched || column != 0 ? QVariant() : QVariant::fromValue(quintptr(this));
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant &value) override
    {
        if (column == 0)
            m_own &= ~ownPart(role);
        m_touched = true;
        QTreeWidgetItem::setData(column, role, value);
    }

    // The item of the index while it holds the values of its line alone; null for another item
    // or once a value was set on it.
    static SessionTreeItem *untouched(const QModelIndex &index)
    {
        const QVariant v = index.data(kUntouchedRole);
        return v.isValid() ? reinterpret_cast<SessionTreeItem *>(v.value<quintptr>()) : nullptr;
    }
    quint64 sizeStamp() const { return m_sizeStamp; }
    bool sizeSelected() const { return m_sizeSelected; }
    QSize size() const { return m_size; }
    void keepSize(QSize size, quint64 stamp, bool selected)
    {
        m_size = size;
        m_sizeStamp = stamp;
        m_sizeSelected = selected;
    }

private:
    enum Part { Text = 1, Icon = 2, Line = 4, Overlay = 8, Data = 16 };
    static int ownPart(int role)
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return Text;
        case Qt::DecorationRole: return Icon;
        case kTreeLineRole: return Line;
        case kTreeOverlayRole: return Overlay;
        case kTreeDataRole: return Data;
        default: return 0;
        }
    }

    QString m_text;
    int m_line, m_overlay, m_data, m_image, m_selectedImage;
    int m_own; // the parts the item answers itself
    bool m_touched = false; // a value was set on the item
    mutable QIcon m_icon;
    mutable bool m_iconMade = false;
    QSize m_size;             // the size the delegate answered
    quint64 m_sizeStamp = 0;  // and the delegate's stamp of the moment
    bool m_sizeSelected = false; // measured as a selected line
    static constexpr int kUntouchedRole = Qt::UserRole + 99;
};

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
        auto *item = new SessionTreeItem(l, int(i));
        if (level == 0)
            topLevel.append(item);
        else
            parents.last()->addChild(item);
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
    : StyledTextCells(parent)
    , m_breathTree(breathTree)
    , m_askedStamp(newSizeStamp())
{
}

void SessionTreeDelegate::forgetSizes() const
{
    m_sizes.clear();
    m_askedStamp = newSizeStamp();
    forgetTexts();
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
    // A line asked again in the same option: the size answered before.
    const QStyle *optionStyle = option.widget ? option.widget->style() : QApplication::style();
    SizeKey askedIn{QString(),
                    option.font,
                    option.decorationSize,
                    option.features & QStyleOptionViewItem::WrapText ? option.rect : QRect(),
                    int(option.features),
                    int(option.decorationPosition),
                    int(option.displayAlignment),
                    optionStyle,
                    bool(option.state & QStyle::State_Selected)};
    if (!(askedIn == m_askedIn)) {
        m_askedIn = std::move(askedIn);
        m_askedStamp = newSizeStamp();
    }
    // A line the view holds selected is drawn bold: it is as wide as the style makes it bold, so
    // that its column fits it. It keeps its plain height: the view sets its rows' heights when it
    // lays them out, not at each change of the selection.
    const bool selected = !(option.state & QStyle::State_Selected) && shownSelected(option, index);
    SessionTreeItem *item = SessionTreeItem::untouched(index);
    if (item && item->sizeStamp() == m_askedStamp && item->sizeSelected() == selected)
        return item->size();
    QSize size = measure(option, index);
    if (selected) {
        QStyleOptionViewItem asSelected = option;
        asSelected.state |= QStyle::State_Selected;
        size.setWidth(measure(asSelected, index).width());
    }
    if (item)
        item->keepSize(size, m_askedStamp, selected);
    return size;
}

QSize SessionTreeDelegate::measure(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(Qt::SizeHintRole).isValid())
        return QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    // A line that does not wrap takes its size whatever its room: the view asks with the column's
    // width of the moment while it fits that width to the lines, and one size serves them all.
    const bool wraps = opt.features & QStyleOptionViewItem::WrapText;
    const QRect room = wraps ? opt.rect : QRect();
    // A line of plain text beside its icon measures as the lines of its text's height measured
    // before, less their text's width and plus its own: the style sets an item's parts side by side.
    const bool sideBySide = !wraps && !(opt.features & QStyleOptionViewItem::HasCheckIndicator)
        && (opt.decorationPosition == QStyleOptionViewItem::Left || opt.decorationPosition == QStyleOptionViewItem::Right);
    const QSize text = sideBySide ? measuredTextSize(opt.text, opt.font) : QSize();
    const QSize textWidth(text.isValid() ? text.width() : 0, 0);
    SizeKey key{text.isValid() ? QString() : opt.text,
                opt.font,
                opt.decorationSize,
                room,
                int(opt.features),
                int(opt.decorationPosition),
                int(opt.displayAlignment),
                style,
                bool(opt.state & QStyle::State_Selected),
                text.isValid() ? text.height() : -1};
    const auto known = m_sizes.constFind(key);
    if (known != m_sizes.constEnd())
        return *known + textWidth;
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Bounded whatever the lines: a tree is refilled with each load.
    constexpr qsizetype kMostSizes = 8192;
    if (m_sizes.size() >= kMostSizes)
        m_sizes.clear();
    m_sizes.insert(std::move(key), size - textWidth);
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
    // A line drawn bold once selected and plain again after: the column fits its lines anew once
    // the selection has settled (a click or a fill changes it more than once).
    auto *refit = new QTimer(&tree);
    refit->setSingleShot(true);
    refit->setInterval(0);
    QHeaderView *header = tree.header();
    QObject::connect(refit, &QTimer::timeout, header, [header] { QMetaObject::invokeMethod(header, "resizeSections"); });
    QObject::connect(tree.selectionModel(), &QItemSelectionModel::selectionChanged, refit, qOverload<>(&QTimer::start));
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
