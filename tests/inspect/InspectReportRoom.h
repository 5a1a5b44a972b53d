#pragma once
// Where the report command stands the window's pages: the main window shown at 1280 x 860 with
// data loaded gives its page control this place below its menu bar and tool bar (the window's
// tests hold the two alike), so the plots are drawn into the report as a user sees them.
#include <QRect>
#include <QSize>

namespace inspect {

inline constexpr QSize kReportWindowSize(1280, 860);
inline constexpr QRect kReportPageRoom(0, 58, 1280, 802);

} // namespace inspect
