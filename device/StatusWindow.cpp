/*
 * Shows how far a transfer has come: start() sets the range and decides whether the window
 * appears, setPosition() moves the bar, and finish() fills it and hides the window.
 */
#include "device/StatusWindow.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>

StatusWindow::StatusWindow(QWidget *owner) : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("StatusWindow"));
    setWindowTitle(QStringLiteral("Status"));
    setFixedSize(250, 45);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("StatusProgress"));
    m_bar->setGeometry(rect());
    m_bar->setTextVisible(false);
}

void StatusWindow::start(int total, const QRect &below)
{
    // At least 1, because Qt shows a 0 to 0 range as an endless busy bar.
    m_bar->setRange(0, qMax(total, 1));
    m_bar->setValue(0);
    if (total < kShownFromPackets) {
        hide();
        return;
    }
    QPoint place(0, 0);
    if (!below.isEmpty()) {
        // Under the box that tells what is being fetched, so neither hides the other.
        place = QPoint(below.center().x() - width() / 2, below.bottom() + 8);
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Half the fixed 250 by 45 size is taken off: a 1920 by 1080 screen gives 835, 518.
        place = QPoint(screen->geometry().width() / 2 - 125, screen->geometry().height() / 2 - 22);
    }
    move(place);
    show();
    raise();
}

void StatusWindow::setPosition(int done)
{
    // Clamped because QProgressBar ignores a value outside its range.
    m_bar->setValue(qBound(0, done, m_bar->maximum()));
}

void StatusWindow::finish()
{
    m_bar->setValue(m_bar->maximum());
    hide();
}
