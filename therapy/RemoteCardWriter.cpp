// "Save on card" of the settings editor: SETTINGS.CRD written from the settings read out of the
// connected device, into the memory card's folder.
#include "therapy/RemoteSettingsEditor.h"
#include "TextRecords.h"

#include <QAction>
#include <QLabel>
#include <QTimer>

#include "device/RemoteC.h"
#include "platform/ColorButton.h"
#include "shell/MainForm.h"
#include "shell/core/ProgramIni.h"
#include "therapy/CardFolderDialog.h"
#include "therapy/core/CardSettingsRecord.h"

void TMainForm::findSettingsCardFolder()
{
    reportWrite(findCardFolder(), configState.iniPath);
}

void RemoteSettingsEditor::saveSettingsOnCardClick(QObject *)
{
    if (settingsBusy())
        return;
    if (m_main.configState.cardFolder.isEmpty())
        m_main.findSettingsCardFolder();
    if (m_main.configState.cardFolder.isEmpty()) {
        const QString caption = m_window.mainMenuCaption("OpenFlashCard").remove(QLatin1Char('&'));
        const QString text = T(txt::nocard);
        m_main.MyMessageBox(text, caption, 3, 0, int(std::max(text.size(), caption.size())), 40);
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
    m_window.Timer2->stop();
    std::optional<therapy::CardSettingsRecord> record;
    runSettings([&](therapy::SettingsView &v) { return m_settings->readCardRecord(v, m_window.Label5->text(), record); });
    if (m_window.closing())
        return;
    QString &cardFolder = m_main.configState.cardFolder;
    if (record) {
        if (writeCardFile(cardFolder, *record)) {
            settingsSavedOnCardMessage();
        } else if (!cardRetryOffered) {
            // The first failure of the run asks to check the card; later ones offer a folder.
            const QString caption = m_window.mainMenuCaption("OpenFlashCard").remove(QLatin1Char('&'));
            const QString text = T(txt::cardriver);
            m_main.MyMessageBox(text, caption, 3, 0, int(std::max(text.size(), caption.size())), 40);
            cardRetryOffered = true;
        } else if (const std::optional<QString> chosen = chooseCardFolder(&m_window, T(txt::MemoryCardDrive), cardFolder)) {
            cardFolder = *chosen;
            // The chosen folder is used for this run even when the ini cannot keep it.
            m_main.reportWrite(ProgramIni(m_main.configState.iniPath).setFlashCard(cardFolder), m_main.configState.iniPath);
            if (writeCardFile(cardFolder, *record))
                settingsSavedOnCardMessage();
            else
                couldNotCreateCRDFileMessage();
        }
    }
    m_window.Timer2->start();
}
