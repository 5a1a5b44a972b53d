#pragma once
// The session trees of the detail and breath views as QTreeWidgets filled from their lines.
#include <QFont>
#include <QHash>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

#include "data/core/SessionTree.h"
#include "platform/StyledTextCells.h"

class QTreeWidget;
class QWidget;
class QTreeWidgetItem;

// Item roles the trees keep beside the text and icon.
inline constexpr int kTreeLineRole = Qt::UserRole;         // index of the item's line
inline constexpr int kTreeOverlayRole = Qt::UserRole + 1;  // overlay image, -1 none
inline constexpr int kTreeDataRole = Qt::UserRole + 2;     // the number the node carries, when it has one

// Replaces the tree's items by the lines, with icons and overlays; repainting waits until done
// and the root is expanded. Item signals are blocked while filling.
void fillSessionTree(QTreeWidget &tree, const QList<data::TreeLine> &lines);
// The item of a line; null when there is none.
QTreeWidgetItem *sessionTreeItem(QTreeWidget &tree, int line);
// The first and the last selected line in tree order; false when nothing is selected.
bool selectedSessionTreeLines(const QTreeWidget &tree, int &first, int &last);

// A session tree made under `parent` with its object name: a line longer than the tree is as
// wide as its text, and the tree scrolls sideways to it rather than cutting it.
QTreeWidget *newSessionTree(QWidget *parent, const char *name);
// Multi-selection, black selection colours and the drawing delegate of a session tree.
void prepareSessionTree(QTreeWidget &tree, bool breathTree);
// Selects one line without raising the tree's own selection signal.
void selectSessionTreeLine(QTreeWidget &tree, int line);

// Draws the items of a session tree: a selected node bold in white on black (blue for sessions
// with detail data in the breath tree, whose other detail sessions read blue). Each line is
// painted as the style paints it, its text from a layout kept for it.
class SessionTreeDelegate : public platform::StyledTextCells {
    Q_OBJECT
public:
    // breathTree: the breath tree's colours and its 30-character limit on re-titled lines.
    explicit SessionTreeDelegate(bool breathTree, QObject *parent = nullptr);

    // The size of an item as the style measures it (a line the view holds selected as wide as
    // the selection's bold look makes it), taken from the sizes measured before for
    // the same text, font and decoration (and room, for a line that wraps): the tree's width
    // follows its widest line, and the view asks again after every change of its rows, its size or
    // its scroll position, each time in the column's width of the moment.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Forgets the sizes measured and the texts laid out (the lines change with each fill).
    void forgetSizes() const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    // What the style reads of an item to size it; without the text, what of the view's option
    // the size of an item depends on beside the item's own values. A line of plain text is keyed
    // by its text's height in place of its text, and sized by its text's width beside.
    struct SizeKey {
        QString text;
        QFont font;
        QSize decorationSize;
        QRect rect;
        int features = 0;
        int decorationPosition = 0;
        int displayAlignment = 0;
        const void *style = nullptr;
        bool selected = false; // the option asks for a selected item (the item's font is the selection's)
        int textHeight = -1;
        bool operator==(const SizeKey &) const = default;
    };
    friend size_t qHash(const SizeKey &key, size_t seed) noexcept
    {
        return qHashMulti(seed, key.text, key.font, key.decorationSize.width(), key.decorationSize.height(), key.features, key.textHeight);
    }

    // The size of an item as the style measures it, from the sizes kept by what the style reads
    // and the sizes of the texts kept laid out.
    QSize measure(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    bool m_breathTree;
    mutable QHash<SizeKey, QSize> m_sizes; // a line of plain text: less its text's width
    // A line keeps the size answered for it while the view asks in the same option and the line
    // keeps the values of its fill: the view asks for every line on view at each change of its
    // geometry. The stamp changes with the option and with each fill.
    mutable SizeKey m_askedIn;
    mutable quint64 m_askedStamp;
};
