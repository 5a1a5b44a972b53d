#include "device/core/PointWrites.h"

namespace device {

WriteRun runPointWrites(const QList<PointWrite> &writes, const PointWriter &writer)
{
    for (qsizetype i = 0; i < writes.size(); ++i) {
        const PointWrite &w = writes[i];
        const PointWrite confirm = writer.confirmation ? writer.confirmation(w) : w;
        bool taken = writer.write(w.point, w.value);
        // An unanswered write is read back before anything else is sent: it may have been taken.
        const std::optional<qint32> held = taken ? std::nullopt : writer.readBack(confirm.point);
        if (held)
            taken = *held == confirm.value;
        if (!taken) return {held ? WriteRun::NotTaken : WriteRun::Unconfirmed, i}; // guard: nothing more after a write not taken
        if (writer.taken)
            writer.taken(w);
    }
    return {};
}

} // namespace device
