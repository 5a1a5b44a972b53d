#pragma once
// Attachments go out enciphered with the password the sender types: a data file as .TEF,
// a PDF report as .XDF, through the program's whole-file cipher.
#include <QString>

namespace reports {

// The enciphered file's path: ".TDF" or ".tdf" becomes ".TEF", ".pdf" or ".PDF" becomes
// ".XDF"; empty for any other name, which has no enciphered form.
QString encipheredName(const QString &path);

enum class CipherStatus { Ok, SourceUnreadable, TargetUnwritable, PasswordNotInCodePage };

// The password is keyed in the code page of the interface language, as the .TEF reader keys it;
// a password that code page cannot carry is refused (PasswordNotInCodePage, nothing written).
CipherStatus encipherAttachment(const QString &source, const QString &target, const QString &password, int codePage = 1252);
// The way back, for the recipient's side; a file that does not decipher leaves no output.
CipherStatus decipherAttachment(const QString &source, const QString &target, const QString &password, int codePage = 1252);

} // namespace reports
