#pragma once
// The memory-card import: the card message, the folder check and its choice, the name prompt,
// reading the card's logs into the data set and the offer of a card just inserted. What it needs
// of the window comes through the program's face (texts, the card command's caption, the short
// date, the message prefix and the messages) and its Host (the progress box, the load, the prompts), read when the import asks.
#include <QString>

#include <functional>
#include <optional>

#include "TextRecords.h"
#include "data/core/CardMessages.h"
#include "shell/core/Message.h"
#include "shell/core/UiServices.h"

class QWidget;
namespace data {
class Document;
}

class CardWindow {
public:
    struct Host {
        // The window the import's dialogs stand over.
        std::function<QWidget *()> window;
        // The patient's name, with the patients of the database to choose from; 1 OK.
        std::function<shell::MessageAnswer(QString &name, const QString &caption, const QString &prompt)> askName;
        // The card folder: the one the user chose, else the removable drive found now.
        std::function<QString()> cardFolder;
        // The folder the user chose, kept for later imports.
        std::function<void(const QString &folder)> keepCardFolder;
        // True the first time in a run that the search found no card.
        std::function<bool()> firstFailedSearch;
        // The identification text of the device that wrote the card names the model.
        std::function<void(const QString &identification)> identify;
        // The least usage log worth decoding, in bytes, for the model named.
        std::function<int()> minUsageLogBytes;
        // The progress box with the estimate's text, and its end.
        std::function<void(const QString &text)> showProgress;
        std::function<void()> hideProgress;
        // The load's decodings and the pages; false when the user cancelled it.
        std::function<bool()> load;
        // A cancelled import: the document back to empty, nothing kept and nothing written.
        std::function<void()> discard;
        // The tool bar names the patient and the device.
        std::function<void(const QString &name)> patientNamed;
        std::function<void(const QString &serial)> deviceNamed;
        // The card's data are the document's now; `decoded` when its usage log was decoded.
        std::function<void(bool decoded)> cardRead;
    };

    // The card's logs go into the document's data set; the name and device into its patient.
    CardWindow(const shell::UiServices &ui, Host host, data::Document &document);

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
    void notice(txt::Id record);
    data::CardMessageTexts messageTexts() const;
    QString caption() const { return commandCaption(m_ui); }

    // The patient with what the card or the prompt names.
    void namePatient(const QString *name, const QString *identification, const QString *serial);

    shell::UiServices m_ui;
    Host m_host;
    data::Document &m_document;
};
