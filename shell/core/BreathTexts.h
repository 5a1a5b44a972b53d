#pragma once
// The texts of the breath view's controls in one translation: the window-length buttons, the leak
// plot's zoom menu, the plots' hints, their axis captions and the histograms' axes.
#include <QList>
#include <QString>

#include "shell/core/TranslatedTexts.h"
#include "shell/core/TranslatedTextsTable.h"

struct BreathTexts {
    QList<QString> windowButtons; // full recording, 1 hour .. 30 s; the free-zoom button keeps its own
    QString zoomIn, autoscale, zoomOut;
    QString indexEvents; // the caption over the index figures
    QString pressureHint, leakHint, breathHint;
    QString pressureAxis, leakAxis, breathAxis, spo2Axis;
    QString pressureStatAxis, leakStatAxis, spo2StatAxis; // the histograms' bottom axes
};

// The leak plot's caption names the flow too while it carries the flow curve of a model with a
// breath log whose breath data are loaded.
BreathTexts breathTexts(const TranslatedTexts &texts, const TranslationContext &context = {});
