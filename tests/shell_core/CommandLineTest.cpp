#include <gtest/gtest.h>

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

// A file named from the folder the program started in is the file under that folder, named
// from the root wherever the program shows it.
TEST(CommandLine, ARelativePathIsTakenFromTheStartFolder)
{
    const QString start = QDir::currentPath();
    EXPECT_EQ(CommandLineRequest::parse({"files/K5.tdf"}).filePath, QDir(start).filePath("files/K5.tdf"));
    EXPECT_EQ(CommandLineRequest::parse({"./a.TEF"}).filePath, QDir(start).filePath("a.TEF"));
    EXPECT_EQ(CommandLineRequest::parse({"/data/a.tdf"}).filePath, "/data/a.tdf");
}
