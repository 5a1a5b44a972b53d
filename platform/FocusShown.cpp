/*
 * Sets Qt's keyboard-focus attribute on the window at the call and again at each activation,
 * through an event filter that the window owns as its child.
 */
#include "platform/FocusShown.h"

#include <QEvent>
#include <QWidget>

namespace platform {

namespace {

class FocusShownOnOpen : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate)
            static_cast<QWidget *>(watched)->setAttribute(Qt::WA_KeyboardFocusChange);
        // The window still gets the event.
        return false;
    }
};

} // namespace

void showFocusFromOpening(QWidget &window)
{
    window.setAttribute(Qt::WA_KeyboardFocusChange);
    window.installEventFilter(new FocusShownOnOpen(&window));
}

} // namespace platform
