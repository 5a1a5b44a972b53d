#pragma once
// The recent-files list of the File menu, kept in [MRU] of the program ini.
#include <QString>
#include <QStringList>

class ProgramIni;

class RecentFiles {
public:
    // [MRU] NoMRU is read from a file anyone can edit: it never sizes more menu items than this.
    static constexpr int kMaxPlaces = 64;

    // The list after `path` was put first: the entry of the same file moves to the front as `path`,
    // a new one enters at the front and the last one drops out; each file stays listed once and
    // the places that held nothing or a file listed before come last, empty. An empty path
    // changes nothing. With no places at all, place 1 is still given.
    static QStringList putFirst(const QStringList &places, const QString &path);

    // The files of the places as the menu numbers them: each once, at its first place, without
    // the empty places.
    static QStringList listed(const QStringList &places);
    // What makes two entries one file, and how the menu names it (platform::fileIdentity).
    static QString identity(const QString &path);

    // "&k: " followed by the path, or "&k: " alone when the file is missing.
    static QString caption(int place, const QString &path, bool exists);

    // Number of places: [MRU] NoMRU bounded to 0..kMaxPlaces.
    static int placeCount(const ProgramIni &ini);
    // Places 1 to [MRU] NoMRU as stored (missing keys read as empty texts).
    static QStringList read(const ProgramIni &ini);
    // Puts `path` first and writes the places back; `written` (when given) is false when a
    // write failed. Returns the new list.
    static QStringList add(ProgramIni &ini, const QString &path, bool *written = nullptr);
};
