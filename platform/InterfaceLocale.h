#pragma once
// Qt's own widgets in the interface language: calendars, spin boxes, file dialogs.
class QFileDialog;

namespace platform {

// Sets the interface language (LanguageLocale::setInterfaceLanguage) and gives it to the windows
// already made, which keep the locale they were made in otherwise.
void applyInterfaceLanguage(int languageId);

// The file dialog's sizes and dates in the interface language, with the language's short date;
// Qt's file model writes them in the system's.
void showFileDetailsInInterfaceLanguage(QFileDialog &dialog);

} // namespace platform
