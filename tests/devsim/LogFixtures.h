// Deterministic log contents for the simulated device, laid out as a device writes them:
// compliance event words, 16-byte detail records and 8-byte breath records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "DeviceProfile.h"

namespace devsim {

// Compliance log of `sessions` nights starting 2024-03-01 22:00 (little-endian 32-bit words).
std::vector<uint8_t> complianceLogFixture(int sessions);

// A night of therapy from 22:00 on its date (not a month's last day) to 05:00 the next morning.
struct NightDate {
    int year, month, day;
};
// Compliance log of one night per date, in order, each year given by the NEWYEAR_INFO word a
// device writes when its clock's year changes: a clock gone wrong writes any year (2190 for 2000).
std::vector<uint8_t> complianceLogOfNights(const std::vector<NightDate> &nights);

// Detail log of exactly `bytes` bytes as a device of the model writes it: sessions of ten
// minutes from 22:00, each with its start, the model's settings records (K7 also its trigger
// settings), one record a second and its end; the last session has no end yet, as in a device
// read out while running (the last record cut when bytes is not a multiple of 16).
std::vector<uint8_t> detailLogFixture(std::size_t bytes, Model model, uint8_t dataVersion = 33);
// The seconds of each closed session of that log.
inline constexpr int kDetailSessionSeconds = 600;

// Breath log of exactly `bytes` bytes.
std::vector<uint8_t> breathLogFixture(std::size_t bytes);

} // namespace devsim
