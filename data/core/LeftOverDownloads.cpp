#include "data/core/LeftOverDownloads.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include "data/core/DocumentFileNames.h"
#include "data/core/TdfCodec.h"
#include "platform/core/OpenFileLock.h"

namespace data {

namespace {

// Another instance holds the file open now: a download of its own, not a left-over.
bool openElsewhere(platform::OpenFileLock &mark, const QString &path)
{
    return !mark.take(path) && mark.heldElsewhere();
}

} // namespace

QList<LeftOverDownload> findLeftOverDownloads(const QString &folder)
{
    // The names the download and the card import give their data: "~", the serial, "_" and
    // seconds, then the mark of an erase sent to the device afterwards.
    static const QRegularExpression name(QStringLiteral("^~[A-Za-z0-9_-]*_([0-9]{1,12})(%1)?\\.TDF$")
                                             .arg(QRegularExpression::escape(QString::fromUtf16(kErasedDownloadMark))));
    QList<LeftOverDownload> found;
    const QDir dir(folder);
    for (const QString &file : dir.entryList({QStringLiteral("~*.TDF")}, QDir::Files)) {
        const QRegularExpressionMatch m = name.match(file);
        if (!m.hasMatch())
            continue;
        const QString path = dir.filePath(file);
        platform::OpenFileLock mark;
        if (openElsewhere(mark, path))
            continue;
        const TdfHeaderRead read = readTdfHeaderFile(path);
        if (read.status != TdfStatus::Ok)
            continue;
        LeftOverDownload d;
        d.path = path;
        d.patientName = QStringList{read.header.patientName, read.header.firstName}.join(QLatin1Char(' ')).trimmed();
        d.serialNumber = read.header.serialNumber;
        d.firmware = read.header.firmware;
        d.deviceErased = m.hasCaptured(2);
        // The seconds count the local clock as it stood, taken as UTC.
        const QDateTime utc = QDateTime::fromSecsSinceEpoch(m.captured(1).toLongLong(), Qt::UTC);
        d.taken = QDateTime(utc.date(), utc.time());
        found << d;
    }
    std::sort(found.begin(), found.end(), [](const LeftOverDownload &a, const LeftOverDownload &b) { return a.taken > b.taken; });
    return found;
}

QStringList deleteLeftOverDownloads(const QList<LeftOverDownload> &found,
                                    const std::function<bool(const LeftOverDownload &)> &askByName)
{
    QStringList deleted;
    for (const LeftOverDownload &d : found) {
        // Its name decides, whatever the list holds of it.
        if (namesErasedDownload(d.path) && !askByName(d))
            continue;
        platform::OpenFileLock mark;
        if (openElsewhere(mark, d.path))
            continue;
        if (QFile::remove(d.path) || !QFile::exists(d.path))
            deleted << d.path;
    }
    return deleted;
}

} // namespace data
