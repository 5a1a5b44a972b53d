#include "shell/core/RecentFiles.h"

#include "shell/core/ProgramIni.h"

#include <algorithm>

QStringList RecentFiles::putFirst(const QStringList &places, const QString &path)
{
    if (path.isEmpty())
        return places;
    QStringList list = places;
    const qsizetype found = list.indexOf(path);
    if (found >= 0) {
        for (qsizetype k = found; k >= 1; --k)
            list.swapItemsAt(k, k - 1);
        return list;
    }
    if (list.isEmpty())
        return {path};
    for (qsizetype k = list.size() - 1; k >= 1; --k)
        list[k] = list[k - 1];
    list[0] = path;
    return list;
}

QString RecentFiles::shortenPath(const QString &path, int width)
{
    QChar separator;
    if (path.contains(QLatin1Char('/')))
        separator = QLatin1Char('/');
    else if (path.contains(QLatin1Char('\\')))
        separator = QLatin1Char('\\');
    else
        return path;

    QStringList pieces = path.split(separator);
    // The text after the last separator is a piece only when it is not empty.
    if (pieces.last().isEmpty())
        pieces.removeLast();
    if (pieces.isEmpty())
        return path;
    const QString name = pieces.takeLast();

    QString result;
    while (result.size() + name.size() < width && !pieces.isEmpty())
        result += pieces.takeFirst() + separator;
    if (!pieces.isEmpty())
        result += QStringLiteral("..") + separator;
    return result + name;
}

QString RecentFiles::caption(int place, const QString &path, bool exists)
{
    QString text = QLatin1Char('&') + QString::number(place) + QStringLiteral(": ");
    if (exists)
        text += shortenPath(path, kCaptionWidth);
    return text;
}

int RecentFiles::placeCount(const ProgramIni &ini)
{
    return std::clamp(ini.mruCount(), 0, kMaxPlaces);
}

QStringList RecentFiles::read(const ProgramIni &ini)
{
    QStringList places;
    const int count = placeCount(ini);
    for (int k = 1; k <= count; ++k)
        places << ini.mruEntry(k);
    return places;
}

QStringList RecentFiles::add(ProgramIni &ini, const QString &path, bool *written)
{
    const QStringList before = read(ini);
    const QStringList after = putFirst(before, path);
    bool ok = true;
    for (qsizetype k = 0; k < after.size() && ok; ++k)
        if (k >= before.size() || after[k] != before[k])
            ok = ini.setMruEntry(static_cast<int>(k + 1), after[k]);
    if (written)
        *written = ok;
    return after;
}
