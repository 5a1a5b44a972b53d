#pragma once
// Data files that hold a usage log only, as the window tests write them: the log's words by
// event type (with the month, day and time of the event, or its value) and the file a header
// and such words make.
#include <QByteArray>
#include <QList>
#include <QString>

#include <initializer_list>
#include <utility>

#include "data/core/ComplianceEventType.h"
#include "data/core/LoadedDataSet.h"
#include "data/core/PatientHeader.h"
#include "data/core/TdfCodec.h"

namespace usage_log_file {

inline quint32 timeWord(data::ComplianceEventType type, int month, int day, int hour, int minute)
{
    return quint32(type) << 27 | quint32(month & 0xF) << 22 | quint32(day & 0x1F) << 17 | quint32(hour & 0x1F) << 12
        | quint32(minute & 0x3F) << 6;
}

inline quint32 valueWord(data::ComplianceEventType type, int value)
{
    return quint32(type) << 27 | quint32(value & 0xFFFF);
}

// A header of the fields given, each a tag and its text; the other fields empty.
inline data::PatientHeader header(std::initializer_list<std::pair<data::PatientHeaderTag, QString>> fields)
{
    data::PatientHeader h;
    for (const auto &[tag, text] : fields)
        *h.field(quint16(tag)) = text;
    return h;
}

// The file of the header and the usage log's words, the words as read and not decoded.
inline QByteArray file(const data::PatientHeader &header, const QList<quint32> &words)
{
    QList<qint32> asRead;
    for (quint32 w : words)
        asRead << qint32(w);
    data::LoadedDataSet set;
    set.loadComplianceWords(asRead, false);
    return *data::encodeTdf(header, set);
}

} // namespace usage_log_file
