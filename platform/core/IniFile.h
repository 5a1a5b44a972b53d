#pragma once
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// Windows private-profile semantics on a plain text file: sections and keys match
// without regard to case, every read has a default, unknown lines are kept, and each
// call reads or rewrites the file as it is now. What a reading made of the file's bytes is
// used again while the file is provably the same (its stamps, settled, or its bytes), so that
// many reads of a large file cost one reading of it. The file is written in UTF-8; one that is
// not valid UTF-8 is read in its legacy code page. A value with blanks at either end or its own
// surrounding quotes is written quoted, so it reads back as it was given; a write that changes
// nothing leaves the file untouched. A file not read whole (larger than kMaxFileBytes, binary,
// unreadable or no regular file) is never rewritten: its writes fail, their cause noted on the path.
class IniFile {
public:
    static constexpr int kMaxValueLength = 2047;
    // Far beyond any configuration; a larger file is read up to here.
    static constexpr qint64 kMaxFileBytes = 16LL * 1024 * 1024;
    // Legacy code page: that of the language the file names in [Config] LAN (English when none).
    static constexpr int kCodePageOfItsLanguage = 0;

    explicit IniFile(QString path, int legacyCodePage = kCodePageOfItsLanguage);

    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &def) const;
    // readString of each key, the file read once.
    QStringList readStrings(const QString &section, const QStringList &keys, const QString &def) const;
    // Decimal, or hexadecimal after "0x" or "$"; anything else gives the default.
    int readInteger(const QString &section, const QString &key, int def) const;
    // "1"/"0"; any integer other than 0 is true; no integer gives the default.
    bool readBool(const QString &section, const QString &key, bool def) const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sectionNames() const;
    QStringList keyNames(const QString &section) const;

    // Each write rewrites the file atomically; false when the file cannot be written (no owner
    // write permission, folder not writable, disk full, the file not read whole).
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);
    // Several keys of one section in one rewrite, in order; nothing to write is a success.
    bool writeStrings(const QString &section, const QList<QPair<QString, QString>> &values);
    bool deleteKey(const QString &section, const QString &key);
    // Returns the truth value read (def when missing) and writes value in its place when it
    // differs; both happen under the file's lock. Each write holds "<file>.lock" beside the file.
    bool exchangeBool(const QString &section, const QString &key, bool def, bool value);
    bool eraseSection(const QString &section);

    // The integer rule on its own.
    static bool parseInteger(const QString &text, int *value);

    // One reading of the file (IniFile.cpp).
    struct Parsed;

private:
    std::shared_ptr<const Parsed> parsed() const;
    // Where the process keeps what it made of this file.
    QString parsedKey() const;
    void parseBytes(Parsed &parsed) const;
    QStringList readLines() const;
    // Replaces the lines read; an older-format file is first copied to "<file>.bak".
    bool writeLines(const Parsed &read, const QStringList &lines);
    bool writeStringLocked(const QString &section, const QString &key, const QString &value);
    bool writeStringsLocked(const QString &section, const QList<QPair<QString, QString>> &values);

    QString m_path;
    int m_legacyCodePage;
};

// Runs the writes of one moment as a block: the first write that fails ends the block,
// later writes are skipped and the block reports failure.
class IniWriteBlock {
public:
    explicit IniWriteBlock(IniFile &ini) : m_ini(ini) {}
    bool ok() const { return m_ok; }
    IniWriteBlock &writeString(const QString &section, const QString &key, const QString &value);
    IniWriteBlock &writeInteger(const QString &section, const QString &key, int value);
    IniWriteBlock &writeBool(const QString &section, const QString &key, bool value);
    // Reads inside a block still happen only while the block has not failed.
    QString readString(const QString &section, const QString &key, const QString &def) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;

private:
    IniFile &m_ini;
    bool m_ok = true;
};

} // namespace platform
