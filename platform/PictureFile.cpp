/*
 * Reads the whole file into memory within the size limit, then decodes it from there.
 */
#include "platform/PictureFile.h"

#include <QBuffer>
#include <QImageReader>

#include "platform/core/FileAccess.h"

namespace platform {

QImage readPicture(const QString &path, const char *format)
{
    FileBytes file = readFileBytes(path, kMaxPictureFileBytes);
    if (file.failure)
        return QImage();
    QBuffer buffer(&file.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // An orientation noted in the file is not applied: the pixels come as stored.
    reader.setAutoTransform(false);
    return reader.read();
}

} // namespace platform
