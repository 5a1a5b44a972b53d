#pragma once
#include <QList>
#include <QString>

#include "shell/core/TranslatedTexts.h"

// The one table of which translated text goes to which control of which owner. Each owner
// adds its rows to this table and words its own controls from them: the main window its menus,
// tool bar and progress box (applyControlTexts, shell/LanguageFonts.h), the patient page its
// captions, boxes and hints (PatientPage::retranslate). A row names the control by the object
// name its owner gives it.

// The settings window words its controls itself (shell/Sett.cpp); the other pages from texts of
// their own (CalendarTexts, UsageProfileTexts, BreathTexts, DetailPageTexts); the pages' tabs
// are the page set's (pageTabCaption).
enum class TranslatedWindow { Main, PatientPage };

enum class ControlTextKind {
    Caption,      // menu item, label, button, group box
    Hint,         // tool tip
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
    int sexItem = -1;       // the selected item of the patient page's sex choice; -1 for none
    bool hasDetailData = false;
};

struct ControlText {
    QString objectName;
    ControlTextKind kind = ControlTextKind::Caption;
    QString text;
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

// Every control text of an owner for the texts of one translation.
QList<ControlText> controlTexts(TranslatedWindow window, const TranslatedTexts &texts,
                                const TranslationContext &context = {});

// The tabs of the page set: the page control's and, on the Graphs page, the breath view's and
// the Data Summary's.
enum class PageTab { Patient, Calendar, UsageProfile, Detail, Graphs, TherapyGraphs, DataSummary };
// The caption of a page's tab in one translation.
QString pageTabCaption(PageTab tab, const TranslatedTexts &texts);

// The text of the one row that gives the control of that name its caption or hint, as the window
// shows it once worded; empty when no row names it. What reads a control's text without the
// window (the user guide) reads it here.
QString controlText(TranslatedWindow window, const QString &objectName, ControlTextKind kind, const TranslatedTexts &texts,
                    const TranslationContext &context = {});
