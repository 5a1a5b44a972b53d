#include "device/core/ModelTable.h"

#include <cstring>

namespace device {

const ModelDescriptor &modelDescriptor(DeviceModel model)
{
    for (const ModelDescriptor &row : kModelTable)
        if (row.model == model)
            return row;
    return kUnknownModel;
}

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
