/*
 * Matches an identification text against kModelTable, first row wins; kUnknownModel stays outside,
 * since its empty code would match every text.
 */
#include "device/core/ModelTable.h"

#include <cstring>

namespace device {

const ModelDescriptor *matchModelCode(QStringView text)
{
    for (const ModelDescriptor &row : kModelTable) {
        const QLatin1StringView code(row.code, qsizetype(std::strlen(row.code)));
        if (text.size() >= code.size() && text.left(code.size()) == code)
            return &row;
    }
    return nullptr;
}

} // namespace device
