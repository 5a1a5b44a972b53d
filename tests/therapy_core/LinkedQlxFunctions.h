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
};

inline QlxFunctions linkedQlxFunctions()
{
    QlxFunctions f;
    f.init = &QLXInit;
    f.close = &QLXClose;
    f.getMeasurePointValue = &QLXGetMeasurePointValue;
    f.setMeasurePointValue = &QLXSetMeasurePointValue;
    f.getMeasurePointsInfo = &QLXGetMeasurePointsInfo;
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
        return identityFromText(QString::fromLatin1(text, qsizetype(strnlen(text, kIdTextBytes))), count > 0 ? count : 0);
    }

private:
    // Identification text buffer of the library: 24 characters and a NUL.
    static constexpr int kIdTextBytes = 25;
    QlxFunctions m_f;
};

} // namespace therapy::testing
