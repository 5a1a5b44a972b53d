#pragma once
#include "analysis/core/PeriodStats.h"

#include <QList>
#include <QString>

struct TranslatedTexts;

namespace analysis {

// One "caption TAB value" line of the clipboard text.
struct ClipboardLine {
    QString caption;
    QString value;
};

// The patient page as it stands: its captions and field texts in the order the text lists them.
struct ClipboardSummaryInput {
    QList<ClipboardLine> patient;        // name, first name, social security number, birth date, address,
                                         // city, phones 1 and 2, age, sex, height, weight, body mass index
    QList<ClipboardLine> administrative; // insurance, its number, physician, hospital, employer, notes
    QList<ClipboardLine> device;         // firmware, serial number, mask
    ClipboardLine period;                // DataLabel's caption, "start - end" with AuLabel's caption between
};

// The clipboard summary: one line per field and statistic, each ending in a single line feed,
// empty lines between the blocks; the mean leak and mean AHI lines end as their texts do.
QString clipboardSummaryText(const ClipboardSummaryInput &input, const PeriodStats &stats, const TranslatedTexts &texts);

// The sex word: txt::Main_ReportSex_125 for "M", txt::Main_ReportSex_126 for "F", else the text as it is.
QString sexWord(const QString &sexText, const TranslatedTexts &texts);

} // namespace analysis
