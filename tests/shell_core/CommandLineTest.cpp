#include <gtest/gtest.h>

#include "platform/core/FileName.h"
#include "shell/core/CommandLine.h"

#include <QDir>

TEST(CommandLine, Cases)
{
    using K = CommandLineRequest;
    const struct {
        QStringList args;
        bool remote;
        bool portGiven;
        const char *port;
        K::FileKind kind;
    } cases[] = {
        {{}, false, false, "", K::NoFile},
        {{"/data/a.tdf"}, false, false, "", K::TdfFile},
        {{"/data/a.TDF"}, false, false, "", K::TdfFile},
        {{"/data/a.Tdf"}, false, false, "", K::NoFile}, // mixed case opens nothing
        {{"/data/a.tef"}, false, false, "", K::TefFile},
        {{"/data/a.TEF"}, false, false, "", K::TefFile},
        {{"/data/a.txt"}, false, false, "", K::NoFile},
        {{"/Remote", "/PORT:COM3"}, true, true, "COM3", K::NoFile},
        {{"/Remote", "/port:COM2", "/caption:x", "/port:/dev/ttyUSB0"}, true, true, "/dev/ttyUSB0", K::NoFile},
        {{"/Remote", "/port:"}, true, true, "", K::NoFile},
        {{"/remote", "/port:COM3"}, false, false, "", K::NoFile}, // "/Remote" is case-sensitive
        {{"/Remote"}, true, false, "", K::NoFile},
    };
    for (const auto &c : cases) {
        const CommandLineRequest r = CommandLineRequest::parse(c.args);
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(r.remoteMode, c.remote) << what;
        EXPECT_EQ(r.portGiven, c.portGiven) << what;
        EXPECT_EQ(r.portName, QString::fromLatin1(c.port)) << what;
        EXPECT_EQ(r.fileKind, c.kind) << what;
    }
}

// A path given in bytes that are not UTF-8 (a folder of a stick written elsewhere) is the path of
// that file, not of the one Qt's own decoding would name.
TEST(CommandLine, ArgumentsKeepTheBytesOfTheirNames)
{
    const char *argv[] = {"PeloraK2", "/media/caf\xe9/K2.tdf", "/data/caf\xc3\xa9.tdf"};
    const QStringList args = CommandLineRequest::arguments(3, argv);
    ASSERT_EQ(args.size(), 2);
    EXPECT_EQ(platform::fileNameBytes(args[0]), QByteArray("/media/caf\xe9/K2.tdf"));
    EXPECT_EQ(args[1], QString::fromUtf8("/data/café.tdf"));
    const CommandLineRequest r = CommandLineRequest::parse(args);
    EXPECT_EQ(r.fileKind, CommandLineRequest::TdfFile);
    EXPECT_EQ(r.filePath, args[0]);
}

// A file named from the folder the program started in is the file under that folder, named
// from the root wherever the program shows it.
TEST(CommandLine, ARelativePathIsTakenFromTheStartFolder)
{
    const QString start = QDir::currentPath();
    EXPECT_EQ(CommandLineRequest::parse({"files/K5.tdf"}).filePath, QDir(start).filePath("files/K5.tdf"));
    EXPECT_EQ(CommandLineRequest::parse({"./a.TEF"}).filePath, QDir(start).filePath("a.TEF"));
    EXPECT_EQ(CommandLineRequest::parse({"/data/a.tdf"}).filePath, "/data/a.tdf");
}
