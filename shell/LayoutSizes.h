#pragma once
// What the layout passes read of a control: the size its own text needs, and its font size.
#include <QFont>
#include <QLabel>
#include <QWidget>

#include <algorithm>

namespace shell {

// The size a control needs for its own text; an empty label still takes one line.
inline QSize ownLayoutSize(const QWidget *w)
{
    QSize s = w->sizeHint();
    if (qobject_cast<const QLabel *>(w)) {
        s.setHeight(std::max(s.height(), w->fontMetrics().height() + 2));
        s.setWidth(std::max(s.width(), 0));
    }
    if (!s.isValid())
        s = w->size();
    return s;
}

inline void setPointSize(QWidget *w, int points)
{
    if (!w)
        return;
    QFont f = w->font();
    if (f.pointSize() != points) {
        f.setPointSize(points);
        w->setFont(f);
    }
}

} // namespace shell
