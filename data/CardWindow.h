#pragma once
// The memory-card import: the card message, the folder check and its choice, the name prompt,
// reading the card's logs into the data set and the offer of a card just inserted. The texts (the
// card command's caption among them), the short date, the message prefix and the messages come
// through the program's face; the name, the device and the card's data go into the document; the
// card folder is the program's setting; the progress box is the window's, locked as the download
// locks it. What is left of the window are the prompt and the document's steps it runs
// (shell/core/DocumentSteps.h: the name prompt, the model, the load, the pages emptied, the file
// written).
#include <QString>

#include <optional>

#include "TextRecords.h"
#include "data/core/CardMessages.h"
#include "platform/core/ProgressView.h"
#include "shell/core/CardFolder.h"
#include "shell/core/DocumentSteps.h"
#include "shell/core/Message.h"
#include "shell/core/UiServices.h"

class QWidget;
namespace data {
class Document;
}

class CardWindow {
public:
    // The card's logs go into the document's data set; the name and device into its patient. The
    // dialogs stand over `owner`. The name prompt and the document's steps (the model, the load,
    // the clearing, the note of invalid dates and the file's writing) are the program's.
    CardWindow(data::Document &document, const shell::UiServices &ui, QWidget *owner, const shell::CardFolderSetting &cardFolder,
               platform::ProgressView *progress, shell::DocumentPrompts &prompts, shell::DocumentSteps &steps);

    // The card message, then the card in `offered` (a drive just inserted), or in the card folder
    // when none is offered.
    void import(const QString &offered);
    // The text offering the card at `mount`, headed by the card command's caption in the interface
    // language; none when no card is there or its usage log cannot be read.
    static std::optional<QString> offerText(const QString &mount, const shell::UiServices &ui);
    // The card command's caption as its menu shows it, without the keyboard mark the menu adds.
    static QString commandCaption(const shell::UiServices &ui);

private:
    void importFolder(const QString &folder);
    void read(data::CardVerdict &&verdict);
    // The card's data are the document's now: unsaved, named after the device's serial number,
    // and written to that file when their usage log was decoded into sessions.
    void keepCardData(bool decoded);
    void notice(txt::Id record);
    data::CardMessageTexts messageTexts() const;
    QString caption() const { return commandCaption(m_ui); }

    // The patient with what the card or the prompt names.
    void namePatient(const QString *name, const QString *identification, const QString *serial);

    data::Document &m_document;
    shell::UiServices m_ui;
    QWidget *m_owner;
    const shell::CardFolderSetting &m_cardFolder;
    platform::ProgressView *m_progress;
    shell::DocumentPrompts &m_prompts;
    shell::DocumentSteps &m_steps;
};
