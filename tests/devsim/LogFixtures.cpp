/*
 * Builds sample logs in memory, giving the same bytes for the same arguments. Compliance logs are
 * packed 32-bit words and grow with the sessions or nights asked for. Detail and breath logs are
 * fixed-size records whose first byte tells their kinds apart; they are written whole until the
 * byte target is met, then trimmed to it. In all of them a session's start comes before its values
 * and its end.
 */
#include "LogFixtures.h"

#include <array>

namespace devsim {

namespace {

uint32_t timeWord(uint32_t type, int year, int month, int day, int hour, int minute, int second)
{
    // Only the year's lowest bit fits, so 2024 is stored as 0 and the full year has to come from a
    // NEWYEAR_INFO word. The other fields are not masked: a day above 31 would spill into the
    // month.
    return (type << 27) | (uint32_t(year & 1) << 26) | (uint32_t(month) << 22) | (uint32_t(day) << 17)
        | (uint32_t(hour) << 12) | (uint32_t(minute) << 6) | uint32_t(second);
}

uint32_t valueWord(uint32_t type, uint32_t second, uint32_t value)
{
    return (type << 27) | ((second & 0x7FF) << 16) | (value & 0xFFFF);
}

void putWord(std::vector<uint8_t> &out, uint32_t w)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(w >> (8 * i)));
}

// Day-of-month arithmetic kept inside March and April so every date is valid.
void dayOf(int index, int &month, int &day)
{
    // Index 0 is March 1, 28 is April 1 and 55 is April 28. Callers pass the session number modulo
    // 56, so the month never reaches May.
    month = 3 + index / 28;
    day = 1 + index % 28;
}

} // namespace

std::vector<uint8_t> complianceLogFixture(int sessions)
{
    std::vector<uint8_t> out;
    putWord(out, valueWord(0, 0, 0));              // ID
    putWord(out, valueWord(21, 0, 2024));          // NEWYEAR_INFO
    putWord(out, valueWord(18, 0, 2));             // MODE CPAP
    putWord(out, valueWord(20, 10, 40));           // TT_RAMP
    for (int s = 0; s < sessions; ++s) {
        int month, day;
        dayOf(s % 56, month, day);
        putWord(out, timeWord(3, 2024, month, day, 22, 0, 0));   // SESSTART
        putWord(out, timeWord(7, 2024, month, day, 22, 0, 5));   // RAMP_AC
        putWord(out, timeWord(8, 2024, month, day, 22, 10, 5));  // RAMP_DAC
        putWord(out, timeWord(4, 2024, month, day, 23, 30 + s % 29, 0)); // SESSSTOP
        putWord(out, valueWord(19, 0, 100 + s % 20));  // TT_PRES
        putWord(out, valueWord(27, 12, 95 + s % 10));  // MEANPRES
        putWord(out, valueWord(29, 0, s % 7));         // AHIValue
    }
    return out;
}

std::vector<uint8_t> complianceLogOfNights(const std::vector<NightDate> &nights)
{
    std::vector<uint8_t> out;
    putWord(out, valueWord(0, 0, 0));  // ID
    putWord(out, valueWord(18, 0, 2)); // MODE CPAP
    int year = 0;
    for (const NightDate &n : nights) {
        if (n.year != year)
            putWord(out, valueWord(21, 0, uint32_t(n.year))); // NEWYEAR_INFO
        year = n.year;
        putWord(out, timeWord(3, n.year, n.month, n.day, 22, 0, 0));   // SESSTART
        // The day is raised without a carry into the next month. From day 31 it would be 32, which
        // overflows its five bits into the month's.
        putWord(out, timeWord(4, n.year, n.month, n.day + 1, 5, 0, 0)); // SESSSTOP
        putWord(out, valueWord(27, 0, 100));                           // MEANPRES
    }
    return out;
}

namespace {

// The settings record each model writes at a session's start (pressures in 0.1 cmH2O).
std::array<uint8_t, 16> settingsRecord(Model model)
{
    // The pressure pair has its own place by model, higher value first: bytes 4 and 5 for K5, 6
    // and 7 for K6 and K7.
    switch (model) {
    case Model::K4: // CPAP with Velvi setting "enabled" at level 3
        return {4, 2, 0, 100, 0, 0, 0, 0, 40, 0, 0, 10, 3, 2, 0, 0};
    case Model::K5: // Q-mode 6..14 cmH2O
        return {4, 3, 0, 100, 140, 60, 0, 0, 40, 0, 50, 10, 0, 0, 0, 0};
    case Model::K6: // bilevel 14/6 cmH2O
        return {4, 1, 0, 100, 0, 0, 140, 60, 0, 40, 0, 10, 0, 0, 0, 0};
    case Model::K7: // bilevel 16/8 cmH2O, backup rate 12, rise time 3
        return {4, 1, 0, 100, 0, 0, 160, 80, 0, 40, 0, 15, 0, 0, 12, 3};
    default: // K3: CPAP 10 cmH2O
        return {4, 2, 0, 100, 0, 0, 0, 0, 40, 0, 0, 10, 0, 0, 0, 0};
    }
}

// One second of therapy with the bytes the model fills.
std::array<uint8_t, 16> flowRecord(Model model, int second)
{
    std::array<uint8_t, 16> flow{3};
    // A ramp of 40 samples from 108 to 147 that starts over every four seconds: second 3 ends at
    // 128 + 39 - 20 = 147, second 4 begins at 108.
    for (int i = 0; i < 10; ++i)
        flow[size_t(1 + i)] = uint8_t(128 + ((second * 10 + i) % 40) - 20);
    const uint8_t pressure = model == Model::K6 || model == Model::K7 ? uint8_t(second % 4 < 2 ? 140 : 60) : 100;
    flow[11] = pressure;
    flow[12] = pressure;
    flow[13] = uint8_t(second % 30);
    switch (model) {
    case Model::K5: flow[14] = 4; flow[15] = 96; break;   // response 20, SpO2
    case Model::K7: flow[14] = 95; flow[15] = 50; break;  // SpO2, volume 500 ml
    case Model::K4: flow[14] = 96; break;                 // SpO2
    default: break;
    }
    return flow;
}

// The hour is fixed at 22 and the minute is 600 / 60 = 10, so a session length of an hour or more
// would need the hour worked out too.
std::array<uint8_t, 16> endRecord(Model model, int month, int day)
{
    std::array<uint8_t, 16> end{2, 24, uint8_t(month), uint8_t(day), 22, kDetailSessionSeconds / 60, 0, 3, 98, 12};
    if (model == Model::K4 || model == Model::K5 || model == Model::K7)
        end[14] = 62; // mean heart rate
    if (model == Model::K7) {
        end[13] = 48; // tidal volume 480 ml
        end[15] = 35; // patient-triggered breaths %
    }
    return end;
}

} // namespace

std::vector<uint8_t> detailLogFixture(std::size_t bytes, Model model, uint8_t dataVersion)
{
    constexpr std::size_t kRecord = 16;
    const std::size_t headRecords = model == Model::K7 ? 3 : 2;
    const std::size_t closedBytes = (headRecords + kDetailSessionSeconds + 1) * kRecord;
    std::vector<uint8_t> out;
    out.reserve(bytes + kRecord);
    auto put = [&out](const std::array<uint8_t, 16> &r) { out.insert(out.end(), r.begin(), r.end()); };
    // For 20000 bytes of a K4 log, the sessions starting at 0 and 9648 close; the third starts at
    // 19296 and fills the rest with 42 seconds. A session closes only with room left for another,
    // so the last one stays open.
    for (int session = 0; out.size() < bytes; ++session) {
        int month, day;
        dayOf(session % 56, month, day);
        put({1, 24, uint8_t(month), uint8_t(day), 22, 0, 0, dataVersion});
        put(settingsRecord(model));
        if (model == Model::K7)
            put({5, 3, 0}); // inspiration trigger 3, expiration automatic
        // The session closes only when the next one still has room for its start and a second.
        const bool closes = out.size() - (headRecords * kRecord) + closedBytes + (headRecords + 1) * kRecord <= bytes;
        for (int second = 0; (closes ? second < kDetailSessionSeconds : out.size() < bytes); ++second)
            put(flowRecord(model, second));
        if (closes)
            put(endRecord(model, month, day));
    }
    // A record can overshoot the target, as can the head records of a very short log; the cut
    // makes the size exact.
    out.resize(bytes);
    return out;
}

std::vector<uint8_t> breathLogFixture(std::size_t bytes)
{
    std::vector<uint8_t> out;
    out.reserve(bytes + 8);
    int session = 0;
    while (out.size() < bytes) {
        int month, day;
        dayOf(session % 56, month, day);
        const uint8_t start[8] = {1, 24, uint8_t(month), uint8_t(day), 22, 0, 0, 0};
        out.insert(out.end(), start, start + 8);
        const uint8_t settings[8] = {5, 3, 0, 100, 140, 60, 40, 10};
        out.insert(out.end(), settings, settings + 8);
        // The samples stop at the byte target, but the end record is still appended and then cut
        // by the resize. For 6000 bytes, six sessions of 984 leave 96: start, settings and ten
        // samples.
        for (int i = 0; i < 120 && out.size() < bytes; ++i) {
            const uint16_t breaths = uint16_t(7 + i % 5);
            const uint8_t sample[8] = {4, 0, 0, uint8_t(90 + i % 20), uint8_t(i % 25), uint8_t(breaths >> 8),
                                       uint8_t(breaths), 0};
            out.insert(out.end(), sample, sample + 8);
        }
        const uint8_t end[8] = {2, 24, uint8_t(month), uint8_t(day), 23, 0, 0, 4};
        out.insert(out.end(), end, end + 8);
        ++session;
    }
    out.resize(bytes);
    return out;
}

} // namespace devsim
