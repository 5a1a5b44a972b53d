#pragma once
// The power-saving time-outs of the desktop session: screen blanking, standby and the screen
// saver, for the power source in use. A time-out that cannot be read is 0 (never).
#include <QString>
#include <functional>

namespace device {

struct PowerTimeouts {
    int videoSeconds = 0;
    int idleSeconds = 0;
    bool screenSaverActive = false;
    int screenSaverSeconds = 0;
};

// The desktop's settings (through gsettings) for mains power or battery.
PowerTimeouts readPowerTimeouts();
// Tests give their own values; an empty source restores the desktop's.
void setPowerTimeoutsSource(std::function<PowerTimeouts()> source);
PowerTimeouts currentPowerTimeouts();

// The lines of the download warning for a transfer of seconds: each time-out that is set
// and shorter than the transfer, with the texts of txt::VideoTimeOut, txt::Standby and txt::ScreenSavertimeout.
QString powerTimeoutLines(const PowerTimeouts &t, int seconds, const QString &videoText, const QString &standbyText,
                          const QString &screenSaverText);

} // namespace device
