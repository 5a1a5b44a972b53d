/*
 * Keeps a mutex-guarded list of converted files until someone takes it, leaving it empty; a file
 * already pending is not added twice, but the listener is still called.
 */
#include "platform/core/ConvertedFiles.h"

#include <QMutex>
#include <QMutexLocker>

namespace platform {

namespace {

struct Notes {
    QMutex mutex;
    QList<ConvertedFile> pending;
    std::function<void()> listener;
};

Notes &notes()
{
    static Notes n;
    return n;
}

} // namespace

void noteConvertedFile(const ConvertedFile &file)
{
    std::function<void()> listener;
    {
        QMutexLocker lock(&notes().mutex);
        if (!notes().pending.contains(file))
            notes().pending << file;
        // Copied here and called after unlocking, so the listener can itself call
        // takeConvertedFiles() without deadlock.
        listener = notes().listener;
    }
    if (listener)
        listener();
}

QList<ConvertedFile> takeConvertedFiles()
{
    QMutexLocker lock(&notes().mutex);
    return std::exchange(notes().pending, {});
}

void setConvertedFileListener(std::function<void()> listener)
{
    QMutexLocker lock(&notes().mutex);
    notes().listener = std::move(listener);
}

} // namespace platform
