// The control panel's texts, all from the main window's translated texts.
#include "therapy/RemoteC.h"
#include "TextRecords.h"

#include <QLabel>

#include "device/RemotePanelState.h"
#include "device/RemoteReadoutPanel.h"
#include "device/core/RemoteUnitStatics.h"
#include "platform/ColorButton.h"
#include "therapy/RemoteOnlineView.h"
#include "therapy/RemoteSettingsEditor.h"

void TRemote::LocalizeWindow()
{
    setWindowTitle(menuCaption(MenuEntry::RemoteControl));
    panelState->showConnected(false);
    // The limit texts and hint prefixes first: the editor's hints take them.
    device::remoteUnitStatics().composeLimitTexts([this](txt::Id r) { return T(r); });
    settingsEditor->localize();
    readoutPanel->localize();
    Connexionbt->setText(T(txt::update));
    COM1bt->setToolTip(menuCaption(MenuEntry::SerialPort));
    Closebt->setText(menuCaption(MenuEntry::CloseFile));
    Closebt->setToolTip(T(txt::exit_question));
    onlineView->localize();
}
