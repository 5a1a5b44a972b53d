#include "platform/core/IniFile.h"

#include "platform/core/CodePage.h"
#include "platform/core/ConvertedFiles.h"
#include "platform/core/FileAccess.h"
#include "platform/core/FileName.h"
#include "platform/core/SharedFileLock.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <sys/stat.h>

namespace platform {

namespace {

QString sectionOf(QStringView line)
{
    const QStringView t = line.trimmed();
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (close > 0)
            return t.mid(1, close - 1).trimmed().toString();
    }
    return QString();
}

bool isSectionLine(QStringView line)
{
    const QStringView t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.indexOf(QLatin1Char(']')) > 0;
}

// Splits "key=value" into views of the line; false for comments and lines without '='.
bool splitKeyView(QStringView line, QStringView *key, QStringView *value)
{
    const QStringView t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return false;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    QStringView v = line.mid(eq + 1).trimmed();
    if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
                          || (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
        v = v.mid(1, v.size() - 2);
    *value = v;
    return !key->isEmpty();
}

bool splitKey(const QString &line, QString *key, QString *value)
{
    QStringView k, v;
    if (!splitKeyView(line, &k, &v))
        return false;
    *key = k.toString();
    if (value)
        *value = v.toString();
    return true;
}

// Names match without regard to case or surrounding blanks, as the profile functions do.
bool same(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Index range [begin, end) of the lines after the section header; begin = -1 when missing.
void findSection(const QStringList &lines, const QString &section, int *header, int *end)
{
    *header = -1;
    *end = lines.size();
    for (int i = 0; i < lines.size(); ++i) {
        if (!isSectionLine(lines[i]))
            continue;
        if (*header >= 0) {
            *end = i;
            return;
        }
        if (same(sectionOf(lines[i]), section))
            *header = i;
    }
}

// The language a file names in [Config] LAN, read from its ASCII bytes; English when none.
int languageOfFile(const QByteArray &bytes)
{
    bool inConfig = false;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromLatin1(raw);
        if (isSectionLine(line)) {
            inConfig = same(sectionOf(line), QStringLiteral("Config"));
            continue;
        }
        QString key, value;
        int id = 0;
        if (inConfig && splitKey(line, &key, &value) && same(key, QStringLiteral("LAN")))
            return IniFile::parseInteger(value, &id) ? id : 0x0009;
    }
    return 0x0009;
}

// A byte no text file holds (the older system's files included, which may end in 0x1A).
bool holdsBinaryBytes(const QByteArray &bytes)
{
    for (const char c : bytes) {
        const auto b = uchar(c);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != 0x1A)
            return true;
    }
    return false;
}

// What the file's stamps are; a file changed since shows other stamps, or stamps too recent to tell.
struct Stamps {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static Stamps of(const struct stat &st)
    {
        return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const Stamps &o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size
            && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec
            && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

// A file whose stamps lie this far back when it is read cannot be changed later and keep them:
// the file system's clock has moved on since. Stamps in nanoseconds move with the system's clock
// tick (a few milliseconds); stamps in whole seconds (FAT keeps two) move that much at once.
constexpr qint64 kSettledMilliseconds = 50;
constexpr qint64 kSettledWholeSecondsMilliseconds = 2100;

bool settledAt(const Stamps &stamps, qint64 nowMs)
{
    const auto ms = [](const timespec &t) { return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000; };
    const bool fine = stamps.modified.tv_nsec != 0 || stamps.changed.tv_nsec != 0;
    const qint64 after = fine ? kSettledMilliseconds : kSettledWholeSecondsMilliseconds;
    return nowMs - ms(stamps.modified) > after && nowMs - ms(stamps.changed) > after;
}

} // namespace

// One reading of the file: its text in UTF-8 and where each section's lines lie, found in one
// pass over the bytes; a section's keys are laid out when a read first asks for them, so a large
// file costs little more than its reading, whatever its sections hold.
struct IniFile::Parsed {
    Stamps stamps;
    bool settled = false; // the stamps alone show the file unchanged
    QByteArray bytes;     // as read: a file whose stamps are not settled is compared by them
    QByteArray utf8;      // the text in UTF-8 (the bytes themselves when they are), without a byte-order mark
    bool crlf = false;
    bool olderFormat = false;
    // Why the file is not read whole (Missing for no file): a file not read whole is never rewritten.
    FileFailure failure;
    // The first section of each name (folded): where its lines begin and end in utf8.
    struct Span {
        qsizetype begin = 0;
        qsizetype end = 0;
    };
    QHash<QString, Span> sections;
    // The keys of each section read so far, shared by every Parsed made of the same bytes.
    struct Keys {
        QMutex mutex;
        QHash<QString, QHash<QString, QString>> ofSection; // folded section: folded key -> its first value
    };
    std::shared_ptr<Keys> keys = std::make_shared<Keys>();

    bool mayRewrite() const { return !failure || failure.fault == FileFault::Missing; }
    // The lines, made when a write or a listing asks for them: the reads take the sections.
    QStringList lines() const
    {
        QString text = QString::fromUtf8(utf8);
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QStringList lines = text.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // The first value of each key of a section (folded names); empty for a section it lacks.
    QHash<QString, QString> keysOf(const QString &foldedSection) const;
};

namespace {

QMutex parsedMutex;
// The files read lately and what they held; a few files are read again and again.
constexpr qsizetype kMostParsedFiles = 16;
QHash<QString, std::shared_ptr<const IniFile::Parsed>> &parsedFiles()
{
    static QHash<QString, std::shared_ptr<const IniFile::Parsed>> files;
    return files;
}

void keepParsed(const QString &key, std::shared_ptr<const IniFile::Parsed> parsed)
{
    const QMutexLocker lock(&parsedMutex);
    QHash<QString, std::shared_ptr<const IniFile::Parsed>> &files = parsedFiles();
    if (files.size() >= kMostParsedFiles && !files.contains(key))
        files.clear();
    files.insert(key, std::move(parsed));
}

bool asciiBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Calls line(view, start, next) for each line of the text from `from` to `to`; a line ends at LF,
// CR LF or a lone CR, as the lines of a write are made.
template <typename Line>
void eachLine(const QByteArray &text, qsizetype from, qsizetype to, Line line)
{
    const char *data = text.constData();
    qsizetype at = from;
    while (at < to) {
        qsizetype end = at;
        while (end < to && data[end] != '\n' && data[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < to)
            next += (data[next] == '\r' && next + 1 < to && data[next + 1] == '\n') ? 2 : 1;
        if (!line(QByteArrayView(data + at, end - at), at, next))
            return;
        at = next;
    }
}

// Where each section's lines lie: a line is looked at as text only where it may be a header (its
// first byte past the blanks is '[', or a letter beyond ASCII, whose blanks only text knows).
void findSections(IniFile::Parsed &p)
{
    QString current;
    bool first = false;
    eachLine(p.utf8, 0, p.utf8.size(), [&](QByteArrayView raw, qsizetype start, qsizetype next) {
        qsizetype lead = 0;
        while (lead < raw.size() && asciiBlank(raw[lead]))
            ++lead;
        if (lead == raw.size() || (raw[lead] != '[' && uchar(raw[lead]) < 0x80))
            return true;
        const QString line = QString::fromUtf8(raw);
        if (!isSectionLine(line))
            return true;
        if (first)
            p.sections[current].end = start;
        current = sectionOf(line).toCaseFolded();
        first = !p.sections.contains(current);
        if (first)
            p.sections.insert(current, {next, p.utf8.size()});
        return true;
    });
}

} // namespace

QHash<QString, QString> IniFile::Parsed::keysOf(const QString &foldedSection) const
{
    const auto span = sections.constFind(foldedSection);
    if (span == sections.cend())
        return {};
    const QMutexLocker lock(&keys->mutex);
    const auto known = keys->ofSection.constFind(foldedSection);
    if (known != keys->ofSection.cend())
        return *known;
    QHash<QString, QString> found;
    eachLine(utf8, span->begin, span->end, [&](QByteArrayView raw, qsizetype, qsizetype) {
        const QString line = QString::fromUtf8(raw);
        QStringView k, v;
        if (splitKeyView(line, &k, &v)) {
            const QString folded = k.toString().toCaseFolded();
            if (!found.contains(folded))
                found.insert(folded, v.left(IniFile::kMaxValueLength).toString());
        }
        return true;
    });
    keys->ofSection.insert(foldedSection, found);
    return found;
}

namespace {

// The text as the reads take it: UTF-8 without a byte-order mark.
void takeText(IniFile::Parsed &p, QByteArray utf8)
{
    if (utf8.startsWith("\xEF\xBB\xBF"))
        utf8.remove(0, 3);
    p.utf8 = std::move(utf8);
    findSections(p);
}

} // namespace

IniFile::IniFile(QString path, int legacyCodePage) : m_path(std::move(path)), m_legacyCodePage(legacyCodePage) {}

QString IniFile::parsedKey() const
{
    return QFileInfo(m_path).absoluteFilePath() + QLatin1Char('|') + QString::number(m_legacyCodePage);
}

std::shared_ptr<const IniFile::Parsed> IniFile::parsed() const
{
    const QString key = parsedKey();
    std::shared_ptr<const Parsed> known;
    {
        const QMutexLocker lock(&parsedMutex);
        known = parsedFiles().value(key);
    }
    struct stat st {};
    const bool exists = ::stat(QFile::encodeName(m_path).constData(), &st) == 0;
    if (known && known->settled && exists && Stamps::of(st) == known->stamps)
        return known;

    auto p = std::make_shared<Parsed>();
    QFile file;
    p->failure = exists ? openForReading(file, m_path) : FileFailure::of(FileFault::Missing);
    if (!p->failure) {
        // The stamps of the file read, taken before its bytes: a change made while it is read shows later.
        if (::fstat(file.handle(), &st) == 0)
            p->stamps = Stamps::of(st);
        // Configuration files are small; a runaway file is read only up to a bound, and never rewritten.
        FileBytes read = readFileBytes(file, m_path, kMaxFileBytes, BeyondLimit::ReadPart);
        p->bytes = std::move(read.bytes);
        p->failure = read.failure;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    p->settled = p->stamps.exists && settledAt(p->stamps, now);
    if (known && known->bytes == p->bytes && known->failure == p->failure) {
        // The same bytes: what was made of them stands.
        auto same = std::make_shared<Parsed>(*known);
        same->stamps = p->stamps;
        same->settled = p->settled;
        p = std::move(same);
    } else if (!p->failure || p->failure.fault == FileFault::ReadInPart) {
        parseBytes(*p);
    }
    keepParsed(key, p);
    return p;
}

void IniFile::parseBytes(Parsed &p) const
{
    const QByteArray &bytes = p.bytes;
    // Binary bytes are no settings of any system: they are neither read nor converted.
    if (holdsBinaryBytes(bytes)) {
        p.failure = FileFailure::of(FileFault::NotText);
        noteFileFailure(m_path, p.failure, true);
        return;
    }
    p.crlf = bytes.contains("\r\n");
    p.olderFormat = !CodePage::isUtf8(bytes);
    if (!p.olderFormat) {
        takeText(p, bytes);
        return;
    }
    // A file of the older system: its LAN names the interface's page, but it may have been
    // written on a system of another language, so the letters decide among that system's pages.
    int named = m_legacyCodePage;
    if (m_legacyCodePage == kCodePageOfItsLanguage)
        named = CodePage::forLanguage(languageOfFile(bytes));
    takeText(p, CodePage::fromProgramFile(bytes, named).toUtf8());
}

QStringList IniFile::readLines() const
{
    return parsed()->lines();
}

bool IniFile::writeLines(const Parsed &read, const QStringList &lines)
{
    // A file not read whole (cut at the bound, binary, unreadable) would lose what was not read.
    if (!read.mayRewrite()) {
        noteFileFailure(m_path, read.failure, true);
        return false;
    }
    // The older system's bytes are kept once, before the file turns into UTF-8.
    if (read.olderFormat && writeFileAtomically(m_path + QStringLiteral(".bak"), read.bytes))
        return false;
    const QString eol = read.crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (const QString &l : lines)
        text += l + eol;
    auto written = std::make_shared<Parsed>();
    written->bytes = text.toUtf8();
    if (writeFileAtomically(m_path, written->bytes))
        return false;
    // What the next read finds, unless another instance writes first: its stamps are not known,
    // so that read compares the bytes and takes these lines only when they are the file's.
    written->crlf = read.crlf;
    takeText(*written, written->bytes);
    keepParsed(parsedKey(), std::move(written));
    if (read.olderFormat)
        noteConvertedFile({m_path, m_path + QStringLiteral(".bak")});
    return true;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    return readStrings(section, {key}, def).first();
}

QStringList IniFile::readStrings(const QString &section, const QStringList &keys, const QString &def) const
{
    const std::shared_ptr<const Parsed> file = parsed();
    const QHash<QString, QString> found = file->keysOf(section.trimmed().toCaseFolded());
    QStringList values;
    for (const QString &key : keys)
        values << found.value(key.trimmed().toCaseFolded(), def);
    return values;
}

bool IniFile::parseInteger(const QString &text, int *value)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t = t.mid(2);
    } else if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t = t.mid(1);
    }
    if (t.isEmpty())
        return false;
    for (QChar c : t) {
        const bool ok = base == 16 ? isxdigit(c.toLatin1()) && c.unicode() < 128 : c.isDigit() && c.unicode() < 128;
        if (!ok)
            return false;
    }
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, base);
    if (!ok)
        return false;
    // Hexadecimal values wrap into 32 bits like colour values written as unsigned.
    if (base == 16 && v > 0xFFFFFFFFLL)
        return false;
    if (base == 10 && v > (negative ? 2147483648LL : 2147483647LL))
        return false;
    const qint64 signedValue = negative ? -v : v;
    *value = static_cast<int>(static_cast<quint32>(signedValue));
    return true;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    int v;
    return parseInteger(readString(section, key, QString()), &v) ? v : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    int v;
    return parseInteger(readString(section, key, QString()), &v) ? v != 0 : def;
}

bool IniFile::sectionExists(const QString &section) const
{
    return parsed()->sections.contains(section.trimmed().toCaseFolded());
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return keyNames(section).contains(key, Qt::CaseInsensitive);
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (const QString &l : readLines())
        if (isSectionLine(l))
            names << sectionOf(l);
    return names;
}

QStringList IniFile::keyNames(const QString &section) const
{
    const QStringList lines = readLines();
    int header, end;
    findSection(lines, section, &header, &end);
    QStringList keys;
    if (header < 0)
        return keys;
    for (int i = header + 1; i < end; ++i) {
        QString k;
        if (splitKey(lines[i], &k, nullptr))
            keys << k;
    }
    return keys;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const SharedFileLock lock(m_path);
    return lock.isLocked() && writeStringLocked(section, key, value);
}

bool IniFile::exchangeBool(const QString &section, const QString &key, bool def, bool value)
{
    // Read and write under one lock: a change another instance makes in between is never overwritten.
    const SharedFileLock lock(m_path);
    const bool old = readBool(section, key, def);
    if (lock.isLocked() && old != value)
        writeStringLocked(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
    return old;
}

namespace {

// The value as the line holds it: quoted when reading would otherwise trim its blanks or
// take its own surrounding quotes away.
QString storedForm(const QString &value)
{
    const bool quoted = value.size() >= 2
        && ((value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            || (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''))));
    if (quoted || value.trimmed() != value)
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

// Puts key=value into the section of the lines, in place of the key's line or after the
// section's last entry; a missing section is added at the end. A key that already holds
// the value keeps its line as it stands.
void setInLines(QStringList &lines, const QString &section, const QString &key, const QString &value)
{
    // Line breaks would split the entry; the profile format has no escape for them.
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString entry = key + QLatin1Char('=') + storedForm(v);
    int header, end;
    findSection(lines, section, &header, &end);
    if (header < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
        return;
    }
    int lastContent = header;
    for (int i = header + 1; i < end; ++i) {
        QString k, stored;
        if (splitKey(lines[i], &k, &stored) && same(k, key)) {
            if (stored != v)
                lines[i] = k + QLatin1Char('=') + storedForm(v);
            return;
        }
        if (!lines[i].trimmed().isEmpty())
            lastContent = i;
    }
    lines.insert(lastContent + 1, entry);
}

} // namespace

bool IniFile::writeStringLocked(const QString &section, const QString &key, const QString &value)
{
    return writeStringsLocked(section, {{key, value}});
}

namespace {

// The file already holds every value where a write would put it (the first section of the name,
// the first line of each key): seen in what its reading made of it, without laying out its lines.
bool holdsEvery(const IniFile::Parsed &read, const QString &section, const QList<QPair<QString, QString>> &values)
{
    if (!read.stamps.exists || !read.mayRewrite())
        return false;
    const QString folded = section.trimmed().toCaseFolded();
    if (!read.sections.contains(folded))
        return false;
    const QHash<QString, QString> keys = read.keysOf(folded);
    for (const auto &[key, value] : values) {
        QString v = value;
        v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // The index keeps a value's beginning only: a longer one is compared on its line.
        if (v.size() >= IniFile::kMaxValueLength)
            return false;
        const auto stored = keys.constFind(key.trimmed().toCaseFolded());
        if (stored == keys.cend() || *stored != v)
            return false;
    }
    return true;
}

} // namespace

bool IniFile::writeStringsLocked(const QString &section, const QList<QPair<QString, QString>> &values)
{
    // The file is text: a name with bytes that are not text would be kept as another name.
    for (const auto &[key, value] : values) {
        if (holdsKeptBytes(value)) {
            noteFileFailure(m_path, FileFailure::of(FileFault::NameNotText));
            return false;
        }
    }
    const std::shared_ptr<const Parsed> read = parsed();
    // A start writes keys that mostly hold their values already: a large file is not laid out for them.
    if (holdsEvery(*read, section, values))
        return true;
    const QStringList before = read->lines();
    QStringList lines = before;
    for (const auto &[key, value] : values)
        setInLines(lines, section, key, value);
    // A file that already holds every value is left as it is, bytes and code page included.
    if (lines == before && read->stamps.exists && read->mayRewrite())
        return true;
    return writeLines(*read, lines);
}

bool IniFile::writeStrings(const QString &section, const QList<QPair<QString, QString>> &values)
{
    if (values.isEmpty())
        return true;
    const SharedFileLock lock(m_path);
    return lock.isLocked() && writeStringsLocked(section, values);
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    const SharedFileLock lock(m_path);
    if (!lock.isLocked())
        return false;
    const std::shared_ptr<const Parsed> read = parsed();
    QStringList lines = read->lines();
    int header, end;
    findSection(lines, section, &header, &end);
    if (header < 0)
        return true;
    for (int i = header + 1; i < end; ++i) {
        QString k;
        if (splitKey(lines[i], &k, nullptr) && same(k, key)) {
            lines.removeAt(i);
            return writeLines(*read, lines);
        }
    }
    return true;
}

bool IniFile::eraseSection(const QString &section)
{
    const SharedFileLock lock(m_path);
    if (!lock.isLocked())
        return false;
    const std::shared_ptr<const Parsed> read = parsed();
    QStringList lines = read->lines();
    int header, end;
    findSection(lines, section, &header, &end);
    if (header < 0)
        return true;
    lines.erase(lines.begin() + header, lines.begin() + end);
    return writeLines(*read, lines);
}

IniWriteBlock &IniWriteBlock::writeString(const QString &section, const QString &key, const QString &value)
{
    if (m_ok)
        m_ok = m_ini.writeString(section, key, value);
    return *this;
}

IniWriteBlock &IniWriteBlock::writeInteger(const QString &section, const QString &key, int value)
{
    if (m_ok)
        m_ok = m_ini.writeInteger(section, key, value);
    return *this;
}

IniWriteBlock &IniWriteBlock::writeBool(const QString &section, const QString &key, bool value)
{
    if (m_ok)
        m_ok = m_ini.writeBool(section, key, value);
    return *this;
}

QString IniWriteBlock::readString(const QString &section, const QString &key, const QString &def) const
{
    return m_ok ? m_ini.readString(section, key, def) : def;
}

int IniWriteBlock::readInteger(const QString &section, const QString &key, int def) const
{
    return m_ok ? m_ini.readInteger(section, key, def) : def;
}

bool IniWriteBlock::readBool(const QString &section, const QString &key, bool def) const
{
    return m_ok ? m_ini.readBool(section, key, def) : def;
}

} // namespace platform
