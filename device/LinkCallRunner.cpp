#include "device/LinkCallRunner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <QTimer>

LinkCallRunner::LinkCallRunner(QObject *parent) : QObject(parent)
{
    // One thread for every call: the library serves one caller at a time.
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
}

LinkCallRunner::~LinkCallRunner()
{
    m_pool.waitForDone();
}

void LinkCallRunner::attach(device::DeviceSession &session)
{
    session.setExecutor([this](const device::DeviceSession::Call &call) { run(call); });
}

void LinkCallRunner::run(const device::DeviceSession::Call &call)
{
    // A handler that runs while a call waits must not start a second one: it fails like a
    // call the library refuses.
    if (m_busy)
        return;
    m_busy = true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollMs);
    connect(&poll, &QTimer::timeout, &loop, [this] {
        if (m_pollHook)
            m_pollHook();
    });
    poll.start();
    std::atomic<bool> done{false};
    m_pool.start([&call, &loop, &done] {
        call();
        done.store(true);
        // Queued: the loop ends once it runs, however early the call finished.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    const auto flags = m_userInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
    // An application quit ends every loop at once; the call must still be waited for.
    while (!done.load()) {
        if (loop.exec(flags) != 0)
            QThread::msleep(1);
    }
    // The worker has posted its quit by the time it is done with the loop.
    m_pool.waitForDone();
    poll.stop();
    m_busy = false;
}
