#include "analysis/core/PageContexts.h"

#include <QLocale>

#include "data/core/Document.h"
#include "data/core/LoadedDataSet.h"
#include "platform/core/LanguageLocale.h"
#include "shell/core/ProgramSettings.h"

namespace analysis {

MainLayout::Flags modelLayoutFlags(const data::LoadedDataSet &set)
{
    MainLayout::Flags flags;
    flags.capabilityE = set.capabilityFlags.hasPressureAndLeak;
    flags.capabilityF = set.capabilityFlags.hasAhiSingleValue;
    flags.capabilityH = set.capabilityFlags.hasAhi;
    flags.noAhi = set.model().recordsNoAhi();
    flags.tidalVolume = set.model().hasTidalVolume;
    return flags;
}

TranslationContext translationContext(const data::Document &document, bool leakPlotShowsFlow)
{
    const data::LoadedDataSet &set = document.dataSet();
    const MainLayout::Flags flags = modelLayoutFlags(set);
    TranslationContext context;
    context.capabilityE = flags.capabilityE;
    context.capabilityF = flags.capabilityF;
    context.capabilityH = flags.capabilityH;
    context.capabilityB = set.capabilityFlags.isBilevelGroup;
    context.model = int(set.deviceModel);
    // The data-set captions of the graph views survive a language change.
    context.hasDetailData = set.detailByteCount > 0;
    context.hasBreathData = set.breathByteCount > 0;
    const data::Sex sex = document.patient().sex;
    context.sexItem = sex == data::Sex::Male ? 1 : sex == data::Sex::Female ? 2 : 0;
    context.leakPlotShowsFlow = leakPlotShowsFlow;
    return context;
}

data::TreeTexts sessionTreeTexts(const data::Document &document, const shell::UiServices &ui, const ProgramSettings &settings,
                                 const ChosenPeriod &period)
{
    data::TreeTexts t;
    t.patientName = document.patient().name;
    t.record = ui.records();
    t.dateFormat = ui.dateFormat();
    // The long time format without its time-zone part, as the event log shows times.
    t.timeFormat = platform::LanguageLocale::longTimeFormat(QLocale());
    t.minSessionMinutes = settings.sessions.minSessionMinutes;
    t.minTreatmentHours = settings.sessions.minTreatmentHours;
    // A period not yet made selects nothing: the tree then lists every day of its log.
    if (period.made())
        t.dayShown = [period](double dayStart) { return period.holdsDay(dayStart); };
    return t;
}

} // namespace analysis
