#pragma once
// The patient database window's answers, built from the parts of the program it reads.
#include "patients/PatientsHost.h"
#include "shell/core/UiServices.h"

class PatientPage;
class QAction;
class QLabel;
class QMenu;
class QToolButton;
class TMainForm;
struct ThemeColours;
namespace data {
class Document;
}

// What the patient database window reads, each read when it asks.
struct PatientsParts {
    // The document the chosen record becomes the patient of, and the page that shows it: its
    // captions, fonts and hints are the database window's too.
    data::Document &document;
    shell::UiServices ui;
    const PatientPage &patientPage;
    // The tool bar's patient name, which follows a chosen record; none without a tool bar.
    QLabel *patientLabel = nullptr;
    const QString &databasePath;
    // The font that draws the signs of the sexes (empty when none is installed).
    const QString &symbolFontName;
    const ThemeColours &colours;
    // The commands whose captions the database window repeats; an absent one gives no caption.
    const QToolButton *databaseButton = nullptr;
    const QMenu *fileMenu = nullptr;
    const QAction *saveAs = nullptr;
};

PatientsHost patientsHost(const PatientsParts &parts);
// The host of the window's report commands.
PatientsHost patientsHost(TMainForm &f);
