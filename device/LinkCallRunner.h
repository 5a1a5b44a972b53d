#pragma once
// Runs each device-link call on a worker thread while the GUI thread keeps painting and
// firing timers, so no library call freezes the windows.
#include <QObject>
#include <QThreadPool>
#include <functional>

#include "device/core/DeviceSession.h"

class LinkCallRunner : public QObject {
    Q_OBJECT
public:
    // Between polls of a running call; progress and Cancel follow at this pace.
    static constexpr int kPollMs = 100;

    explicit LinkCallRunner(QObject *parent = nullptr);
    ~LinkCallRunner() override;

    // Becomes the executor of the session's calls.
    void attach(device::DeviceSession &session);
    // While set, clicks and keys reach the windows during a call (the download's Cancel);
    // otherwise they wait until the call has ended.
    void setUserInputAllowed(bool allowed) { m_userInput = allowed; }
    bool busy() const { return m_busy; }
    // Called every kPollMs while a call runs.
    void setPollHook(std::function<void()> hook) { m_pollHook = std::move(hook); }

private:
    void run(const device::DeviceSession::Call &call);

    QThreadPool m_pool;
    bool m_busy = false;
    bool m_userInput = false;
    std::function<void()> m_pollHook;
};
