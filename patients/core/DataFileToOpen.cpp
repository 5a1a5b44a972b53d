#include "patients/core/DataFileToOpen.h"

#include <QFile>
#include <QFileInfo>

#include "data/core/DataFile.h"
#include "platform/core/FileAccess.h"

bool DataFileToOpen::hasDataFileExtension(const QString &path)
{
    return path.endsWith(QLatin1String(".tdf"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".tef"), Qt::CaseInsensitive);
}

DataFileToOpen DataFileToOpen::check(const QString &path)
{
    DataFileToOpen result;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return result;
    if (!hasDataFileExtension(path)) {
        result.status = NotDataFile;
        return result;
    }
    QFile file;
    // The data files' one road: a file too large for its kind is refused here, unread, and no
    // program is started for it.
    if (const platform::FileFailure failure = data::openDataFile(file, path)) {
        result.status = Unreadable;
        result.failure = failure;
        return result;
    }
    const QByteArray lead = file.read(4);
    result.status = Ok;
    if (lead.size() == 4)
        result.version = (uchar(lead[2]) << 8) | uchar(lead[3]);
    return result;
}
