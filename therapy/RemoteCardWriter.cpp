// "Save on card" of the remote window: SETTINGS.CRD written from the settings read out of the
// connected device, into the memory card's folder.
#include "device/RemoteC.h"
#include "TextRecords.h"

#include <QAction>
#include <QLabel>
#include <QTimer>

#include "platform/ColorButton.h"
#include "shell/MainForm.h"
#include "shell/core/ProgramIni.h"
#include "therapy/CardFolderDialog.h"
#include "therapy/core/CardSettingsRecord.h"


void TMainForm::findSettingsCardFolder()
{
    findCardFolder();
}

void TRemote::saveSettingsOnCardClick(QObject *)
{
    if (settingsBusy())
        return;
    if (m_main->configState.cardFolder.isEmpty())
        m_main->findSettingsCardFolder();
    if (m_main->configState.cardFolder.isEmpty()) {
        const QString caption = mainMenuCaption("OpenFlashCard").remove(QLatin1Char('&'));
        const QString text = T(txt::nocard);
        m_main->MyMessageBox(text, caption, 3, 0, int(std::max(text.size(), caption.size())), 40);
        return;
    }
    createSettingsCRDFile();
}

bool TRemote::writeCardFile(const QString &folder, const therapy::CardSettingsRecord &record)
{
    const QString path = therapy::cardFolderWithDelimiter(folder) + therapy::kSettingsCardFileName;
    return therapy::writeSettingsCard(path, record) == therapy::CardFileStatus::Written;
}

void TRemote::createSettingsCRDFile()
{
    if (settingsBusy())
        return;
    Timer2->stop();
    std::optional<therapy::CardSettingsRecord> record;
    runSettings([&](therapy::SettingsView &v) { return m_settings->readCardRecord(v, Label5->text(), record); });
    if (m_closing)
        return;
    QString &cardFolder = m_main->configState.cardFolder;
    if (record) {
        if (writeCardFile(cardFolder, *record)) {
            settingsSavedOnCardMessage();
        } else if (!cardRetryOffered) {
            // The first failure of the run asks to check the card; later ones offer a folder.
            const QString caption = mainMenuCaption("OpenFlashCard").remove(QLatin1Char('&'));
            const QString text = T(txt::cardriver);
            m_main->MyMessageBox(text, caption, 3, 0, int(std::max(text.size(), caption.size())), 40);
            cardRetryOffered = true;
        } else {
            if (const std::optional<QString> chosen = chooseCardFolder(this, T(txt::MemoryCardDrive), cardFolder)) {
                cardFolder = *chosen;
                ProgramIni(m_main->configState.iniPath).setFlashCard(cardFolder);
                if (writeCardFile(cardFolder, *record))
                    settingsSavedOnCardMessage();
                else
                    couldNotCreateCRDFileMessage();
            }
        }
    }
    Timer2->start();
}
