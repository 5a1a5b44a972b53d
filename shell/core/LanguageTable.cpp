#include "shell/core/LanguageTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/core/AppPaths.h"
#include "platform/core/CodePage.h"
#include "shell/core/FontNames.h"

namespace {

// The built-in table is about 110 KB; a resource far beyond that is not ours.
constexpr qint64 kMaxBuiltInBytes = 16LL * 1024 * 1024;

} // namespace

QByteArray LanguageTable::builtInBytes()
{
    QFile file(resourcePath());
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBuiltInBytes)
        return QByteArray();
    return file.readAll();
}

LanguageTable::WriteResult LanguageTable::writeBuiltInIfMissing(const QString &path)
{
    if (QFileInfo::exists(path))
        return WriteResult::AlreadyThere;
    const QByteArray bytes = builtInBytes();
    if (bytes.isEmpty())
        return WriteResult::NoBuiltIn;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return WriteResult::WriteFailed;
    return WriteResult::Written;
}

LanguageTable::LanguageTable() : m_table(newTable()) {}

bool LanguageTable::load(const QString &path)
{
    m_source = Source::None;
    m_newerRecords.reset();
    m_damage = {};
    m_table->shape = fileShape();
    TMlb2Status status = TMlb2Status::Ok;
    if (!path.isEmpty() && QFileInfo::exists(path) && loadFromFile(*m_table, path, &status)) {
        // A damaged table is left as it is: the carried one speaks every text instead.
        m_damage = m_table->loadFlaw;
        if (m_damage.whole()) {
            m_source = Source::File;
            // A table kept from an earlier edition still speaks the texts added since.
            if (recordCount() < kRecordCount) {
                auto carried = std::make_shared<LanguageTable>();
                if (carried->loadFromBytes(builtInBytes()))
                    m_newerRecords = std::move(carried);
            }
            m_englishColumn = columnOf(columnKeyOf(kEnglishId));
            return true;
        }
    }
    // No file beside the program (it could not be written), an unreadable or a damaged one: the carried table.
    clearTable(*m_table);
    const QByteArray bytes = builtInBytes();
    if (bytes.isEmpty() || !::loadFromBytes(*m_table, bytes, &status)) {
        clearTable(*m_table);
        m_englishColumn = 0;
        return false;
    }
    m_source = Source::BuiltIn;
    m_englishColumn = columnOf(columnKeyOf(kEnglishId));
    return true;
}

namespace {

bool namesTheLanguageColumns(const TMLBStringList &names)
{
    static const char *const kFirst[] = {"SectionCol", "NameCol", "Index"};
    if (names.count() <= 3)
        return false;
    for (int i = 1; i <= 3; ++i) {
        QByteArray name = names.at(i);
        // A byte-order mark from an editor is no part of the first name.
        if (i == 1 && name.startsWith("\xEF\xBB\xBF"))
            name.remove(0, 3);
        if (name != kFirst[i - 1])
            return false;
    }
    for (int f = 4; f <= names.count(); ++f)
        if (LanguageTable::parseLanguageNumber(QString::fromLatin1(names.at(f))) != 0)
            return true;
    return false;
}

} // namespace

const TMlb2Shape &LanguageTable::fileShape()
{
    static const TMlb2Shape shape{namesTheLanguageColumns, true};
    return shape;
}

bool LanguageTable::loadFromBytes(const QByteArray &bytes)
{
    m_newerRecords.reset();
    TMlb2Status status = TMlb2Status::Ok;
    if (!::loadFromBytes(*m_table, bytes, &status)) {
        clearTable(*m_table);
        m_source = Source::None;
        m_englishColumn = 0;
        return false;
    }
    m_source = Source::BuiltIn;
    m_englishColumn = columnOf(columnKeyOf(kEnglishId));
    return true;
}

int LanguageTable::recordCount() const
{
    return rowCount(*m_table);
}

int LanguageTable::fieldCount() const
{
    return ::fieldCount(*m_table);
}

QByteArray LanguageTable::fieldName(int field) const
{
    return ::fieldName(*m_table, field);
}

int LanguageTable::parseLanguageNumber(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    int value = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toInt(&ok, 16);
    else
        value = t.toInt(&ok, 10);
    return ok ? value : 0;
}

QString LanguageTable::columnKeyOf(int languageId)
{
    return QString::asprintf("0x%04X", static_cast<unsigned>(languageId) & 0xFFFFu);
}

QList<int> LanguageTable::languageIds() const
{
    QList<int> ids;
    for (int f = 1; f <= fieldCount(); ++f) {
        const int id = parseLanguageNumber(QString::fromLatin1(fieldName(f)));
        if (id != 0)
            ids << id;
    }
    return ids;
}

int LanguageTable::columnOf(const QString &columnKey) const
{
    const int exact = fieldIndex(*m_table, columnKey.toLatin1());
    if (exact != 0 && languageIdOfColumn(exact) != 0)
        return exact;
    const int wanted = parseLanguageNumber(columnKey) & 0x3FF; // a sub-language reduces to its primary language
    if (wanted == 0)
        return 0;
    for (int f = 1; f <= fieldCount(); ++f)
        if (languageIdOfColumn(f) == wanted)
            return f;
    return 0;
}

int LanguageTable::languageIdOfColumn(int field) const
{
    if (field < 1 || field > fieldCount())
        return 0;
    return parseLanguageNumber(QString::fromLatin1(fieldName(field))) & 0x3FF;
}

int LanguageTable::codePageOfColumn(int field) const
{
    const int cp = CodePageOfLocale(languageIdOfColumn(field));
    return platform::CodePage::iconvName(cp).isEmpty() ? 1252 : cp;
}

QByteArray LanguageTable::cell(int record, int field) const
{
    if (field < 1 || field > fieldCount() || record < 1 || record > recordCount())
        return QByteArray();
    return getCell(*m_table, field, record);
}

QString LanguageTable::text(txt::Id id, int field) const
{
    if (field < 1 || field > fieldCount())
        return QString();
    const int record = txt::position(id);
    if (record > recordCount() && m_newerRecords)
        return m_newerRecords->text(id, m_newerRecords->columnOf(QString::fromLatin1(fieldName(field))));
    QByteArray raw = cell(record, field);
    int column = field;
    if (raw.isEmpty() && m_englishColumn != 0) {
        raw = cell(record, m_englishColumn);
        column = m_englishColumn;
    }
    if (raw.isEmpty())
        return QString();
    return platform::CodePage::toUnicode(codePageOfColumn(column), raw);
}

QString LanguageTable::programTablePath()
{
    return QDir(platform::AppPaths::programFolder()).filePath(fileName());
}

QStringList LanguageTable::textInEveryLanguage(const QString &path, txt::Id record)
{
    LanguageTable table;
    QStringList texts;
    if (!table.load(path))
        return texts;
    for (const int id : table.languageIds())
        texts << table.text(record, table.columnOf(columnKeyOf(id)));
    return texts;
}
