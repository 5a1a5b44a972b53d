/*
 * Function-local statics build each object on first call; later calls share it.
 */
#include "therapy/core/RemoteShared.h"

namespace therapy {

RemoteShared &remoteUnitState()
{
    static RemoteShared state;
    return state;
}

QmodeRestore &qmodeRestoreState()
{
    static QmodeRestore state;
    return state;
}

} // namespace therapy
