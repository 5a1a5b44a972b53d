#include "patients/core/PatientDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <optional>

#include "patients/core/PatientDbColumns.h"
#include "patients/core/PatientKey.h"
#include "patients/core/PatientRecord.h"
#include "patients/core/TdfPatientHeader.h"
#include "platform/core/AppPaths.h"
#include "platform/core/SharedFileLock.h"
#include "shell/core/Mlb2.h"

const QString PatientDatabase::kFileName = QStringLiteral("PeloraPatDB.csv");

namespace {

enum class Load { Loaded, Missing, Unreadable };

// A missing file gives an empty table; an existing file that cannot be read must not be overwritten.
Load loadDatabase(const QString &dbPath, TMlb2 &table)
{
    if (!QFileInfo::exists(dbPath))
        return Load::Missing;
    return loadFromFile(table, dbPath) ? Load::Loaded : Load::Unreadable;
}

PatientDbStatus writeBytes(const QByteArray &bytes, const QString &dbPath)
{
    const bool created = !QFileInfo::exists(dbPath);
    QSaveFile file(dbPath);
    if (!file.open(QIODevice::WriteOnly))
        return PatientDbStatus::WriteFailed;
    // The file holds patient names: a new one is for its owner only.
    if (created)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return PatientDbStatus::WriteFailed;
    }
    return file.commit() ? PatientDbStatus::Written : PatientDbStatus::WriteFailed;
}

PatientDbStatus write(TMlb2 &table, const QString &dbPath)
{
    QByteArray bytes;
    if (!saveToBytes(table, bytes))
        return PatientDbStatus::WriteFailed;
    return writeBytes(bytes, dbPath);
}

PatientDbStatus repairUnlocked(const QString &dbPath)
{
    TMlb2 table;
    if (loadDatabase(dbPath, table) == Load::Unreadable)
        return PatientDbStatus::DatabaseUnreadable;
    PatientDatabase::repairColumns(table);
    return write(table, dbPath);
}

PatientDbResult lockFailed()
{
    PatientDbResult result;
    result.status = PatientDbStatus::LockFailed;
    return result;
}

PatientDbResult addRecord(TMlb2 &table, const QString &tdfPath, const PatientHeaderFields *given, int codePage)
{
    PatientDbResult result;
    PatientHeaderFields read;
    if (!given) {
        result.headerResult = ReadTdfPatientHeader(tdfPath, read);
        if (result.headerResult == kTdfHeaderOpenFailed || result.headerResult == kTdfHeaderVersionTooHigh
            || result.headerResult == kTdfHeaderBadMagic)
            return result;
    }
    PatientRecord::fromHeader(tdfPath, given ? *given : read, codePage).appendTo(table);
    result.rowAdded = true;
    return result;
}

// Repairs and loads the database; empty result when the file could not be read or repaired.
std::optional<PatientDbStatus> repairAndLoad(const QString &dbPath, TMlb2 &table)
{
    const PatientDbStatus repaired = repairUnlocked(dbPath);
    if (repaired != PatientDbStatus::Written)
        return repaired;
    if (!loadFromFile(table, dbPath))
        return PatientDbStatus::DatabaseUnreadable;
    return std::nullopt;
}

PatientDbResult addToDatabaseOpen(const QString &dbPath, const QString &tdfPath, const PatientHeaderFields *given,
                                  int codePage)
{
    const platform::SharedFileLock lock(dbPath);
    if (!lock.isLocked())
        return lockFailed();
    PatientDbResult result;
    TMlb2 table;
    if (const auto failed = repairAndLoad(dbPath, table)) {
        result.status = *failed;
        return result;
    }
    const PatientKey key = PatientKey::ofPath(tdfPath, codePage);
    for (int r = 1; r <= rowCount(table); ++r) {
        if (PatientKey::ofRow(table, r).matches(key)) {
            result.status = PatientDbStatus::Unchanged;
            return result;
        }
    }
    const PatientDbResult added = addRecord(table, tdfPath, given, codePage);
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

bool anyRepeatedKey(const TMlb2 &table)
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

// Loads an existing database under its lock, lets change alter the table and writes it back.
template <typename Change>
PatientDbResult changeExisting(const QString &dbPath, Change change)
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
    switch (loadDatabase(dbPath, table)) {
    case Load::Missing:
        result.status = PatientDbStatus::NoDatabase;
        return result;
    case Load::Unreadable:
        result.status = PatientDbStatus::DatabaseUnreadable;
        return result;
    case Load::Loaded:
        break;
    }
    change(table, result);
    result.status = write(table, dbPath);
    return result;
}

PatientDbResult addToDatabase(const QString &dbPath, const QString &tdfPath, const PatientHeaderFields *given,
                              int codePage)
{
    return changeExisting(dbPath, [&](TMlb2 &table, PatientDbResult &result) {
        PatientDatabase::repairColumns(table);
        const PatientDbResult added = addRecord(table, tdfPath, given, codePage);
        result.headerResult = added.headerResult;
        result.rowAdded = added.rowAdded;
        result.rowsRemoved = PatientDatabase::keepLastOfEachKey(table);
    });
}

} // namespace

PatientDbResult PatientDatabase::AddTDFFilesToDatabaseOpen(const QString &dbPath, const QStringList &tdfPaths,
                                                           int codePage)
{
    const platform::SharedFileLock lock(dbPath);
    if (!lock.isLocked())
        return lockFailed();
    PatientDbResult result;
    TMlb2 table;
    const Load loaded = loadDatabase(dbPath, table);
    if (loaded == Load::Unreadable) {
        result.status = PatientDbStatus::DatabaseUnreadable;
        return result;
    }
    const bool repaired = needsRepair(table);
    repairColumns(table);
    QSet<QByteArray> keys;
    keys.reserve(rowCount(table) + int(tdfPaths.size()));
    for (int r = 1; r <= rowCount(table); ++r)
        keys.insert(PatientKey::ofRow(table, r).folded());
    for (const QString &path : tdfPaths) {
        const QByteArray key = PatientKey::ofPath(path, codePage).folded();
        if (keys.contains(key))
            continue;
        const PatientDbResult added = addRecord(table, path, nullptr, codePage);
        if (added.rowAdded) {
            keys.insert(key);
            ++result.rowsAdded;
        }
    }
    result.rowAdded = result.rowsAdded > 0;
    if (loaded == Load::Loaded && !repaired && result.rowsAdded == 0)
        return result; // Unchanged: the file is not rewritten for nothing
    result.status = write(table, dbPath);
    return result;
}

PatientDbStatus PatientDatabase::loadForWindow(const QString &dbPath, TMlb2 &table)
{
    clearTable(table);
    const platform::SharedFileLock lock(dbPath);
    if (!lock.isLocked())
        return PatientDbStatus::LockFailed;
    const bool existed = QFileInfo::exists(dbPath);
    if (existed && !loadFromFile(table, dbPath)) {
        clearTable(table);
        return PatientDbStatus::DatabaseUnreadable;
    }
    const bool repaired = needsRepair(table);
    repairColumns(table);
    // Rows equal in every column share their key: only a repeated key can mean a repeated row.
    const int rows = rowCount(table);
    if (anyRepeatedKey(table))
        removeDuplicateRows(table);
    // Only a change is written: the window loads on every reload, a rewrite would gain nothing.
    if (existed && !repaired && rowCount(table) == rows)
        return PatientDbStatus::Unchanged;
    return write(table, dbPath);
}

PatientDbResult PatientDatabase::sortByPosition(const QString &dbPath, int position, bool ascending)
{
    return changeExisting(dbPath, [position, ascending](TMlb2 &table, PatientDbResult &) {
        repairColumns(table);
        sortTable(table, fieldName(table, position), ascending ? 1 : 0);
    });
}

PatientDbResult PatientDatabase::removeRowsWithKey(const QString &dbPath, const PatientKey &key)
{
    return changeExisting(dbPath, [&key](TMlb2 &table, PatientDbResult &result) {
        for (int r = rowCount(table); r >= 1; --r) {
            if (PatientKey::ofRow(table, r).matches(key)) {
                deleteRow(table, r);
                ++result.rowsRemoved;
            }
        }
    });
}

PatientDbResult PatientDatabase::removeAllRows(const QString &dbPath)
{
    return changeExisting(dbPath, [](TMlb2 &table, PatientDbResult &result) {
        result.rowsRemoved = rowCount(table);
        table.rows.clear();
        table.currentRow = 0;
    });
}

int PatientDatabase::countRows(const QString &dbPath)
{
    TMlb2 table;
    return loadDatabase(dbPath, table) == Load::Loaded ? rowCount(table) : 0;
}

QString PatientDatabase::databasePath(const QString &configuredFolder)
{
    const QString folder = !configuredFolder.isEmpty() && QFileInfo(configuredFolder).isDir()
                               ? configuredFolder
                               : platform::AppPaths::programFolder();
    return QDir(folder).filePath(kFileName);
}

PatientDbResult PatientDatabase::AddTDFFileToOpenDatabase(TMlb2 &table, const QString &tdfPath, int codePage)
{
    return addRecord(table, tdfPath, nullptr, codePage);
}

PatientDbResult PatientDatabase::AddTDFFileToOpenDatabase(TMlb2 &table, const QString &tdfPath,
                                                          const PatientHeaderFields &lines, int codePage)
{
    return addRecord(table, tdfPath, &lines, codePage);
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

PatientDbStatus RepairPatientDbSchema(const QString &dbPath)
{
    const platform::SharedFileLock lock(dbPath);
    return lock.isLocked() ? repairUnlocked(dbPath) : PatientDbStatus::LockFailed;
}

PatientDbResult RemoveTDFFileFromDatabase(const QString &dbPath, const QString &tdfPath, int codePage)
{
    return PatientDatabase::removeRowsWithKey(dbPath, PatientKey::ofPath(tdfPath, codePage));
}
