#pragma once
#include <QByteArray>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>

#include "patients/core/PatientHeaderField.h"
#include "shell/core/Mlb2.h"

struct PatientKey;
class PatientRows;

// What a patient database operation did with the file.
enum class PatientDbStatus {
    Written,            // the table was written back (whether or not a row changed)
    Unchanged,          // nothing needed writing: the file already had a row with that key
    NoDatabase,         // the database file does not exist; nothing was done or created
    DatabaseUnreadable, // the file exists but could not be read (unreadable, too large): left as it was
    WriteFailed,        // the change is lost; the old file stays whole
    LockFailed,         // another instance held the file too long; nothing was read or written
    DatabaseDamaged,    // the file cannot be read whole or is not the database's table: left as it is
};

struct PatientDbResult {
    PatientDbStatus status = PatientDbStatus::Unchanged;
    int headerResult = 0;  // ReadTdfPatientHeader's result when the header was read from the file
    bool rowAdded = false;
    int rowsRemoved = 0;
    int rowsAdded = 0;     // rows a batch added
    // The file could not be read whole: its first line that could not and what is wrong there
    // (nothing when it was read whole).
    TMlb2Flaw damage;
    // Where a new database put the damaged file (startNewFromDamaged).
    QString keptCopy;
};

// The patient database "PeloraPatDB.csv": one row per TDF file, keyed by file name and folder.
// Every operation loads the whole file, changes it in memory and writes it back whole, holding
// "PeloraPatDB.csv.lock" meanwhile, so that program instances sharing the file lose no change.
// Cells are UTF-8; codePage is the code page of the interface language, in which a file of the
// older system is read once and then written back in UTF-8. A file that cannot be read whole (a
// first line that is not the columns' list, a spreadsheet's commas, a line cut) is never written:
// every operation leaves it byte for byte as it is and says where it is damaged, until the user
// starts a new database from the rows it gives (startNewFromDamaged).
class PatientDatabase {
public:
    static constexpr int kDefaultCodePage = 1252;
    static const QString kFileName; // "PeloraPatDB.csv"

    // The database path: the configured folder ([Dir] PatDBPath) when it exists, else the program's folder.
    static QString databasePath(const QString &configuredFolder);
    // What the program knows of its database file: the first line its 24 columns with the key's two
    // in their places (or the first of the 24 names, in an older file; columns after the 24th
    // free), every row a cell for each.
    static const TMlb2Shape &fileShape();

    // Appends the data file's row to a loaded table (reading its header); writes nothing.
    static PatientDbResult AddTDFFileToOpenDatabase(TMlb2 &table, const QString &tdfPath);
    // The same with header fields the caller has already read.
    static PatientDbResult AddTDFFileToOpenDatabase(TMlb2 &table, const QString &tdfPath,
                                                    const PatientHeaderFields &lines);

    // After a save: adds the file's row, replacing every row with its key; creates a missing database.
    static PatientDbResult AddTDFFileToDatabase(const QString &dbPath, const QString &tdfPath,
                                                int codePage = kDefaultCodePage);
    static PatientDbResult AddTDFFileToDatabase(const QString &dbPath, const QString &tdfPath,
                                                const PatientHeaderFields &lines, int codePage = kDefaultCodePage);

    // After an open: adds the file's row only when no row has its key; creates a missing database.
    static PatientDbResult AddTDFFileToDatabaseOpen(const QString &dbPath, const QString &tdfPath,
                                                    int codePage = kDefaultCodePage);
    static PatientDbResult AddTDFFileToDatabaseOpen(const QString &dbPath, const QString &tdfPath,
                                                    const PatientHeaderFields &lines, int codePage = kDefaultCodePage);

    // A batch of files (a drive scan's hits): adds, in order, the row of every file whose key no row
    // has yet, with one load and at most one write; creates a missing database.
    static PatientDbResult AddTDFFilesToDatabaseOpen(const QString &dbPath, const QStringList &tdfPaths,
                                                     int codePage = kDefaultCodePage);
    // The same batch for a caller that holds the file's lock: keys gets the folded key of every row
    // the file holds afterwards and fieldNames its columns (a drive scan appends its next rows to them).
    static PatientDbResult addFilesLocked(const QString &dbPath, const QStringList &tdfPaths, int codePage,
                                          QSet<QByteArray> &keys, TMLBStringList &fieldNames);

    // The database as the window shows it: brought to its columns and freed of exact repeats (without
    // regard to case); the file is created when missing and written back when that changed it. A
    // damaged file gives the rows that can be read of it (by position under a first line that is
    // not the columns' list, split at a spreadsheet's separator) and is not written.
    static PatientDbResult loadForWindow(const QString &dbPath, TMlb2 &table, int codePage = kDefaultCodePage);
    // The same rows, held as read: a file that needs nothing set right keeps its cells in its own bytes.
    static PatientDbResult loadForWindow(const QString &dbPath, PatientRows &rows, int codePage = kDefaultCodePage);
    // Sorts every row on the texts of column `position` (1..24) as `language` sorts texts, without
    // regard to case, and writes the file in that order.
    static PatientDbResult sortByPosition(const QString &dbPath, int position, bool ascending, const QLocale &language,
                                          int codePage = kDefaultCodePage);
    // Deletes every row of the key; a missing database is left missing.
    static PatientDbResult removeRowsWithKey(const QString &dbPath, const PatientKey &key,
                                             int codePage = kDefaultCodePage);
    // Deletes every row; the column names stay.
    static PatientDbResult removeAllRows(const QString &dbPath, int codePage = kDefaultCodePage);
    // Rows in the file; 0 when it is missing or unreadable.
    static int countRows(const QString &dbPath);
    // The user's choice for a damaged file: it is moved, as it is, to a free name beside
    // ("PeloraPatDB-damaged-1.csv", keptCopy) and a database of the rows the window shows takes its
    // place (rowsAdded). A file that reads whole is left as it is (Unchanged); a new database that
    // cannot be written puts the damaged file back.
    static PatientDbResult startNewFromDamaged(const QString &dbPath, int codePage = kDefaultCodePage);

    // Brings a loaded table to the 24 columns in their order (missing names appended, positions 1..24 renamed).
    static void repairColumns(TMlb2 &table);
    // Makes every key unique, the last row of each key winning; returns the number of rows removed.
    static int keepLastOfEachKey(TMlb2 &table);
};

// Brings the file at dbPath to the 24 columns and writes it; creates it when missing.
PatientDbResult RepairPatientDbSchema(const QString &dbPath, int codePage = PatientDatabase::kDefaultCodePage);

// Deletes every row whose key is the key of tdfPath; a missing database is left missing.
PatientDbResult RemoveTDFFileFromDatabase(const QString &dbPath, const QString &tdfPath,
                                          int codePage = PatientDatabase::kDefaultCodePage);
