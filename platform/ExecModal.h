#pragma once
#include <functional>

class QDialog;

namespace platform {

// The one place a modal window is run. Tests install a handler that answers the
// dialog instead of showing it.
using ModalHandler = std::function<int(QDialog &)>;

int execModal(QDialog &dialog);

// The innermost window execModal is running now; null when none is.
QDialog *runningModal();

// Installs a handler (an empty one restores the real modal loop) and returns the previous one.
ModalHandler setModalHandler(ModalHandler handler);

} // namespace platform
