#pragma once
// The progress of a long device-link transfer: a small window titled "Status" holding one
// progress bar, moved by the library's packet counters.
#include <QRect>
#include <QWidget>

class QProgressBar;

class StatusWindow : public QWidget {
    Q_OBJECT
public:
    // A transfer of fewer packets shows no window.
    static constexpr int kShownFromPackets = 25;

    explicit StatusWindow(QWidget *owner);

    // A new transfer of total units; shown only when total reaches kShownFromPackets.
    void start(int total, const QRect &below = QRect());
    void setPosition(int done);
    void finish();
    QProgressBar *bar() const { return m_bar; }

private:
    QProgressBar *m_bar = nullptr;
};
