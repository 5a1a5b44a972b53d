#pragma once
// The settings link bound to the device-link library linked into a test or benchmark: the
// library's exports called directly, where the program goes through its DeviceLink.
#include <QString>

#include <cstring>

#include "devicelink/QlxLink.h"
#include "therapy/core/SettingsLink.h"

namespace therapy::testing {

// The exported functions of the device-link library the settings half calls, as bound.
struct QlxFunctions {
    qint16 (*init)(const char *port) = nullptr;
    qint16 (*close)() = nullptr;
    qint16 (*getMeasurePointValue)(qint32 point, qint32 *value) = nullptr;
    qint16 (*setMeasurePointValue)(qint32 point, qint32 value) = nullptr;
    qint16 (*getMeasurePointsInfo)(char *text) = nullptr; // text holds 25 bytes
    qint16 (*getStringValue)(qint32 number, char *text) = nullptr; // text holds 60 bytes
};

inline QlxFunctions linkedQlxFunctions()
{
    QlxFunctions f;
    f.init = &QLXInit;
    f.close = &QLXClose;
    f.getMeasurePointValue = &QLXGetMeasurePointValue;
    f.setMeasurePointValue = &QLXSetMeasurePointValue;
    f.getMeasurePointsInfo = &QLXGetMeasurePointsInfo;
    f.getStringValue = &QLXGetStringValue;
    return f;
}

class QlxFunctionLink : public SettingsLink {
public:
    explicit QlxFunctionLink(const QlxFunctions &functions) : m_f(functions) {}

    bool open(const QString &port) override
    {
        if (!m_f.init)
            return false;
        const QByteArray bytes = port.toLocal8Bit();
        return m_f.init(bytes.constData()) == 1;
    }

    bool close() override { return m_f.close && m_f.close() == 1; }

    bool read(int point, qint32 &value) override
    {
        if (!m_f.getMeasurePointValue)
            return false;
        qint32 v = value;
        if (m_f.getMeasurePointValue(point, &v) != 1)
            return false;
        value = v;
        return true;
    }

    bool write(int point, qint32 value) override
    {
        return m_f.setMeasurePointValue && m_f.setMeasurePointValue(point, value) == 1;
    }

    DeviceIdentity identify() override
    {
        if (!m_f.getMeasurePointsInfo)
            return {};
        char text[kIdTextBytes + 7] = {};
        const qint16 count = m_f.getMeasurePointsInfo(text);
        text[sizeof text - 1] = '\0';
        DeviceIdentity identity =
            identityFromText(QString::fromLatin1(text, qsizetype(strnlen(text, kIdTextBytes))), count > 0 ? count : 0);
        // The serial number, as the program's session reads it (string 0, fewer than 10 characters).
        char serial[kStringBytes] = {};
        if (count > 0 && m_f.getStringValue && m_f.getStringValue(0, serial) != 0) {
            const QString given = QString::fromLatin1(serial, qsizetype(strnlen(serial, kStringBytes)));
            if (given.size() < 10)
                identity.serial = given;
        }
        return identity;
    }

private:
    // Identification text buffer of the library: 24 characters and a NUL.
    static constexpr int kIdTextBytes = 25;
    static constexpr int kStringBytes = 60;
    QlxFunctions m_f;
};

} // namespace therapy::testing
