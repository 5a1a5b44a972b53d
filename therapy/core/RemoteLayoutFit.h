#pragma once
// Whether the remote window's layout at a size has every shown control whole in its group and
// clear of the others, and the least size at which it has: below it the window scrolls.
#include <QSize>
#include <QStringList>

#include "therapy/core/RemoteLayout.h"

namespace therapy {

// The group each control stands in (its parent in the window), and each control's object name.
enum class RemoteGroup { Window, CPAPSet, pk6Mode, MemoryInfo, HourMeter, DateTimeBox };
const RemoteControls<RemoteGroup> &remoteControlGroups();
const RemoteControls<const char *> &remoteControlNames();

// What stands where it should not in a layout of in: "A on B" for two shown controls that
// cover each other, "A outside B" for one not whole inside the group or window it stands in,
// "A cut" for one too small for its text (a button's and a wrapping caption's on two lines).
QStringList remoteLayoutClashes(const RemoteLayoutInput &in, const RemoteLayoutResult &layout);

// The least client size at which the layout of in (its client size aside) has no clash: the
// compact window's own size, else at least the bounds the layout sets (those bounds themselves
// when no size at all has none).
QSize remoteLeastClient(const RemoteLayoutInput &in);

} // namespace therapy
