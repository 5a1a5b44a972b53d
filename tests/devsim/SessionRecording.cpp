/*
 * Turns a trace's text into the exchanges a replay answers from, and writes the parts of a trace
 * line that carry the bytes. Reading goes line by line: a line is split at its marks, its
 * hexadecimal pairs become bytes, and each exchange keeps its line number. The writing and the
 * reading side share the two marks and the pair format, so a change to either must suit both.
 * Requests can also be compared and put into words for messages.
 */
#include "SessionRecording.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "devicelink/DeviceProtocol.h"

namespace devsim {

namespace {

// The blanks at both ends belong to the marks and are searched for as well. The sizeof of each
// counts the closing zero, hence the "- 1" where a mark is skipped.
constexpr char kRequestMark[] = " | request ";
constexpr char kReplyMark[] = " | reply ";

std::string hex(const uint8_t *bytes, std::size_t count)
{
    std::string out;
    char pair[4];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, i ? " %02X" : "%02X", bytes[i]);
        out += pair;
    }
    return out;
}

// Hexadecimal pairs separated by blanks; nothing when a pair is not one.
std::optional<std::vector<uint8_t>> bytesOf(const std::string &text)
{
    // Empty text gives an empty vector, not nothing, so a request without data and a silent
    // device's reply both read back properly.
    std::vector<uint8_t> out;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair) {
        if (pair.size() != 2 || pair.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
            return std::nullopt;
        out.push_back(uint8_t(std::stoul(pair, nullptr, 16)));
    }
    return out;
}

// The request and reply of one rx line of a recording; nothing for a line of another kind.
std::optional<RecordedExchange> exchangeOf(const std::string &line, bool &unreadable)
{
    const std::size_t rx = line.find(" rx code 0x");
    const std::size_t request = line.find(kRequestMark);
    const std::size_t reply = line.find(kReplyMark);
    if (rx == std::string::npos || request == std::string::npos || reply == std::string::npos || reply < request)
        return std::nullopt;
    unsigned code = 0, sequence = 0;
    const auto data = bytesOf(line.substr(request + sizeof kRequestMark - 1, reply - request - (sizeof kRequestMark - 1)));
    const auto answer = bytesOf(line.substr(reply + sizeof kReplyMark - 1));
    // The size test has to come before the copy into request.data below. Setting unreadable lets
    // the caller tell a damaged request line, which ends the parse, from a line of another kind,
    // which is passed over.
    if (std::sscanf(line.c_str() + rx, " rx code 0x%2x seq %u", &code, &sequence) != 2 || sequence > 7 || !data
        || data->size() > qlx::kMaxPacketData || !answer) {
        unreadable = true;
        return std::nullopt;
    }
    RecordedExchange e;
    e.request.code = uint8_t(code);
    e.request.sequence = uint8_t(sequence);
    e.request.length = uint8_t(data->size());
    std::copy(data->begin(), data->end(), e.request.data);
    e.reply = *answer;
    return e;
}

} // namespace

std::optional<SessionRecording> parseRecording(const std::string &text, std::string &error)
{
    SessionRecording recording;
    std::istringstream in(text);
    std::string line;
    // Skipped lines are counted too, so the number matches the one an editor shows. Text without
    // any exchange gives an empty recording, not an error.
    for (int number = 1; std::getline(in, line); ++number) {
        bool unreadable = false;
        std::optional<RecordedExchange> e = exchangeOf(line, unreadable);
        if (unreadable) {
            error = "line " + std::to_string(number) + " holds a request whose bytes cannot be read: " + line;
            return std::nullopt;
        }
        if (!e)
            continue;
        e->line = number;
        recording.exchanges.push_back(std::move(*e));
    }
    return recording;
}

std::optional<SessionRecording> readRecording(const std::string &path, std::string &error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be opened";
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::optional<SessionRecording> recording = parseRecording(text.str(), error);
    if (!recording)
        error = path + ": " + error;
    return recording;
}

std::string recordedBytes(const qlx::QlxPacket &request, const std::vector<uint8_t> &reply)
{
    // Data 0D 00 with the reply A5 gives " | request 0D 00 | reply A5". With no reply the text
    // ends in the mark's blank; if that is trimmed, exchangeOf no longer finds the mark and skips
    // the line.
    return kRequestMark + hex(request.data, request.length) + kReplyMark + hex(reply.data(), reply.size());
}

bool sameRequest(const qlx::QlxPacket &a, const qlx::QlxPacket &b)
{
    // The lengths are compared first, so the byte comparison stays within the data both packets
    // hold.
    return a.code == b.code && a.length == b.length
        && std::equal(a.data, a.data + a.length, b.data);
}

std::string describeRequest(const qlx::QlxPacket &p)
{
    const uint8_t *d = p.data;
    // The wire number is one above the point: 0D 00 is 13, so point 12. Wire number 0 and data
    // under two bytes both give -1, which the information request reports as the identification.
    const int point = p.length >= 2 ? int(qlx::getLe16(d)) - 1 : -1;
    std::string what;
    switch (p.code) {
    case qlx::kGetMeasurePointValue:
        what = p.length == 2 ? "a read of measure point " + std::to_string(point) : "a read";
        break;
    case qlx::kSetMeasurePointValue:
        what = p.length == 6 ? "a write of measure point " + std::to_string(point) + " := " + std::to_string(int32_t(qlx::getLe32(d + 2)))
                             : "a write";
        break;
    case qlx::kGetMeasurePointInfo:
        what = point < 0 ? "the identification" : "the information of measure point " + std::to_string(point);
        break;
    case qlx::kGetStringValue: what = p.length == 1 ? "string value " + std::to_string(d[0]) : "a string value"; break;
    case qlx::kGetGenericLogInfo: what = p.length == 1 ? "the size of log kind " + std::to_string(d[0]) : "a log's size"; break;
    // A full request holds the kind in byte 0, the offset from byte 5 and the byte count from byte
    // 9; the size is checked before these are read.
    case qlx::kGetGenericLogData:
        if (p.length == qlx::kGenericLogRequestSize)
            what = "log kind " + std::to_string(d[0]) + ", " + std::to_string(int32_t(qlx::getLe32(d + 9))) + " bytes from "
                + std::to_string(int32_t(qlx::getLe32(d + 5)));
        else
            what = p.length == 0 ? "the rest of a log's reply" : "a log's data";
        break;
    case qlx::kChangeBaudrate: what = p.length == 4 ? "a rate change to " + std::to_string(qlx::getLe32(d)) + " baud" : "a rate change"; break;
    case qlx::kClearLogInfo: what = "the usage log's erase"; break;
    default: what = "a request"; break;
    }
    char head[32];
    std::snprintf(head, sizeof head, " (0x%02X seq %u", p.code, unsigned(p.sequence));
    return what + head + (p.length ? ": " + hex(d, p.length) : std::string()) + ")";
}

} // namespace devsim
