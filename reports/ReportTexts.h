#pragma once
// Records of the language table that the report and guide windows read beyond the first 405.

namespace reports {

// "The report was written to\n%s\nNo PDF viewer is set up to open it."
inline constexpr int kRecPdfWrittenNoViewer = 406;

} // namespace reports
