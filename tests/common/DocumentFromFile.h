#pragma once
// A data file read into a document as the window reads one: the model its device identification
// names, the logs into the data set and the patient of its header.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "data/core/Document.h"
#include "data/core/TdfCodec.h"
#include "device/core/ModelIdentification.h"

namespace testing_support {

inline void readIntoDocument(data::Document &document, const QByteArray &file, const QString &dateFormat)
{
    data::TdfReadResult r = data::readTdf(file, false);
    EXPECT_EQ(r.status, data::TdfStatus::Ok);
    data::LoadedDataSet &set = document.dataSet();
    const device::ModelIdentification id = device::getWhichMachine(r.header.firmware, false);
    set.deviceModel = id.model;
    set.capabilityFlags = id.capabilityFlags;
    r.moveBodyInto(set);
    document.setPatient(data::Patient::fromHeader(r.header, dateFormat));
}

} // namespace testing_support
