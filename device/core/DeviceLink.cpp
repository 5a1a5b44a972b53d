/*
 * Wraps the bound library's function table in calls with Qt types. Nearly every call goes through
 * run(), which hands it to the executor if one is set; batch() hands over a whole group at once,
 * and a thread-local flag then lets the calls inside run directly. Text replies pass through
 * fixed, zero-filled buffers. LinkSession sits on top and pairs a successful init() with one
 * close().
 */
#include "device/core/DeviceLink.h"

#include <cerrno>
#include <cstring>

namespace device {

namespace {
// Set on the thread that runs a batch, while it runs: its calls need no executor.
thread_local bool t_inBatch = false;
} // namespace

// The call writes to a local by reference and the result is read right after, so an executor must
// not return before the call has finished. If it never runs the call, the answer is 0, as for a
// failed one.
qint16 DeviceLink::run(const std::function<qint16()> &call)
{
    qint16 result = 0;
    const Call wrapped = [&] { result = call(); };
    if (m_executor && !t_inBatch)
        m_executor(wrapped);
    else
        wrapped();
    return result;
}

void DeviceLink::batch(const Call &work)
{
    // A batch inside a batch runs in place, since it is already on the executor's thread.
    if (!m_executor || t_inBatch) {
        work();
        return;
    }
    m_executor([&work] {
        // Set inside the call because the flag is per thread: it has to be true on the thread
        // where run() will look at it.
        t_inBatch = true;
        work();
        t_inBatch = false;
    });
}

qint16 DeviceLink::getDllVersion(QByteArray &buffer)
{
    if (!m_table.QLXGetDLLVersion)
        return 0;
    buffer.resize(kLinkTextBuffer);
    buffer.fill('\0');
    const qint16 r = run([&] { return m_table.QLXGetDLLVersion(buffer.data()); });
    // The length is bounded by the buffer, so a reply that fills it without a closing zero is not
    // read past its end.
    buffer.truncate(qsizetype(::strnlen(buffer.constData(), kLinkTextBuffer)));
    return r;
}

qint16 DeviceLink::init(const QString &port)
{
    if (!m_table.QLXInit) {
        m_openError = 0;
        return 0;
    }
    const QByteArray name = port.toLocal8Bit();
    int error = 0;
    const qint16 r = run([&] {
        // Cleared first, so a cause left by some earlier call is not taken for this one's.
        errno = 0;
        const qint16 opened = m_table.QLXInit(name.constData());
        // Read on the thread that made the call, before anything else can change it.
        error = opened == 1 ? 0 : errno;
        return opened;
    });
    m_openError = error;
    return r;
}

qint16 DeviceLink::close()
{
    return m_table.QLXClose ? run([&] { return m_table.QLXClose(); }) : qint16(0);
}

qint16 DeviceLink::changeBauderate(qint32 baud)
{
    return m_table.QLXChangeBauderate ? run([&] { return m_table.QLXChangeBauderate(baud); }) : qint16(0);
}

qint16 DeviceLink::getMeasurePointsInfo(QByteArray &buffer)
{
    if (!m_table.QLXGetMeasurePointsInfo)
        return 0;
    QByteArray work(kLinkTextBuffer, '\0');
    // The caller's text goes in first, so it comes back when the library writes nothing. At most
    // 59 bytes are copied, which keeps the last one zero.
    std::memcpy(work.data(), buffer.constData(), size_t(qMin<qsizetype>(buffer.size(), kLinkTextBuffer - 1)));
    const qint16 r = run([&] { return m_table.QLXGetMeasurePointsInfo(work.data()); });
    work.truncate(qsizetype(::strnlen(work.constData(), kLinkTextBuffer)));
    buffer = work;
    return r;
}

qint16 DeviceLink::getMeasurePointValue(qint32 point, qint32 &value)
{
    if (!m_table.QLXGetMeasurePointValue)
        return 0;
    // The library works on a copy; the caller's value changes only when the call answers 1.
    qint32 v = value;
    const qint16 r = run([&] { return m_table.QLXGetMeasurePointValue(point, &v); });
    if (r == 1)
        value = v;
    return r;
}

std::optional<qint32> DeviceLink::readPoint(qint32 point)
{
    qint32 value = 0;
    if (getMeasurePointValue(point, value) != 1)
        return std::nullopt;
    return value;
}

qint16 DeviceLink::setMeasurePointValue(qint32 point, qint32 value)
{
    return m_table.QLXSetMeasurePointValue ? run([&] { return m_table.QLXSetMeasurePointValue(point, value); })
                                           : qint16(0);
}

qint16 DeviceLink::getStringValue(qint32 number, QString &text)
{
    if (!m_table.QLXGetStringValue)
        return 0;
    QByteArray buffer(kLinkTextBuffer, '\0');
    const qint16 r = run([&] { return m_table.QLXGetStringValue(number, buffer.data()); });
    // Set whatever the result is: a call that writes nothing leaves text empty, so callers must
    // check the returned number.
    text = QString::fromLatin1(buffer.constData(), qsizetype(::strnlen(buffer.constData(), kLinkTextBuffer)));
    return r;
}

qint16 DeviceLink::getGenericLogInfo(quint8 kind, qint32 &version, qint32 &size)
{
    if (!m_table.QLXGetGenericLogInfo)
        return 0;
    qint32 v = version, s = size;
    const qint16 r = run([&] { return m_table.QLXGetGenericLogInfo(kind, &v, &s); });
    if (r == 1) {
        version = v;
        size = s;
    }
    return r;
}

qint16 DeviceLink::getGenericLogData(quint8 kind, qint32 version, qint32 start, qint32 &byteCount, quint8 *buffer,
                                     bool forLogs)
{
    // Both entries take the same arguments. Unlike the version and size above, byteCount goes to
    // the library directly, so it may change even when the call fails.
    const auto entry = forLogs ? m_table.QLXGetGenericLogDataForLogs : m_table.QLXGetGenericLogData;
    if (!entry)
        return 0;
    return run([&] { return entry(kind, version, start, &byteCount, buffer); });
}

qint16 DeviceLink::clearLogInfo()
{
    return m_table.QLXClearLogInfo ? run([&] { return m_table.QLXClearLogInfo(); }) : qint16(0);
}

quint16 DeviceLink::statusbarPosition(quint16 &maximum) const
{
    // Zeroed first, so an entry that is not bound gives position 0 of 0.
    maximum = 0;
    return m_table.QLXGetStatusbarPosition ? m_table.QLXGetStatusbarPosition(&maximum) : quint16(0);
}

bool LinkSession::open(const QString &port)
{
    // Only an answer of exactly 1 counts as open; after any other, close() does nothing.
    m_open = m_link.init(port) == 1;
    return m_open;
}

void LinkSession::close()
{
    if (!m_open)
        return;
    // Cleared before the calls, so a second close(), such as the destructor's after an explicit
    // one, sends nothing.
    m_open = false;
    // Another device found on the port gets no command at all, the rate's neither.
    if (m_restoreBaud && (!m_sameDevice || m_sameDevice())) // guard: no rate change to another device
        m_link.changeBauderate(kBaseBaudRate);
    // Comes last, as the rate can only be set back while the link is open, and runs even when that
    // step is skipped.
    m_link.close();
}

} // namespace device
