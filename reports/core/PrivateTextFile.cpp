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

QStringList readTextLines(const QString &path, int codePage)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.read(kMaxFileBytes);
    QStringList lines;
    if (bytes.isEmpty())
        return lines;
    QList<QByteArray> raw = bytes.split('\n');
    if (raw.last().isEmpty())
        raw.removeLast();
    for (QByteArray line : raw) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines << platform::CodePage::toUnicode(codePage, line);
    }
    return lines;
}

bool writePrivateTextLines(const QString &path, const QStringList &lines, int codePage)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (::fchmod(f.handle(), S_IRUSR | S_IWUSR) != 0) {
        f.cancelWriting();
        return false;
    }
    for (const QString &line : lines)
        f.write(platform::CodePage::fromUnicode(codePage, line) + "\r\n");
    return f.commit();
}

} // namespace reports
