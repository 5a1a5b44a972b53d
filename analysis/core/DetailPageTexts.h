#pragma once
// The texts of the Detail page's controls in the interface language: the window-length
// buttons, the flow plot's zoom menu, the plots' hints and their axis captions.
#include <QList>
#include <QString>

#include "shell/core/TranslatedTexts.h"

namespace device {
struct ModelDescriptor;
}

namespace analysis {

struct DetailPageTexts {
    QList<QString> windowButtons; // full recording, 1 hour .. 30 s; the free-zoom button keeps its own
    QString zoomIn, autoscale, zoomOut;
    QString pressureHint, flowHint, leakHint;
    QString pressureAxis, flowAxis, leakAxis, spo2Axis;
    QString spo2StatAxis; // the SpO2 histogram's bottom axis
};

// The flow plot also carries the leak on a model with Q-mode or tidal volume once its detail data
// are loaded; the third plot then shows the tidal volume or the abnormal respiration.
DetailPageTexts detailPageTexts(const TranslatedTexts &t, const device::ModelDescriptor &model, bool hasDetailData);

} // namespace analysis
