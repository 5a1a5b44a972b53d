// profile FILE.tdf: the texts of the usage-profile grid after the file is loaded: the header,
// then one line per day (cells separated by a tab, the 24-hour bar's cell empty); a day
// without data, whose row is 2 pixels high and shows no text, prints as "#" and its date.
#include "InspectCommands.h"
#include "InspectContext.h"
#include "InspectDocument.h"

#include "analysis/core/UsageProfileRows.h"
#include "platform/core/DateTime.h"
#include "shell/core/TranslatedTextsTable.h"
#include "shell/core/UsageProfileTexts.h"

namespace inspect {

void cmdProfile(InspectContext &context, const QStringList &arguments)
{
    InspectContext::requireArguments(arguments, 1, "profile", "FILE.tdf");
    const InspectDocument doc = loadTdfDocument(context, arguments.first());
    const analysis::ProfileColumns columns = analysis::ProfileColumns::of(doc.set.deviceModel, doc.set.capabilityFlags);
    TranslationContext ctx;
    ctx.capabilityB = doc.set.capabilityFlags.isBilevelGroup;
    ctx.capabilityE = doc.set.capabilityFlags.hasPressureAndLeak;
    ctx.capabilityF = doc.set.capabilityFlags.hasAhiSingleValue;
    ctx.capabilityH = doc.set.capabilityFlags.hasAhi;
    ctx.model = int(doc.set.deviceModel);
    QStringList header(columns.count);
    const QStringList heads = usageProfileTexts(context.texts(), ctx).heads;
    for (int c = 0; c < heads.size() && c < header.size(); ++c)
        if (!heads[c].isNull())
            header[c] = heads[c];
    context.print(header.join(QLatin1Char('\t')));
    const analysis::UsageProfileDays &p = doc.statistics.profile;
    const QString format = context.texts().languageDateFormat;
    for (int d = 0; d < p.profileDayCount; ++d) {
        if (p.profileRowThin.value(d))
            context.print(QLatin1Char('#') + platform::DateTime::toDate(p.profileDayStarts[d]).toString(format));
        else
            context.print(analysis::profileRowTexts(p, d, columns, format).join(QLatin1Char('\t')));
    }
}

} // namespace inspect
