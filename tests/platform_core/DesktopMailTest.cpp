// The hand-off to the desktop's mail client through xdg-email, with a stand-in program
// on PATH that records what it was given.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform_core/MailTestSupport.h"
#include "platform/mail/DesktopMail.h"

using namespace platform::mail;

TEST(DesktopMail, ArgumentsKeepEveryRecipientOutOfTheOptions)
{
    const QStringList args = desktopMailArguments(
        {QStringLiteral("Anna <anna@x.example>"), QStringLiteral("-oops@x.example"), QStringLiteral("--attach@x.example")},
        {QStringLiteral("cc@x.example")}, QStringLiteral("Subject"), QStringLiteral("Line 1\nLine 2\n"),
        {QStringLiteral("/tmp/a.TEF"), QStringLiteral("/tmp/b.XDF")});
    EXPECT_EQ(args, (QStringList{"--utf8", "--subject", "Subject", "--body", "Line 1\nLine 2\n", "--cc", "cc@x.example",
                                 "--attach", "/tmp/a.TEF", "--attach", "/tmp/b.XDF", "--to", "anna@x.example", "--to",
                                 "-oops@x.example", "--to", "--attach@x.example"}));
    // xdg-email refuses an empty option value: empty texts are left out.
    EXPECT_EQ(desktopMailArguments({QStringLiteral("a@x.example")}, {}, QString(), QString(), {}),
              (QStringList{"--utf8", "--to", "a@x.example"}));
}

TEST(DesktopMail, HandsTheMailToTheClientAndReportsItsAnswer)
{
    mailtest::StandInPrograms programs;
    programs.add(QStringLiteral("xdg-email"));
    // The arguments recorded below show that the Cyrillic subject reaches the program unchanged,
    // which is what --utf8 announces.
    EXPECT_TRUE(sendViaMapi({QStringLiteral("Bob <bob@x.example>")}, {}, QString::fromUtf8("Отчёт"), QStringLiteral("Hi\n"),
                            {QStringLiteral("/tmp/r.XDF")}));
    EXPECT_EQ(programs.arguments(QStringLiteral("xdg-email")),
              (QStringList{"--utf8", "--subject", QString::fromUtf8("Отчёт"), "--body", "Hi\n", "--attach", "/tmp/r.XDF",
                           "--to", "bob@x.example"}));

    programs.add(QStringLiteral("xdg-email"), QString(), 3);
    EXPECT_FALSE(sendViaMapi({QStringLiteral("bob@x.example")}, {}, QString(), QString(), {}));
    EXPECT_FALSE(sendViaMapi({}, {}, QStringLiteral("no recipient"), QString(), {}));
}

TEST(DesktopMail, ClientNameFromTheMailtoHandlersDesktopFile)
{
    mailtest::StandInPrograms programs;
    QTemporaryDir data;
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    // Points the search for desktop files at a temporary folder, so the result doesn't depend on
    // the mail programs of the user who runs the test.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QDir(data.path()).mkpath(QStringLiteral("applications"));
    QFile desktop(data.filePath(QStringLiteral("applications/postbox.desktop")));
    ASSERT_TRUE(desktop.open(QIODevice::WriteOnly));
    // Three names compete here. Write belongs to an action group that comes first, and Post is a
    // translation; the expected answer is the plain Name inside [Desktop Entry], so a parser that
    // takes the first or last Name line fails.
    desktop.write("[Desktop Action compose]\nName=Write\n\n[Desktop Entry]\nType=Application\nName=Postbox Mail\nName[de]=Post\n");
    desktop.close();

    programs.add(QStringLiteral("xdg-mime"), QStringLiteral("postbox.desktop\\n"));
    EXPECT_EQ(defaultMailClientName(), QStringLiteral("Postbox Mail"));
    EXPECT_EQ(programs.arguments(QStringLiteral("xdg-mime")), (QStringList{"query", "default", "x-scheme-handler/mailto"}));
    programs.add(QStringLiteral("xdg-mime"), QStringLiteral("other-mail.desktop\\n"));
    EXPECT_EQ(defaultMailClientName(), QStringLiteral("other-mail")) << "no desktop file: the id stands";
    // With no handler reported the name is empty, which is distinct from the case above, where the
    // id without its .desktop ending is returned.
    programs.add(QStringLiteral("xdg-mime"), QString());
    EXPECT_EQ(defaultMailClientName(), QString());

    // qgetenv returns a null array for a variable that was not set and an empty one for a variable
    // set to nothing, so this restores either state exactly.
    if (oldDataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldDataHome);
}
