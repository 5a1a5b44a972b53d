#pragma once
// What a person sees of a control in a window or page: where it stands, what it draws, the part
// its parents leave in sight, and the scroll area that can bring the rest into view.
#include <QLabel>
#include <QScrollArea>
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

// The scroll area between a control and top, if any.
inline QScrollArea *scrollingParent(const QWidget *w, const QWidget *top)
{
    for (QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p))
            return area;
    return nullptr;
}

} // namespace testing_support
