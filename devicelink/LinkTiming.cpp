/*
 * Keeps one process-wide factor, atomic so threads can share it, that shortens nominal waits.
 */
#include "devicelink/LinkTiming.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

namespace qlx {

namespace {
std::atomic<double> g_scale{1.0};
}

double timeScale() { return g_scale.load(); }

void setTimeScale(double scale)
{
    if (std::isfinite(scale) && scale > 0.0 && scale <= 1.0)
        g_scale.store(scale);
}

void loadTimeScaleFromEnvironment()
{
    if (const char *text = std::getenv("QLX_TIME_SCALE")) {
        char *end = nullptr;
        const double v = std::strtod(text, &end);
        if (end != text)
            setTimeScale(v);
    }
}

int scaledMs(int nominalMs)
{
    if (nominalMs <= 0)
        return 0;
    // Rounding up keeps a positive time-out from becoming no wait at all: 20 ms at 0.01 gives 1,
    // not 0.
    const double v = std::ceil(nominalMs * g_scale.load());
    return v < 1.0 ? 1 : int(v);
}

} // namespace qlx
