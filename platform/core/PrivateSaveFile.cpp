#include "platform/core/PrivateSaveFile.h"

#include <QFileInfo>

#include <sys/stat.h>

#include "platform/core/FileAccess.h"

namespace platform {

bool PrivateSaveFile::open(OpenMode mode)
{
    // QSaveFile gives an existing file's mode to its replacement; a new one would take the umask's.
    const bool existed = QFileInfo::exists(fileName());
    if (!QSaveFile::open(mode))
        return false;
    if (!existed && ::fchmod(handle(), S_IRUSR | S_IWUSR) != 0) {
        cancelWriting();
        QSaveFile::commit(); // ends the cancelled save: its temporary file goes
        return false;
    }
    return true;
}

bool writePrivateFile(const QString &path, QByteArrayView bytes)
{
    WriteOptions options;
    options.access = WriteOptions::Access::OwnerWhenNew;
    return !writeFileAtomically(path, bytes, options);
}

} // namespace platform
