#pragma once
#include "TextRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include "shell/core/Mlb2.h"

// The translation table: a flat table whose header names one column per language
// ("0x%4.4X" of a primary language id) and whose rows are addressed by position
// (record N is the N-th line after the header). Each language column holds bytes in
// the ANSI code page of its language; texts leave this class decoded.
class LanguageTable {
public:
    static constexpr int kRecordCount = txt::kRecordCount;
    static constexpr int kEnglishId = 0x0009;

    // How the table was found.
    enum class Source { None, File, BuiltIn };
    // What writing the table beside the program did.
    enum class WriteResult { Written, AlreadyThere, NoBuiltIn, WriteFailed };

    static QString fileName() { return QStringLiteral("PeloraLng.csv"); }
    static QString resourcePath() { return QStringLiteral(":/LANGCSVFILE"); }
    // The table beside the program, which the program writes and reads.
    static QString programTablePath();
    // A record's text in every language of the table at path, in column order; none when the
    // table cannot be read.
    static QStringList textInEveryLanguage(const QString &path, txt::Id record);
    // The table the program carries; empty when the resource is not linked in.
    static QByteArray builtInBytes();
    // Writes the built-in table to path unless a file is already there; an existing
    // file is never compared, replaced or merged (an edited table wins).
    static WriteResult writeBuiltInIfMissing(const QString &path);

    LanguageTable();

    // The file at path when it can be read whole, else the built-in table; false when neither is.
    // Records a file from an earlier edition lacks are read from the built-in table. A file that
    // cannot be read whole is never written: the built-in table speaks, and damage() says why.
    bool load(const QString &path);
    bool loadFromBytes(const QByteArray &bytes);
    Source source() const { return m_source; }
    // Where the file load was given cannot be read whole (its first line that cannot, and what is
    // wrong there); nothing when it was read whole or not at all.
    const TMlb2Flaw &damage() const { return m_damage; }
    // What the program knows of its table file: the first line names the translators' three columns
    // and at least one language, every row a cell for each column.
    static const TMlb2Shape &fileShape();

    int recordCount() const;
    int fieldCount() const;
    QByteArray fieldName(int field) const;

    // The language ids of the header, in column order: every field whose name reads as a
    // non-zero number (decimal, or hexadecimal after "0x").
    QList<int> languageIds() const;
    // The field of a language key: the exact name first, else the field whose number is the
    // key's primary language (so "0x000c" and "0x0409" find their columns); 0 when none.
    int columnOf(const QString &columnKey) const;
    int languageIdOfColumn(int field) const;
    // The code page a column's bytes are in (1252 when its language has none we can decode).
    int codePageOfColumn(int field) const;

    // The raw cell; empty for a field, record or cell that does not exist.
    QByteArray cell(int record, int field) const;
    // The decoded text of a record in a column; an empty or missing cell falls back to English,
    // a record past the end of a file from an earlier edition to the built-in table.
    QString text(txt::Id record, int field) const;

    // "0x%4.4X" of a language id.
    static QString columnKeyOf(int languageId);
    // A header name or key as a number: decimal, or hexadecimal after "0x"; 0 when it is no number.
    static int parseLanguageNumber(const QString &text);

private:
    TMlb2Ptr m_table;
    std::shared_ptr<const LanguageTable> m_newerRecords; // the built-in table, when the file has fewer records
    Source m_source = Source::None;
    int m_englishColumn = 0;
    TMlb2Flaw m_damage;
};
