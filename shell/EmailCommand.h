#pragma once
// The e-mail window's answers, built from the parts of the program it reads.
#include "reports/EmailHost.h"
#include "shell/core/UiServices.h"

class PatientPage;
class QAction;
class QMenu;
class TMainForm;
struct ThemeColours;
namespace data {
class Document;
}

// What the e-mail window reads, each read when it asks.
struct EmailParts {
    // The document whose files are sent: a copy it made travels under its patient's file name.
    const data::Document &document;
    shell::UiServices ui;
    // The page whose notes' caption heads the message body.
    const PatientPage &patientPage;
    const ThemeColours &colours;
    // The commands whose captions the e-mail window repeats; an absent one gives no caption.
    const QAction *closeCommand = nullptr;
    const QMenu *settingsMenu = nullptr;
    // The language table, whose every language a record's text is read in.
    const QString &languageTablePath;
};

EmailHost emailHost(const EmailParts &parts);
// The host of the window's report commands.
EmailHost emailHost(TMainForm &f);
