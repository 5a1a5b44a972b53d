#pragma once
// The texts of a window that a person sees cut: a label, button, box, group title, list or tree
// cell, field or plot caption whose text does not fit where it is drawn, measured in the font the
// control draws it with, or whose place a parent cuts off or a control drawn above it covers. A
// text cut with an ellipsis counts as whole when its tooltip holds it all.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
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

// The window sizes a person meets: the smallest screens the program is made for. The cut-text
// tests run once more with QT_SCALE_FACTOR=1.5 (ctest's "scale1.5" runs), as on a screen scaled
// by half again.
inline const QSize kLooks[] = {{1024, 740}, {800, 600}};

// The size and the scale a window is looked at, for a test's message.
inline QString lookName(const QWidget &w)
{
    return QStringLiteral("%1x%2 at scale %3").arg(w.width()).arg(w.height()).arg(w.devicePixelRatioF());
}

namespace cut_detail {

inline bool elidedWithTip(const QString &shown, const QWidget *w)
{
    return shown.endsWith(QChar(0x2026)) && w->toolTip().contains(shown.chopped(1));
}

inline QString described(const QWidget *w, const QString &text)
{
    return w->objectName() + QStringLiteral(": \"") + text + QLatin1Char('"');
}

// How far the marks of a line (a bar over a capital, P̄) stand above or below the font's line
// box, in pixels, as drawn: the font's own measures place a mark as if over a small letter.
inline int markOverhang(const QFont &font, const QString &line)
{
    const bool marked = std::any_of(line.begin(), line.end(), [](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    if (!marked)
        return 0;
    const QFontMetrics fm(font);
    const int baseline = 2 * fm.height();
    QImage image(fm.horizontalAdvance(line) + 2 * fm.height(), 4 * fm.height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(fm.height(), baseline, line);
    }
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // A faint edge of antialiasing is no ink a person sees cut.
        if (std::any_of(row, row + image.width(), [](QRgb c) { return qAlpha(c) > 64; })) {
            top = std::min(top, y);
            bottom = y;
        }
    }
    if (bottom < 0)
        return 0;
    return std::max({0, (baseline - top) - fm.ascent(), (bottom + 1 - baseline) - fm.descent()});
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
                int need = 0, overhang = 0;
                const QFontMetrics fm(o.font);
                const QStringList lines = text.split(QLatin1Char('\n'));
                for (const QString &line : lines) {
                    need = std::max(need, fm.horizontalAdvance(line));
                    overhang = std::max(overhang, markOverhang(o.font, line));
                }
                // A row lower than its text's lines shows them in part; a mark's ink, a line's
                // width thin, must stand whole inside the row around the line centred in it.
                const int high = int(lines.size()) * fm.height();
                const bool marksCut = overhang > 0 && high + 2 * overhang > cell.height();
                if (need > room.width() - margin || high > cell.height() + 1 || marksCut)
                    out << described(view, text);
            }
            if (tree && tree->isExpanded(model->index(r, 0, parent)))
                rows(model->index(r, 0, parent));
        }
    };
    rows(view->rootIndex());
}

// Where a label or a button draws its text, in its own coordinates (a plot: all of it, for its
// axes' texts stand at its edges); empty for other controls.
inline QRect drawnTextRect(const QWidget *w)
{
    if (qobject_cast<const Tsp_XYPlot *>(w))
        return w->rect();
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        if (l->text().isEmpty() || l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
            return {};
        const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        QSize need;
        if (l->wordWrap()) {
            need = QSize(room.width(), l->heightForWidth(l->contentsRect().width()));
        } else {
            QStringList lines = l->text().split(QLatin1Char('\n'));
            while (lines.size() > 1 && lines.last().isEmpty())
                lines.removeLast();
            for (const QString &line : lines)
                need.setWidth(std::max(need.width(), l->fontMetrics().horizontalAdvance(line)));
            need.setHeight(int(lines.size()) * l->fontMetrics().lineSpacing() - l->fontMetrics().leading());
        }
        return QStyle::alignedRect(l->layoutDirection(), QStyle::visualAlignment(l->layoutDirection(), l->alignment()), need, room);
    }
    if (auto *b = qobject_cast<const QAbstractButton *>(w)) {
        if (b->text().isEmpty())
            return {};
        // Tick boxes and radio buttons draw from their left edge; push buttons in their middle;
        // a line of text in the middle of their height.
        const int high = std::min(b->height(), b->fontMetrics().height());
        const int y = (b->height() - high) / 2;
        if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
            return QRect(0, y, std::min(b->width(), b->sizeHint().width()), high);
        const int need = b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&'))) + 8;
        return QRect((b->width() - std::min(need, b->width())) / 2, y, std::min(need, b->width()), high);
    }
    return {};
}

// A text whose place a parent cuts off (a parent that does not scroll to it) or a later
// sibling covers.
inline bool textHidden(const QWidget *w, const QWidget *root)
{
    QRect text = drawnTextRect(w);
    if (text.isEmpty())
        return false;
    const QWidget *child = w;
    for (const QWidget *parent = w->parentWidget(); parent; child = parent, parent = parent->parentWidget()) {
        text.translate(child->pos());
        // A scrolled sheet shows all of itself in turn.
        const auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
        const bool scrolled = area && area->viewport() == parent;
        if (!scrolled && !parent->rect().adjusted(-1, -1, 1, 1).contains(text))
            return true;
        // Labels stand over plots on purpose (an axis' name at its end): a plot is only checked
        // against its parents.
        const QObjectList &siblings = parent->children();
        const bool plot = qobject_cast<const Tsp_XYPlot *>(w);
        for (qsizetype i = plot ? siblings.size() : siblings.indexOf(const_cast<QWidget *>(child)) + 1; i < siblings.size(); ++i) {
            const auto *above = qobject_cast<const QWidget *>(siblings.at(i));
            if (above && above->isVisibleTo(root) && !above->isWindow() && !above->testAttribute(Qt::WA_TransparentForMouseEvents)
                && above->geometry().intersected(text).width() > 1 && above->geometry().intersected(text).height() > 1)
                return true;
        }
        if (scrolled || parent == root)
            return false;
    }
    return false;
}

} // namespace cut_detail

inline QStringList cutTexts(const QWidget *root)
{
    using namespace cut_detail;
    QStringList out;
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root) || w->isWindow() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (textHidden(w, root)) {
            const auto *b = qobject_cast<const QAbstractButton *>(w);
            const auto *l = qobject_cast<const QLabel *>(w);
            out << described(w, b ? b->text() : l ? l->text() : QString()) + QStringLiteral(" (hidden)");
            continue;
        }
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
