/*
 * Cleans typed recipient lines and keeps the address memory as plain "address=name" strings. The
 * entry helpers split and join that form, and the list functions build on them to add, sort and
 * thin out entries. Duplicates are judged by address when adding, but by the whole entry when the
 * import list is built.
 */
#include "reports/core/EmailRecipients.h"

#include <QCollator>
#include <QFileInfo>

#include "platform/mail/MailMessage.h"
#include "reports/core/PrivateTextFile.h"

namespace reports {

namespace {

// A line without the separator passes through untouched, blanks included; only cut pieces are
// trimmed. "a, b" becomes "a" and "b".
QStringList cutAt(const QStringList &lines, QChar separator)
{
    QStringList out;
    for (const QString &line : lines) {
        if (!line.contains(separator)) {
            out << line;
            continue;
        }
        for (const QString &piece : line.split(separator))
            out << piece.trimmed();
    }
    return out;
}

QCollator caseBlindCollator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

QStringList readAddressMemory(const QString &path, int legacyCodePage, TMlb2Flaw *damage)
{
    TMlb2Flaw found;
    const QStringList lines = QFileInfo::exists(path) ? readTextLines(path, legacyCodePage) : QStringList();
    for (qsizetype k = 0; k < lines.size() && found.whole(); ++k) {
        const QString &line = lines.at(k);
        if (line.contains(QChar(0)))
            found = {TMlb2Flaw::Kind::NulByte, k + 1};
        else if (!line.isEmpty() && !line.contains(QLatin1Char('=')))
            found = {TMlb2Flaw::Kind::NotEntry, k + 1};
    }
    if (damage)
        *damage = found;
    return lines;
}

QStringList cleanRecipients(const QStringList &lines)
{
    QStringList out;
    // The test also removes the empty pieces left by doubled or trailing separators.
    for (const QString &line : cutAt(cutAt(lines, QLatin1Char(',')), QLatin1Char(';')))
        if (line.indexOf(QLatin1Char('@')) > 0)
            out << line;
    return out;
}

QString emailDirEntry(const QString &address, const QString &name)
{
    return address + QLatin1Char('=') + name;
}

QString entryAddress(const QString &entry)
{
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    return eq < 0 ? entry : entry.left(eq);
}

QString entryName(const QString &entry)
{
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : entry.mid(eq + 1);
}

bool holdsAddress(const QStringList &entries, const QString &address)
{
    return std::any_of(entries.begin(), entries.end(), [&address](const QString &e) {
        return entryAddress(e).compare(address, Qt::CaseInsensitive) == 0;
    });
}

void sortEntries(QStringList &entries)
{
    const QCollator collator = caseBlindCollator();
    // Stable, so entries that differ only in letter case keep their order.
    std::stable_sort(entries.begin(), entries.end(),
                     [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
}

QStringList rememberRecipients(QStringList memory, const QStringList &recipientLines)
{
    for (const QString &line : recipientLines) {
        const platform::mail::Mailbox m = platform::mail::parseMailbox(line);
        // Checks the growing list, so a recipient named twice in one send is added once.
        if (!m.address.isEmpty() && !holdsAddress(memory, m.address))
            memory << emailDirEntry(m.address, m.name);
    }
    sortEntries(memory);
    return memory;
}

QStringList importWorkingList(const QStringList &memory)
{
    QStringList entries = memory;
    sortEntries(entries);
    QStringList once;
    // Comparing with the last kept entry is enough only because sorting has brought equal entries
    // together. The same address under two names stays twice.
    for (const QString &e : entries)
        if (once.isEmpty() || once.last().compare(e, Qt::CaseInsensitive) != 0)
            once << e;
    return once;
}

void addImportedEntry(QStringList &entries, const QString &address, const QString &name)
{
    if (address.isEmpty() || holdsAddress(entries, address))
        return;
    entries << emailDirEntry(address, name);
    sortEntries(entries);
}

QString addressListItem(const QString &entry)
{
    return entryName(entry) + QStringLiteral(" <") + entryAddress(entry) + QLatin1Char('>');
}

} // namespace reports
