#pragma once
// What the patient database window reads of the program, and the tool bar's name that follows
// the document's patient, a record chosen in that window among them.
#include <functional>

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
    // The document the chosen record becomes the patient of, and the page that shows it (read
    // when the window opens): its captions, fonts and hints are the database window's too.
    data::Document &document;
    shell::UiServices ui;
    std::function<const PatientPage &()> patientPage;
    const ThemeColours &colours;
};

// While window lives, the tool bar's label shows the name of each patient the document takes
// (a file read, a record chosen in the database window, a cleared document); nothing without a label.
void followChosenPatient(const data::Document &document, QLabel *patientLabel, const QObject &window);
