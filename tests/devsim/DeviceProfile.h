// What a simulated device of one model answers: identification, strings, measure points
// and logs. Tests change fields freely before or while the simulator runs.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace devsim {

enum class Model { K1 = 1, K2, K3, K4, K5, K6, K7 };
enum class Family { K2, K3K5K6, K4K7 };

Family familyOf(Model model);
const char *modelName(Model model); // "K1".."K7"

struct GenericLog {
    int32_t version = 0;
    std::vector<uint8_t> bytes;
};

struct DeviceProfile {
    Model model = Model::K2;
    std::string idText;                       // "PK4 1.24" ...
    int16_t measurePointCount = 0;            // points 0..count-1 exist
    std::map<int, int32_t> points;            // by the caller's number (wire number - 1)
    std::set<int> fourBytePoints;             // answered with 4 bytes, the rest with 2 (K2 family)
    bool allPointsFourBytes = false;
    int setEchoBytes = 0;                     // 0: a set is acknowledged; 2 or 4: the new value comes back
    std::map<int, std::string> strings;       // string number -> text (0: serial number)
    std::map<int, std::string> stringList;
    std::map<uint8_t, GenericLog> genericLogs; // by GenericLogKind
    int logRecordSize = 4;                    // of the record logs (0x3D/0xBE and 0x50/0xD1)
    std::set<int> acceptedBaudRates{9600, 19200, 38400};
    int8_t mode = 2;
    int32_t calibrationValue = -1234;
    std::string calibrationText = "CAL 2024-01-15";
    int32_t buffSize = 256;
    // A running device breathes: its online sample (7), leak (6), tidal volume (23) and breath
    // rate (83) follow a breath of four seconds instead of the values set.
    bool breathing = false;

    int runningPoint() const;
    int lockPoint() const;
    int clockPoint() const;
};

// The profile of a fresh device of the model, logs filled from the fixtures.
// detailBytes/breathBytes size those logs (models without them ignore the values).
DeviceProfile makeProfile(Model model, std::size_t detailBytes = 20000, std::size_t breathBytes = 6000,
                          int usageSessions = 40);

uint32_t packDeviceDateTime(int year, int month, int day, int hour, int minute, int second);

} // namespace devsim
