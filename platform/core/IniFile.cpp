#include "platform/core/IniFile.h"

#include "platform/core/CodePage.h"
#include "platform/core/ConvertedFiles.h"
#include "platform/core/SharedFileLock.h"
#include "platform/core/TempFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QHash>

namespace platform {

namespace {

QString sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) ) {
        const int close = t.indexOf(QLatin1Char(']'));
        if (close > 0)
            return t.mid(1, close - 1).trimmed();
    }
    return QString();
}

bool isSectionLine(const QString &line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.indexOf(QLatin1Char(']')) > 0;
}

// Splits "key=value"; false for comments and lines without '='.
bool splitKey(const QString &line, QString *key, QString *value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return false;
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    if (value) {
        QString v = line.mid(eq + 1).trimmed();
        if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
                              || (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return !key->isEmpty();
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

} // namespace

IniFile::IniFile(QString path, int legacyCodePage) : m_path(std::move(path)), m_legacyCodePage(legacyCodePage) {}

QStringList IniFile::readLines(bool *crlf, bool *olderFormat) const
{
    if (crlf)
        *crlf = false;
    if (olderFormat)
        *olderFormat = false;
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Configuration files are small; a runaway file is read only up to a bound.
    const QByteArray bytes = f.read(16 * 1024 * 1024);
    if (crlf)
        *crlf = bytes.contains("\r\n");
    const bool utf8 = CodePage::isUtf8(bytes);
    if (olderFormat)
        *olderFormat = !utf8;
    // A file of the older system: its LAN names the interface's page, but it may have been
    // written on a system of another language, so the letters decide among that system's pages.
    const int named = m_legacyCodePage == kCodePageOfItsLanguage ? CodePage::forLanguage(languageOfFile(bytes)) : m_legacyCodePage;
    QString text = CodePage::fromProgramFile(bytes, named);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool IniFile::isWritable() const
{
    QFileInfo info(m_path);
    if (!info.exists())
        return true;
    // Mode bits, not access(): a read-only file stays read-only for root too.
    return info.permissions() & QFileDevice::WriteOwner;
}

bool IniFile::writeLines(const QStringList &lines, bool crlf, bool olderFormat)
{
    if (!isWritable())
        return false;
    removeStaleSaveTemporaries(m_path);
    // The older system's bytes are kept once, before the file turns into UTF-8.
    if (olderFormat) {
        QFile original(m_path);
        QSaveFile backup(m_path + QStringLiteral(".bak"));
        if (!original.open(QIODevice::ReadOnly) || !backup.open(QIODevice::WriteOnly))
            return false;
        const QByteArray bytes = original.readAll();
        if (backup.write(bytes) != bytes.size() || !backup.commit())
            return false;
    }
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QString eol = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (const QString &l : lines)
        text += l + eol;
    const QByteArray bytes = text.toUtf8();
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    if (!f.commit())
        return false;
    if (olderFormat)
        noteConvertedFile({m_path, m_path + QStringLiteral(".bak")});
    return true;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    return readStrings(section, {key}, def).first();
}

QStringList IniFile::readStrings(const QString &section, const QStringList &keys, const QString &def) const
{
    const QStringList lines = readLines();
    int header, end;
    findSection(lines, section, &header, &end);
    // One pass over the section, so that a thousand keys read together stay one read.
    QHash<QString, QString> found;
    for (int i = header + 1; header >= 0 && i < end; ++i) {
        QString k, v;
        if (splitKey(lines[i], &k, &v) && !found.contains(k.toCaseFolded()))
            found.insert(k.toCaseFolded(), v.left(kMaxValueLength));
    }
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
    int header, end;
    findSection(readLines(), section, &header, &end);
    return header >= 0;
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

bool IniFile::writeStringsLocked(const QString &section, const QList<QPair<QString, QString>> &values)
{
    bool crlf = false, olderFormat = false;
    const QStringList before = readLines(&crlf, &olderFormat);
    QStringList lines = before;
    for (const auto &[key, value] : values)
        setInLines(lines, section, key, value);
    // A file that already holds every value is left as it is, bytes and code page included.
    if (lines == before && QFileInfo::exists(m_path))
        return true;
    return writeLines(lines, crlf, olderFormat);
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
    bool crlf = false, olderFormat = false;
    QStringList lines = readLines(&crlf, &olderFormat);
    int header, end;
    findSection(lines, section, &header, &end);
    if (header < 0)
        return true;
    for (int i = header + 1; i < end; ++i) {
        QString k;
        if (splitKey(lines[i], &k, nullptr) && same(k, key)) {
            lines.removeAt(i);
            return writeLines(lines, crlf, olderFormat);
        }
    }
    return true;
}

bool IniFile::eraseSection(const QString &section)
{
    const SharedFileLock lock(m_path);
    if (!lock.isLocked())
        return false;
    bool crlf = false, olderFormat = false;
    QStringList lines = readLines(&crlf, &olderFormat);
    int header, end;
    findSection(lines, section, &header, &end);
    if (header < 0)
        return true;
    lines.erase(lines.begin() + header, lines.begin() + end);
    return writeLines(lines, crlf, olderFormat);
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
