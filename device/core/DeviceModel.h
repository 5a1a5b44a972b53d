#pragma once

namespace device {

// The seven models of the family; Unknown when no model code matched.
enum class DeviceModel { Unknown, PeloraK1, PeloraK2, PeloraK3, PeloraK4, PeloraK5, PeloraK6, PeloraK7 };

} // namespace device
