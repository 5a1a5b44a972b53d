#include "shell/WorkAreaFit.h"

#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace shell {

namespace {

// The window manager's frame as the window system tells it now: a widget learns it only at its
// next move or resize, and a window framed where it asked to be, at its own size, gets neither.
QMargins frameOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// The events after which the frame may have become known.
bool isFrameNews(QEvent::Type type)
{
    return type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate || type == QEvent::Paint;
}

} // namespace

WorkAreaFit::WorkAreaFit(QWidget *window) : QObject(window), m_window(window) {}

void WorkAreaFit::watch(QWidget *window)
{
    if (window)
        window->installEventFilter(new WorkAreaFit(window));
}

bool WorkAreaFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    if (event->type() == QEvent::Show && !m_shown) {
        m_shown = true;
        fit();
    } else if (m_shown && !m_frameSeen && isFrameNews(event->type()) && !frameOf(m_window).isNull()) {
        m_frameSeen = true;
        fit();
    }
    return false;
}

void WorkAreaFit::fit()
{
    const QScreen *screen = m_window->screen();
    if (!screen || m_window->isMaximized() || m_window->isFullScreen() || m_window->isMinimized())
        return;
    const QRect area = screen->availableGeometry();
    // Before the window manager has framed the window its frame counts as nothing; the fit
    // is made again once the frame is known.
    const QMargins frame = frameOf(m_window);
    const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
    // A work area smaller than the window's least size (a netbook's screen) takes the window
    // whole; what its pages cannot show then scrolls.
    const QSize least = m_window->minimumSize().boundedTo(room);
    if (!room.isEmpty() && least != m_window->minimumSize())
        m_window->setMinimumSize(least);
    const QSize fitted = m_window->size().boundedTo(room).expandedTo(m_window->minimumSize());
    if (fitted != m_window->size())
        m_window->resize(fitted);
    // The frame's top left corner inside the work area, as far as the window's size allows.
    const QRect outer = m_window->geometry().marginsAdded(frame);
    const int left = std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int top = std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    if (left == outer.left() && top == outer.top())
        return;
    // The window itself placed inside the frame the window system reports, which the widget may
    // not know yet.
    m_window->setGeometry(QRect(QPoint(left + frame.left(), top + frame.top()), m_window->size()));
}

} // namespace shell
