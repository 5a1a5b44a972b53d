// The document's commands: built from their parts, the save offer before new data replace the
// document, and the close command. Open, Save and Save As are in DocumentFile.cpp, the reading of a
// TDF file in DocumentRead.cpp, of a TEF file in DocumentDecipher.cpp, the clearing in
// DocumentClearing.cpp, the load's follow-up in DocumentLoad.cpp, the recent files in RecentFiles.cpp.
#include "shell/DocumentCommands.h"
#include "TextRecords.h"

#include <QAction>
#include <QMessageBox>

#include "data/core/Document.h"
#include "data/core/TdfMessage.h"
#include "shell/DocumentSave.h"
#include "shell/ExclusiveWork.h"
#include "shell/core/MenuAccelerators.h"
#include "shell/core/ProgramCaption.h"

namespace shell {

DocumentCommands::DocumentCommands(const DocumentParts &parts, QObject *parent)
    : QObject(parent), m_parts(parts)
{
    if (!m_parts.work) {
        m_ownWork = std::make_unique<ExclusiveWork>();
        m_parts.work = m_ownWork.get();
    }
}

DocumentCommands::~DocumentCommands() = default;

bool DocumentCommands::workRunning() const
{
    return m_parts.work->running() || loadRunning();
}

data::TdfMessageTexts DocumentCommands::tdfMessageTexts() const
{
    // Texts only: no message is shown from them.
    UiServices texts;
    texts.texts = &m_parts.ui.translated();
    texts.state = m_parts.ui.state;
    return shell::tdfMessageTexts(texts, m_parts.saveCommand, m_parts.saveAsCommand);
}

bool DocumentCommands::actOnSaveQuestion(MessageAnswer answer)
{
    if (answer == MessageAnswer::Yes) {
        if (!saveAsBeforeGoingOn())
            return false;
    } else if (answer != MessageAnswer::No) {
        return false;
    }
    addRecentFile(m_parts.document.state().currentFile);
    clear();
    return true;
}

bool DocumentCommands::mayClear()
{
    const data::DocumentState &state = m_parts.document.state();
    const UiServices &ui = m_parts.ui;
    bool goOn = true;
    const QString saveCaption = kProgramCaption + QStringLiteral(": ")
        + (m_parts.saveCommand ? plainCaption(m_parts.saveCommand->text()) : QString());
    if (!state.currentFile.isEmpty()) {
        if (state.modifiedFlag) {
            const MessageAnswer answer = ui.message(unsavedFileQuestion(
                ui.messagePrefix(), state.currentFile, ui.translated().saveChangesQuestionText, saveCaption));
            goOn = actOnSaveQuestion(answer);
        } else {
            // The file closed here is a recent file, whatever command closes it.
            addRecentFile(state.currentFile);
            clear();
        }
    }
    if (state.unsavedDeviceDataFlag && m_parts.document.dataSet().complianceByteCount > m_parts.config.minUsageLogBytes) {
        QString text = ui.messagePrefix() + QLatin1Char(' ') + ui.text(txt::saveBeforeExit);
        // No discards a download only while the device is known to hold its logs, and says so.
        if (state.downloadedFromDevice && m_parts.document.deviceDataFileDeletable())
            text += QLatin1Char('\n') + ui.text(txt::downloadStillOnDevice);
        const MessageAnswer answer = ui.message(question(text, saveCaption, MessageButtons::YesNoCancel, 40));
        goOn = actOnSaveQuestion(answer) && goOn;
    }
    // Whatever comes next starts from an empty header: a patient picked or typed for data that
    // never came must not pass into the next patient's file.
    if (goOn)
        clear();
    return goOn;
}

void DocumentCommands::close()
{
    const data::DocumentState &state = m_parts.document.state();
    if (!state.currentFile.isEmpty())
        addRecentFile(state.currentFile);
    mayClear();
}

} // namespace shell
