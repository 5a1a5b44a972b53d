#pragma once
// What the patient database window and its drive scan ask of the window they stand in, read
// when they ask: texts, messages, files, looks, and the patient page they fill.
#include "TextRecords.h"
#include <QColor>
#include <QString>

#include <functional>
#include <utility>

#include "shell/core/Message.h"

class PatientPage;

// The fields of the record chosen in the database, as the window's patient page takes them.
struct ChosenPatient {
    QString name, firstName, age, bmi, phone1, phone2, sex, height, ssNumber, address, city, weight, employer,
        hospital, insurance, insuranceNumber, physician, adminNotes, mask;
    // The birth date in days, or data::kNoBirthDate.
    double birthDate = 0;
};

struct PatientsHost {
    // Texts and the language of the interface (fonts, code page).
    std::function<QString(txt::Id record)> text;
    std::function<int()> languageId;
    // The words that begin the window's own messages.
    std::function<QString()> messagePrefix;
    // A message shown as the window shows its messages; the user's answer.
    std::function<shell::MessageAnswer(const shell::Message &message)> message;
    // A value the window's handlers cannot take, reported as the window reports them.
    std::function<void(const QString &text)> reportError;
    // The report of a write that failed (false when it failed).
    std::function<bool(bool written, const QString &path)> reportWrite;
    // A damaged table file: where it was damaged and where the damaged file was kept.
    std::function<void(const QString &path, qint64 line, const QString &keptCopy)> reportDamagedTable;
    // The patient database file and the program ini.
    std::function<QString()> databasePath;
    std::function<QString()> iniPath;
    // The short date format of the interface language.
    std::function<QString()> dateFormat;
    // The font that draws the signs of the sexes (empty when none is installed).
    std::function<QString()> symbolFontName;
    // The face and text colours of the window's buttons.
    std::function<std::pair<QColor, QColor>()> buttonColours;
    // The name filter of the data files in the file dialogs.
    std::function<QString()> dataFileFilter;
    // Captions of the window's commands: the patient database button, the file menu, Save As.
    std::function<QString()> databaseCommand;
    std::function<QString()> fileMenuTitle;
    std::function<QString()> saveAsCaption;
    // A document (a file, or data from a device) is open.
    std::function<bool()> documentOpen;
    // The window's patient page: its captions, fonts and hints are this window's too.
    std::function<const PatientPage *()> patientPage;
    // The record chosen in the database goes into the patient page.
    std::function<void(const ChosenPatient &patient)> takePatient;
};
