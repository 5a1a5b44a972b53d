#include "patients/core/PatientRecord.h"

#include <QSet>

#include "patients/core/PatientKey.h"
#include "platform/core/CodePage.h"
#include "shell/core/Mlb2.h"

QByteArray PatientRecord::cell(int position) const
{
    if (position < 1 || position > PatientDbColumns::kCount)
        return QByteArray();
    return cells[static_cast<size_t>(position - 1)];
}

QByteArray PatientRecord::headerText(const QString &text, int codePage)
{
    QByteArray bytes = platform::CodePage::fromUnicode(codePage, text);
    if (bytes.size() > kMaxHeaderTextBytes) {
        // Cut whole characters, so a double-byte character is never split.
        qsizetype lo = 0, hi = text.size();
        while (lo < hi) {
            const qsizetype mid = (lo + hi + 1) / 2;
            if (platform::CodePage::fromUnicode(codePage, text.left(mid)).size() <= kMaxHeaderTextBytes)
                lo = mid;
            else
                hi = mid - 1;
        }
        if (lo > 0 && text[lo - 1].isHighSurrogate())
            --lo;
        bytes = platform::CodePage::fromUnicode(codePage, text.left(lo));
    }
    return trimmedCell(bytes);
}

PatientRecord PatientRecord::fromHeader(const QString &tdfPath, const PatientHeaderFields &lines, int codePage)
{
    PatientRecord record;
    const PatientKey key = PatientKey::ofPath(tdfPath, codePage);
    record.cells[PatientDbColumns::kFileNamePosition - 1] = key.fileName;
    record.cells[PatientDbColumns::kFolderPosition - 1] = key.folder;
    QSet<quint16> done;
    for (const PatientHeaderField &line : lines) {
        if (done.contains(line.tag))
            continue;
        // A tag that comes again keeps the text of its first line.
        done.insert(line.tag);
        const int position = PatientDbColumns::positionOfTag(line.tag);
        if (position == 0)
            continue;
        const QByteArray text = headerText(line.text, codePage);
        if (!text.isEmpty())
            record.cells[static_cast<size_t>(position - 1)] = text;
    }
    return record;
}

void PatientRecord::appendTo(TMlb2 &table) const
{
    addRow(table);
    goLast(table);
    for (int p = 1; p <= PatientDbColumns::kCount; ++p)
        if (!cells[static_cast<size_t>(p - 1)].isEmpty())
            setData(table, PatientDbColumns::name(p), cells[static_cast<size_t>(p - 1)]);
}
