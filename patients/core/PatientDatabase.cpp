#include "patients/core/PatientDatabase.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <vector>

#include "patients/core/PatientDbColumns.h"
#include "patients/core/PatientDbText.h"
#include "patients/core/PatientKey.h"
#include "patients/core/PatientRecord.h"
#include "patients/core/PatientRows.h"
#include "patients/core/TdfPatientHeader.h"
#include "platform/core/AppPaths.h"
#include "platform/core/FileAccess.h"
#include "platform/core/SharedFileLock.h"
#include "shell/core/Mlb2.h"
#include "shell/core/SeparatedText.h"

const QString PatientDatabase::kFileName = QStringLiteral("PeloraPatDB.csv");

namespace {

enum class Load { Loaded, Missing, Unreadable, Damaged };

PatientDbStatus write(TMlb2 &table, const QString &dbPath);

// A missing file gives an empty table; an existing file that cannot be read, or not whole, must
// not be overwritten: its damage is reported and nothing is written. With a result to report to,
// the caller holds the lock and cells of the older system's code page are written back as UTF-8
// at once, so that they are read in that code page only once.
Load loadDatabase(const QString &dbPath, TMlb2 &table, int codePage, PatientDbResult *report)
{
    table.shape = PatientDatabase::fileShape();
    if (!QFileInfo::exists(dbPath))
        return Load::Missing;
    if (!loadFromFile(table, dbPath))
        return Load::Unreadable;
    if (!table.loadFlaw.whole()) {
        if (report)
            report->damage = table.loadFlaw;
        return Load::Damaged;
    }
    const bool converted = patientdb::convertLegacyCells(table, codePage);
    if (report && converted && write(table, dbPath) != PatientDbStatus::Written)
        report->status = PatientDbStatus::WriteFailed;
    return Load::Loaded;
}

// A first line the program reads by position: the 24 columns with the key's two in their places
// ("1" second, "FOLDER" last; the names between as any version named them), or the first columns
// of an older file as the program names them.
bool namesThePatientColumns(const TMLBStringList &names)
{
    const auto nameAt = [&names](int p) {
        QByteArray name = names.at(p);
        // A byte-order mark from an editor is no part of the first name.
        if (p == 1 && name.startsWith("\xEF\xBB\xBF"))
            name.remove(0, 3);
        return name;
    };
    if (names.count() >= PatientDbColumns::kCount)
        return nameAt(PatientDbColumns::kFileNamePosition) == PatientDbColumns::fileNameColumn()
            && nameAt(PatientDbColumns::kFolderPosition) == PatientDbColumns::folderColumn();
    for (int p = 1; p <= names.count(); ++p)
        if (nameAt(p) != PatientDbColumns::name(p))
            return false;
    return true;
}

// The first line of the database: the 24 names.
QByteArray columnsLine()
{
    QByteArray line;
    for (int p = 1; p <= PatientDbColumns::kCount; ++p)
        line += (p > 1 ? ";" : "") + PatientDbColumns::name(p);
    return line + "\r\n";
}

// The rows a spreadsheet's lines give by position, the first line (the names) left out.
void separatedRows(const QByteArray &bytes, char separator, TMlb2 &table)
{
    const QList<QList<QByteArray>> lines = readSeparatedLines(bytes, separator);
    for (int p = 1; p <= PatientDbColumns::kCount; ++p)
        addField(table, PatientDbColumns::name(p));
    for (qsizetype k = 1; k < lines.size(); ++k) {
        const QList<QByteArray> &cells = lines.at(k);
        if (cells.size() == 1 && cells.first().isEmpty())
            continue;
        addRow(table);
        goLast(table);
        for (int i = 1; i <= int(cells.size()); ++i) {
            // Columns after the 24th keep the names the first line gives them.
            if (i > fieldCount(table))
                addField(table, lines.first().value(i - 1));
            setDataByIndex(table, i, cells.at(i - 1));
        }
    }
}

// The rows of a damaged file as far as they can be read, under the 24 names: by position under a
// first line that is not their list, split at a spreadsheet's separator, else as the load gave
// them. The table keeps its damage: it is written only where the user chose a new database.
void readableRows(const QString &dbPath, const TMlb2Flaw &damage, TMlb2 &table, int codePage)
{
    const bool firstLine = damage.line == 1
        && (damage.kind == TMlb2Flaw::Kind::NotColumns || damage.kind == TMlb2Flaw::Kind::OtherSeparator);
    if (firstLine) {
        const QByteArray bytes = platform::readFileBytes(dbPath, kMlb2MaxFileBytes).bytes;
        const TMlb2Shape shape = table.shape;
        clearTable(table);
        table.shape = {};
        if (damage.kind == TMlb2Flaw::Kind::OtherSeparator) {
            separatedRows(bytes, damage.separator, table);
        } else {
            const qsizetype end = bytes.indexOf('\n');
            loadFromBytes(table, columnsLine() + (end < 0 ? QByteArray() : bytes.mid(end + 1)));
        }
        table.shape = shape;
    }
    patientdb::convertLegacyCells(table, codePage);
    PatientDatabase::repairColumns(table);
    table.loadFlaw = damage;
}

PatientDbStatus statusOf(Load load)
{
    switch (load) {
    case Load::Missing: return PatientDbStatus::NoDatabase;
    case Load::Unreadable: return PatientDbStatus::DatabaseUnreadable;
    case Load::Damaged: return PatientDbStatus::DatabaseDamaged;
    case Load::Loaded: break;
    }
    return PatientDbStatus::Unchanged;
}

PatientDbStatus writeBytes(const QByteArray &bytes, const QString &dbPath)
{
    // The file holds patient names: a new one is the clinic's, never others'. Mode bits decide, as
    // for the ini: a file the user made read-only stays so, for root too.
    return platform::writeFileAtomically(dbPath, bytes, platform::kSavedFile) ? PatientDbStatus::WriteFailed : PatientDbStatus::Written;
}

PatientDbStatus write(TMlb2 &table, const QString &dbPath)
{
    QByteArray bytes;
    if (!saveToBytes(table, bytes))
        return PatientDbStatus::WriteFailed;
    return writeBytes(bytes, dbPath);
}

// Loads the database (an empty table when missing), brings it to its columns and writes it.
bool repairUnlocked(const QString &dbPath, TMlb2 &table, int codePage, PatientDbResult &result)
{
    const Load loaded = loadDatabase(dbPath, table, codePage, &result);
    if (loaded != Load::Loaded && loaded != Load::Missing) {
        result.status = statusOf(loaded);
        return false;
    }
    PatientDatabase::repairColumns(table);
    result.status = write(table, dbPath);
    return result.status == PatientDbStatus::Written;
}

// Sorts the rows on the texts of column `position` as the language sorts them: its letters in
// its order, case not counting, digits as characters; rows with equal texts keep their order.
void sortAsLanguage(TMlb2 &table, int position, bool ascending, const QLocale &language)
{
    QCollator collator(language);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    const int rows = rowCount(table);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(static_cast<size_t>(rows));
    for (int r = 1; r <= rows; ++r)
        keys.push_back(collator.sortKey(QString::fromUtf8(trimmedCell(getCell(table, position, r)))));
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&keys, ascending](int a, int b) {
        const int c = keys[static_cast<size_t>(a - 1)].compare(keys[static_cast<size_t>(b - 1)]);
        return ascending ? c < 0 : c > 0;
    });
    arrangeRows(table, order);
}

PatientDbResult lockFailed()
{
    PatientDbResult result;
    result.status = PatientDbStatus::LockFailed;
    return result;
}

PatientDbResult addRecord(TMlb2 &table, const QString &tdfPath, const PatientHeaderFields *given)
{
    PatientDbResult result;
    PatientHeaderFields read;
    if (!given) {
        result.headerResult = ReadTdfPatientHeader(tdfPath, read);
        if (result.headerResult == kTdfHeaderOpenFailed || result.headerResult == kTdfHeaderVersionTooHigh
            || result.headerResult == kTdfHeaderBadMagic)
            return result;
    }
    PatientRecord::fromHeader(tdfPath, given ? *given : read).appendTo(table);
    result.rowAdded = true;
    return result;
}

PatientDbResult addToDatabaseOpen(const QString &dbPath, const QString &tdfPath, const PatientHeaderFields *given,
                                  int codePage)
{
    const platform::SharedFileLock lock(dbPath);
    if (!lock.isLocked())
        return lockFailed();
    PatientDbResult result;
    TMlb2 table;
    if (!repairUnlocked(dbPath, table, codePage, result))
        return result;
    const PatientKey key = PatientKey::ofPath(tdfPath);
    for (int r = 1; r <= rowCount(table); ++r) {
        if (PatientKey::ofRow(table, r).matches(key)) {
            result.status = PatientDbStatus::Unchanged;
            return result;
        }
    }
    const PatientDbResult added = addRecord(table, tdfPath, given);
    result.headerResult = added.headerResult;
    result.rowAdded = added.rowAdded;
    result.status = write(table, dbPath);
    return result;
}

bool needsRepair(const TMlb2 &table)
{
    if (fieldCount(table) < PatientDbColumns::kCount)
        return true;
    for (int p = 1; p <= PatientDbColumns::kCount; ++p)
        if (fieldName(table, p) != PatientDbColumns::name(p))
            return true;
    return false;
}

// A hash of a row's key that rows with the same folded key share, made without building the key.
quint64 foldedKeyHash(QByteArrayView fileName, QByteArrayView folder)
{
    quint64 h = 1469598103934665603ULL;
    const auto add = [&h](quint64 v) { h = (h ^ v) * 1099511628211ULL; };
    for (const QByteArrayView *text : {&fileName, &folder}) {
        const auto *p = reinterpret_cast<const uchar *>(text->data());
        qsizetype begin = 0, end = text->size();
        while (begin < end && p[begin] <= 0x20)
            ++begin;
        while (end > begin && p[end - 1] <= 0x20)
            --end;
        add(quint64(end - begin) + 0x100);
        for (qsizetype k = begin; k < end; ++k)
            add(p[k] >= 'a' && p[k] <= 'z' ? p[k] - ('a' - 'A') : p[k]);
    }
    return h;
}

bool anyRepeatedKeyExactly(const TMlb2 &table)
{
    QSet<QByteArray> keys;
    keys.reserve(rowCount(table));
    for (int r = 1; r <= rowCount(table); ++r) {
        const QByteArray key = PatientKey::ofRow(table, r).folded();
        if (keys.contains(key))
            return true;
        keys.insert(key);
    }
    return false;
}

bool anyRepeatedKey(const TMlb2 &table)
{
    // Hashes first: a large database without repeats is passed over without a key built;
    // rows whose hashes meet are compared whole.
    const int nameField = fieldIndex(table, PatientDbColumns::fileNameColumn());
    const int folderField = fieldIndex(table, PatientDbColumns::folderColumn());
    const QByteArray none;
    std::vector<quint64> hashes;
    hashes.reserve(size_t(rowCount(table)));
    for (int r = 1; r <= rowCount(table); ++r) {
        const TMLBStringList &row = table.rows.at(r);
        hashes.push_back(foldedKeyHash(nameField > 0 ? row.at(nameField) : none, folderField > 0 ? row.at(folderField) : none));
    }
    std::sort(hashes.begin(), hashes.end());
    return std::adjacent_find(hashes.begin(), hashes.end()) != hashes.end() && anyRepeatedKeyExactly(table);
}

// Whether the window's load would change nothing in rows read from the file: the 24 columns in
// their places, every name and cell UTF-8, no key twice (rows whose key hashes meet are left to
// the table's exact comparison).
bool shownAsRead(const PatientRows &rows)
{
    if (rows.fieldCount() < PatientDbColumns::kCount)
        return false;
    for (int p = 1; p <= rows.fieldCount(); ++p) {
        const QByteArray name = rows.fieldName(p);
        if ((p <= PatientDbColumns::kCount && name != PatientDbColumns::name(p)) || !patientdb::isUtf8(name))
            return false;
    }
    const int nameField = rows.fieldIndex(PatientDbColumns::fileNameColumn());
    const int folderField = rows.fieldIndex(PatientDbColumns::folderColumn());
    std::vector<quint64> hashes;
    hashes.reserve(size_t(rows.rowCount()));
    for (int r = 1; r <= rows.rowCount(); ++r) {
        for (int p = 1; p <= rows.fieldCount(); ++p)
            if (!patientdb::isUtf8(rows.cell(r, p)))
                return false;
        hashes.push_back(foldedKeyHash(rows.cell(r, nameField), rows.cell(r, folderField)));
    }
    std::sort(hashes.begin(), hashes.end());
    return std::adjacent_find(hashes.begin(), hashes.end()) == hashes.end();
}

PatientDbResult loadForWindowLocked(const QString &dbPath, TMlb2 &table, int codePage);

// Loads an existing database under its lock, lets change alter the table and writes it back.
template <typename Change>
PatientDbResult changeExisting(const QString &dbPath, int codePage, Change change)
{
    PatientDbResult result;
    if (!QFileInfo::exists(dbPath)) {
        result.status = PatientDbStatus::NoDatabase;
        return result;
    }
    const platform::SharedFileLock lock(dbPath);
    if (!lock.isLocked())
        return lockFailed();
    TMlb2 table;
    if (const Load loaded = loadDatabase(dbPath, table, codePage, &result); loaded != Load::Loaded) {
        result.status = statusOf(loaded);
        return result;
    }
    change(table, result);
    result.status = write(table, dbPath);
    return result;
}

// A saved file is always entered: the first one of a fresh installation creates the database.
PatientDbResult addToDatabase(const QString &dbPath, const QString &tdfPath, const PatientHeaderFields *given,
                              int codePage)
{
    const platform::SharedFileLock lock(dbPath);
    if (!lock.isLocked())
        return lockFailed();
    PatientDbResult result;
    TMlb2 table;
    if (const Load loaded = loadDatabase(dbPath, table, codePage, &result); loaded != Load::Loaded && loaded != Load::Missing) {
        result.status = statusOf(loaded);
        return result;
    }
    PatientDatabase::repairColumns(table);
    const PatientDbResult added = addRecord(table, tdfPath, given);
    result.headerResult = added.headerResult;
    result.rowAdded = added.rowAdded;
    result.rowsRemoved = PatientDatabase::keepLastOfEachKey(table);
    result.status = write(table, dbPath);
    return result;
}

} // namespace

PatientDbResult PatientDatabase::AddTDFFilesToDatabaseOpen(const QString &dbPath, const QStringList &tdfPaths,
                                                           int codePage)
{
    const platform::SharedFileLock lock(dbPath);
    if (!lock.isLocked())
        return lockFailed();
    QSet<QByteArray> keys;
    TMLBStringList fieldNames;
    return addFilesLocked(dbPath, tdfPaths, codePage, keys, fieldNames);
}

PatientDbResult PatientDatabase::addFilesLocked(const QString &dbPath, const QStringList &tdfPaths, int codePage,
                                                QSet<QByteArray> &keys, TMLBStringList &fieldNames)
{
    keys.clear();
    fieldNames.clear();
    PatientDbResult result;
    TMlb2 table;
    const Load loaded = loadDatabase(dbPath, table, codePage, &result);
    if (loaded == Load::Unreadable || loaded == Load::Damaged) {
        result.status = statusOf(loaded);
        return result;
    }
    const bool repaired = needsRepair(table);
    repairColumns(table);
    keys.reserve(rowCount(table) + int(tdfPaths.size()));
    for (int r = 1; r <= rowCount(table); ++r)
        keys.insert(PatientKey::ofRow(table, r).folded());
    for (const QString &path : tdfPaths) {
        const QByteArray key = PatientKey::ofPath(path).folded();
        if (keys.contains(key))
            continue;
        const PatientDbResult added = addRecord(table, path, nullptr);
        if (added.rowAdded) {
            keys.insert(key);
            ++result.rowsAdded;
        }
    }
    result.rowAdded = result.rowsAdded > 0;
    fieldNames = table.fieldNames;
    if (loaded == Load::Loaded && !repaired && result.rowsAdded == 0)
        return result; // Unchanged (or the setting right on load failed): not rewritten for nothing
    result.status = write(table, dbPath);
    return result;
}

PatientDbResult PatientDatabase::loadForWindow(const QString &dbPath, TMlb2 &table, int codePage)
{
    clearTable(table);
    const platform::SharedFileLock lock(dbPath);
    if (!lock.isLocked())
        return lockFailed();
    return loadForWindowLocked(dbPath, table, codePage);
}

PatientDbResult PatientDatabase::loadForWindow(const QString &dbPath, PatientRows &rows, int codePage)
{
    rows.clear();
    const platform::SharedFileLock lock(dbPath);
    if (!lock.isLocked())
        return lockFailed();
    // A file that needs nothing set right, as the window almost always finds it, is shown as read;
    // any other goes the table's way, which sets it right and writes it.
    TMlb2Flaw flaw;
    if (QFileInfo::exists(dbPath) && rows.loadFile(dbPath, flaw, fileShape()) && flaw.whole() && shownAsRead(rows))
        return {};
    TMlb2 table;
    const PatientDbResult result = loadForWindowLocked(dbPath, table, codePage);
    rows.assign(table);
    return result;
}

namespace {

PatientDbResult loadForWindowLocked(const QString &dbPath, TMlb2 &table, int codePage)
{
    PatientDbResult result;
    const Load loaded = loadDatabase(dbPath, table, codePage, &result);
    const bool existed = loaded != Load::Missing;
    if (loaded == Load::Unreadable || loaded == Load::Damaged) {
        // The rows a damaged file gives are shown, but never written.
        if (loaded == Load::Unreadable)
            clearTable(table);
        else
            readableRows(dbPath, result.damage, table, codePage);
        result.status = statusOf(loaded);
        return result;
    }
    const bool repaired = needsRepair(table);
    PatientDatabase::repairColumns(table);
    // Rows equal in every column share their key: only a repeated key can mean a repeated row.
    const int rows = rowCount(table);
    if (anyRepeatedKey(table))
        removeDuplicateRows(table);
    // Only a change is written: the window loads on every reload, a rewrite would gain nothing.
    if (existed && !repaired && rowCount(table) == rows) {
        // A file set right on load that could not be written back says so.
        if (result.status != PatientDbStatus::WriteFailed)
            result.status = PatientDbStatus::Unchanged;
        return result;
    }
    result.status = write(table, dbPath);
    return result;
}

} // namespace

PatientDbResult PatientDatabase::sortByPosition(const QString &dbPath, int position, bool ascending,
                                                const QLocale &language, int codePage)
{
    return changeExisting(dbPath, codePage, [&](TMlb2 &table, PatientDbResult &) {
        repairColumns(table);
        sortAsLanguage(table, position, ascending, language);
    });
}

PatientDbResult PatientDatabase::removeRowsWithKey(const QString &dbPath, const PatientKey &key, int codePage)
{
    return changeExisting(dbPath, codePage, [&key](TMlb2 &table, PatientDbResult &result) {
        for (int r = rowCount(table); r >= 1; --r) {
            if (PatientKey::ofRow(table, r).matches(key)) {
                deleteRow(table, r);
                ++result.rowsRemoved;
            }
        }
    });
}

PatientDbResult PatientDatabase::removeAllRows(const QString &dbPath, int codePage)
{
    return changeExisting(dbPath, codePage, [](TMlb2 &table, PatientDbResult &result) {
        result.rowsRemoved = rowCount(table);
        table.rows.clear();
        table.currentRow = 0;
    });
}

const TMlb2Shape &PatientDatabase::fileShape()
{
    static const TMlb2Shape shape{namesThePatientColumns, true};
    return shape;
}

PatientDbResult PatientDatabase::startNewFromDamaged(const QString &dbPath, int codePage)
{
    const platform::SharedFileLock lock(dbPath);
    if (!lock.isLocked())
        return lockFailed();
    PatientDbResult result;
    TMlb2 table;
    const Load loaded = loadDatabase(dbPath, table, codePage, &result);
    if (loaded != Load::Damaged) {
        result.status = statusOf(loaded);
        return result;
    }
    readableRows(dbPath, result.damage, table, codePage);
    // The user chose a new database of these rows: they are written, the damaged file moved aside.
    acceptLoadFlaw(table);
    QByteArray bytes;
    const QFile::Permissions access = QFile::permissions(dbPath);
    if (!saveToBytes(table, bytes) || !moveDamagedFile(dbPath, &result.keptCopy)) {
        result.status = PatientDbStatus::WriteFailed;
        return result;
    }
    if (writeBytes(bytes, dbPath) != PatientDbStatus::Written) {
        // Nothing took its place: the damaged file goes back where it was.
        QFile::rename(result.keptCopy, dbPath);
        result.keptCopy.clear();
        result.status = PatientDbStatus::WriteFailed;
        return result;
    }
    // Whoever could read the damaged database reads the new one.
    QFile::setPermissions(dbPath, access);
    result.rowsAdded = rowCount(table);
    result.rowAdded = result.rowsAdded > 0;
    result.status = PatientDbStatus::Written;
    return result;
}

int PatientDatabase::countRows(const QString &dbPath)
{
    // The rows a load would give, without building them: the window asks before it loads.
    int rows = 0;
    return QFileInfo::exists(dbPath) && countRowsOfFile(dbPath, rows) ? rows : 0;
}

QString PatientDatabase::databasePath(const QString &configuredFolder)
{
    const QString folder = !configuredFolder.isEmpty() && QFileInfo(configuredFolder).isDir()
                               ? configuredFolder
                               : platform::AppPaths::programFolder();
    return QDir(folder).filePath(kFileName);
}

PatientDbResult PatientDatabase::AddTDFFileToOpenDatabase(TMlb2 &table, const QString &tdfPath)
{
    return addRecord(table, tdfPath, nullptr);
}

PatientDbResult PatientDatabase::AddTDFFileToOpenDatabase(TMlb2 &table, const QString &tdfPath,
                                                          const PatientHeaderFields &lines)
{
    return addRecord(table, tdfPath, &lines);
}

PatientDbResult PatientDatabase::AddTDFFileToDatabase(const QString &dbPath, const QString &tdfPath, int codePage)
{
    return addToDatabase(dbPath, tdfPath, nullptr, codePage);
}

PatientDbResult PatientDatabase::AddTDFFileToDatabase(const QString &dbPath, const QString &tdfPath,
                                                      const PatientHeaderFields &lines, int codePage)
{
    return addToDatabase(dbPath, tdfPath, &lines, codePage);
}

PatientDbResult PatientDatabase::AddTDFFileToDatabaseOpen(const QString &dbPath, const QString &tdfPath, int codePage)
{
    return addToDatabaseOpen(dbPath, tdfPath, nullptr, codePage);
}

PatientDbResult PatientDatabase::AddTDFFileToDatabaseOpen(const QString &dbPath, const QString &tdfPath,
                                                          const PatientHeaderFields &lines, int codePage)
{
    return addToDatabaseOpen(dbPath, tdfPath, &lines, codePage);
}

void PatientDatabase::repairColumns(TMlb2 &table)
{
    if (fieldCount(table) < PatientDbColumns::kCount)
        for (int p = 1; p <= PatientDbColumns::kCount; ++p)
            if (fieldIndex(table, PatientDbColumns::name(p)) == 0)
                addField(table, PatientDbColumns::name(p));
    // Names are forced by position, whatever the columns held before; columns after the 24th stay.
    for (int p = 1; p <= PatientDbColumns::kCount && p <= fieldCount(table); ++p)
        if (fieldName(table, p) != PatientDbColumns::name(p))
            table.fieldNames.setAt(p, PatientDbColumns::name(p));
}

int PatientDatabase::keepLastOfEachKey(TMlb2 &table)
{
    QSet<QByteArray> later;
    int removed = 0;
    for (int r = rowCount(table); r >= 1; --r) {
        const QByteArray key = PatientKey::ofRow(table, r).folded();
        if (later.contains(key)) {
            deleteRow(table, r);
            ++removed;
        } else {
            later.insert(key);
        }
    }
    return removed;
}

PatientDbResult RepairPatientDbSchema(const QString &dbPath, int codePage)
{
    const platform::SharedFileLock lock(dbPath);
    if (!lock.isLocked())
        return lockFailed();
    PatientDbResult result;
    TMlb2 table;
    repairUnlocked(dbPath, table, codePage, result);
    return result;
}

PatientDbResult RemoveTDFFileFromDatabase(const QString &dbPath, const QString &tdfPath, int codePage)
{
    return PatientDatabase::removeRowsWithKey(dbPath, PatientKey::ofPath(tdfPath), codePage);
}
