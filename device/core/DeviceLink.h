#pragma once
// The calls of the main program into the bound device-link library. Every call goes through
// an executor, so the window layer can run it off the GUI thread; an entry that is not bound
// answers 0 like a failed call.
#include "device/core/DeviceLinkTable.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace device {

// Reply buffers sized for the longest text a call writes, as the program always passes them.
inline constexpr int kLinkTextBuffer = 60;

class DeviceLink {
public:
    using Call = std::function<void()>;
    using Executor = std::function<void(const Call &)>;

    explicit DeviceLink(const DeviceLinkTable &table) : m_table(table) {}

    // Runs each call; the default runs it at once on the calling thread.
    void setExecutor(Executor executor) { m_executor = std::move(executor); }
    // Runs work as one call of the executor: the link calls inside it follow each other on the
    // executor's thread without a return to the caller's thread between them.
    void batch(const Call &work);
    const DeviceLinkTable &table() const { return m_table; }

    qint16 getDllVersion(QByteArray &buffer);
    qint16 init(const QString &port);
    // The system's cause (an errno) of the last init that failed; 0 after one that succeeded or
    // when the library gave none.
    int openError() const { return m_openError; }
    qint16 close();
    qint16 changeBauderate(qint32 baud);
    // Writes the identification text over buffer (kLinkTextBuffer bytes) when a device
    // answers; returns the measure-point count, 0 when no device answered.
    qint16 getMeasurePointsInfo(QByteArray &buffer);
    qint16 getMeasurePointValue(qint32 point, qint32 &value);
    // The value, or nothing when the read failed.
    std::optional<qint32> readPoint(qint32 point);
    qint16 setMeasurePointValue(qint32 point, qint32 value);
    qint16 getStringValue(qint32 number, QString &text);
    qint16 getGenericLogInfo(quint8 kind, qint32 &version, qint32 &size);
    // byteCount in: bytes asked; out: bytes received. forLogs: through the download's own entry.
    qint16 getGenericLogData(quint8 kind, qint32 version, qint32 start, qint32 &byteCount, quint8 *buffer,
                             bool forLogs = false);
    qint16 clearLogInfo();
    // Read directly: the counters may be read while another call runs.
    quint16 statusbarPosition(quint16 &maximum) const;

private:
    qint16 run(const std::function<qint16()> &call);

    const DeviceLinkTable &m_table;
    Executor m_executor;
    int m_openError = 0;
};

// One link session: opened with QLXInit, closed on every way out. With restoreBaud the
// device is set back to 9600 before QLXClose.
class LinkSession {
public:
    LinkSession(DeviceLink &link, bool restoreBaud) : m_link(link), m_restoreBaud(restoreBaud) {}
    // sameDevice tells, as the session closes, whether the device on the port is still the
    // work's: the rate is set back only on that one.
    LinkSession(DeviceLink &link, std::function<bool()> sameDevice)
        : m_link(link), m_restoreBaud(true), m_sameDevice(std::move(sameDevice))
    {
    }
    ~LinkSession() { close(); }
    LinkSession(const LinkSession &) = delete;
    LinkSession &operator=(const LinkSession &) = delete;

    bool open(const QString &port);
    bool isOpen() const { return m_open; }
    void close();
    // The session stays open beyond this object (the erase wait closes it later).
    void keepOpen() { m_open = false; }

private:
    DeviceLink &m_link;
    bool m_restoreBaud;
    std::function<bool()> m_sameDevice;
    bool m_open = false;
};

inline constexpr qint32 kBaseBaudRate = 9600;

} // namespace device
