#include "platform/StyledTextCells.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextLayout>
#include <QtMath>

#include <limits>

#include "platform/plot/KeptText.h"

namespace platform {

namespace {

// Bounded whatever the view holds: a grid is filled anew with each load.
constexpr qsizetype kMostLayouts = 8192;
// Off while tests paint through the style alone.
bool s_layoutsKept = true;
// The line width the style measures an unwrapped text in, and the key's mark of such a layout.
constexpr int kMeasuringWidth = std::numeric_limits<int>::max() / 256;
constexpr int kMeasuring = -1;

// The text laid out in one line of the width given, its glyphs kept after a drawing for the
// next; null when the text takes more than one line.
std::shared_ptr<QTextLayout> oneLineLayout(const QString &text, const QFont &font, const QTextOption &option, int lineWidth)
{
    auto layout = std::make_shared<QTextLayout>(text, font);
    layout->setCacheEnabled(true);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    bool one = line.isValid();
    if (one) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, 0));
        one = !layout->createLine().isValid();
    }
    layout->endLayout();
    if (!one)
        layout.reset();
    return layout;
}

// The style's focus frame around an item, drawn over its text: the frame's option made as the
// style's item makes it.
void drawFocusFrame(QPainter *painter, const QStyleOptionViewItem &item, const QStyleOptionViewItem &bare)
{
    const QWidget *widget = item.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    QStyleOptionFocusRect frame;
    frame.QStyleOption::operator=(item);
    frame.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &bare, widget);
    frame.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
    const QPalette::ColorGroup group = item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    frame.backgroundColor = item.palette.color(group, item.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter, widget);
}

} // namespace

StyledTextCells::StyledTextCells(QObject *parent) : QStyledItemDelegate(parent) {}

StyledTextCells::~StyledTextCells() = default;

void StyledTextCells::forgetTexts() const
{
    m_layouts.clear();
}

const QTextLayout *StyledTextCells::measuringLayoutOf(const QString &text, const QFont &font) const
{
    const LayoutKey key{text, font, kMeasuringWidth, kMeasuring, kMeasuring};
    const auto known = m_layouts.constFind(key);
    if (known != m_layouts.constEnd())
        return known->get();
    std::shared_ptr<QTextLayout> layout;
    if (plot::isLeftToRightLine(text)) {
        // Laid out as the style lays out an item's text to measure it: wrapped at words in a line
        // wider than any text.
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::WordWrap);
        layout = oneLineLayout(text, font, textOption, kMeasuringWidth);
    }
    if (m_layouts.size() >= kMostLayouts)
        m_layouts.clear();
    return m_layouts.insert(key, std::move(layout))->get();
}

QSize StyledTextCells::measuredTextSize(const QString &text, const QFont &font) const
{
    const QTextLayout *layout = s_layoutsKept ? measuringLayoutOf(text, font) : nullptr;
    if (!layout)
        return QSize();
    const QTextLine line = layout->lineAt(0);
    return QSize(qCeil(line.naturalTextWidth()), qCeil(line.height()));
}

const QTextLayout *StyledTextCells::layoutOf(const LayoutKey &key) const
{
    const auto known = m_layouts.constFind(key);
    if (known != m_layouts.constEnd())
        return known->get();
    // One line of left-to-right text placed at the left of its room is drawn from the layout it
    // is measured by: its glyphs and their places are the same whatever the line's width.
    constexpr int kAlongLine = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify;
    if (key.direction == Qt::LeftToRight && (key.alignment & kAlongLine) == Qt::AlignLeft) {
        if (const QTextLayout *measuring = measuringLayoutOf(key.text, key.font))
            return measuring->lineAt(0).naturalTextWidth() <= key.lineWidth ? measuring : nullptr;
    }
    // Laid out as the style lays out the text it draws: no wrapping, the item's alignment and
    // direction, one line as wide as the text's room.
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(Qt::LayoutDirection(key.direction));
    textOption.setAlignment(Qt::Alignment(key.alignment));
    auto layout = oneLineLayout(key.text, key.font, textOption, key.lineWidth);
    if (layout && layout->lineAt(0).naturalTextWidth() > key.lineWidth)
        layout.reset();
    if (m_layouts.size() >= kMostLayouts)
        m_layouts.clear();
    return m_layouts.insert(key, std::move(layout))->get();
}

void StyledTextCells::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    constexpr QStyleOptionViewItem::ViewItemFeatures kOtherParts = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::WrapText;
    // The style places an icon and the focus frame apart from the text where the selection
    // covers the whole item; elsewhere the text's own size may move them.
    const bool besideText = (opt.features & QStyleOptionViewItem::HasDecoration) || (opt.state & QStyle::State_HasFocus);
    const bool plain = s_layoutsKept && !opt.text.isEmpty() && !(opt.features & kOtherParts) && !(opt.state & QStyle::State_Editing)
        && (!besideText || opt.showDecorationSelected);
    if (!plain) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    // The item as the style paints it without its text and focus frame: its panel and its icon.
    // The text's room is where the style puts the text, less the focus frame's margin on each side.
    QStyleOptionViewItem bare = opt;
    bare.text.clear();
    bare.features &= ~QStyleOptionViewItem::HasDisplay;
    bare.state &= ~QStyle::State_HasFocus;
    const int textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &bare, widget);
    const QRect textRect = room.adjusted(textMargin, 0, -textMargin, 0);
    const QTextLayout *layout =
        layoutOf({opt.text, opt.font, textRect.width(), int(QStyle::visualAlignment(opt.direction, opt.displayAlignment)), int(opt.direction)});
    if (!layout) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    // The line's box aligned in the room.
    const QRect layoutRect =
        QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment, layout->boundingRect().size().toSize(), textRect);
    style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, widget);

    painter->save();
    // The style clips its item to the item's rectangle, within any clip already set.
    painter->setClipRect(opt.rect, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    layout->draw(painter, QPointF(textRect.x(), layoutRect.top()));
    if (opt.state & QStyle::State_HasFocus)
        drawFocusFrame(painter, opt, bare);
    painter->restore();
}

void StyledTextCells::setLayoutsKept(bool kept)
{
    s_layoutsKept = kept;
}

} // namespace platform
