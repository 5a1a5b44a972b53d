#pragma once
// What the mail component asks of the network: whether the machine is connected, its name
// servers and the mail exchangers of a domain. Tests put a local server in its place.
#include <QString>
#include <QStringList>

namespace platform::mail {

class MailNetwork {
public:
    virtual ~MailNetwork() = default;
    // An interface other than the loopback is up and has an address.
    virtual bool connected() const = 0;
    // The machine's name servers in the resolver's order.
    virtual QStringList nameServers() const = 0;
    // The hosts that take mail for a domain, best preference first; the domain itself when
    // it has no MX record; empty when the domain does not exist or cannot be looked up.
    // Called off the GUI thread.
    virtual QStringList mailExchangers(const QString &domain) const = 0;
};

// The system resolver and the interface list.
class SystemMailNetwork : public MailNetwork {
public:
    explicit SystemMailNetwork(QString resolvConfPath = QStringLiteral("/etc/resolv.conf"));
    bool connected() const override;
    QStringList nameServers() const override;
    QStringList mailExchangers(const QString &domain) const override;

    // The "nameserver" lines of resolver configuration text.
    static QStringList parseNameServers(const QByteArray &resolvConf);

private:
    QString m_resolvConfPath;
};

} // namespace platform::mail
