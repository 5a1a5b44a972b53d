#include "shell/WorkAreaFit.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace shell {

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
    } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && m_shown && !m_frameSeen &&
               m_window->frameGeometry().size() != m_window->size()) {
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
    const QSize frame = m_window->frameGeometry().size() - m_window->size();
    const QSize room(area.width() - frame.width(), area.height() - frame.height());
    const QSize fitted = m_window->size().boundedTo(room).expandedTo(m_window->minimumSize());
    if (fitted != m_window->size())
        m_window->resize(fitted);
    // The frame's top left corner inside the work area, as far as the window's size allows.
    const QRect outer = m_window->frameGeometry();
    const int left = std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int top = std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    if (left != outer.left() || top != outer.top())
        m_window->move(left, top);
}

} // namespace shell
