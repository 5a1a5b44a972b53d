// decipher IN.tef OUT.tdf --password P
#include "InspectCommands.h"
#include "InspectContext.h"

namespace inspect {

void cmdDecipher(InspectContext &, const QStringList &)
{
    throw InspectFailure{QStringLiteral("decipher: not available yet")};
}

} // namespace inspect
