#pragma once
// Keeps a top-level window within its screen's work area: a window built for a larger
// screen shrinks, below its minimum size only on a work area smaller than that, and moves so
// that its frame shows whole.
#include <QObject>

class QWidget;

namespace shell {

class WorkAreaFit : public QObject {
public:
    // Watches window from now on; the filter belongs to the window.
    static void watch(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WorkAreaFit(QWidget *window);
    void fit();

    QWidget *m_window;
    bool m_shown = false;
    // The window manager's frame is known only after the first show: fit again once it is.
    bool m_frameSeen = false;
};

} // namespace shell
