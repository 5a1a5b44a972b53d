#pragma once
// What the rules of the settings half expect of each action on a device: the points written
// and the device after them, written down from the rules of each editor, switch, button and
// maintenance step, and from the window's own state, never from a run of the program.
#include <QList>
#include <QString>

#include <map>
#include <optional>

namespace therapy::testing {

// The device model by its number: 1 for the Pelora K1 up to 7 for the K7.
using ModelNumber = int;

// The window as it was drawn from its last read-out, and the device as it holds when the
// action starts (its keys may have changed a point since, or another device stands on the port).
struct WindowAndDevice {
    ModelNumber model = 0;
    std::map<int, qint32> shown;  // every point as the window's read-out read it
    std::map<int, qint32> device; // every point as the device on the port holds it now
    bool shownRunning = false;    // the on/off button shows the device running
    bool lockTicked = false;      // the lock box shows the device locked
    bool otherDevice = false;     // another device (model or serial) stands on the port
    // Q-mode points changed on the device's keys while the ramp of a running switch into
    // Q-mode runs, before the values are given back.
    std::map<int, qint32> keysDuringRamp;
};

struct ExpectedWrite {
    int point = 0; // as written (a K1/K2 writes its pressures and ramp through points of their own)
    qint32 value = 0;
    const char *rule = ""; // the rule that asks it, in the system's own words
    bool byItself = false; // the device changes it on its own keys meanwhile: no write of the program
};

// What the rules expect of one action.
struct Expected {
    bool offered = false;    // the control takes input in the window as drawn
    bool stepAllowed = true; // a step button's step stays within the editor's limits
    // The writes in the order the rules name them, with what the device changes on its own
    // keys meanwhile in its place among them.
    QList<ExpectedWrite> writes;
    // Something the user asked is not written, and the window says why in a message.
    bool told = false;
    QString why; // why less is written than the action asks, for the failure texts
};

// The actions by name: a step button ("PMinUp" .. "humidifierDown"), "mode CPAP",
// "mode bi-level", "mode Velvi" (after a running K5's switch into Q-mode, ", <point> set to
// <value> on the keys during the ramp" or ", restored as the window closes"), "on/off",
// "on/off, stopped during the question", "lock", "unlock", "ramp switch", "humidifier switch",
// "delivery settings", "save on card", "online sample", "clock", "counter", "erase",
// "download" and "download, swapped between blocks".
Expected expectedOf(const WindowAndDevice &d, const QString &action);

// The clock value the sweep's clock step picks: 1 March 2026, 10:30:00, as the device packs it.
qint32 pickedClockValue();

} // namespace therapy::testing
