#pragma once
// The program's exclusive work: held while an import, a download, a load or a prompt runs, so
// that no other one starts inside it. Work that keeps the program busy without a hold (a device
// call, a load behind the progress box) is asked through the checks its owner adds. The window
// makes a drive offer that came meanwhile once the last hold has ended.
#include <QObject>

#include <functional>
#include <vector>

namespace shell {

class ExclusiveWork : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Holds the work for its lifetime; holds nest.
    class Hold {
    public:
        explicit Hold(ExclusiveWork &work);
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        ExclusiveWork &m_work;
    };

    // A hold is under way, nested ones included.
    bool held() const { return m_holds > 0; }
    // A hold, or work one of the checks tells of, is under way.
    bool running() const;
    // The check is asked at every running() for as long as this object lives.
    void addBusyCheck(std::function<bool()> busy);

Q_SIGNALS:
    // The last hold has ended.
    void released();

private:
    int m_holds = 0;
    std::vector<std::function<bool()>> m_busyChecks;
};

} // namespace shell
