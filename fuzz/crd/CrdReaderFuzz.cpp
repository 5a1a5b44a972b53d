// Reads arbitrary bytes as a memory-card log file. The first byte picks the log: event
// words, detail records or breath records. Nothing read may pass the file's data area.
#include "data/core/CrdLogFile.h"

#include "common/FuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 1)
        return 0;
    static const int recordBytes[] = {data::kCrdEventRecordBytes, data::kCrdDetailRecordBytes, data::kCrdBreathRecordBytes};
    const int kind = bytes[0] % 3;
    const bool words = kind == 0;
    const QByteArrayView file(reinterpret_cast<const char *>(bytes) + 1, qsizetype(size - 1));
    const data::CrdLog log = data::readCrdLog(file, recordBytes[kind], words);
    check(log.opened);
    check(log.records.size() <= std::max<qsizetype>(0, file.size() - data::kCrdHeaderBytes));
    check(log.identification.size() <= data::kCrdTextBytes && log.serial.size() <= data::kCrdTextBytes);
    if (words)
        check(log.records.size() % 4 == 0);
    return 0;
}
