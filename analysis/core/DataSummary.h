#pragma once
#include "analysis/core/ChosenPeriod.h"
#include "analysis/core/DayRecord.h"
#include "analysis/core/PeriodStats.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TranslatedTexts;

namespace data {
struct LoadedDataSet;
}

namespace analysis {

// The Data Summary grid of a K5 breath log: a header, one row per breath day, the selected
// days' row and the all days' row, sixteen columns each.
inline constexpr int kDataSummaryColumns = 16;

// The language-dependent texts of the grid.
struct DataSummaryTexts {
    QString dateFormat = QStringLiteral("dd/MM/yyyy"); // the short date format (Qt notation)
    QString date;          // txt::date "Date"
    QString maskCaption;   // the caption of MaskLabel (txt::mask and ":")
    QString pmax;          // txt::PMax
    QString pmin;          // txt::PMin
    QString abnormalResp;  // txt::abbrAbnormalBreathing: heads column 8 and names its box
    QString leakage;       // txt::abbrLeakage: heads column 9 and names its box
    QString ahi;           // txt::index
    QString session;       // txt::sessions; its first character marks sessions in column 0
    QString day;           // txt::day_abbreviation "D"
};

// The grid's texts in the interface language; maskCaption is the patient page's caption of the mask.
DataSummaryTexts dataSummaryTexts(const TranslatedTexts &texts, const QString &maskCaption);

// Sixteen cells; a null text is a cell the row leaves as it was. Shown rows write every cell.
using DataSummaryCells = QStringList;

struct DataSummaryDayRow {
    DataSummaryCells cells;
    bool shown = false;    // a day below the minimum session duration is hidden and written nowhere
};

struct DataSummaryTable {
    DataSummaryCells header;
    QList<DataSummaryDayRow> days;   // day i of the breath days in row i + 1
    DataSummaryCells allDays;        // empty when the breath log holds no day
};

// The grid as the page shows it: the header (row 0), then every further row with its cells and
// whether it is shown (a hidden day row has height 0).
struct DataSummaryRows {
    QStringList header;
    QList<QStringList> cells;
    QList<bool> shown;
};

// The settings and period data the rows read besides the breath log.
struct DataSummaryInput {
    const QList<DayRecord> *dayRecords = nullptr;
    const PeriodStats *period = nullptr;
    // The period the user chose: only its days are shown. None: every day of the breath log.
    const ChosenPeriod *chosen = nullptr;
    int minSessionMinutes = 30;
    DataSummaryTexts texts;
};

// The header, every day row and the all days' row of a rebuild.
DataSummaryTable buildDataSummary(const data::LoadedDataSet &set, const DataSummaryInput &input);

// The selected days' row for the breath days firstDay .. lastDay. `enableGrid` is false when
// no selected day is shown or their mean use is 0: the row then has no figures (the grid stays
// open on the days it shows).
DataSummaryCells selectedDaysRow(const data::LoadedDataSet &set, const DataSummaryInput &input, int firstDay, int lastDay,
                                 bool &enableGrid);

// The header texts of columns 0 to 15.
DataSummaryCells dataSummaryHeader(const DataSummaryTexts &texts);

// "%d S/%d D" in English: sessions and days of a statistics row.
QString sessionDayText(const DataSummaryTexts &texts, int sessions, int days);

// The sessions with a part in the breath days firstDay .. lastDay whose use is shown (of the
// chosen period, when given): a session that runs over a day's start is one session, in each
// day it runs in.
int sessionsInShownDays(const data::LoadedDataSet &set, int firstDay, int lastDay, int minSessionMinutes,
                        const ChosenPeriod *chosen = nullptr);

} // namespace analysis
