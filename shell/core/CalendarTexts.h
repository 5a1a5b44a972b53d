#pragma once
// The texts of the calendar page's controls in one translation: captions, hints and the
// statistics captions, which follow the capabilities of the loaded data set.
#include <QString>

#include "shell/core/TranslatedTexts.h"
#include "shell/core/TranslatedTextsTable.h"

struct CalendarTexts {
    QString dataLabel;     // before the start picker
    QString auLabel;       // between the pickers
    QString endName;       // the end picker as its hint and messages name it
    QString reset;
    QString resetHint;
    QString useTitle;      // over the use plot
    QString pressureTitle; // over the pressure plot
    QString ahiTitle;      // over the AHI plot
    QString useUnit;       // at the use plot's value axis
    QString pressureUnit;  // at the pressure plot's value axis
    QString date;          // at each plot's time axis
    QString useHint;
    QString pressureHint;
    QString legendMask;
    QString legendDevice;
    QString legendMinimum;
    // The statistics captions: Label1Stat's lines, then the rows beside Label4Stat.
    QString label1Stat;
    QString episodes;
    QString averageDuration;
    QString averageUsage;
    QString averageMaskOff;
    QString daysOfUsage;
    QString meanAhi;
};

CalendarTexts calendarTexts(const TranslatedTexts &texts, const TranslationContext &context = {});
