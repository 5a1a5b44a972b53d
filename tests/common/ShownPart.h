#pragma once
// What a person sees of a control in a window or page: where it stands, what it draws, the part
// its parents leave in sight, and the scroll area that can bring the rest into view.
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace testing_support {

inline QRect rectIn(const QWidget *w, const QWidget *top)
{
    return QRect(w->mapTo(top, QPoint(0, 0)), w->size());
}

// What a control draws: a left-aligned label no more than its text, any other control all of itself.
inline QRect drawnIn(const QWidget *w, const QWidget *top)
{
    QRect drawn = rectIn(w, top);
    if (const auto *l = qobject_cast<const QLabel *>(w); l && (l->alignment() & Qt::AlignLeft) && l->pixmap().isNull())
        drawn.setWidth(std::min(drawn.width(), l->sizeHint().width()));
    return drawn;
}

// The part of a control a person sees: its rectangle clipped by every parent up to top.
inline QRect shownPart(const QWidget *w, const QWidget *top)
{
    QRect shown = drawnIn(w, top);
    for (const QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
        shown &= rectIn(p, top);
    return shown & top->rect();
}

// Whether a control that has the focus shows it: its picture differs from the one it draws while
// its window is not in the keyboard's focus state (Qt draws the focus mark only then).
inline bool focusMarkDrawn(QWidget &control)
{
    QWidget *window = control.window();
    if (!control.hasFocus() || !window->testAttribute(Qt::WA_KeyboardFocusChange))
        return false;
    const QImage marked = control.grab().toImage();
    window->setAttribute(Qt::WA_KeyboardFocusChange, false);
    const QImage plain = control.grab().toImage();
    window->setAttribute(Qt::WA_KeyboardFocusChange, true);
    return marked != plain;
}

// The scroll area between a control and top, if any.
inline QScrollArea *scrollingParent(const QWidget *w, const QWidget *top)
{
    for (QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p))
            return area;
    return nullptr;
}

// What keeps a control from a person's sight: nothing when it is whole in view, else when no
// scroll area brings it whole into view (as much of it as the area holds). The area is scrolled
// back to its start afterwards; settle lets the window follow each scroll.
template <typename Settle>
QString unreachablePart(QWidget *w, const QWidget *top, Settle settle)
{
    if (shownPart(w, top) == drawnIn(w, top))
        return QString();
    QScrollArea *area = scrollingParent(w, top);
    if (!area)
        return w->objectName() + QStringLiteral(" cut, nothing to scroll");
    // The control's whole rectangle, not the text cursor ensureWidgetVisible follows in a field.
    const QRect target = drawnIn(w, area->widget());
    area->ensureVisible(target.x() + target.width() / 2, target.y() + target.height() / 2, (target.width() + 1) / 2,
                        (target.height() + 1) / 2);
    settle();
    const QSize expected = drawnIn(w, top).size().boundedTo(area->viewport()->size());
    const bool whole = shownPart(w, top).size() == expected && area->widget()->rect().contains(drawnIn(w, area->widget()));
    area->horizontalScrollBar()->setValue(0);
    area->verticalScrollBar()->setValue(0);
    settle();
    return whole ? QString() : w->objectName() + QStringLiteral(" not whole when scrolled to");
}

} // namespace testing_support
