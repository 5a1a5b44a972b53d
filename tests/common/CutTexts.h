#pragma once
// The texts of a window that a person sees cut: a label, button, box, group title, list or tree
// cell, field or plot caption whose text does not fit where it is drawn, measured in the font the
// control draws it with. A text cut with an ellipsis counts as whole when its tooltip holds it all.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <algorithm>
#include <functional>

#include "platform/ColorButton.h"
#include "platform/plot/Tsp_XYPlot.h"

namespace testing_support {

namespace cut_detail {

inline bool elidedWithTip(const QString &shown, const QWidget *w)
{
    return shown.endsWith(QChar(0x2026)) && w->toolTip().contains(shown.chopped(1));
}

inline QString described(const QWidget *w, const QString &text)
{
    return w->objectName() + QStringLiteral(": \"") + text + QLatin1Char('"');
}

// The cells of an item view whose text is wider than the room the style gives it.
inline void cutCells(const QAbstractItemView *view, QStringList &out)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return;
    const auto *tree = qobject_cast<const QTreeView *>(view);
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    std::function<void(const QModelIndex &)> rows = [&](const QModelIndex &parent) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            for (int c = 0; c < model->columnCount(parent); ++c) {
                const QModelIndex index = model->index(r, c, parent);
                const QString text = index.data(Qt::DisplayRole).toString();
                const QRect cell = view->visualRect(index);
                if (text.isEmpty() || cell.isEmpty())
                    continue;
                if (tree && tree->isColumnHidden(c))
                    continue;
                QStyleOptionViewItem o;
                o.initFrom(view);
                o.rect = cell;
                o.text = text;
                const QVariant font = index.data(Qt::FontRole);
                o.font = font.isValid() ? font.value<QFont>() : view->font();
                o.features = QStyleOptionViewItem::HasDisplay;
                if (index.data(Qt::CheckStateRole).isValid())
                    o.features |= QStyleOptionViewItem::HasCheckIndicator;
                if (!index.data(Qt::DecorationRole).isNull()) {
                    o.features |= QStyleOptionViewItem::HasDecoration;
                    o.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
                }
                const QRect room = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &o, view);
                int need = 0;
                for (const QString &line : text.split(QLatin1Char('\n')))
                    need = std::max(need, QFontMetrics(o.font).horizontalAdvance(line));
                if (need > room.width() - margin)
                    out << described(view, text);
            }
            if (tree && tree->isExpanded(model->index(r, 0, parent)))
                rows(model->index(r, 0, parent));
        }
    };
    rows(view->rootIndex());
}

} // namespace cut_detail

inline QStringList cutTexts(const QWidget *root)
{
    using namespace cut_detail;
    QStringList out;
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root) || w->isWindow() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (auto *l = qobject_cast<const QLabel *>(w)) {
            const QString text = l->text();
            if (text.isEmpty() || l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))
                || elidedWithTip(text, l))
                continue;
            const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            bool whole = true;
            if (l->wordWrap()) {
                whole = l->heightForWidth(l->contentsRect().width()) <= l->height();
            } else {
                // A line break at the end draws nothing.
                QStringList lines = text.split(QLatin1Char('\n'));
                while (lines.size() > 1 && lines.last().isEmpty())
                    lines.removeLast();
                for (const QString &line : lines)
                    whole = whole && l->fontMetrics().horizontalAdvance(line) <= room.width();
                whole = whole && int(lines.size()) * l->fontMetrics().lineSpacing() - l->fontMetrics().leading() <= room.height() + 1;
            }
            if (!whole || text.endsWith(QChar(0x2026)))
                out << described(l, text);
        } else if (auto *b = qobject_cast<const platform::ColorButton *>(w)) {
            const QString text = QString(b->text()).remove(QLatin1Char('&'));
            if (text.isEmpty())
                continue;
            QRect room(0, 0, b->width() - 4, b->height() - 2);
            if (!b->icon().isNull())
                room.setLeft(4 + b->iconSize().width() + 2);
            if (!room.contains(b->fontMetrics().boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, text)))
                out << described(b, text);
        } else if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
            const auto *b = static_cast<const QAbstractButton *>(w);
            if (!b->text().isEmpty() && b->sizeHint().width() > b->width())
                out << described(b, b->text());
        } else if (auto *b = qobject_cast<const QPushButton *>(w)) {
            const QString text = QString(b->text()).remove(QLatin1Char('&'));
            int iconRoom = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            if (!text.isEmpty() && b->fontMetrics().horizontalAdvance(text) + iconRoom + 8 > b->width())
                out << described(b, text);
        } else if (auto *g = qobject_cast<const QGroupBox *>(w)) {
            if (!g->title().isEmpty() && g->fontMetrics().horizontalAdvance(g->title()) + 10 > g->width())
                out << described(g, g->title());
        } else if (auto *e = qobject_cast<const QLineEdit *>(w)) {
            // A field shows its text from the first character, or whole.
            const bool fits = e->fontMetrics().horizontalAdvance(e->text()) <= e->contentsRect().width() - 8;
            if (!fits && e->cursorPosition() != 0 && !e->hasFocus())
                out << described(e, e->text());
        } else if (auto *v = qobject_cast<const QAbstractItemView *>(w)) {
            cutCells(v, out);
        } else if (auto *p = qobject_cast<const Tsp_XYPlot *>(w)) {
            for (const Tsp_Axis::Side side : {Tsp_Axis::Left, Tsp_Axis::Bottom, Tsp_Axis::Right, Tsp_Axis::Top}) {
                const Tsp_Axis &a = p->axis(side);
                if (!a.isVisible() || a.caption().isEmpty())
                    continue;
                const QStringList lines = p->axisCaptionLines(a, p->size());
                if (lines.join(QString()).endsWith(QChar(0x2026)))
                    out << described(p, a.caption());
            }
        }
    }
    return out;
}

} // namespace testing_support
