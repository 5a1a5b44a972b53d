#pragma once
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include "patients/core/PatientDatabase.h"
#include "shell/core/MlbStringList.h"

// The patient database as one drive scan writes it: the rows of the files it finds are appended
// to the file under its lock, batch by batch, so that a scan costs what its hits cost and not its
// hits times the rows the database holds. The file is read whole at the scan's start, and again
// only when something else changed it since this scan last wrote (another instance's save or
// scan): then the batch goes the whole way, read, set right, written. Every batch is on the disk
// when add returns, so a scan cut short keeps the rows it found.
class ScanHitRegister {
public:
    explicit ScanHitRegister(QString dbPath, int codePage = PatientDatabase::kDefaultCodePage);

    // Brings the database to its columns (creating it when missing, keeping a damaged file aside)
    // and learns the keys of its rows; writes only when that changed the file.
    PatientDbResult open();
    // Adds, in order, the row of every file whose key no row has yet, each file once; a file whose
    // header cannot be read adds none.
    PatientDbResult add(const QStringList &tdfPaths);

    const QString &databasePath() const { return m_dbPath; }

private:
    // What identifies the file's state: another write shows as another size, time or file.
    struct Stamp {
        bool regular = false;
        qint64 device = 0, inode = 0, size = 0, modifiedNs = 0;
        bool endsWithLine = false; // its last byte ends a line: a row may follow
        bool operator==(const Stamp &) const = default;
    };
    static Stamp stampOf(const QString &path);

    PatientDbResult readWhole(const QStringList &tdfPaths);
    PatientDbResult append(const QStringList &tdfPaths);

    QString m_dbPath;
    int m_codePage;
    bool m_known = false;          // the keys and columns below are the file's as m_stamp shows it
    Stamp m_stamp;
    QSet<QByteArray> m_keys;       // folded keys of every row of the file
    TMLBStringList m_fieldNames;   // its columns, which an appended row fills
};
