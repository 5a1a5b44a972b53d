#include "reports/core/PrivateTextFile.h"

#include <QFileInfo>

#include "platform/core/CodePage.h"
#include "platform/core/FileAccess.h"

namespace reports {

namespace {

// Far beyond any log a person keeps; a larger file is read up to here, and never rewritten.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

} // namespace

QStringList readTextLines(const QString &path, int legacyCodePage)
{
    const QByteArray bytes = platform::readFileBytes(path, kMaxFileBytes, platform::BeyondLimit::ReadPart).bytes;
    QStringList lines;
    if (bytes.isEmpty())
        return lines;
    lines = platform::CodePage::fromProgramFile(bytes, legacyCodePage).split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

bool writePrivateTextLines(const QString &path, const QStringList &lines)
{
    // Its lines were read up to the bound: the rest of a larger file would be lost.
    const qint64 size = QFileInfo(path).size();
    if (size > kMaxFileBytes) {
        platform::noteFileFailure(path, {platform::FileFault::ReadInPart, 0, size, kMaxFileBytes}, true);
        return false;
    }
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    platform::WriteOptions options;
    options.access = platform::WriteOptions::Access::Owner;
    options.keepReadOnly = false;
    return !platform::writeFileAtomically(path, bytes, options);
}

} // namespace reports
