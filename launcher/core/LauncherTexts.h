#pragma once
#include <QString>

// The launcher's messages. They stand in for texts of the desktop's own libraries, so they
// follow the desktop's language rather than the main program's language table.
enum class LauncherText {
    FileNotFound,      // %1 document
    FileUnreadable,    // %1 document
    ProgramNotFound,   // %1 document, %2 program
    ProgramNotStarted, // %1 document, %2 program
    ProgramIsLauncher, // %1 document, %2 program
    NoOlderProgram,    // %1 document
};

// The text in the primary language of languageId; English for a language the program does not speak.
QString launcherText(LauncherText text, int languageId);
// The message with the document and, for the texts that name one, the program filled in.
QString launcherMessage(LauncherText text, int languageId, const QString &document, const QString &program = QString());
