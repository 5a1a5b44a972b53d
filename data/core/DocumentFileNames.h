#pragma once
// Names of the files the program makes for a document: the deciphered "~" file beside a
// TEF file, the temporary file of device or card data, and the name Save As proposes.
#include <QDateTime>
#include <QString>

namespace data {

struct DocumentState;

// The main window's title: the program's caption and the file opened or saved; data from a device
// or a card not saved yet are named by `unsavedData` (unsavedDataName), not by the temporary file
// that keeps them; the caption alone without a document.
// A document known to be a file (just opened or saved) needs no `unsavedData`.
QString documentWindowTitle(const DocumentState &state, const QString &unsavedData = QString());
// Unsaved data as the title names them: the patient and the serial number, and that they are
// not saved (the language's words).
QString unsavedDataName(const QString &patientName, const QString &serialNumber, const QString &notSaved);

inline constexpr int kSerialInFileNameChars = 24;

// A serial number as it may stand in a file name: only A-Z, a-z, 0-9, "_" and "-", at most
// 24 characters, "unknown" when nothing is left.
QString serialForFileName(const QString &serial);

// The folder of the TEF file, "~" and its name with the extension ".TDF".
QString decryptOutputName(const QString &tefPath);

// The patient's file that a deciphered copy stands for: the copy's name without its "~".
QString decipheredPatientFileName(const QString &decipheredPath);

// programFolder + "/~" + serial + "_" + the local time as whole seconds since 1 January 1970
// (taken as it stands, without a time-zone shift) + ".TDF".
QString deviceDataFileName(const QString &programFolder, const QString &serial, const QDateTime &localNow);

// What a download's file name carries once the device it came from was sent an erase: the file
// may be the only copy of its data. Older versions of the program list no file of such a name.
inline constexpr char16_t kErasedDownloadMark[] = u"_DEVICE-ERASED";
// The download's file name with that mark before ".TDF" (kept when it has it already), and
// without it again.
QString erasedDownloadName(const QString &downloadPath);
QString unmarkedDownloadName(const QString &path);
// The file's name carries the mark.
bool namesErasedDownload(const QString &path);

// The bytes a file name takes on this file system, and the most a file name may take.
qsizetype fileNameBytes(const QString &name);
inline constexpr qsizetype kMaxFileNameBytes = 255;
// The longest start of text, in whole characters, that takes at most `bytes` bytes in a file name.
QString cutToFileNameBytes(const QString &text, qsizetype bytes);

// patientName + "_" + serial, with no path separator left in the name part; the name part is
// cut at whole characters so that the name with `extension` fits kMaxFileNameBytes.
QString saveAsProposedName(const QString &patientName, const QString &serial, const QString &extension = QStringLiteral(".TDF"));

} // namespace data
