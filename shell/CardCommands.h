#pragma once
// The memory-card commands as an object of their own: the import of a card into the document
// (after the save offer), the offer of a card on a removable drive just inserted, the progress
// box's Cancel and the launcher of the offline settings window. It is built from the parts it
// reads (the device room's parts the card window and the offline settings window are built from,
// the document's commands for the save offer and the load behind the progress box, the program's
// exclusive work and the download's cancel), never from the program window, so that a test runs
// it without one. The import itself is the card window's (data/CardWindow).
#include <QObject>
#include <QString>

#include <functional>

#include "shell/DeviceRoomParts.h"

class QAction;
class QToolButton;

namespace shell {

class DocumentCommands;
class ExclusiveWork;

struct CardCommandParts {
    // What the card window and the offline settings window are built from; its card command
    // (whose caption the offer repeats) and the progress box's Cancel are connected here.
    DeviceRoomParts room;
    // The save offer before an import; the load behind the progress box that Cancel ends.
    DocumentCommands &documentCommands;
    // Held while an import or the offer runs: no other work starts inside it.
    ExclusiveWork &work;
    // Ends the download that runs behind the progress box (none: Cancel ends only a load).
    std::function<void()> cancelDownload;
    // The Settings menu's command of the offline settings window.
    QAction *cardSettingsCommand = nullptr;
};

class CardCommands : public QObject {
    Q_OBJECT
public:
    explicit CardCommands(const CardCommandParts &parts, QObject *parent = nullptr);

    // The commands and the progress box's Cancel call this object; the window's buttons are the
    // window's to connect.
    void connectCommands();

    // "Load data from memory card": the card folder's card read into the document after the save
    // offer; nothing while other work runs.
    void importCard();
    // The import from a folder other than the card folder (a drive just inserted), which stays as
    // the user chose it.
    void importCardFrom(const QString &folder);
    // A drive or media notification (medium inserted, drive added) with its mount point: a card on
    // a removable drive is offered for import, once for the notifications of one insertion.
    void offerInsertedCard(int event, const QString &path);
    // Cancel of the progress box: ends a load behind it, else the download under way.
    void cancelProgress();
    // The offline settings window, which writes the card's settings file itself.
    void editCardSettings();

Q_SIGNALS:
    // The tool bar's names of the patient and of the device's serial number, as the card read
    // names them.
    void patientShown(const QString &name);
    void deviceShown(const QString &serialNumber);

private:
    // The offer answered last is forgotten once the events pending at its answer have run.
    void forgetAnsweredOffer();

    CardCommandParts m_parts;
    // The mount point offered last, until the events pending at its answer have run.
    QString m_offerJustAnswered;
};

} // namespace shell
