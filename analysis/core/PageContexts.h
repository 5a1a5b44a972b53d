#pragma once
// What several pages compose from the document, the program's face and the settings: the model's
// layout flags, the translation context of the loaded data and the session trees' texts. Each is
// worked out when a page asks, from the values as they are then.
#include "analysis/core/ChosenPeriod.h"
#include "data/core/SessionTree.h"
#include "shell/core/MainLayout.h"
#include "shell/core/TranslatedTextsTable.h"
#include "shell/core/UiServices.h"

struct ProgramSettings;
namespace data {
class Document;
struct LoadedDataSet;
} // namespace data

namespace analysis {

// The model of the loaded data as the layout reads it; all clear before data are loaded.
MainLayout::Flags modelLayoutFlags(const data::LoadedDataSet &set);
// What the loaded data add to a translation (model, capabilities, sex item, the captions of the
// graph views); leakPlotShowsFlow: the breath view's leak plot also carries the flow curve.
TranslationContext translationContext(const data::Document &document, bool leakPlotShowsFlow = false);
// What the session trees' lines are written with: the days of the chosen period (every day before one is made).
data::TreeTexts sessionTreeTexts(const data::Document &document, const shell::UiServices &ui, const ProgramSettings &settings,
                                 const ChosenPeriod &period = {});

} // namespace analysis
