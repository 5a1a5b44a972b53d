#include "platform/ExecModal.h"

#include <QDialog>

namespace platform {

namespace {
ModalHandler &currentHandler()
{
    static ModalHandler handler;
    return handler;
}
} // namespace

int execModal(QDialog &dialog)
{
    if (ModalHandler &handler = currentHandler()) {
        // A copy: the handler may install another one while it runs.
        ModalHandler h = handler;
        const int result = h(dialog);
        dialog.setResult(result);
        return result;
    }
    return dialog.exec();
}

ModalHandler setModalHandler(ModalHandler handler)
{
    ModalHandler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

} // namespace platform
