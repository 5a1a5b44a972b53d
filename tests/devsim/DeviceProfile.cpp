/*
 * Builds the starting state of a simulated device from its model: identification, strings, measure
 * points, mode and logs. familyOf() folds the seven models into three families, which decide the
 * points and their width; makeProfile() then adds what differs between single models. The name and
 * identification tables are indexed by the model's number less one, so Model has to count from 1
 * in the order K1 to K7.
 */
#include "DeviceProfile.h"

#include "LogFixtures.h"
#include "devicelink/DeviceProtocol.h"

namespace devsim {

Family familyOf(Model model)
{
    switch (model) {
    case Model::K1:
    case Model::K2: return Family::K2;
    case Model::K4:
    case Model::K7: return Family::K4K7;
    default: return Family::K3K5K6;
    }
}

const char *modelName(Model model)
{
    static const char *names[] = {"K1", "K2", "K3", "K4", "K5", "K6", "K7"};
    return names[int(model) - 1];
}

// The numbers given here and in the next two methods are keys in the points that makeProfile()
// sets: 10, 11 and 16 for the K2 family, 86, 20 and 35 for the others.
int DeviceProfile::runningPoint() const { return familyOf(model) == Family::K2 ? 10 : 86; }
int DeviceProfile::lockPoint() const { return familyOf(model) == Family::K2 ? 11 : 20; }
int DeviceProfile::clockPoint() const { return familyOf(model) == Family::K2 ? 16 : 35; }

uint32_t packDeviceDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // Packs the fields with seconds lowest and leaves six bits for the years from 2000. Ranges are
    // not checked, and a field too large would spill into the one above it. 2024-03-15 10:30:00
    // gives 1625204608.
    return ((((((uint32_t(year - 2000) * 16 + uint32_t(month)) * 32 + uint32_t(day)) * 32 + uint32_t(hour)) * 64
              + uint32_t(minute)) * 64) + uint32_t(second));
}

DeviceProfile makeProfile(Model model, std::size_t detailBytes, std::size_t breathBytes, int usageSessions)
{
    static const char *ids[] = {"PK1 1.05", "PK2 1.50", "PK3 1.24", "PK4 2.10", "PK5 1.30", "PK6 1.35", "PK7 1.02"};
    DeviceProfile p;
    p.model = model;
    p.idText = ids[int(model) - 1];
    p.strings[0] = std::string("A1234") + char('0' + int(model));
    p.strings[1] = std::string("Pelora ") + modelName(model);
    p.strings[2] = "A long string value of forty characters.";
    p.stringList[0] = "CPAP";
    p.stringList[1] = "Bilevel";
    p.stringList[2] = "Q-mode";
    const uint32_t clock = packDeviceDateTime(2024, 3, 15, 10, 30, 0);
    switch (familyOf(model)) {
    case Family::K2:
        p.measurePointCount = 50;
        p.points = {{0, 1}, {10, 0}, {11, 2}, {12, 100}, {13, 0}, {14, 10}, {15, 40}, {16, int32_t(clock)},
                    {19, 1520}, {20, 830}, {43, 3}};
        p.fourBytePoints = {16, 19, 20};
        p.setEchoBytes = 2;
        break;
    case Family::K3K5K6:
        p.measurePointCount = 139;
        p.points = {{0, 1}, {8, 120}, {9, 60}, {10, 100}, {19, 2}, {20, 2}, {21, 15}, {27, 1}, {28, 4},
                    {35, int32_t(clock)}, {36, 0}, {39, 40}, {86, 0}, {87, 5472000}, {88, 2988000}};
        p.allPointsFourBytes = true;
        break;
    case Family::K4K7:
        p.measurePointCount = 149;
        p.points = {{0, 1}, {8, 120}, {9, 60}, {10, 100}, {11, 3}, {13, 12}, {19, 2}, {20, 2}, {21, 15},
                    {35, int32_t(clock)}, {86, 0}, {87, 5472000}, {88, 2988000}, {147, 2}, {148, 1}};
        p.allPointsFourBytes = true;
        p.setEchoBytes = 4;
        break;
    }
    if (model == Model::K5)
        p.mode = 3;
    // K1 shares the points of K2 but gets no log at all; K2 keeps its usage log under a key of its
    // own and has no detail log.
    if (model == Model::K2) {
        p.genericLogs[qlx::kUsageLogK2] = {1, complianceLogFixture(usageSessions)};
    } else if (model != Model::K1) {
        p.genericLogs[qlx::kUsageLog] = {1, complianceLogFixture(usageSessions)};
        p.genericLogs[qlx::kDetailLog] = {3, detailLogFixture(detailBytes, model)};
        if (model == Model::K5)
            p.genericLogs[qlx::kBreathLog] = {2, breathLogFixture(breathBytes)};
    }
    return p;
}

} // namespace devsim
