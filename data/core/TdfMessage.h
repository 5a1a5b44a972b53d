#pragma once
#include "data/core/TdfStatus.h"
#include "shell/core/Message.h"

#include <QString>

#include <functional>

#include "TextRecords.h"

namespace data {

struct TdfReadResult;

// Translated texts the TDF messages are made of; the window fills them from the language table.
struct TdfMessageTexts {
    QString messagePrefix = QStringLiteral("Pelora:");
    QString programCaption;
    QString save1Caption;          // caption of the menu item Save1
    QString saveAs1Caption;        // caption of the menu item SaveAs1 ("&" is dropped)
    QString saveFailedPrefixText;  // txt::couldNotSaveFile + ": " + LF
    QString tdfReadErrorText;      // txt::TDFFILEReading + ": " + txt::non_valid_info
    // The records of these names as they stand.
    QString NOTopenZentoFiles;     // older-model files
    QString loading;               // "Loading data..."
    QString non_valid_info;        // "This file contains non valid information"
    QString failed_open_file;      // "System can not open file"
    QString deviceDataNotSaved;    // where device or card data are kept unsaved, and that Save As chooses where
    // Why this file could not be read or written, as the system gave it (a line of its own), or
    // what its count claims (in the brackets of R8's place); empty when not known.
    QString cause;
};

// The message for a read (write = false) or write status; for a read with status Ok and
// endWordMisplaced use tdfEndWordMessage.
shell::Message tdfMessage(TdfStatus status, bool write, const QString &path, const TdfMessageTexts &texts);
// The note once device or card data are written to their temporary file: they are not saved yet,
// where they are kept and that Save As chooses where to save them; captioned with the command.
shell::Message deviceDataKeptMessage(const QString &path, const QString &commandCaption, const TdfMessageTexts &texts);
// R5: the header's end word is not its last word (reading goes on).
shell::Message tdfEndWordMessage(const QString &path, const TdfMessageTexts &texts);
// Why a read stopped, for TdfMessageTexts::cause: the cause the system gave for a file that
// could not be read (taken from the path's note), or the count a file gives past its end; empty
// for any other status. `text` gives a record in the interface language.
QString tdfReadCause(const TdfReadResult &read, const QString &path, const std::function<QString(txt::Id)> &text,
                     int languageId);
// Why a write failed, as the system gave it (taken from the path's note).
QString tdfWriteCause(const QString &path, const std::function<QString(txt::Id)> &text, int languageId);
// The label of the loading box.
QString tdfLoadingText(const TdfMessageTexts &texts);

} // namespace data
