#pragma once
// An item delegate that paints plain text cells exactly as the style's own item paints them, with
// each distinct text laid out once: the style lays a cell's text out three times at every paint
// (its size, its elision and its drawing), and a grid of figures repeats its texts.
#include <QFont>
#include <QHash>
#include <QString>
#include <QStyledItemDelegate>

#include <memory>

class QTextLayout;

namespace platform {

class StyledTextCells : public QStyledItemDelegate {
public:
    explicit StyledTextCells(QObject *parent = nullptr);
    ~StyledTextCells() override;

    // The cell as QStyledItemDelegate paints it: the style's panel (background, selection) and,
    // for a single line of text that fits its cell, the text from the layout kept for it. A cell
    // with a check box, an icon, the focus frame, an editor's frame, wrapped, elided or
    // multi-line text is painted by the style whole.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The layouts kept so far let go (the view's texts were replaced).
    void forgetTexts() const;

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

    mutable QHash<LayoutKey, std::shared_ptr<QTextLayout>> m_layouts;
};

} // namespace platform
