#pragma once
// What a part of the control panel asks of the panel's frame beside the device: its refresh,
// its size and connection buttons, the online view's hold on the link, closing the panel and
// reading the device again. The online view and the settings editor hold this, never the panel
// window.

class RemoteFrameContext {
public:
    virtual ~RemoteFrameContext() = default;

    // ---- the periodic re-read ----
    virtual void stopRefresh() = 0;
    // Started again at the interval it has.
    virtual void startRefresh() = 0;
    virtual void setRefreshInterval(int intervalMs) = 0;

    // ---- the panel ----
    // The panel is closing: nothing more reaches the device.
    virtual bool closing() const = 0;
    // The re-read stops and the panel closes.
    virtual void closePanel() = 0;
    // The panel reads the device again and shows it; false when the panel is to close.
    virtual bool readAgain() = 0;
    // The program runs as the panel alone ("/Remote").
    virtual bool remoteOnlyMode() const = 0;

    // ---- the online view's link ----
    // The online view holds the link open: the other commands neither open nor close it.
    virtual bool onlineHeld() const = 0;
    virtual void setOnlineHeld(bool held) = 0;
    // The settings half identifies the model again in its next session.
    virtual void forgetIdentifiedModel() = 0;

    // ---- size and buttons ----
    // The client height the screen's free area leaves for the panel, frame counted.
    virtual int screenClientHeight() const = 0;
    // Where the row of buttons under the groups ends.
    virtual int buttonsBottom() const = 0;
    // Every control placed again for the panel's size.
    virtual void layOut() = 0;
    // The port button and Refresh take input.
    virtual void enableConnectionButtons(bool on) = 0;
};
