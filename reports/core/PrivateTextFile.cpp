#include "reports/core/PrivateTextFile.h"

#include <QFile>

#include "platform/core/CodePage.h"
#include "platform/core/PrivateSaveFile.h"

namespace reports {

namespace {

// Far beyond any log a person keeps; a larger file is read up to here.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

} // namespace

QStringList readTextLines(const QString &path, int legacyCodePage)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.read(kMaxFileBytes);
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
    platform::PrivateSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QString &line : lines)
        f.write(line.toUtf8() + "\r\n");
    return f.commit();
}

} // namespace reports
