#pragma once
// The sent log "SMTPSent.log": one line per row of the window's log grid, header row first,
// each line the row's four cells as comma text.
#include <QList>
#include <QString>
#include <QStringList>

#include "shell/core/Mlb2.h"

namespace reports {

// Column 0 of a row: empty while the send runs, then one of these.
inline const QString kStatusHandedToClient = QStringLiteral("0");
inline const QString kStatusFailed = QStringLiteral("1");
inline const QString kStatusSent = QStringLiteral("2");

constexpr int kLogColumns = 4;

// One send: status, date and time, the recipients joined with ", ", the attachment names
// joined with " && ".
struct EmailLogRow {
    QString status;
    QString dateTime;
    QString recipients;
    QString documents;

    QStringList cells() const { return {status, dateTime, recipients, documents}; }
};

// The rows of the file, the stored header first, each with exactly four cells; empty when
// the file is missing. A log the older system wrote is read in legacyCodePage. damage gets the
// first line that is not as the program writes it (a first line that is no header, a line of
// other than four cells, another separator, a NUL): such a log is shown, never written back.
QList<QStringList> readSentLog(const QString &path, int legacyCodePage, TMlb2Flaw *damage = nullptr);
// Writes every row whose cells hold more than four characters together (so the header and
// no empty row), in UTF-8; false leaves the old file.
bool writeSentLog(const QString &path, const QList<QStringList> &rows);
// Exchange sort on one column, letter case ignored by the locale's comparison.
void sortLogRows(QList<QStringList> &rows, int column, bool descending);

} // namespace reports
