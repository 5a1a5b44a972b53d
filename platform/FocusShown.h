#pragma once
// A window that draws its focus frame from the moment it opens, as after a Tab: Qt draws it only
// once a key has moved the focus, so a tick box that has the focus would show none.
class QWidget;

namespace platform {

void showFocusFromOpening(QWidget &window);

} // namespace platform
