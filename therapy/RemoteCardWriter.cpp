// "Save on card" of the settings editor: SETTINGS.CRD written from the settings read out of the
// connected device, into the memory card's folder.
#include "therapy/RemoteSettingsEditor.h"
#include "TextRecords.h"

#include <QAction>
#include <QLabel>
#include <QTimer>

#include "device/RemotePanelState.h"
#include "platform/ColorButton.h"
#include "therapy/CardFolderDialog.h"
#include "therapy/core/CardSettingsRecord.h"

void RemoteSettingsEditor::saveSettingsOnCardClick(QObject *)
{
    if (settingsBusy())
        return;
    if (m_panel.cardFolder().isEmpty())
        m_panel.findCardFolder();
    if (m_panel.cardFolder().isEmpty()) {
        const QString caption = m_panel.cardMenuCaption();
        const QString text = T(txt::nocard);
        m_panel.message(shell::notice(text, caption, shell::MessageIcon::Question, 40));
        return;
    }
    createSettingsCRDFile();
}

bool RemoteSettingsEditor::writeCardFile(const QString &folder, const therapy::CardSettingsRecord &record)
{
    const QString path = therapy::cardFolderWithDelimiter(folder) + therapy::kSettingsCardFileName;
    return therapy::writeSettingsCard(path, record) == therapy::CardFileStatus::Written;
}

void RemoteSettingsEditor::createSettingsCRDFile()
{
    if (settingsBusy())
        return;
    m_panel.stopRefresh();
    std::optional<therapy::CardSettingsRecord> record;
    runSettings([&](therapy::SettingsView &v) { return m_settings->readCardRecord(v, m_panel.serialNumber(), record); });
    if (m_panel.closing())
        return;
    const QString cardFolder = m_panel.cardFolder();
    if (record) {
        if (writeCardFile(cardFolder, *record)) {
            settingsSavedOnCardMessage();
        } else if (!cardRetryOffered) {
            // The first failure of the run asks to check the card; later ones offer a folder.
            const QString caption = m_panel.cardMenuCaption();
            const QString text = T(txt::cardriver);
            m_panel.message(shell::notice(text, caption, shell::MessageIcon::Question, 40));
            cardRetryOffered = true;
        } else if (const std::optional<QString> chosen = chooseCardFolder(&m_panel.host(), T(txt::MemoryCardDrive), cardFolder)) {
            // The chosen folder is used for this run even when the ini cannot keep it.
            m_panel.keepCardFolder(*chosen);
            if (writeCardFile(*chosen, *record))
                settingsSavedOnCardMessage();
            else
                couldNotCreateCRDFileMessage();
        }
    }
    m_panel.startRefresh();
}
