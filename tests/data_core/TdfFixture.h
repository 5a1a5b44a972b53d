// Builders for TDF files and compliance words in tests.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>
#include <utility>

#include "data/core/LoadedDataSet.h"
#include "data/core/TdfCodec.h"

namespace tdf_fixture {

// A file's bytes, empty when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

using Field = std::pair<quint16, QString>;

// Header words: magic, version, length, the fields and the end word.
inline QList<quint16> headerWords(const QList<Field> &fields, quint16 version = 3)
{
    QList<quint16> w{0xBBBB, version, 0};
    for (const Field &f : fields) {
        w << f.first;
        for (QChar c : f.second)
            w << c.unicode();
    }
    w << 0xEEEE;
    w[2] = quint16(w.size());
    return w;
}

// The 22 tags and the separator in write order, all empty.
inline QList<Field> emptyFields()
{
    QList<Field> f;
    for (quint16 t : {0xFF01, 0xFF02, 0xFF03, 0xFF04, 0xFF05, 0xFF06, 0xFF07, 0xFF08, 0xFF09, 0xFF0A, 0xFF0B, 0xFF0C,
                      0xFFA0, 0xFFA1, 0xFFA2, 0xFFA3, 0xFFA4, 0xFFA5, 0xFFB0, 0xFFA6, 0xFFA7, 0xFFA8, 0xFFA9})
        f << Field{t, QString()};
    return f;
}

class Bytes {
public:
    Bytes &words(const QList<quint16> &w)
    {
        for (quint16 v : w)
            be16(v);
        return *this;
    }
    Bytes &be16(quint16 v)
    {
        char b[2];
        qToBigEndian(v, b);
        m.append(b, 2);
        return *this;
    }
    Bytes &le16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m.append(b, 2);
        return *this;
    }
    Bytes &le32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m.append(b, 4);
        return *this;
    }
    Bytes &le32s(const QList<quint32> &v)
    {
        for (quint32 x : v)
            le32(x);
        return *this;
    }
    Bytes &raw(const QByteArray &b)
    {
        m.append(b);
        return *this;
    }
    QByteArray bytes() const { return m; }

private:
    QByteArray m;
};

// A time event word (types 1-17 and 25).
inline quint32 timeWord(int type, int parity, int month, int day, int hour, int minute, int second)
{
    return quint32(type) << 27 | quint32(parity & 1) << 26 | quint32(month & 0xF) << 22 | quint32(day & 0x1F) << 17
        | quint32(hour & 0x1F) << 12 | quint32(minute & 0x3F) << 6 | quint32(second & 0x3F);
}

// A value event word (types 18-31).
inline quint32 valueWord(int type, int value, int value2 = 0)
{
    return quint32(type) << 27 | quint32(value2 & 0x7FF) << 16 | quint32(value & 0xFFFF);
}

// A Pelora K5 file whose detail block is a run of zero bytes: a .tef of it cut inside that
// run deciphers without a complaint from the cipher, the eighth byte of its last block being 0.
inline QByteArray k5FileWithZeroDetail(int detailBytes = 4096)
{
    data::PatientHeader h;
    h.patientName = QStringLiteral("Bert");
    h.firmware = QStringLiteral("PK5 1.20");
    data::LoadedDataSet set;
    set.deviceModel = device::DeviceModel::PeloraK5;
    set.capabilityFlags = device::CapabilityFlags::derive(set.deviceModel, 0);
    set.loadComplianceWords({1, 2, 3, 4}, true);
    set.detailBytes = QByteArray(detailBytes, '\0');
    set.detailByteCount = detailBytes;
    return *data::encodeTdf(h, set);
}

} // namespace tdf_fixture
