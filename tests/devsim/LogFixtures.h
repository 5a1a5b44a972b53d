// Deterministic log contents for the simulated device, laid out as a device writes them:
// compliance event words, 16-byte detail records and 8-byte breath records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace devsim {

// Compliance log of `sessions` nights starting 2024-03-01 22:00 (little-endian 32-bit words).
std::vector<uint8_t> complianceLogFixture(int sessions);

// Detail log of exactly `bytes` bytes (whole records, the last one cut when bytes is not a multiple of 16).
std::vector<uint8_t> detailLogFixture(std::size_t bytes, uint8_t dataVersion = 33);

// Breath log of exactly `bytes` bytes.
std::vector<uint8_t> breathLogFixture(std::size_t bytes);

} // namespace devsim
