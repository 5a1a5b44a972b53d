#include "launcher/core/DocumentHeader.h"

#include <QFile>
#include <QFileInfo>

#include "platform/core/FileAccess.h"

bool isDocumentPath(const QString &argument)
{
    return argument.endsWith(QLatin1String(".tdf"), Qt::CaseInsensitive) || isEncipheredDocumentPath(argument);
}

bool isEncipheredDocumentPath(const QString &path)
{
    return path.endsWith(QLatin1String(".tef"), Qt::CaseInsensitive);
}

DocumentHeader DocumentHeader::read(const QString &path)
{
    DocumentHeader header;
    // A pipe or device named like a document would hold the launcher: only a regular file is opened.
    QFile file;
    if (platform::openForReading(file, path)) {
        // A dangling link is as missing as no file at all.
        header.status = QFileInfo::exists(path) ? Status::Unreadable : Status::NotFound;
        return header;
    }
    const QByteArray bytes = file.read(4);
    if (bytes.size() < 4)
        return header;
    header.status = Status::Read;
    header.version = static_cast<quint16>((static_cast<unsigned char>(bytes[2]) << 8) | static_cast<unsigned char>(bytes[3]));
    return header;
}
