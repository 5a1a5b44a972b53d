#pragma once
// A control's font size as the layout passes set it.
#include <QFont>
#include <QWidget>

namespace platform {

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

} // namespace platform
