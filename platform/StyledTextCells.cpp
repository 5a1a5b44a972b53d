#include "platform/StyledTextCells.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace platform {

namespace {

// Bounded whatever the view holds: a grid is filled anew with each load.
constexpr qsizetype kMostLayouts = 8192;

} // namespace

StyledTextCells::StyledTextCells(QObject *parent) : QStyledItemDelegate(parent) {}

StyledTextCells::~StyledTextCells() = default;

void StyledTextCells::forgetTexts() const
{
    m_layouts.clear();
}

const QTextLayout *StyledTextCells::layoutOf(const LayoutKey &key) const
{
    const auto known = m_layouts.constFind(key);
    if (known != m_layouts.constEnd())
        return known->get();
    // Laid out as the style lays out the text it draws: no wrapping, the item's alignment and
    // direction, one line as wide as the text's room.
    auto layout = std::make_shared<QTextLayout>(key.text, key.font);
    // Its glyphs are kept after a drawing, for the next.
    layout->setCacheEnabled(true);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(Qt::LayoutDirection(key.direction));
    textOption.setAlignment(Qt::Alignment(key.alignment));
    layout->setTextOption(textOption);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    bool fits = line.isValid();
    if (fits) {
        line.setLineWidth(key.lineWidth);
        line.setPosition(QPointF(0, 0));
        fits = line.naturalTextWidth() <= key.lineWidth && !layout->createLine().isValid();
    }
    layout->endLayout();
    if (!fits)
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
    constexpr QStyleOptionViewItem::ViewItemFeatures kOtherParts =
        QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText;
    const bool plain = !opt.text.isEmpty() && !(opt.features & kOtherParts) && !(opt.state & (QStyle::State_HasFocus | QStyle::State_Editing));
    if (!plain) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    // The text's room and its place in the cell as the style works them out: the cell less the
    // focus frame's margin on each side, the line's box aligned in it.
    const int textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(textMargin, 0, -textMargin, 0);
    const QTextLayout *layout =
        layoutOf({opt.text, opt.font, textRect.width(), int(QStyle::visualAlignment(opt.direction, opt.displayAlignment)), int(opt.direction)});
    if (!layout) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    const QRect layoutRect =
        QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment, layout->boundingRect().size().toSize(), textRect);

    // The panel as the style paints it, without the text.
    const QString text = opt.text;
    opt.text.clear();
    opt.features &= ~QStyleOptionViewItem::HasDisplay;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    painter->save();
    // The style clips its item to the cell, within any clip already set.
    painter->setClipRect(opt.rect, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    layout->draw(painter, QPointF(textRect.x(), layoutRect.top()));
    painter->restore();
}

} // namespace platform
