// Device commands on top of the engine, one method per exported QLX function.
// Every method bounds what it writes by the capacity the export's contract gives.
#pragma once

#include <cstdint>
#include <string>

#include "devicelink/LinkEngine.h"

namespace qlx {

// A caller's text buffer needs one byte more than this, 31 in all.
inline constexpr std::size_t kTextCapacity = 30;       // texts: 30 characters and a NUL
// Counts characters without the NUL. It limits the text in both directions, reading and writing.
inline constexpr std::size_t kCalibrationText = 26;
inline constexpr char kDllVersionText[] = "QLX Dll 0.37";

// Holds no state of its own; what has to survive between two commands is kept in the engine.
// Results are 0 for failure and normally 1 for success, but updateMeasurePointValue() also returns
// 2 or 3, and getMeasurePointsInfo() and getStringListInfo() return the value they read.
class LinkCommands {
public:
    explicit LinkCommands(LinkEngine &engine) : engine_(engine) {}

    int16_t init(const char *port);
    int16_t close();
    int16_t clearBuffer();
    int16_t getDllVersion(char *verinfo);
    int16_t setBaudrate(int32_t baud);
    // Moves the device and the local port together, unlike setBaudrate().
    int16_t changeBauderate(int32_t baud);
    int16_t fastMode(uint16_t window);

    int16_t getMode(int32_t *mode);
    int16_t getModel(char *response);
    int16_t getMeasurePointValue(int32_t point, int32_t *value);
    // `sizes` gives each point's width in bytes, 1 to 4, and must have as many entries as
    // `points`.
    int16_t getMultipleMeasurePointValues(int32_t count, const int32_t *points, const int32_t *sizes,
                                          int32_t *values, int32_t *read);
    int16_t getMeasurePointsInfo(char *text);
    int16_t getMeasurePointInfo(int32_t point, char *name, float *value, int16_t *number);
    int16_t setMeasurePointValue(int32_t point, int32_t value);
    // `value` is both the value to write and the place for the one the device returns.
    int16_t updateMeasurePointValue(int32_t point, int32_t *value);
    int16_t setStringValue(int32_t number, const char *text);
    int16_t getStringValue(uint8_t code, int32_t number, char *text);
    int16_t getStringListInfo();
    int16_t getCalibrationInfo(int32_t *value, char *text);
    int16_t writeCalibration(const char *text);
    int16_t getPressAndFlow(int32_t *pressure, int32_t *flow, double *value, uint16_t selector);

    // Fills the record size that getLogedData() relies on.
    int16_t getLogInfo(uint8_t code, int32_t *a, int32_t *b, int32_t *recordSize);
    int16_t getLogedData(uint8_t code, int32_t start, int32_t count, uint16_t *buffer);
    int16_t clearLogInfo(uint8_t code, uint32_t guard);
    int16_t getGenericLogInfo(uint8_t kind, int32_t *version, int32_t *size);
    // `byteCount` is the capacity on the way in and the received length on the way out.
    int16_t getGenericLogData(uint8_t kind, int32_t version, int32_t start, int32_t *byteCount, uint8_t *buffer);
    int16_t getFlowLog(uint32_t *length, uint8_t *buffer);
    int16_t getPressCalLog(int32_t index, int32_t *value, float *factor);

    int16_t enableProg();
    // Uses the engine's block size, so that has to be set beforehand.
    int16_t programBlocks(uint8_t code, const uint8_t *data, int32_t start, int32_t size);
    int16_t setFlashType(int32_t type);
    int16_t getBuffSize(int32_t *size);
    int16_t dbReset();
    int16_t dbJump(int32_t address);
    int16_t dbWriteRam(const uint8_t *data, int32_t start, int32_t size);
    int16_t dbReadRam(uint8_t *data, int32_t start, int32_t size);

private:
    // One exchange at the current send window.
    bool exchange(uint8_t code, const uint8_t *request, std::size_t length, uint8_t *reply,
                  std::size_t capacity, std::size_t *replyLength);
    // A request without data whose reply must be exactly `length` bytes long.
    bool exchangeFixed(uint8_t code, uint8_t *reply, std::size_t capacity, std::size_t length);

    // Not owned: the engine must outlive this object.
    LinkEngine &engine_;
};

} // namespace qlx
