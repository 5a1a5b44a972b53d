/*
 * Answers the mail component's questions from the operating system: the interface list for
 * connectivity, the resolver configuration for name servers and a DNS query for mail exchangers.
 * The calls are independent of each other and share only the configuration path. In the exchanger
 * lookup an empty list means that there is nowhere to deliver, while a domain that merely lacks MX
 * records is returned as its own mail host.
 */
#include "platform/mail/MailNetwork.h"

#include <QList>
#include <QPair>
#include <QUrl>

#include "platform/core/FileAccess.h"

#include <algorithm>
#include <vector>

#include <arpa/nameser.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <resolv.h>

namespace platform::mail {

namespace {

// One try of two seconds per name server keeps the send's start short when no server answers.
constexpr int kResolverSeconds = 2;
constexpr int kResolverTries = 1;
constexpr int kMaxDomainLength = 253;

} // namespace

SystemMailNetwork::SystemMailNetwork(QString resolvConfPath) : m_resolvConfPath(std::move(resolvConfPath)) {}

bool SystemMailNetwork::connected() const
{
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool up = false;
    for (const ifaddrs *i = list; i && !up; i = i->ifa_next) {
        // ifa_addr can be null for an interface without an address, so it is tested before the
        // family is read.
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING))
            continue;
        up = i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(list);
    return up;
}

QStringList SystemMailNetwork::parseNameServers(const QByteArray &resolvConf)
{
    QStringList servers;
    for (const QByteArray &raw : resolvConf.split('\n')) {
        // simplified() turns tabs and runs of blanks into single blanks, so the split yields clean
        // words; a commented-out line fails on its first word.
        const QList<QByteArray> words = raw.simplified().split(' ');
        if (words.size() >= 2 && words.at(0) == "nameserver")
            servers << QString::fromLatin1(words.at(1));
    }
    return servers;
}

QStringList SystemMailNetwork::nameServers() const
{
    return parseNameServers(readFileBytes(m_resolvConfPath, 64 * 1024, BeyondLimit::ReadPart).bytes);
}

QStringList SystemMailNetwork::mailExchangers(const QString &domain) const
{
    const QByteArray name = QUrl::toAce(domain);
    if (name.isEmpty() || name.size() > kMaxDomainLength)
        return {};
    // A resolver state of its own keeps the short timeouts away from the process-wide one.
    struct __res_state state {};
    if (res_ninit(&state) != 0)
        return {};
    state.retrans = kResolverSeconds;
    state.retry = kResolverTries;
    std::vector<unsigned char> answer(NS_MAXMSG);
    const int length = res_nquery(&state, name.constData(), ns_c_in, ns_t_mx, answer.data(), int(answer.size()));
    // Read before res_nclose, which ends the use of the state.
    const int lookupError = state.res_h_errno;
    res_nclose(&state);
    if (length < 0)
        return lookupError == NO_DATA ? QStringList{QString::fromLatin1(name)} : QStringList{};

    ns_msg message;
    if (ns_initparse(answer.data(), length, &message) < 0)
        return {};
    QList<QPair<int, QString>> exchangers;
    int records = 0;
    for (int i = 0; i < ns_msg_count(message, ns_s_an); ++i) {
        ns_rr rr;
        // Skips other record types in the answer, such as CNAME. MX data is a two-byte preference
        // and a name of at least one byte, hence the 3.
        if (ns_parserr(&message, ns_s_an, i, &rr) < 0 || ns_rr_type(rr) != ns_t_mx || ns_rr_rdlen(rr) < 3)
            continue;
        ++records;
        char host[NS_MAXDNAME];
        if (dn_expand(ns_msg_base(message), ns_msg_end(message), ns_rr_rdata(rr) + 2, host, sizeof host) < 0)
            continue;
        // The null MX "." says the domain takes no mail.
        if (host[0] != '\0')
            exchangers.append({int(ns_get16(ns_rr_rdata(rr))), QString::fromLatin1(host)});
    }
    // Counted apart from the list: a null MX gives one record and no exchanger, so the result is
    // empty and the domain itself is not tried.
    if (records == 0)
        return {QString::fromLatin1(name)};
    // Lowest preference first, ties in the order of the answer: 10 b, 5 a, 10 c becomes a, b, c.
    std::stable_sort(exchangers.begin(), exchangers.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList hosts;
    for (const auto &e : exchangers)
        hosts << e.second;
    return hosts;
}

} // namespace platform::mail
