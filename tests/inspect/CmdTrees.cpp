// trees FILE.tdf: the detail tree, then the breath tree, one line per tree line, two spaces
// per level, as the main window shows them after loading the file.
#include "InspectCommands.h"
#include "InspectContext.h"
#include "InspectDocument.h"

#include <QLocale>

#include "data/core/ComplianceDecoder.h"
#include "data/core/DetailBreathLoad.h"
#include "data/core/SessionTree.h"
#include "platform/core/LanguageLocale.h"

namespace inspect {

void cmdTrees(InspectContext &context, const QStringList &arguments)
{
    InspectContext::requireArguments(arguments, 1, "trees", "FILE.tdf");
    // The trees show no plot: the load leaves the points out.
    const InspectDocument doc = loadTdfDocument(context, arguments.first(), false);
    data::TreeTexts texts;
    texts.patientName = doc.header.patientName;
    texts.record = [&context](txt::Id record) { return context.texts().text(record); };
    texts.dateFormat = context.texts().languageDateFormat;
    texts.timeFormat = platform::LanguageLocale::longTimeFormat(QLocale());
    texts.minSessionMinutes = context.settings().sessions.minSessionMinutes;
    texts.minTreatmentHours = context.settings().sessions.minTreatmentHours;
    // The days of the period the load chose, as the windows' trees list them.
    texts.dayShown = [&doc](double dayStart) { return doc.statistics.period.holdsDay(dayStart); };
    const auto print = [&context](const QList<data::TreeLine> &lines) {
        for (const data::TreeLine &line : lines)
            context.print(QString(2 * line.level, QLatin1Char(' ')) + line.text);
    };
    // The program fills a tree only for a log it read.
    if (data::detailLogToRead(doc.set))
        print(data::detailTreeLines(doc.set, texts));
    if (data::breathLogToRead(doc.set))
        print(data::breathTreeLines(doc.set, texts));
}

} // namespace inspect
