/*
 * Chooses a size limit from the path's ending and opens the file under it.
 */
#include "data/core/DataFile.h"

#include <QFile>

#include "data/core/TdfFormat.h"
#include "data/core/TefFile.h"

namespace data {

qint64 dataFileLimit(const QString &path)
{
    // Case is ignored, so "A.TEF" gets kCheckedOutputMaxBytes; any other ending gets
    // kTdfMaxFileBytes.
    return path.endsWith(QLatin1String(".tef"), Qt::CaseInsensitive) ? kCheckedOutputMaxBytes : kTdfMaxFileBytes;
}

platform::FileFailure openDataFile(QFile &file, const QString &path)
{
    return platform::openForReading(file, path, dataFileLimit(path));
}

} // namespace data
