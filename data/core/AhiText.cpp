/*
 * Picks an AHI's text by testing for no value, then the cap; 30 itself is still formatted.
 */
#include "data/core/AhiText.h"

#include "data/core/SessionRecord.h"

namespace data {

QString ahiText(float ahi, const AhiNumber &number, AhiAbove30 above)
{
    if (ahi == kNoAhi)
        return QStringLiteral("--");
    if (above == AhiAbove30::Capped && ahi > 30)
        return QStringLiteral(">30");
    return number(ahi);
}

} // namespace data
