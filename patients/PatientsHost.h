#pragma once
// What the patient database window and its drive scan ask of the window they stand in beyond
// the program's face (shell::UiServices) and the document, read when they ask: the database
// file, looks, the captions of the commands they repeat, and the patient page they fill.
#include <QColor>
#include <QString>

#include <functional>
#include <utility>

class PatientPage;

// The fields of the record chosen in the database, as the window's patient page takes them.
struct ChosenPatient {
    QString name, firstName, age, bmi, phone1, phone2, sex, height, ssNumber, address, city, weight, employer,
        hospital, insurance, insuranceNumber, physician, adminNotes, mask;
    // The birth date in days, or data::kNoBirthDate.
    double birthDate = 0;
};

struct PatientsHost {
    // The patient database file, read when asked.
    std::function<QString()> databasePath;
    // The font that draws the signs of the sexes (empty when none is installed).
    std::function<QString()> symbolFontName;
    // The face and text colours of the window's buttons.
    std::function<std::pair<QColor, QColor>()> buttonColours;
    // Captions of the window's commands: the patient database button, the file menu, Save As.
    std::function<QString()> databaseCommand;
    std::function<QString()> fileMenuTitle;
    std::function<QString()> saveAsCaption;
    // The window's patient page: its captions, fonts and hints are this window's too.
    std::function<const PatientPage *()> patientPage;
    // The record chosen in the database goes into the patient page.
    std::function<void(const ChosenPatient &patient)> takePatient;
};
