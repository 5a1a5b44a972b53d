#pragma once
// An item delegate that paints plain text cells and tree lines exactly as the style's own item
// paints them, with each distinct text laid out once: the style lays an item's text out three
// times at every paint (its size, its elision and its drawing), and a grid of figures repeats its
// texts.
#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>

#include <memory>

class QTextLayout;

namespace platform {

class StyledTextCells : public QStyledItemDelegate {
public:
    explicit StyledTextCells(QObject *parent = nullptr);
    ~StyledTextCells() override;

    // The item as QStyledItemDelegate paints it: the style's panel (background, selection), icon
    // and focus frame and, for a single line of text that fits its room, the text from the layout
    // kept for it. An item with a check box, an editor's frame, wrapped, elided or multi-line
    // text is painted by the style whole, and so is an item with an icon or the focus frame
    // where the selection is not drawn across the whole item.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The layouts kept so far let go (the view's texts were replaced), and how many are kept.
    void forgetTexts() const;
    qsizetype keptTextCount() const { return m_layouts.size(); }
    // Tests paint through the style alone beside the kept layouts: off, every item is painted by
    // the style whole and nothing is kept.
    static void setLayoutsKept(bool kept);

protected:
    // The size of an item's text as the style measures it (its natural width and its height, each
    // rounded up), from a layout kept for the text and font; an empty size for a text that is not
    // one line of left-to-right text. The same layout draws the text where the item's text is
    // left aligned in a left-to-right item.
    QSize measuredTextSize(const QString &text, const QFont &font) const;

private:
    // What the style's text layout depends on.
    struct LayoutKey {
        QString text;
        QFont font;
        int lineWidth = 0;
        int alignment = 0;
        int direction = 0;
        bool operator==(const LayoutKey &) const = default;
    };
    friend size_t qHash(const LayoutKey &key, size_t seed) noexcept
    {
        return qHashMulti(seed, key.text, key.font, key.lineWidth, key.alignment, key.direction);
    }
    // The layout of a text laid out as the style lays it out for drawing; null when the text is
    // not one line that fits the width.
    const QTextLayout *layoutOf(const LayoutKey &key) const;
    // The layout of one line of left-to-right text laid out as the style lays it out to measure
    // it; null for another text.
    const QTextLayout *measuringLayoutOf(const QString &text, const QFont &font) const;

    mutable QHash<LayoutKey, std::shared_ptr<QTextLayout>> m_layouts;
};

} // namespace platform
