#pragma once
// A device behind the settings link that keeps its measure points in a map and journals
// every call, so tests can compare what a routine sent with what it should send.
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>

#include "therapy/core/SettingsLink.h"

namespace therapy::testing {

class FakeSettingsLink : public SettingsLink {
public:
    // A device of the model with the given points; idText like "PK6 1.35".
    FakeSettingsLink(QString idText, std::map<int, qint32> points, int measurePointCount = 150)
        : m_idText(std::move(idText)), m_points(std::move(points)), m_count(measurePointCount)
    {
    }

    bool open(const QString &port) override
    {
        m_journal << QStringLiteral("open %1").arg(port);
        if (failOpen)
            return false;
        m_open = true;
        return true;
    }
    bool close() override
    {
        m_journal << QStringLiteral("close");
        const bool was = m_open;
        m_open = false;
        return was;
    }
    bool read(int point, qint32 &value) override
    {
        m_journal << QStringLiteral("R%1").arg(point);
        if (!m_open || failReads.contains(point))
            return false;
        auto it = m_points.find(point);
        value = it == m_points.end() ? 0 : it->second;
        return true;
    }
    bool write(int point, qint32 value) override
    {
        m_journal << QStringLiteral("W%1=%2").arg(point).arg(value);
        if (!m_open || failWrites.contains(point))
            return false;
        m_points[point] = value;
        m_writes << QStringLiteral("%1=%2").arg(point).arg(value);
        return true;
    }
    DeviceIdentity identify() override
    {
        m_journal << QStringLiteral("identify");
        if (!m_open)
            return {};
        DeviceIdentity identity = identityFromText(m_idText, m_count);
        // A row the table does not hold yet: the device answers as a model of it.
        if (row && m_count > 0)
            identity.row = row;
        return identity;
    }
    std::optional<DeviceIdentity> deviceRefused() const override { return std::nullopt; }

    qint32 point(int n) const
    {
        auto it = m_points.find(n);
        return it == m_points.end() ? 0 : it->second;
    }
    void setPoint(int n, qint32 v) { m_points[n] = v; }
    void setIdentity(const QString &idText, int count)
    {
        m_idText = idText;
        m_count = count;
    }

    // Every call, in order: "open P", "identify", "R19", "W19=1", "close".
    const QStringList &journal() const { return m_journal; }
    // The successful writes only: "19=1".
    const QStringList &writes() const { return m_writes; }
    void clearJournal()
    {
        m_journal.clear();
        m_writes.clear();
    }
    bool isOpen() const { return m_open; }

    bool failOpen = false;
    const device::ModelDescriptor *row = nullptr;
    QSet<int> failReads;
    QSet<int> failWrites;

private:
    QString m_idText;
    std::map<int, qint32> m_points;
    int m_count;
    bool m_open = false;
    QStringList m_journal;
    QStringList m_writes;
};

} // namespace therapy::testing
