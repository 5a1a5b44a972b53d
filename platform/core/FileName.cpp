/*
 * Converts file names between raw bytes and QString, and asks the file system about paths through
 * those bytes. Decoding copies valid UTF-8 runs as text and maps each other byte to one code unit;
 * encoding reverses that mapping. The folder listing decodes names from readdir(), and the stat()
 * checks encode the path again just before the call. No state is shared between calls.
 */
#include "platform/core/FileName.h"

#include <dirent.h>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr char16_t kKeptByteBase = 0xDC00;

bool continuation(uchar b)
{
    return (b & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence at `at`, or 0 when the byte there starts none (overlong forms,
// surrogates and code points past U+10FFFF start none).
qsizetype sequenceLength(QByteArrayView bytes, qsizetype at)
{
    // Reads relative to `at` without a bounds check, so each branch tests `left` before it looks
    // past the lead byte.
    const auto b = [&](qsizetype i) { return uchar(bytes[at + i]); };
    const qsizetype left = bytes.size() - at;
    const uchar lead = b(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && continuation(b(1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !continuation(b(1)) || !continuation(b(2)))
            return 0;
        // ED A0 to ED BF would encode surrogates; refusing them here means those bytes are kept
        // one by one.
        if ((lead == 0xE0 && b(1) < 0xA0) || (lead == 0xED && b(1) >= 0xA0))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !continuation(b(1)) || !continuation(b(2)) || !continuation(b(3)))
            return 0;
        if ((lead == 0xF0 && b(1) < 0x90) || (lead == 0xF4 && b(1) >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

bool isKeptByte(char16_t c)
{
    // Starts at 0x80 because a lower byte is a complete sequence by itself and is never kept.
    return c >= kKeptByteBase + 0x80 && c <= kKeptByteBase + 0xFF;
}

bool statOf(const QString &path, struct stat &st)
{
    return !path.isEmpty() && ::stat(fileNameBytes(path).constData(), &st) == 0;
}

} // namespace

QString fileNameFromBytes(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    qsizetype at = 0;
    // For the bytes 61 E9 62, the run stops at E9: "a" is added, then U+DCE9, and the next round
    // adds "b".
    while (at < bytes.size()) {
        qsizetype run = at;
        while (run < bytes.size()) {
            const qsizetype n = sequenceLength(bytes, run);
            if (n == 0)
                break;
            run += n;
        }
        name += QString::fromUtf8(bytes.sliced(at, run - at));
        if (run < bytes.size()) {
            name += QChar(char16_t(kKeptByteBase + uchar(bytes[run])));
            ++run;
        }
        at = run;
    }
    return name;
}

QByteArray fileNameBytes(const QString &name)
{
    if (!holdsKeptBytes(name))
        return name.toUtf8();
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype from = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!isKeptByte(name[i].unicode()))
            continue;
        bytes += QStringView(name).sliced(from, i - from).toUtf8();
        bytes += char(name[i].unicode() - kKeptByteBase);
        from = i + 1;
    }
    // The text after the last kept byte, which the loop leaves unwritten.
    bytes += QStringView(name).sliced(from).toUtf8();
    return bytes;
}

bool holdsKeptBytes(const QString &name)
{
    for (const QChar c : name)
        if (isKeptByte(c.unicode()))
            return true;
    return false;
}

QString shownFileName(const QString &text)
{
    if (!holdsKeptBytes(text))
        return text;
    QString shown;
    shown.reserve(text.size() + 8);
    for (const QChar c : text) {
        // Kept bytes are 0x80 or more, so the number has two digits without padding: U+DCE9 is
        // shown as \xE9.
        if (isKeptByte(c.unicode()))
            shown += QStringLiteral("\\x") + QString::number(c.unicode() - kKeptByteBase, 16).toUpper();
        else
            shown += c;
    }
    return shown;
}

QStringList folderEntries(const QString &folder, bool foldersOnly)
{
    QStringList names;
    DIR *dir = ::opendir(fileNameBytes(folder).constData());
    // A folder that cannot be opened gives the same empty list as one without entries.
    if (!dir)
        return names;
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        const QString name = fileNameFromBytes(raw);
        // stat() follows links, so a link to a folder is listed too, while a dangling one is left
        // out.
        if (foldersOnly && !isFolder(base + name))
            continue;
        names << name;
    }
    ::closedir(dir);
    return names;
}

bool isFolder(const QString &path)
{
    struct stat st {};
    return statOf(path, st) && S_ISDIR(st.st_mode);
}

bool isRegularFile(const QString &path)
{
    struct stat st {};
    return statOf(path, st) && S_ISREG(st.st_mode);
}

bool pathExists(const QString &path)
{
    struct stat st {};
    // False means any failure of stat(), a denied search permission on a parent folder included.
    return statOf(path, st);
}

} // namespace platform
