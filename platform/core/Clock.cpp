/*
 * Gives the current time from a replaceable source, falling back to the system's local time while
 * none is set.
 */
#include "platform/core/Clock.h"

namespace platform {

namespace {
std::function<QDateTime()> &source()
{
    static std::function<QDateTime()> s;
    return s;
}
} // namespace

QDateTime Clock::now()
{
    if (source())
        return source()();
    return QDateTime::currentDateTime();
}

void Clock::setSource(std::function<QDateTime()> s)
{
    source() = std::move(s);
}

} // namespace platform
