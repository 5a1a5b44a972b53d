// The document's steps that the download and the card import run, as the document commands
// take them: the model a device names, the load onto the pages, the note of invalid dates and
// the device's data written to their file.
#include "shell/DocumentCommands.h"

#include "data/core/Document.h"
#include "device/DeviceRoomState.h"
#include "platform/core/CodePage.h"
#include "shell/DocumentSave.h"

namespace shell {

int DocumentCommands::identifyModel(const QString &identification)
{
    device::identifyModel(m_parts.document.dataSet(), m_parts.config, identification);
    return m_parts.config.minUsageLogBytes;
}

bool DocumentCommands::decodeOntoPages()
{
    return loadFollowUp();
}

void DocumentCommands::noteInvalidDatesFound()
{
    if (m_parts.document.state().invalidDateCount > 0)
        noteInvalidDates(m_parts.document, m_parts.config, m_parts.ui.translated());
}

bool DocumentCommands::writeDeviceData(const QString &path)
{
    return writeDeviceDataFile(m_parts.document, m_parts.ui, tdfMessageTexts(), owner(), path);
}

void DocumentCommands::deviceDataFileRenamed(const QString &from, const QString &to)
{
    noteFileMoved(m_parts.config, platform::CodePage::forLanguage(m_parts.ui.languageId()), from, to);
}

} // namespace shell
