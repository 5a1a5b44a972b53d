#pragma once
// Language-table records of the download added to the table after its first edition.
namespace device {

// "Download cancelled: no data were kept. The device still holds its logs."
inline constexpr int kRecDownloadCancelled = 407;

} // namespace device
