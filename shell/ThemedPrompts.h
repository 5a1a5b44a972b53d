#pragma once
// The themed prompts of the download and the card import, as the main window owns them: the
// patient's name with the patients of the database to choose from, and the logs to fetch. Built
// from what they need of the window (the widget that owns them, the colours, the texts, the
// state, the patient database's path and the document a chosen patient fills), so that what
// takes them never takes the window.
#include <QString>

#include "shell/core/DocumentSteps.h"
#include "shell/core/Message.h"

class QWidget;
struct TranslatedTexts;
struct ConfigState;
struct ThemeColours;

namespace data {
class Document;
}

namespace shell {

class ThemedPrompts final : public DocumentPrompts {
public:
    ThemedPrompts(QWidget &owner, const ThemeColours &colours, const TranslatedTexts &texts, const ConfigState &state,
                  const QString &patientDbPath, data::Document &document);

    // The patient name, with the patients of the patient database to choose from: Ok or Cancel.
    // A patient chosen from the list becomes the document's patient.
    MessageAnswer askPatientName(QString &name, MessageIcon icon, const QString &caption, const QString &prompt) const;
    // Yes/No/Cancel with the memories to download; Yes clears the byte count of an unticked
    // memory, No clears both. The breath box is offered for a model with a breath memory.
    MessageAnswer askLogs(const QString &text, const QString &detailBoxText, const QString &breathBoxText,
                          const QString &caption, MessageIcon icon, int widthChars, bool breathMemory,
                          qint32 &detailByteCount, qint32 &breathByteCount) const;

    // The download's and the card import's prompts, with the question's icon.
    MessageAnswer askPatientName(QString &name, const QString &caption, const QString &prompt) override;
    MessageAnswer askLogs(const QString &text, const QString &detailTick, const QString &breathTick, const QString &caption,
                          int widthChars, bool breathLog, qint32 &detailBytes, qint32 &breathBytes) override;

private:
    QWidget &m_owner;
    const ThemeColours &m_colours;
    const TranslatedTexts &m_texts;
    const ConfigState &m_state;
    const QString &m_patientDbPath;
    data::Document &m_document;
};

} // namespace shell
