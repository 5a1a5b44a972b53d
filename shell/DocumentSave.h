#pragma once
// The document's save with its question and messages, the texts of the TDF reader's and writer's
// messages and the note of invalid dates, each from the parts it needs: the window's commands,
// the download and the card import share them.
#include <QString>

#include "data/core/Document.h"
#include "data/core/TdfMessage.h"
#include "shell/core/ConfigState.h"
#include "shell/core/TranslatedTexts.h"
#include "shell/core/UiServices.h"

class QAction;
class QWidget;

namespace shell {

// The interface language's texts and the model's prefix, with the captions of the save commands.
data::TdfMessageTexts tdfMessageTexts(const UiServices &ui, const QAction *save, const QAction *saveAs);

// What the message after a written file says: the file saved, or device or card data kept in
// their temporary file, not saved yet.
enum class WrittenNote { Saved, DeviceDataKept };

// Writes the document to path and shows W1 or W2; true when the file was written. A file changed
// on disk since the document read or wrote it is written only after the question that names it;
// `savedElsewhere` tells that the user chose another name instead. The window comes to the front.
bool writeDocument(data::Document &document, const UiServices &ui, const data::TdfMessageTexts &texts, QWidget *window,
                   const QString &path, bool *savedElsewhere = nullptr, WrittenNote note = WrittenNote::Saved);
// Writes device or card data to their temporary file and says that they are not saved yet.
bool writeDeviceDataFile(data::Document &document, const UiServices &ui, const data::TdfMessageTexts &texts,
                         QWidget *window, const QString &path);

// Notes, for the service staff, the file and how many dates of its data were invalid.
void noteInvalidDates(const data::Document &document, const ConfigState &config, const TranslatedTexts &texts);
// The note of invalid dates names the file `to` where it named `from`.
void noteFileMoved(const ConfigState &config, int codePage, const QString &from, const QString &to);

} // namespace shell
