#pragma once
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <utility>

#include "patients/core/ScanRoots.h"

// The drive scan's worker: walks every mounted file system (ScanRoots) for files named *.tdf
// whose version word is 3 or more, without following symbolic links or entering other mounts,
// and hands each drive it begins and each file it accepts to the GUI thread through queued
// signals, in order. It reads nothing but directory lists and four bytes of each candidate.
class TDiskScanThread : public QThread {
    Q_OBJECT
public:
    explicit TDiskScanThread(bool skipNetworkDrives, QObject *parent = nullptr);
    ~TDiskScanThread() override;

    // The stop flag: read at every directory entry, so the walk ends within one entry.
    void requestStop() { m_stop.store(true, std::memory_order_relaxed); }
    bool stopRequested() const { return m_stop.load(std::memory_order_relaxed); }
    int foundCount() const { return m_found.load(std::memory_order_relaxed); }

    // Runs on the worker before each directory entry is looked at (tests slow the walk with it).
    void setEntryObserver(std::function<void()> observer) { m_entryObserver = std::move(observer); }

    // The walk itself: every root of the mount table in order.
    void Execute();
    // One folder and everything below it on the same file system.
    void scanDirectoryForTdf(const QString &folder);

    // Version word of the first four bytes, big-endian and signed: 3 or more is accepted.
    static constexpr int kMinVersion = 3;
    static bool isCandidateName(const QByteArray &name);

signals:
    void driveStarted(const QString &root, int kind);
    // DriveScanHit: the accepted file and how many files this scan has accepted so far.
    void fileFound(const QString &path, int count);

protected:
    void run() override { Execute(); }

private:
    bool entryAllowed();
    void walk(int folderFd, const QByteArray &folderPath);
    void checkFile(int folderFd, const QByteArray &folderPath, const QByteArray &name);

    const bool m_skipNetworkDrives;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_found{0};
    std::function<void()> m_entryObserver;
    QSet<QByteArray> m_otherMounts;           // mount points walked on their own or left out
    QSet<std::pair<quint64, quint64>> m_seen; // (device, inode) of every folder walked
};
