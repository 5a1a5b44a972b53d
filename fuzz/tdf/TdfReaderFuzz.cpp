// Reads arbitrary bytes as a TDF file, decodes the compliance words it finds and checks
// that writing what was read and reading it again gives the same header and body.
#include "data/core/ComplianceDecoder.h"
#include "data/core/LoadedDataSet.h"
#include "data/core/TdfCodec.h"
#include "device/core/ModelIdentification.h"

#include "common/FuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 1)
        return 0;
    const bool loadedDetailModel = bytes[0] & 1;
    const QByteArrayView file(reinterpret_cast<const char *>(bytes) + 1, qsizetype(size - 1));
    data::TdfReadResult r = data::readTdf(file, loadedDetailModel);
    check(r.complianceWords.size() <= file.size() / 4);
    check(r.detailBytes.size() <= file.size() && r.breathBytes.size() <= file.size());
    if (r.status != data::TdfStatus::Ok)
        return 0;

    // A K5 writes every block a detail-capable read can hold; a K2 none.
    const device::ModelIdentification model =
        device::getWhichMachine(r.detailModel ? u"PK5 1.00" : u"PK2 1.00", false);
    data::ComplianceSettings settings;
    settings.now = 46000.5;
    const data::ComplianceResult decoded = data::decodeCompliance(
        r.complianceWords, r.complianceByteCount, model.machineModelFlags, model.capabilityFlags, settings);
    check(decoded.sessionCount == decoded.sessionRecords.size());
    check(decoded.alarmCount == decoded.alarmTimes.size() && decoded.alarmTimes.size() == decoded.alarmCodes.size());

    data::LoadedDataSet set;
    set.machineModelFlags = model.machineModelFlags;
    set.capabilityFlags = model.capabilityFlags;
    const data::PatientHeader header = r.header;
    const QList<qint32> words = r.complianceWords;
    const QByteArray detail = r.detailBytes;
    const QByteArray breath = r.breathBytes;
    r.moveBodyInto(set);
    const std::optional<QByteArray> written = data::encodeTdf(header, set);
    if (!written)
        return 0; // header beyond the writer's buffer
    const data::TdfReadResult again = data::readTdf(*written, loadedDetailModel);
    check(again.status == data::TdfStatus::Ok && !again.endWordMisplaced);
    check(again.header == header);
    check(again.complianceWords == words);
    check(again.detailBytes == detail && again.breathBytes == breath);
    return 0;
}
