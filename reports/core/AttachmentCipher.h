#pragma once
// Attachments go out enciphered with the password the sender types: a data file as .TEF,
// a PDF report as .XDF, through the program's whole-file cipher.
#include <QString>

namespace reports {

// The enciphered file's path: ".TDF" or ".tdf" becomes ".TEF", ".pdf" or ".PDF" becomes
// ".XDF"; empty for any other name, which has no enciphered form.
QString encipheredName(const QString &path);

enum class CipherStatus { Ok, SourceUnreadable, TargetUnwritable };

CipherStatus encipherAttachment(const QString &source, const QString &target, const QString &password);
// The way back, for the recipient's side.
CipherStatus decipherAttachment(const QString &source, const QString &target, const QString &password);

} // namespace reports
