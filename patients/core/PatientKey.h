#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct TMlb2;
class PatientRows;

// The key of a patient database row: the data file's name and its folder (with a trailing
// delimiter), trimmed, as UTF-8; compared without ASCII case.
struct PatientKey {
    QByteArray fileName;
    QByteArray folder;

    // Of the file's own path (platform::fileIdentity): a link to the file or a path through ".."
    // has the file's key.
    static PatientKey ofPath(const QString &tdfPath);
    // The trimmed cells of columns "1" and "FOLDER" of row r.
    static PatientKey ofRow(const TMlb2 &table, int r);
    static PatientKey ofRow(const PatientRows &rows, int r);

    bool matches(const PatientKey &other) const;
    // One byte string per key that is equal exactly when two keys match (for hashing).
    QByteArray folded() const;
};

// Leading and trailing blanks and control bytes removed.
QByteArray trimmedCell(const QByteArray &text);
QByteArrayView trimmedCellView(QByteArrayView text);
