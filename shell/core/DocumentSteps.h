#pragma once
// What the download and the card import ask of the program while they fill the document: the
// prompts they put to the user, and the document's commands they run at their steps. The
// program's themed prompts (shell/ThemedPrompts.h) and its document commands
// (shell/DocumentCommands.h) implement them; the download and the card window take them at their
// construction and never see the window, and a test gives its own.
#include <QString>
#include <QtGlobal>

#include "shell/core/Message.h"

namespace shell {

// The prompts of the download and the card import.
class DocumentPrompts {
public:
    // The patient's name, with the patients of the database to choose from: Ok, else cancelled.
    // A patient chosen from the list becomes the document's patient.
    virtual MessageAnswer askPatientName(QString &name, const QString &caption, const QString &prompt) = 0;
    // The logs to fetch, the breath log's box offered when `breathLog`: Yes or No go on. Yes sets
    // the byte count of an unticked log to 0; No both.
    virtual MessageAnswer askLogs(const QString &text, const QString &detailTick, const QString &breathTick,
                                  const QString &caption, int widthChars, bool breathLog, qint32 &detailBytes,
                                  qint32 &breathBytes) = 0;

protected:
    ~DocumentPrompts() = default;
};

// The patient's name asked until one is given or the prompt is cancelled: `head`, then on a new
// indented line `nameLabel`; the rule `mustType` stands between them only after an OK without a
// name, never before anything was typed.
MessageAnswer askPatientNameUntilGiven(DocumentPrompts &prompts, QString &name, const QString &caption,
                                       const QString &head, const QString &mustType, const QString &nameLabel);

// The document's commands the download and the card import run at their steps.
class DocumentSteps {
public:
    // Offers to save what would be lost, then empties the document and the pages: false when the
    // user cancelled or the chosen save did not happen.
    virtual bool mayClear() = 0;
    // The pages, the tool bar's names and the document's data emptied.
    virtual void clear() = 0;
    // The model an identification text (the device's that wrote a card) names becomes the data
    // set's and the messages'; the least usage log worth decoding for it, in bytes.
    virtual int identifyModel(const QString &identification) = 0;
    // The document's data set decoded onto the pages: false when the user cancelled the load.
    virtual bool decodeOntoPages() = 0;
    // When dates of the data were invalid: the file and their count noted for the service staff.
    virtual void noteInvalidDatesFound() = 0;
    // The document written to path, a failure told as the save tells it: true when written.
    virtual bool writeDeviceData(const QString &path) = 0;
    // The device's data file took another name (an erase's mark): the notes that name it follow.
    virtual void deviceDataFileRenamed(const QString &from, const QString &to) = 0;

protected:
    ~DocumentSteps() = default;
};

} // namespace shell
