/*
 * Checks that name servers are read from resolver configuration text in their order, past
 * comments, other keywords and a line without an address, and that a file that does not exist
 * gives an empty list.
 */
#include <gtest/gtest.h>

#include "platform/mail/MailNetwork.h"

using platform::mail::SystemMailNetwork;

TEST(MailNetwork, NameServersComeFromTheResolverConfigurationInOrder)
{
    const QByteArray conf = "# generated\nsearch example.org\nnameserver 192.0.2.1\n  nameserver   2001:db8::53  \n"
                            "options edns0\nnameserver\nnameserverx 1.1.1.1\nnameserver 192.0.2.2 # second\n";
    EXPECT_EQ(SystemMailNetwork::parseNameServers(conf),
              (QStringList{"192.0.2.1", "2001:db8::53", "192.0.2.2"}));
    EXPECT_TRUE(SystemMailNetwork::parseNameServers("").isEmpty());
    EXPECT_TRUE(SystemMailNetwork(QStringLiteral("/nonexistent/resolv.conf")).nameServers().isEmpty());
}
