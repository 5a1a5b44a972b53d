/*
 * Translates the meaning of a measure point into the number a model family's devices use for it.
 * The way has two steps: kSlots gives the slot for a meaning and family, and the family's table,
 * built by filled(), gives the number in that slot. Both halves must agree, since a slot is only a
 * position in its table. RunningState in the K3K5K6 family, for example, has slot 62, which holds
 * number 86.
 */
#include "device/core/MeasurePointCatalogue.h"

#include "device/core/ModelTable.h"

#include <stdexcept>

namespace device {

namespace {

// Marks a meaning the family does not have; slotOf turns it into nothing, so it is not used as an
// index.
constexpr int kNone = -1;

// Slots per meaning, one per family in the order of ModelFamily: K2, K3K5K6, K4K7.
struct SlotRow {
    MeasurePoint meaning;
    int columns[3];
};

// These are slots, not device numbers. Where reading and writing differ, as for the pressure on a
// K2 (12 and 22), each has its own row; the other families repeat one slot in both.
constexpr SlotRow kSlots[] = {
    {MeasurePoint::SettingsVersion, {0, 0, 0}},
    {MeasurePoint::RunningState, {10, 62, 78}},
    {MeasurePoint::StartStop, {10, 68, 82}},
    {MeasurePoint::KeypadLock, {11, 19, 20}},
    {MeasurePoint::Mode, {kNone, 18, 19}},
    {MeasurePoint::CpapPressure, {12, 9, 10}},
    {MeasurePoint::CpapPressureWrite, {22, 9, 10}},
    {MeasurePoint::Ipap, {kNone, 8, 8}},
    {MeasurePoint::Epap, {kNone, 7, 9}},
    {MeasurePoint::QmodeMinimum, {kNone, 16, kNone}},
    {MeasurePoint::QmodeMaximum, {kNone, 17, kNone}},
    {MeasurePoint::QmodeRampStart, {kNone, 34, kNone}},
    {MeasurePoint::RampTime, {14, 20, 21}},
    {MeasurePoint::RampTimeWrite, {24, 20, 21}},
    {MeasurePoint::RampStart, {15, 32, 38}},
    {MeasurePoint::RampStartWrite, {25, 32, 38}},
    {MeasurePoint::IpapRampStart, {kNone, 33, 39}},
    {MeasurePoint::ApplySettings, {26, kNone, kNone}},
    {MeasurePoint::RampState, {13, 30, 36}},
    {MeasurePoint::RemainingRampTime, {kNone, 31, 37}},
    {MeasurePoint::InspTrigger, {kNone, 14, 15}},
    {MeasurePoint::ExpTrigger, {kNone, 15, 16}},
    {MeasurePoint::BackupRate, {kNone, kNone, 13}},
    {MeasurePoint::RiseTime, {kNone, kNone, 11}},
    {MeasurePoint::VelviLevel, {kNone, kNone, 83}},
    {MeasurePoint::VelviSetting, {kNone, kNone, 84}},
    {MeasurePoint::HumidifierOnOff, {43, 26, 27}},
    {MeasurePoint::HumidifierLevel, {43, 27, 28}},
    {MeasurePoint::Clock, {16, 29, 35}},
    {MeasurePoint::MachineHours, {19, 63, 79}},
    {MeasurePoint::PatientHours, {20, 64, 80}},
    {MeasurePoint::EraseLogs, {kNone, 66, 81}},
    {MeasurePoint::OnlineSample, {kNone, 6, 7}},
    {MeasurePoint::OnlineLeak, {kNone, 5, 6}},
    {MeasurePoint::TidalVolume, {kNone, kNone, 23}},
    {MeasurePoint::BreathRate, {kNone, kNone, 77}},
};

} // namespace

std::optional<ModelFamily> modelFamilyOf(DeviceModel model)
{
    return modelDescriptor(model).family;
}

MeasurePointCatalogue MeasurePointCatalogue::filled()
{
    MeasurePointCatalogue c;
    for (int slot = 0; slot <= 43; ++slot)
        c.measurePointIdsK2[size_t(slot)] = slot;
    c.measurePointIdsK2[44] = 48;
    c.measurePointIdsK2[45] = 49;

    // s runs on through all the loops, so a number's slot depends on everything appended before
    // it. Inserting one shifts all later slots, and the K3K5K6 column of kSlots would have to move
    // with them. The first run ends with 9 before 8, so slot 7 holds 9 and slot 8 holds 8.
    int s = 0;
    for (qint32 n : {0, 1, 3, 4, 5, 6, 7, 9, 8})
        c.measurePointIdsK3K5K6[size_t(s++)] = n;
    for (qint32 n = 10; n <= 28; ++n)
        c.measurePointIdsK3K5K6[size_t(s++)] = n;
    for (qint32 n : {34, 35, 36, 38, 39, 40, 41})
        c.measurePointIdsK3K5K6[size_t(s++)] = n;
    for (qint32 n = 52; n <= 78; ++n)
        c.measurePointIdsK3K5K6[size_t(s++)] = n;
    for (qint32 n : {86, 87, 88, 94, 128, 138, 132})
        c.measurePointIdsK3K5K6[size_t(s++)] = n;

    // Counting starts again for the next table. Number 37 is left out, so from slot 37 on slot and
    // number part: slot 37 holds 38, and the last run fills slots 76 to 84.
    s = 0;
    for (qint32 n = 0; n <= 36; ++n)
        c.measurePointIdsK4K7[size_t(s++)] = n;
    for (qint32 n = 38; n <= 76; ++n)
        c.measurePointIdsK4K7[size_t(s++)] = n;
    for (qint32 n : {78, 83, 86, 87, 88, 128, 132, 147, 148})
        c.measurePointIdsK4K7[size_t(s++)] = n;
    return c;
}

std::optional<int> MeasurePointCatalogue::slotOf(ModelFamily family, MeasurePoint meaning)
{
    for (const SlotRow &row : kSlots) {
        if (row.meaning != meaning)
            continue;
        // The family's enum value is the column index, so the columns must keep the order of
        // ModelFamily.
        const int slot = row.columns[size_t(family)];
        if (slot == kNone)
            return std::nullopt;
        return slot;
    }
    return std::nullopt;
}

// Nothing means the family lacks the point, which callers can expect; a slot beyond the family's
// table means kSlots and the table disagree, and throws instead.
std::optional<qint32> MeasurePointCatalogue::number(ModelFamily family, MeasurePoint meaning) const
{
    const std::optional<int> slot = slotOf(family, meaning);
    if (!slot)
        return std::nullopt;
    // Tables and sizes stand in the order of ModelFamily as well, because the same column indexes
    // both.
    const std::array<const qint32 *, 3> tables{measurePointIdsK2.data(), measurePointIdsK3K5K6.data(),
                                                measurePointIdsK4K7.data()};
    const std::array<size_t, 3> sizes{measurePointIdsK2.size(), measurePointIdsK3K5K6.size(),
                                      measurePointIdsK4K7.size()};
    const size_t column = size_t(family);
    if (size_t(*slot) >= sizes.at(column))
        throw std::out_of_range("measure-point slot");
    return tables.at(column)[*slot];
}

} // namespace device
