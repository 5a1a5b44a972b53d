#pragma once
// The one executor of the measure-point writes the program makes to a device: the settings
// half's plans and the K2 erase's write-back alike. The writes go in order; a write whose answer
// is lost or damaged is read back at once, and a write not taken ends the run, so nothing that
// depends on it follows.
#include <QList>

#include <functional>
#include <optional>

namespace device {

struct PointWrite {
    int point = 0;
    qint32 value = 0;
    bool operator==(const PointWrite &) const = default;
};

struct WriteRun {
    enum Status {
        Written,     // every write taken
        NotTaken,    // a write was read back unchanged: the rest not sent
        Unconfirmed, // a write went unanswered and could not be read back: the rest not sent
    };
    Status status = Written;
    qsizetype failedAt = -1; // the write not taken
};

// How the run reaches the device.
struct PointWriter {
    // true when the device acknowledged the write.
    std::function<bool(int point, qint32 value)> write;
    // The point as the device holds it; nothing when it did not answer.
    std::function<std::optional<qint32>(int point)> readBack;
    // The points and values an unanswered write reads back as once the device took it; the
    // write itself when not given.
    std::function<QList<PointWrite>(const PointWrite &)> confirmation;
    // Each write the device took, in order.
    std::function<void(const PointWrite &)> taken;
};

WriteRun runPointWrites(const QList<PointWrite> &writes, const PointWriter &writer);

} // namespace device
