/*
 * Keeps one process-wide atomic counter, made on first use, that threads raise and read without
 * locking.
 */
#include "platform/core/ModalCount.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<quint64> &count()
{
    static std::atomic<quint64> c{0};
    return c;
}
} // namespace

quint64 modalWindowsCounted()
{
    return count().load();
}

void countModalWindow()
{
    count().fetch_add(1);
}

} // namespace platform
