/*
 * Takes the device-link library from carried bytes to callable functions. installCarriedLibrary()
 * makes the file on disk match the bytes, loadLibraryFile() loads it, and bindExports() fills the
 * function table through a lookup such as lookupExport(). Failures come back as a status, a null
 * pointer or the name of the missing export.
 */
#include "device/core/DeviceLinkBinding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/core/FileAccess.h"

#include <dlfcn.h>

namespace device {

// Every name here also needs its line in storeExport(); without it the export is looked up but
// lands in no slot.
const char *const kBoundExportOrder[kBoundExportCount] = {
    "QLXGetDLLVersion",     "QLXInit",                 "QLXClose",
    "QLXChangeBauderate",   "QLXGetModel",             "QLXGetStringValue",
    "QLXGetLogInfo",        "QLXGetBLogInfo",          "QLXClearLogInfo",
    "QLXClearBLogInfo",     "QLXGetMeasurePointValue", "QLXSetMeasurePointValue",
    "QLXGetMeasurePointsInfo", "QLXGetMeasurePointInfo", "QLXGetStringListInfo",
    "QLXGetLogedData",      "QLXGetBLogedData",        "QLXDisableStatusbar",
    "QLXGetGenericLogInfo", "QLXGetGenericLogData",    "QLXClearGenericLog",
    "QLXGetStatusbarPosition",
};

namespace {

// The longest library the program will compare; anything larger is not its own copy.
constexpr qint64 kMaxLibraryBytes = 64 * 1024 * 1024;

// False also when the file cannot be read, so a missing file counts as different.
bool fileHolds(const QString &path, const QByteArray &bytes)
{
    const platform::FileBytes file = platform::readFileBytes(path, kMaxLibraryBytes);
    return !file.failure && file.bytes == bytes;
}

template <class F> void store(F &slot, void *entry) { slot = reinterpret_cast<F>(entry); }

} // namespace

bool storeExport(DeviceLinkTable &t, const char *name, void *entry)
{
// Text and table field come from the same word, so a name cannot be stored in another export's
// slot.
#define PELORA_BIND(export)                                                                                            \
    if (qstrcmp(name, #export) == 0) {                                                                                 \
        store(t.export, entry);                                                                                        \
        return true;                                                                                                   \
    }
    PELORA_BIND(QLXGetDLLVersion)
    PELORA_BIND(QLXInit)
    PELORA_BIND(QLXClose)
    PELORA_BIND(QLXChangeBauderate)
    PELORA_BIND(QLXGetModel)
    PELORA_BIND(QLXGetStringValue)
    PELORA_BIND(QLXGetLogInfo)
    PELORA_BIND(QLXGetBLogInfo)
    PELORA_BIND(QLXClearLogInfo)
    PELORA_BIND(QLXClearBLogInfo)
    PELORA_BIND(QLXGetMeasurePointValue)
    PELORA_BIND(QLXSetMeasurePointValue)
    PELORA_BIND(QLXGetMeasurePointsInfo)
    PELORA_BIND(QLXGetMeasurePointInfo)
    PELORA_BIND(QLXGetStringListInfo)
    PELORA_BIND(QLXGetLogedData)
    PELORA_BIND(QLXGetBLogedData)
    PELORA_BIND(QLXDisableStatusbar)
    PELORA_BIND(QLXGetGenericLogInfo)
    PELORA_BIND(QLXGetGenericLogData)
    PELORA_BIND(QLXClearGenericLog)
    PELORA_BIND(QLXGetStatusbarPosition)
#undef PELORA_BIND
    return false;
}

CarriedLibraryStatus installCarriedLibrary(const QByteArray &carried, const QString &path)
{
    if (carried.isEmpty())
        return CarriedLibraryStatus::NotCarried;
    // A matching file is left untouched, so nothing is written on later runs.
    if (fileHolds(path, carried))
        return CarriedLibraryStatus::Ready;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and renames it on commit. Returning early drops that
    // file and leaves the old library in place.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(carried) != carried.size())
        return CarriedLibraryStatus::CannotWrite;
    // Set before the commit, so the file never appears under its final name without these
    // permissions (0755).
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                       | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    if (!out.commit())
        return CarriedLibraryStatus::CannotWrite;
    return fileHolds(path, carried) ? CarriedLibraryStatus::Ready : CarriedLibraryStatus::CannotWrite;
}

QString bindExports(DeviceLinkTable &table, const std::function<void *(const char *)> &lookup)
{
    for (const char *name : kBoundExportOrder) {
        void *entry = lookup(name);
        // Stored even when null, so a missing export clears its slot. If QLXClose is missing, the
        // two before it are bound, its own slot is null, and QLXChangeBauderate and those after it
        // keep what they held.
        storeExport(table, name, entry);
        if (!entry)
            return QString::fromLatin1(name);
    }
    return QString();
}

void *loadLibraryFile(const QString &absolutePath, QString *error)
{
    // dlopen searches the system's library folders for a bare name, so only a full path is sure to
    // name the intended file.
    if (!QFileInfo(absolutePath).isAbsolute()) {
        if (error)
            *error = QStringLiteral("not an absolute path");
        return nullptr;
    }
    // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
    // keeps the library's symbols from being used by libraries loaded later.
    void *module = ::dlopen(QFile::encodeName(absolutePath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module && error)
        *error = QString::fromLocal8Bit(::dlerror());
    return module;
}

void *lookupExport(void *module, const char *name)
{
    // The null check matters: on Linux a null handle makes dlsym search the whole program, which
    // could find a function of the same name elsewhere.
    return module ? ::dlsym(module, name) : nullptr;
}

// The table is not cleared here, so entries bound from this module must not be called afterwards.
void unloadLibrary(void *module)
{
    if (module)
        ::dlclose(module);
}

} // namespace device
