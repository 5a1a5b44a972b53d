#pragma once
// The texts of the usage profile page's controls in one translation: the legend's labels and the
// grid's columns with their heads, which follow the model of the loaded data set.
#include <QString>
#include <QStringList>

#include "shell/core/TranslatedTexts.h"
#include "shell/core/TranslatedTextsTable.h"

struct UsageProfileTexts {
    QString ramp;    // the legend's labels
    QString session;
    QString alert;
    int columns = 4;
    // A head a column: date, none over the day's bar (a null text), duration, then pressure, leak
    // or AHI as the model logs them.
    QStringList heads;
};

UsageProfileTexts usageProfileTexts(const TranslatedTexts &texts, const TranslationContext &context = {});
