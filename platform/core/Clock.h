#pragma once
#include <QDateTime>
#include <functional>

namespace platform {

// The program's idea of "now"; tests replace it.
class Clock {
public:
    static QDateTime now();
    static void setSource(std::function<QDateTime()> source); // empty restores the system clock
};

} // namespace platform
