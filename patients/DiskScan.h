#pragma once
// The drive scan's progress window: the drive being searched, the files found so far, an
// animation and a stop button; the walk runs on TDiskScanThread and its end closes the window.
#include <QDialog>
#include <QStringList>

#include <functional>

#include "shell/core/UiServices.h"

class QLabel;
class QTimer;
class ScanHitRegister;
class TDiskScanThread;
namespace platform {
class ColorButton;
}

// A folder searched by a magnifying glass; stops on its last frame.
class FindFolderAnimation : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLastFrame = 29;
    explicit FindFolderAnimation(QWidget *parent);
    void start();
    void stop();
    bool isRunning() const;
    int frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer;
    int m_frame = kLastFrame;
};

class TDiskScanPanel : public QDialog {
    Q_OBJECT
public:
    // The texts, messages and failed writes come through ui; the files found go into the
    // database through the scan's register.
    TDiskScanPanel(QWidget *owner, shell::UiServices ui, ScanHitRegister &hits, bool skipNetwork);
    ~TDiskScanPanel() override;

    void FormCreate(QObject *sender);
    void FormShow(QObject *sender);
    void FormCloseQuery(QObject *sender, bool &CanClose);
    void StopScanThreadBtnClick(QObject *sender);
    void onScanThreadTerminate();

    bool skipNetworkDrives = true;
    TDiskScanThread *scanThread = nullptr;
    QLabel *DriveLabel = nullptr;
    QLabel *FileCountLabel = nullptr;
    QLabel *Image1 = nullptr;
    FindFolderAnimation *Animate1 = nullptr;
    platform::ColorButton *StopScanThreadBtn = nullptr;

    // True once the worker has ended and the window closed itself.
    bool scanEnded() const { return m_ended; }
    // Data files the walk has found, new to the database or not.
    int filesFound() const { return m_found; }

    // Runs on the worker before each directory entry; tests slow the walk with it to stand for a large disk.
    static inline std::function<void()> walkObserver;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void stopWorker();
    void driveStarted(const QString &root, int kind);
    void fileFound(const QString &path, int count);
    // Registers the files found since the last batch, appended to the database in one write; the
    // last batch of the scan tells the user when they could not be stored.
    void registerPendingHits(bool last);

    void showFilesFound(int count);

    shell::UiServices m_ui;
    ScanHitRegister &m_hits;
    bool m_ended = false;
    int m_found = 0;
    QStringList m_pendingHits; // found, in order, not yet in the database
    QTimer *m_batchTimer = nullptr;
};

// The window while it exists.
extern TDiskScanPanel *DiskScanPanel;
