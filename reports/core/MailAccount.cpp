#include "reports/core/MailAccount.h"

#include "platform/mail/DesktopMail.h"

namespace reports {

MailAccount defaultMailAccount()
{
    MailAccount account;
    account.clientName = platform::mail::defaultMailClientName();
    return account;
}

QString mailClientsText(QStringList &list)
{
    list = QStringList{platform::mail::defaultMailClientName()};
    // No mail client of this desktop keeps an address book the import can read.
    return QString();
}

} // namespace reports
