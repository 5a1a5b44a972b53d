#include "reports/core/PrivateTextFile.h"

#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

#include "platform/core/CodePage.h"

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
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (::fchmod(f.handle(), S_IRUSR | S_IWUSR) != 0) {
        f.cancelWriting();
        return false;
    }
    for (const QString &line : lines)
        f.write(line.toUtf8() + "\r\n");
    return f.commit();
}

} // namespace reports
