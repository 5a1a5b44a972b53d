// A device session as the simulator's trace keeps it while it records: every request the device
// received, in order, with the wire bytes it answered. A simulator made from a recording answers
// the same requests with the same bytes, whatever profile the device had.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devicelink/QlxPacket.h"

namespace devsim {

struct RecordedExchange {
    qlx::QlxPacket request;
    std::vector<uint8_t> reply; // as the device put it on the line; none when it kept silent
    int line = 0;               // of the trace, from 1
};

struct SessionRecording {
    std::vector<RecordedExchange> exchanges;
};

// The exchanges of a trace's text. Lines of another kind (comments, the device's other events)
// are passed over; a request line whose bytes cannot be read gives nothing, and error names it.
std::optional<SessionRecording> parseRecording(const std::string &text, std::string &error);
std::optional<SessionRecording> readRecording(const std::string &path, std::string &error);

// What a request line of a recording trace carries after its description: the request's data and
// the reply's bytes, each as hexadecimal pairs.
std::string recordedBytes(const qlx::QlxPacket &request, const std::vector<uint8_t> &reply);

// A request as a person reads it, with its bytes: "a read of measure point 12 (0xA0 seq 0: 0D 00)".
std::string describeRequest(const qlx::QlxPacket &request);

// The same request, whatever its sequence number: the link numbers its requests on from the
// sessions before, so a replay's numbers start where its process's earlier sessions left them.
bool sameRequest(const qlx::QlxPacket &a, const qlx::QlxPacket &b);

} // namespace devsim
