/*
 * Keeps the pressures of a mode in ascending order while several are written one at a time.
 * pressureChain names the points, brokenLink checks a set of values, and orderChainWrites sorts
 * the writes. An empty chain has no links, so nothing is reported broken and targets keep their
 * order.
 */
#include "therapy/core/PressureChain.h"

#include <algorithm>

namespace therapy {

QList<int> pressureChain(const device::ModelDescriptor &row, int mode)
{
    if (!row.known() || row.backend().stagesSettings())
        return {};
    const SettingsPoints &pt = settingsPoints(row);
    if (mode == 1)
        return {pt.bilevelRampStart, pt.epap, pt.ipap};
    if (mode == 3)
        return {pt.qmodeRampStart, pt.qmodeMinPressure, pt.qmodeMaxPressure};
    return {pt.cpapRampStartWrite, pt.cpapPressureWrite};
}

std::optional<int> brokenLink(const QList<int> &chain, const QHash<int, qint32> &values)
{
    // A point missing from values counts as 0.
    for (int i = 0; i + 1 < chain.size(); ++i)
        if (values.value(chain[i]) > values.value(chain[i + 1]))
            return i;
    return std::nullopt;
}

QList<PointWrite> orderChainWrites(const QList<int> &chain, const QHash<int, qint32> &current,
                                   const QList<PointWrite> &targets)
{
    QHash<int, qint32> final = current;
    for (const PointWrite &t : targets)
        final[t.point] = t.value;
    auto keeps = [&](const QHash<int, qint32> &state) {
        for (int i = 0; i + 1 < chain.size(); ++i) {
            auto holds = [&](const QHash<int, qint32> &v) { return v.value(chain[i]) <= v.value(chain[i + 1]); };
            // A link already broken before or after the whole write cannot be kept, so it does not
            // force a reordering.
            if (holds(current) && holds(final) && !holds(state))
                return false;
        }
        return true;
    };
    QHash<int, qint32> state = current;
    bool givenKeeps = true;
    for (const PointWrite &t : targets) {
        state[t.point] = t.value;
        givenKeeps = givenKeeps && keeps(state);
    }
    if (givenKeeps)
        return targets;
    QList<PointWrite> lowered, unchanged, raised;
    for (const PointWrite &t : targets) {
        const qint32 before = current.value(t.point);
        (t.value < before ? lowered : t.value > before ? raised : unchanged) << t;
    }
    auto rank = [&](const PointWrite &t) { return chain.indexOf(t.point); };
    std::stable_sort(lowered.begin(), lowered.end(), [&](const PointWrite &a, const PointWrite &b) { return rank(a) < rank(b); });
    // Raising 40, 60, 100 to 80, 120, 140 bottom first would put 80 above 60. From the top, 140,
    // 120, 80 each stay at or below the value above them.
    std::stable_sort(raised.begin(), raised.end(), [&](const PointWrite &a, const PointWrite &b) { return rank(a) > rank(b); });
    return lowered + unchanged + raised;
}

} // namespace therapy
