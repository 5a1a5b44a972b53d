#pragma once
// Writing, loading and binding the device-link library the program carries.
#include "device/core/DeviceLinkTable.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace device {

// The file the carried library is written to, in the program folder.
inline constexpr char kDeviceLinkFileName[] = "QlxLink.so";
inline constexpr int kBoundExportCount = 22;
// The exports in the order they are bound; the first missing one ends the binding.
extern const char *const kBoundExportOrder[kBoundExportCount];

enum class CarriedLibraryStatus {
    Ready,        // the file holds exactly the carried bytes
    NotCarried,   // the program holds no library
    CannotWrite,  // missing or different, and it could not be replaced
};

// Writes the carried bytes to path when the file is missing or differs, atomically, and
// reads it back: Ready only when the file then holds exactly the carried bytes.
CarriedLibraryStatus installCarriedLibrary(const QByteArray &carried, const QString &path);

// Stores one export's entry point in the table under its name; false for a name that is
// not one of the bound exports.
bool storeExport(DeviceLinkTable &table, const char *name, void *entry);

// Looks each export up in order and stores it in the table; returns the first name that is
// missing (the entries after it stay as they were), or an empty text when all were found.
QString bindExports(DeviceLinkTable &table, const std::function<void *(const char *)> &lookup);

// The library loaded by absolute path (nullptr on failure, with the reason in error).
void *loadLibraryFile(const QString &absolutePath, QString *error = nullptr);
void *lookupExport(void *module, const char *name);
void unloadLibrary(void *module);

} // namespace device
