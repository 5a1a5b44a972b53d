#pragma once
// The serial ports a device can be reached on: COMn for the on-board ports (as the device
// link maps them), device paths for USB and ACM ports, and the configured port.
#include <QString>
#include <QStringList>
#include <functional>

namespace device {

inline constexpr int kHighestComNumber = 31;

// True when the port can be opened for exclusive reading and writing (and is closed again).
bool canOpenExclusively(const QString &portName);

// Ports that exist under the sysfs tty class folder and that open: "COM1".."COM31" for
// ttyS0..ttyS30 with a real port behind them, "/dev/ttyUSBn" and "/dev/ttyACMn" by their
// paths, then the configured port when it is another one; COM ports first, each kind in
// ascending number. list holds entries already known (kept when they open, as the chooser
// was given them); entries may carry a description after ":" which the chooser cuts off.
QStringList GetComPorts(const QStringList &list, const QString &configured,
                        const QString &sysClassTty = QStringLiteral("/sys/class/tty"),
                        const std::function<bool(const QString &)> &canOpen = canOpenExclusively);

// A port name the window's port check accepts without asking: COM with a number, or the path
// of a device that is there.
bool isUsablePortName(const QString &portName);

// A name of the form of a port, its device there or not: COM with a number, or a device path.
// The chooser keeps such a port set before, an adapter unplugged for a while, until another is picked.
bool isPortName(const QString &portName);

// The port a user typed into the chooser, without surrounding blanks: a COM port, or the path
// of a device that is there; empty when the text names neither.
QString typedPortName(const QString &text);

// A port as the messages name it: as the user named it, followed by the device file a COM name
// stands for ("COM1 (/dev/ttyS0)"); a device path as it is.
QString portShownName(const QString &portName);

// The port text the remote window opens: ":" after a name of fewer than ten characters
// (COM1 becomes COM1:); a device path is used as it is.
QString remoteLinkPortText(const QString &portName);

} // namespace device
