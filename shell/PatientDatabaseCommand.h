#pragma once
// What the patient database window reads of the program, and the tool bar's name that follows
// the record chosen in it.
#include "shell/core/UiServices.h"

class PatientPage;
class QLabel;
class QObject;
struct ThemeColours;
namespace data {
class Document;
}

// What the patient database window reads, each read when it asks: the database file, the symbol
// font and the captions it repeats come through ui.
struct PatientsParts {
    // The document the chosen record becomes the patient of, and the page that shows it: its
    // captions, fonts and hints are the database window's too.
    data::Document &document;
    shell::UiServices ui;
    const PatientPage &patientPage;
    // The tool bar's patient name, which follows a chosen record; none without a tool bar.
    QLabel *patientLabel = nullptr;
    const ThemeColours &colours;
};

// While window lives, the tool bar's label shows the name of each patient the document takes
// (a record chosen in the database window); nothing without a label.
void followChosenPatient(const data::Document &document, QLabel *patientLabel, const QObject &window);
