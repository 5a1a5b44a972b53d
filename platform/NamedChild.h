#pragma once
// A control made under its parent with the object name that tests, layouts and style sheets find.
#include <QLatin1String>

class QWidget;

namespace platform {

template <typename T>
T *namedChild(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace platform
