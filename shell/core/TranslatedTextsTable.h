#pragma once
#include <QList>
#include <QString>

#include "shell/core/TranslatedTexts.h"

// The one table of which translated text goes to which control of which window. Each window
// adds its rows to this table; the window layer applies them to the controls that exist.

// The settings window words its controls itself (shell/Sett.cpp).
enum class TranslatedWindow { Main };

enum class ControlTextKind {
    Caption,      // menu item, label, button, group box, tab page (its tab text)
    Hint,         // tool tip
    LeftAxis,     // value-axis caption of a plot
    BottomAxis,   // time or value axis caption at the bottom of a plot
    GridHeader,   // header of column `column` of a grid
    GridColumns,  // the number of columns of a grid, in `column`
};

// What the loaded data set adds to a translation: its model and capability letters.
struct TranslationContext {
    int model = 0;          // 1..7 for Pelora K1..K7, 0 when no data set is loaded
    bool capabilityB = false;
    bool capabilityE = false;
    bool capabilityF = false;
    bool capabilityH = false;
    bool hasBreathData = false;
    bool leakPlotShowsFlow = false;
    int sexItem = -1;       // the selected item of SexEdit; -1 for none
    bool hasDetailData = false;
};

struct ControlText {
    QString objectName;
    ControlTextKind kind = ControlTextKind::Caption;
    QString text;
    int column = -1;
};

namespace device {
struct ModelDescriptor;
}

// The captions of the detail view's flow plot and third plot. The flow plot of a model with
// Q-mode or tidal volume also carries the leak once detail data are loaded; the third plot
// then shows the tidal volume or the Q-mode response instead of the leak.
struct DetailPlotCaptions {
    QString flow;
    QString third;
};
DetailPlotCaptions detailPlotCaptions(const TranslatedTexts &texts, const device::ModelDescriptor &model, bool hasDetailData);

// The captions of a view's window-length buttons: full recording, 1 hour .. 30 s.
QList<QString> windowButtonTexts(const TranslatedTexts &texts);

// Every control text of a window for the texts of one translation.
QList<ControlText> controlTexts(TranslatedWindow window, const TranslatedTexts &texts,
                                const TranslationContext &context = {});

// The text of the one row that gives the control of that name its caption or hint, as the window
// shows it once worded; empty when no row names it. What reads a control's text without the
// window (the user guide) reads it here.
QString controlText(TranslatedWindow window, const QString &objectName, ControlTextKind kind, const TranslatedTexts &texts,
                    const TranslationContext &context = {});
