#pragma once
// One page of the loaded data as the page set treats every page alike: a load shown for the
// period the calendar made, the data closed, the interface language taken, the controls laid out.
#include <functional>

struct TranslatedTexts;
struct TranslationContext;

namespace analysis {

struct ChosenPeriod;
struct DataLoadResult;

// What a load hands every page: its result (the calendar takes the statistics out of it), the
// period the calendar made of it (the calendar's own, made before any other page is shown it),
// the texts of the interface language, and the set's binding of the views' curves to the loaded
// series, which a log's page calls before it shows its log.
struct PageLoad {
    DataLoadResult &result;
    const ChosenPeriod &period;
    const TranslatedTexts &texts;
    std::function<void()> bindSeries;
};

class DataPage {
public:
    virtual ~DataPage() = default;
    // The loaded data on the page, for the period of `load`.
    virtual void showLoad(const PageLoad &load) = 0;
    // The data closed: the page shows none and keeps nothing of them.
    virtual void clear() = 0;
    // The page's controls worded in the interface language.
    virtual void retranslate(const TranslatedTexts &texts, const TranslationContext &context) = 0;
    // The page's controls placed for its room.
    virtual void layOut() = 0;
    // Whether the page lays itself out when its own size changes; the page set lays out the
    // others on a resize of their room.
    virtual bool followsOwnSize() const { return false; }
};

} // namespace analysis
