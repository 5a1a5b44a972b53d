#include "device/core/PointWrites.h"

namespace device {

namespace {

// An unanswered write read back: taken when every point it confirms reads as it should; not
// taken at the first that reads otherwise; not known at the first that cannot be read.
WriteRun::Status readBackStatus(const QList<PointWrite> &confirms, const PointWriter &writer)
{
    for (const PointWrite &c : confirms) {
        const std::optional<qint32> held = writer.readBack(c.point);
        if (!held)
            return WriteRun::Unconfirmed;
        if (*held != c.value) return WriteRun::NotTaken; // guard: every point of a write confirmed
    }
    return WriteRun::Written;
}

} // namespace

WriteRun runPointWrites(const QList<PointWrite> &writes, const PointWriter &writer)
{
    for (qsizetype i = 0; i < writes.size(); ++i) {
        const PointWrite &w = writes[i];
        // An unanswered write is read back before anything else is sent: it may have been taken.
        const WriteRun::Status status = writer.write(w.point, w.value)
            ? WriteRun::Written
            : readBackStatus(writer.confirmation ? writer.confirmation(w) : QList<PointWrite>{w}, writer);
        if (status != WriteRun::Written) return {status, i}; // guard: nothing more after a write not taken
        if (writer.taken)
            writer.taken(w);
    }
    return {};
}

} // namespace device
