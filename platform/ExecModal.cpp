#include "platform/ExecModal.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>

#include "platform/core/ModalCount.h"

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

// Counted as it begins and as it ends: work begun while a window is open is asked about too.
struct Running {
    explicit Running(QDialog &dialog)
    {
        running().append(QPointer<QDialog>(&dialog));
        countModalWindow();
    }
    ~Running()
    {
        running().removeLast();
        countModalWindow();
    }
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
    // The window that had the keyboard gets it back: one that went away meanwhile (a progress
    // window, say) would leave no window with the focus, and the keys would do nothing.
    const QPointer<QWidget> before = QApplication::activeWindow();
    const int result = dialog.exec();
    QWidget *back = before && before != &dialog && before->isVisible() ? before.data()
        : dialog.parentWidget()                                      ? dialog.parentWidget()->window()
                                                                     : nullptr;
    QWidget *active = QApplication::activeWindow();
    if (back && back->isVisible() && (!active || active == &dialog || !active->isVisible()))
        back->activateWindow();
    return result;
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
