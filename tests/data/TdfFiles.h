#pragma once
// TDF files built in code for the tests of the document's roads.
#include <QByteArray>

#include "data/core/ComplianceEventType.h"
#include "data/core/TdfCodec.h"
#include "data_core/UsageLogFileFixture.h"

using usage_log_file::timeWord;
using usage_log_file::valueWord;

namespace tdf_files {

// A K2 file of Anna with one alarm and one session start on 31 April (no such date).
inline QByteArray annaFile()
{
    using T = data::ComplianceEventType;
    using Tag = data::PatientHeaderTag;
    const data::PatientHeader h = usage_log_file::header({{Tag::FirstName, "Maria"}, {Tag::Age, "58"}, {Tag::Sex, "F"},
                                                          {Tag::Height, "175"}, {Tag::Weight, "70"},
                                                          {Tag::Notes, "line one\nline two"},
                                                          {Tag::Firmware, "PK2 1.50"}, {Tag::PatientName, "Anna"},
                                                          {Tag::SerialNumber, "Prototype"}});
    return usage_log_file::file(h, {valueWord(T::NEWYEAR_INFO, 2008), timeWord(T::FAULTAL, 1, 1, 10, 0),
                                    timeWord(T::SESSTART, 4, 31, 10, 0), valueWord(T::MODE, 2)});
}

// A K5 file with an event-index block and 32 bytes of detail data.
inline QByteArray k5File()
{
    using T = data::ComplianceEventType;
    using Tag = data::PatientHeaderTag;
    data::LoadedDataSet set;
    set.deviceModel = device::DeviceModel::PeloraK5;
    set.capabilityFlags = device::CapabilityFlags::derive(set.deviceModel, 0);
    set.loadComplianceWords({qint32(valueWord(T::NEWYEAR_INFO, 2008)), qint32(timeWord(T::FAULTAL, 1, 1, 10, 0))}, true);
    set.detailBytes = QByteArray(32, '\x5A');
    set.detailByteCount = 32;
    return *data::encodeTdf(usage_log_file::header({{Tag::Firmware, "PK5 1.20"}, {Tag::PatientName, "Bert"}}), set);
}

} // namespace tdf_files
