/*
 * Exercises a store of string values in an ini file, addressed by a backslash-separated key and a
 * value name, where an empty name means the key's default value. Apart from the path test, each
 * test opens its own store in a temporary folder, writes a value and then checks what later
 * writes, deletions or refusals leave of it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/core/Registry.h"

using platform::Registry;

TEST(Registry, StoreFollowsTheUsersConfigFolder)
{
    QTemporaryDir dir;
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    // The variable is changed for the whole process, so the earlier value is put back after the
    // check.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    EXPECT_EQ(Registry::storePath(), dir.path() + "/Aldmark/Registry.ini");
    qputenv("XDG_CONFIG_HOME", old);
}

TEST(Registry, ValuesRoundTripAndKeysMatchWithoutCase)
{
    QTemporaryDir dir;
    Registry reg(dir.path() + "/Aldmark/Registry.ini"); // the folder does not exist yet
    // Reading from a store with no file yet gives no value.
    EXPECT_FALSE(reg.readString("Software\\Aldmark\\TDF_V3").has_value());

    // Outer spaces, quotes, a semicolon, a percent sign and a non-ASCII letter are all things an
    // ini file could lose or reinterpret.
    const QString path = QString::fromUtf8("  /opt/Pelora Ü/PeloraK2 \"x\" ; %1 ");
    ASSERT_TRUE(reg.writeString("Software\\Aldmark\\TDF_V3", QString(), path));
    ASSERT_TRUE(reg.writeString("Software\\Aldmark\\TDF_V3", "Version", "3"));
    EXPECT_EQ(reg.readString("software\\ALDMARK\\tdf_v3"), path);
    // Slashes count as backslashes and separators at either end are ignored, so this spelling
    // reaches the same key.
    EXPECT_EQ(reg.readString("\\Software/Aldmark/TDF_V3\\", "version"), QString("3"));
    EXPECT_FALSE(reg.readString("Software\\Aldmark\\TDF_V3", "Missing").has_value());
    // A parent key has no value of its own merely because a key below it has one.
    EXPECT_FALSE(reg.readString("Software\\Aldmark").has_value());

    ASSERT_TRUE(reg.writeString("Software\\Aldmark\\TDF_V3", QString(), "/usr/bin/PeloraK2"));
    EXPECT_EQ(reg.readString("Software\\Aldmark\\TDF_V3"), QString("/usr/bin/PeloraK2"));
    // Without a name only the default value goes; Version under the same key stays.
    ASSERT_TRUE(reg.deleteValue("Software\\Aldmark\\TDF_V3"));
    EXPECT_FALSE(reg.readString("Software\\Aldmark\\TDF_V3").has_value());
    EXPECT_EQ(reg.readString("Software\\Aldmark\\TDF_V3", "Version"), QString("3"));
}

TEST(Registry, RefusesWhatTheStoreCannotHoldAndKeepsTheRest)
{
    QTemporaryDir dir;
    Registry reg(dir.path() + "/Registry.ini");
    ASSERT_TRUE(reg.writeString("Software\\Aldmark\\TDF_V3", QString(), "/usr/bin/PeloraK2"));
    struct Case {
        const char *what;
        QString key, name, value;
    };
    // Each case has a single fault, so its refusal can be traced to it. The empty key consists of
    // separators only.
    const Case cases[] = {
        {"line break in value", "Software\\Aldmark\\TDF_V3", "", "/usr/bin/x\n[Other]\n@=/bin/sh"},
        {"over-long value", "Software\\Aldmark\\TDF_V3", "", QString(Registry::kMaxValueLength + 1, 'a')},
        {"bracket in key", "Software\\Aldmark]\\TDF_V3", "", "x"},
        {"empty key", "\\\\", "", "x"},
        {"equals in name", "Software\\Aldmark\\TDF_V3", "a=b", "x"},
        {"comment name", "Software\\Aldmark\\TDF_V3", ";a", "x"},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(reg.writeString(c.key, c.name, c.value)) << c.what;
    EXPECT_EQ(reg.readString("Software\\Aldmark\\TDF_V3"), QString("/usr/bin/PeloraK2"));
    // Written raw, the line break in the first case would have opened a section named Other.
    EXPECT_FALSE(reg.readString("Other").has_value());

    // The limit is inclusive: kMaxValueLength characters are stored, one more is refused above.
    const QString longest(Registry::kMaxValueLength, 'b');
    ASSERT_TRUE(reg.writeString("Software\\Aldmark\\Corvid", QString(), longest));
    EXPECT_EQ(reg.readString("Software\\Aldmark\\Corvid"), longest);
}

TEST(Registry, UnwritableStoreReportsFailure)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Registry.ini";
    Registry reg(path);
    ASSERT_TRUE(reg.writeString("Software\\Aldmark\\TDF_V3", QString(), "/a"));
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    EXPECT_FALSE(reg.writeString("Software\\Aldmark\\TDF_V3", QString(), "/b"));
    // The failed write must not change what the same object reads back.
    EXPECT_EQ(reg.readString("Software\\Aldmark\\TDF_V3"), QString("/a"));
}
