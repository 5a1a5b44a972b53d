// The C exports: each takes the one-call-at-a-time guard and hands over to the commands.
#include "devicelink/QlxLink.h"

#include <atomic>
#include <cerrno>

#include "devicelink/LinkCommands.h"
#include "devicelink/LinkEngine.h"

namespace {

// The static is built on first use, and the language makes that happen once even if two threads
// arrive together. This matters because the abort, progress and flow-log exports come here without
// the guard.
qlx::LinkEngine &engine()
{
    static qlx::LinkEngine instance; // closed (reader joined) when the library is unloaded
    return instance;
}

qlx::LinkCommands &commands()
{
    // engine() runs as the constructor's argument, so the engine is complete first. Statics are
    // destroyed in reverse order, so the commands also go before the engine they were given.
    static qlx::LinkCommands instance(engine());
    return instance;
}

// One flag for the whole library, not one per thread: a guarded call made from inside another on
// the same thread is refused too.
std::atomic<bool> g_callRunning{false};

// The library is not re-entrant: a second call while one runs fails instead of sharing slots.
class CallGuard {
public:
    // exchange sets the flag and returns its old value in one step, so of two simultaneous calls
    // just one sees false and becomes the owner.
    CallGuard() : owned_(!g_callRunning.exchange(true)) {}
    ~CallGuard()
    {
        // A refused call must leave the flag set. If A runs and B is refused, clearing it in B
        // would let a third call in while A still works.
        if (owned_)
            g_callRunning.store(false);
    }
    explicit operator bool() const { return owned_; }

private:
    bool owned_;
};

} // namespace

// The returns leave the exported function itself. The guard is destroyed after expr has been
// evaluated, so the flag covers the whole command. On refusal expr is not evaluated and the
// caller's buffers stay untouched; that 0 looks the same as a failed command.
#define QLX_GUARDED(expr)                                                                                 \
    do {                                                                                                  \
        CallGuard guard;                                                                                  \
        if (!guard)                                                                                       \
            return 0;                                                                                     \
        return (expr);                                                                                    \
    } while (0)

extern "C" {

// Must stay outside the guard: QLXBootWait holds it for the whole wait, so a guarded abort would
// be refused just when it is needed. A result of 1 says only that the request was made.
int16_t QLXAbortBootWait(void)
{
    if (!engine().isOpen())
        return 0;
    engine().abortBootWait();
    return 1;
}

int16_t QLXBootWait(void) { QLX_GUARDED(int16_t(engine().bootWait() ? 1 : 0)); }
// Takes no start from the caller: it shares programBlocks with QLXBurnFlash, passing start 0 and
// its own command code.
int16_t QLXBurnBoot(const uint8_t *data, int32_t size) { QLX_GUARDED(commands().programBlocks(qlx::kBurnBoot, data, 0, size)); }
int16_t QLXBurnFlash(const uint8_t *data, int32_t start, int32_t size)
{
    QLX_GUARDED(commands().programBlocks(qlx::kBurnFlash, data, start, size));
}
int16_t QLXChangeBauderate(int32_t baud) { QLX_GUARDED(commands().changeBauderate(baud)); }
// Shares clearLogInfo with QLXClearLogInfo. Each passes its own command code and erase guard, so
// keep the two constants paired.
int16_t QLXClearBLogInfo(void) { QLX_GUARDED(commands().clearLogInfo(qlx::kClearBLogInfo, qlx::kBLogEraseGuard)); }
int16_t QLXClearBuffer(void) { QLX_GUARDED(commands().clearBuffer()); }
int16_t QLXClearGenericLog(void) { QLX_GUARDED(int16_t(1)); }
int16_t QLXClearLogInfo(void) { QLX_GUARDED(commands().clearLogInfo(qlx::kClearLogInfo, qlx::kUsageLogEraseGuard)); }
// Guarded as well, so it returns 0 and closes nothing while QLXBootWait runs; abort the wait and
// let it return first.
int16_t QLXClose(void) { QLX_GUARDED(commands().close()); }
// Unguarded, so the setting can change while a command runs; returns 1 with or without an open
// link.
int16_t QLXDisableStatusbar(uint16_t status)
{
    engine().setProgressDisabled(status);
    return 1;
}
int16_t QLXEnableProg(void) { QLX_GUARDED(commands().enableProg()); }
int16_t QLXFastMode(uint16_t window) { QLX_GUARDED(commands().fastMode(window)); }
int16_t QLXGetBLogInfo(int32_t *a, int32_t *b, int32_t *recordSize)
{
    QLX_GUARDED(commands().getLogInfo(qlx::kGetBLogInfo, a, b, recordSize));
}
int16_t QLXGetBLogedData(int32_t start, int32_t count, uint16_t *buffer)
{
    QLX_GUARDED(commands().getLogedData(qlx::kGetBLogedData, start, count, buffer));
}
int16_t QLXGetBuffSize(int32_t *size) { QLX_GUARDED(commands().getBuffSize(size)); }
int16_t QLXGetCalibrationInfo(int32_t *value, char *text) { QLX_GUARDED(commands().getCalibrationInfo(value, text)); }
int16_t QLXGetDLLVersion(char *verinfo) { QLX_GUARDED(commands().getDllVersion(verinfo)); }
int16_t QLXGetFlowLog(uint32_t *length, uint8_t *buffer) { QLX_GUARDED(commands().getFlowLog(length, buffer)); }
int16_t QLXGetGenericLogData(uint8_t kind, int32_t version, int32_t start, int32_t *byteCount, uint8_t *buffer)
{
    QLX_GUARDED(commands().getGenericLogData(kind, version, start, byteCount, buffer));
}
int16_t QLXGetGenericLogInfo(uint8_t kind, int32_t *version, int32_t *size)
{
    QLX_GUARDED(commands().getGenericLogInfo(kind, version, size));
}
int16_t QLXGetLogInfo(int32_t *a, int32_t *b, int32_t *recordSize)
{
    QLX_GUARDED(commands().getLogInfo(qlx::kGetLogInfo, a, b, recordSize));
}
int16_t QLXGetLogedData(int32_t start, int32_t count, uint16_t *buffer)
{
    QLX_GUARDED(commands().getLogedData(qlx::kGetLogedData, start, count, buffer));
}
int16_t QLXGetMeasurePointInfo(int32_t point, char *name, float *value, int16_t *number)
{
    QLX_GUARDED(commands().getMeasurePointInfo(point, name, value, number));
}
int16_t QLXGetMeasurePointValue(int32_t point, int32_t *value) { QLX_GUARDED(commands().getMeasurePointValue(point, value)); }
int16_t QLXGetMeasurePointsInfo(char *text) { QLX_GUARDED(commands().getMeasurePointsInfo(text)); }
int16_t QLXGetMode(int32_t *mode) { QLX_GUARDED(commands().getMode(mode)); }
int16_t QLXGetModel(char *response) { QLX_GUARDED(commands().getModel(response)); }
int16_t QLXGetMultipleMeasurePointValues(int32_t count, const int32_t *points, const int32_t *sizes, int32_t *values,
                                         int32_t *read)
{
    QLX_GUARDED(commands().getMultipleMeasurePointValues(count, points, sizes, values, read));
}
int16_t QLXGetPressAndFlow(int32_t *pressure, int32_t *flow, double *value, uint16_t selector)
{
    QLX_GUARDED(commands().getPressAndFlow(pressure, flow, value, selector));
}
int16_t QLXGetPressCalLog(int32_t index, int32_t *value, float *factor)
{
    QLX_GUARDED(commands().getPressCalLog(index, value, factor));
}
// Unguarded, so another thread can poll it during a long guarded call. The casts wrap: 70000
// packets read as 4464, so the position can drop back in the middle of a long transfer. A null
// maxvalue just skips the total.
uint16_t QLXGetStatusbarPosition(uint16_t *maxvalue)
{
    if (maxvalue)
        *maxvalue = uint16_t(engine().progressTotal());
    return uint16_t(engine().progressDone());
}
// Takes the same route as QLXGetStringValue; only the command code differs.
int16_t QLXGetStringList(int32_t number, char *text) { QLX_GUARDED(commands().getStringValue(qlx::kGetStringList, number, text)); }
int16_t QLXGetStringListInfo(void) { QLX_GUARDED(commands().getStringListInfo()); }
int16_t QLXGetStringValue(int32_t number, char *text) { QLX_GUARDED(commands().getStringValue(qlx::kGetStringValue, number, text)); }
// Written out instead of using QLX_GUARDED because a refusal here must also set errno. The guard's
// destructor does no more than an atomic store, so the errno left by init reaches the caller.
int16_t QLXInit(const char *port)
{
    CallGuard guard;
    if (!guard) {
        errno = EBUSY; // another call of the library runs
        return 0;
    }
    return commands().init(port);
}
int16_t QLXSetBaudrate(int32_t baud) { QLX_GUARDED(commands().setBaudrate(baud)); }
int16_t QLXSetBuffSize(int32_t size)
{
    CallGuard guard;
    if (!guard)
        return 0;
    // Held under the guard so that the block size cannot change in the middle of a guarded
    // command.
    engine().blockSize = size;
    return 1;
}
int16_t QLXSetFlashType(int32_t type) { QLX_GUARDED(commands().setFlashType(type)); }
int16_t QLXSetMeasurePointValue(int32_t point, int32_t value) { QLX_GUARDED(commands().setMeasurePointValue(point, value)); }
int16_t QLXSetStringValue(int32_t number, const char *text) { QLX_GUARDED(commands().setStringValue(number, text)); }
// Needs an open link but no guard, so flow logging can be switched while a command runs;
// QLXGetFlowLog is refused then.
int16_t QLXStartFlowLog(void)
{
    if (!engine().isOpen())
        return 0;
    engine().setFlowLog(true);
    return 1;
}
int16_t QLXStopFlowLog(void)
{
    if (!engine().isOpen())
        return 0;
    engine().setFlowLog(false);
    return 1;
}
int16_t QLXUpdateMeasurePointValue(int32_t point, int32_t *value)
{
    QLX_GUARDED(commands().updateMeasurePointValue(point, value));
}
int16_t QLXWriteCalibration(const char *text) { QLX_GUARDED(commands().writeCalibration(text)); }
int16_t QLXdbJump(int32_t address) { QLX_GUARDED(commands().dbJump(address)); }
int16_t QLXdbReadRam(uint8_t *data, int32_t start, int32_t size) { QLX_GUARDED(commands().dbReadRam(data, start, size)); }
int16_t QLXdbReset(void) { QLX_GUARDED(commands().dbReset()); }
int16_t QLXdbWriteRam(const uint8_t *data, int32_t start, int32_t size)
{
    QLX_GUARDED(commands().dbWriteRam(data, start, size));
}

} // extern "C"
