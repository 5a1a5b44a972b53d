/*
 * Makes the window title and the file names that belong to a document, and tells from a name
 * whether its download was erased on the device. The functions work on text and on the state
 * passed in; none of them creates or renames a file, so that stays with the caller. A serial
 * number goes through serialForFileName before it enters a file name. The erased mark stands
 * directly before ".TDF", and the functions that add, find and remove it rely on that place.
 */
#include "data/core/DocumentFileNames.h"

#include "data/core/DocumentState.h"
#include "data/core/PatientRules.h"
#include "platform/core/FileName.h"
#include "shell/core/ProgramCaption.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cmath>

namespace data {

QString documentWindowTitle(const DocumentState &state, const QString &unsavedData)
{
    // The document's own file comes first, so a temporary device file shows in the title only
    // while currentFile is empty.
    if (!state.currentFile.isEmpty())
        return kProgramCaption + QStringLiteral(": ") + platform::shownFileName(state.currentFile);
    if (!state.deviceDataFile.isEmpty())
        return kProgramCaption + QStringLiteral(": ") + unsavedData;
    return kProgramCaption;
}

QString unsavedDataName(const QString &patientName, const QString &serialNumber, const QString &notSaved)
{
    QStringList parts;
    for (const QString &part : {patientName.simplified(), serialNumber.simplified()})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QLatin1Char(' ')) + QStringLiteral(" (") + notSaved + QLatin1Char(')');
}

QString serialForFileName(const QString &serial)
{
    QString out;
    for (const QChar c : serial) {
        // The limit counts characters kept, not characters read: "SN 12/34" gives "SN1234".
        if (out.size() == kSerialInFileNameChars)
            break;
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '-')
            out += c;
    }
    return out.isEmpty() ? QStringLiteral("unknown") : out;
}

QString decryptOutputName(const QString &tefPath)
{
    const QFileInfo tef(tefPath);
    // Only the last extension is replaced: "a.b.tef" becomes "~a.b.TDF".
    return tef.dir().filePath(QLatin1Char('~') + tef.completeBaseName() + QStringLiteral(".TDF"));
}

QString decipheredPatientFileName(const QString &decipheredPath)
{
    QString name = QFileInfo(decipheredPath).fileName();
    if (name.startsWith(QLatin1Char('~')))
        name.remove(0, 1);
    return name;
}

QString deviceDataFileName(const QString &programFolder, const QString &serial, const QDateTime &localNow)
{
    // The local clock reading is relabelled as UTC, so 01:00 on 1 January 1970 gives 3600 in every
    // time zone.
    const QDateTime asUtc(localNow.date(), localNow.time(), Qt::UTC);
    const qint64 seconds = qint64(std::llround(double(asUtc.toMSecsSinceEpoch()) / 1000.0));
    return QDir(programFolder).filePath(QLatin1Char('~') + serialForFileName(serial) + QLatin1Char('_')
                                        + QString::number(seconds) + QStringLiteral(".TDF"));
}

namespace {

const QString kTdfExtension = QStringLiteral(".TDF");

QString erasedMark()
{
    return QString::fromUtf16(kErasedDownloadMark);
}

} // namespace

bool namesErasedDownload(const QString &path)
{
    return QFileInfo(path).fileName().endsWith(erasedMark() + kTdfExtension);
}

QString erasedDownloadName(const QString &downloadPath)
{
    if (namesErasedDownload(downloadPath))
        return downloadPath;
    // "~A_5.TDF" becomes "~A_5_DEVICE-ERASED.TDF"; a path without exactly ".TDF" at its end is
    // kept whole and extended.
    const QString base = downloadPath.endsWith(kTdfExtension) ? downloadPath.chopped(kTdfExtension.size()) : downloadPath;
    return base + erasedMark() + kTdfExtension;
}

QString unmarkedDownloadName(const QString &path)
{
    if (!namesErasedDownload(path))
        return path;
    // The check above guarantees that the 18 characters cut here are the mark and the extension.
    return path.chopped(erasedMark().size() + kTdfExtension.size()) + kTdfExtension;
}

qsizetype fileNameBytes(const QString &name)
{
    return QFile::encodeName(name).size();
}

QString cutToFileNameBytes(const QString &text, qsizetype bytes)
{
    if (fileNameBytes(text) <= bytes)
        return text;
    qsizetype used = 0, end = 0;
    while (end < text.size()) {
        // A surrogate pair is measured and kept as one step, since half of it is no character.
        const qsizetype next = end + (text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1);
        used += fileNameBytes(text.mid(end, next - end));
        if (used > bytes)
            break;
        end = next;
    }
    return text.left(end);
}

QString saveAsProposedName(const QString &patientName, const QString &serial, const QString &extension)
{
    // A name read from a file keeps every character; only the file name loses those it cannot hold.
    QString name = patientName;
    for (QChar &c : name)
        if (isFileNameCharacter(c))
            c = QLatin1Char('_');
    const QString tail = QLatin1Char('_') + serialForFileName(serial);
    // The serial number and extension get their bytes first, and only the patient's name is
    // shortened: "_123" and ".TDF" leave it 247 of 255.
    return cutToFileNameBytes(name, kMaxFileNameBytes - fileNameBytes(tail + extension)) + tail;
}

} // namespace data
