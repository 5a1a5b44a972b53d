#pragma once
// The recipient lines of the e-mail window and the address memory "SMTPMDir.log", whose
// entries read address + "=" + name.
#include <QString>
#include <QStringList>

#include "shell/core/Mlb2.h"

namespace reports {

// Lines cut at every "," and then every ";" (pieces trimmed, in their order); lines whose
// first "@" is missing or stands first are dropped.
QStringList cleanRecipients(const QStringList &lines);

// The address memory's entries, read in legacyCodePage when the older system wrote them; empty
// when the file is missing. damage gets its first line that is no entry (no "=", a NUL): such a
// memory is shown, never written back.
QStringList readAddressMemory(const QString &path, int legacyCodePage, TMlb2Flaw *damage = nullptr);

// Address memory entries.
QString emailDirEntry(const QString &address, const QString &name);
QString entryAddress(const QString &entry); // the text before the first "="
QString entryName(const QString &entry);
// Whether an entry holds the address, letter case ignored.
bool holdsAddress(const QStringList &entries, const QString &address);
// Sorted without regard to letter case by the locale's comparison.
void sortEntries(QStringList &entries);

// The memory after a send: every recipient whose address it does not hold yet is added
// with its display name (empty for a bare address), then the memory is sorted.
QStringList rememberRecipients(QStringList memory, const QStringList &recipientLines);

// The import's working list: sorted, each line once (letter case ignored). Adding keeps it
// so and skips an address it holds already.
QStringList importWorkingList(const QStringList &memory);
void addImportedEntry(QStringList &entries, const QString &address, const QString &name);

// The check-list item of an entry: name + " <" + address + ">".
QString addressListItem(const QString &entry);

} // namespace reports
