#pragma once
// What the therapy core tests share: the English texts the window would hold, the effects as
// short texts, and a controller wired to a fake device.
#include <QStringList>

#include <memory>
#include <ostream>

#include "FakeSettingsLink.h"
#include "therapy/core/SettingsController.h"

// Readable QStrings in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QByteArray &bytes, std::ostream *os) { *os << '"' << bytes.toStdString() << '"'; }

namespace therapy::testing {

// The English texts of the language table, written out so the core tests need no table.
SettingsTexts englishTexts();

// "Msg:DeviceLocked", "Msg:ModeChanged(Bi-level|)", "Enable:RampButton=1", "Layout:BilevelK6",
// "LockOut", "ReadOut", "Close", "Title:PeloraK6:", "Running=1", ...
QString effectText(const Effect &effect);
QStringList effectTexts(const Effects &effects);
// Only the messages, as "Msg:..." texts.
QStringList messages(const Effects &effects);

const char *idTextOf(DeviceModel model); // "PK6 1.35"
// "PeloraK6:", the model's caption in messages.
QString captionOf(DeviceModel model);

// The edit shows text and holds the value it stands for in the device's units, as a read-out or
// a step leaves it: pressures in 0.1 cmH2O (the K4's Velvi level unscaled), "auto" and "Off" 0.
void showValue(SettingsEdits &edits, SettingEdit edit, const QString &text, DeviceModel model = DeviceModel::Unknown);

// A controller on a fake device of a model with the given points.
struct Rig {
    Rig(DeviceModel model, std::map<int, qint32> points)
        : link(QString::fromLatin1(idTextOf(model)), std::move(points)),
          controller(link, shared, qmode, englishTexts())
    {
        controller.setPortCaption(QStringLiteral("COM1"));
    }
    // The window read the device once, as it does when it opens: the settings model holds
    // what it read, and the journal starts after it.
    void readOut()
    {
        controller.getProgram(view);
        link.clearJournal();
    }
    FakeSettingsLink link;
    RemoteShared shared;
    QmodeRestore qmode;
    SettingsController controller;
    SettingsView view;
};

} // namespace therapy::testing
