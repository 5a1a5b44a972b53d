/*
 * Keeps the recent files as a fixed number of numbered places in the ini. add reads the places,
 * lets putFirst build the new order and writes back only what differs. Two entries count as one
 * file when their identity matches, whatever their spelling.
 */
#include "shell/core/RecentFiles.h"

#include "shell/core/ProgramIni.h"
#include "platform/core/FileIdentity.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

QStringList RecentFiles::putFirst(const QStringList &places, const QString &path)
{
    if (path.isEmpty())
        return places;
    const QString file = identity(path);
    QStringList list = listed(places);
    list.removeIf([&file](const QString &entry) { return identity(entry) == file; });
    list.prepend(path);
    // The old number of places is restored, dropping the oldest or padding with empty texts.
    // Places a, b, a and an empty one, with c put first, give c, a, b and an empty one.
    list.resize(std::max<qsizetype>(places.size(), 1));
    return list;
}

QStringList RecentFiles::listed(const QStringList &places)
{
    QStringList list;
    QSet<QString> files;
    for (const QString &entry : places) {
        if (entry.isEmpty())
            continue;
        const QString file = identity(entry);
        if (files.contains(file))
            continue;
        files.insert(file);
        list << entry;
    }
    return list;
}

QString RecentFiles::identity(const QString &path)
{
    return platform::fileIdentity(path);
}

QString RecentFiles::caption(int place, const QString &path, bool exists)
{
    QString text = QLatin1Char('&') + QString::number(place) + QStringLiteral(": ");
    if (exists)
        text += path;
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
    // Unchanged places are not rewritten, and the first failure ends the loop. The returned list
    // is the new order even then, so only `written` tells.
    for (qsizetype k = 0; k < after.size() && ok; ++k)
        if (k >= before.size() || after[k] != before[k])
            ok = ini.setMruEntry(static_cast<int>(k + 1), after[k]);
    if (written)
        *written = ok;
    return after;
}
