// grid FILE.tdf: the Data Summary grid of a K5 breath log as the window holds it after the
// file is loaded: the header, one line per breath day (a hidden day's line starts with "#"),
// the selected days' row of the breath tree's last line and the all days' row; cells are
// separated by a tab. Other files have no such grid and print nothing.
#include "InspectCommands.h"
#include "TextRecords.h"
#include "InspectContext.h"
#include "InspectDocument.h"

#include "analysis/core/DataSummary.h"
#include "data/core/DetailBreathLoad.h"
#include "data/core/SessionTree.h"
#include "shell/core/FontNames.h"

namespace inspect {

void cmdGrid(InspectContext &context, const QStringList &arguments)
{
    InspectContext::requireArguments(arguments, 1, "grid", "FILE.tdf");
    const InspectDocument doc = loadTdfDocument(context, arguments.first());
    if (!data::breathLogToRead(doc.set))
        return;
    const TranslatedTexts &t = context.texts();
    analysis::DataSummaryInput in;
    in.dayRecords = &doc.statistics.dayRecords;
    in.period = &doc.statistics.stats;
    in.chosen = &doc.statistics.period;
    in.minSessionMinutes = context.settings().sessions.minSessionMinutes;
    in.texts = analysis::dataSummaryTexts(t, t.text(txt::mask) + QLatin1Char(':'));
    const analysis::DataSummaryTable table = analysis::buildDataSummary(doc.set, in);
    const auto print = [&context](const QString &prefix, const QStringList &cells) {
        QStringList row = cells;
        row.resize(analysis::kDataSummaryColumns);
        context.print(prefix + row.join(QLatin1Char('\t')));
    };
    print(QString(), table.header);
    for (const analysis::DataSummaryDayRow &day : table.days)
        print(day.shown ? QString() : QStringLiteral("#"), day.cells);
    if (table.days.isEmpty())
        return;

    // After the load the breath tree selects its last line and the grid that line's days.
    data::TreeTexts treeTexts;
    treeTexts.record = [&t](txt::Id record) { return t.text(record); };
    treeTexts.dayShown = [&doc](double dayStart) { return doc.statistics.period.holdsDay(dayStart); };
    const QList<data::TreeLine> lines = data::breathTreeLines(doc.set, treeTexts);
    const int last = int(lines.size()) - 1;
    const data::TreeSelection sel = data::breathTreeSelection(doc.set, lines, last, last);
    QStringList selected(analysis::kDataSummaryColumns, QString());
    const bool whole = sel.firstSession == doc.set.firstBreathSession && sel.lastSession == doc.set.lastBreathSession
                       && sel.firstDay == 0 && sel.lastDay == doc.set.breathDayCount() - 1;
    if (sel.firstDay >= 0 && !whole) {
        bool enable = false;
        selected = analysis::selectedDaysRow(doc.set, in, sel.firstDay, sel.lastDay, enable);
    }
    print(QString(), selected);
    print(QString(), table.allDays);
}

} // namespace inspect
