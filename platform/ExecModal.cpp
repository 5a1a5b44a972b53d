#include "platform/ExecModal.h"

#include <QDialog>
#include <QList>
#include <QPointer>

namespace platform {

namespace {
ModalHandler &currentHandler()
{
    static ModalHandler handler;
    return handler;
}

QList<QPointer<QDialog>> &running()
{
    static QList<QPointer<QDialog>> dialogs;
    return dialogs;
}

struct Running {
    explicit Running(QDialog &dialog) { running().append(QPointer<QDialog>(&dialog)); }
    ~Running() { running().removeLast(); }
};
} // namespace

int execModal(QDialog &dialog)
{
    const Running run(dialog);
    if (ModalHandler &handler = currentHandler()) {
        // A copy: the handler may install another one while it runs.
        ModalHandler h = handler;
        const int result = h(dialog);
        dialog.setResult(result);
        return result;
    }
    return dialog.exec();
}

QDialog *runningModal()
{
    for (qsizetype i = running().size() - 1; i >= 0; --i)
        if (QDialog *d = running().at(i))
            return d;
    return nullptr;
}

ModalHandler setModalHandler(ModalHandler handler)
{
    ModalHandler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

} // namespace platform
