#pragma once
// What the desktop tells about its mail client: its name, for the settings dialog's proposal
// and the import button. The desktop keeps no accounts or address books the program can read.
#include <QString>
#include <QStringList>

namespace reports {

struct MailAccount {
    QString clientName;
    QString server;
    QString address;
    QString displayName;
};

// The desktop's mail client; server, address and display name stay empty.
MailAccount defaultMailAccount();

// Fills list with the mail clients of the desktop and returns those of them whose address
// books the import reads, joined with " && " (none here).
QString mailClientsText(QStringList &list);

} // namespace reports
