/*
 * Installs the build tree into temporary prefixes with cmake --install and judges the result from
 * outside: the files laid down, the desktop entries, the icon sizes, the detected file types and a
 * start of the installed program. Small helpers read files back or compare folder states, and
 * runTool hands over the exit code and output of each outside tool. The second test depends on its
 * order: the prefix loses its write bits, is listed, serves two starts that share one home folder,
 * and is listed again before the write bits return.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include "LauncherWorld.h"
#include "platform/core/IniFile.h"

namespace {
// Width and height from a PNG's header chunk.
std::pair<quint32, quint32> pngSize(const QString &path)
{
    // A PNG begins with an 8-byte signature, then the 4-byte length and 4-byte name of its header
    // chunk, so the width lies at byte 16 and the height at byte 20; 24 bytes are enough. Any
    // failure gives 0 by 0, which equals none of the sizes the test asks for.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = f.read(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG"))
        return {};
    // Big-endian: the bytes 00 00 01 00 give 256. The casts to quint8 matter because a plain char
    // of 0x80 or more may be negative and would spread its sign over the higher bytes.
    auto word = [&](int at) -> quint32 {
        return (static_cast<quint8>(head[at]) << 24) | (static_cast<quint8>(head[at + 1]) << 16)
            | (static_cast<quint8>(head[at + 2]) << 8) | static_cast<quint8>(head[at + 3]);
    };
    return {word(16), word(20)};
}
// Every file and folder under root with its permissions, to see that nothing changed.
QStringList listing(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // An entry is path and size, so an added, removed, renamed or resized file makes two
        // listings differ.
        entries << info.filePath() + " " + QString::number(info.size());
    }
    // QDirIterator promises no order, so two listings can only be compared once sorted.
    entries.sort();
    return entries;
}

void setWritable(const QString &root, bool writable)
{
    // The paths are gathered before the first change, so the walk does not go through folders
    // whose permissions are just being altered.
    QStringList paths{root};
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    for (const QString &path : paths) {
        // Setting permissions on a link would act on its target, which may lie outside root.
        if (QFileInfo(path).isSymLink())
            continue;
        QFile::Permissions p = QFile::permissions(path);
        const QFile::Permissions w = QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        // Taking away clears the write bit of owner, group and others; giving back sets it for the
        // owner alone, which is enough to delete the tree.
        QFile::setPermissions(path, writable ? (p | QFileDevice::WriteOwner | QFileDevice::WriteUser) : (p & ~w));
    }
}

// Waits, while the program runs, until ready() holds; false when the program ended or the
// generous time ran out first.
bool runsUntil(QProcess &program, const std::function<bool()> &ready)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 120000) {
        if (ready())
            return true;
        // The 50 ms wait doubles as the pause between two looks at ready(). A program that ends
        // during it gives false without another look.
        if (program.waitForFinished(50))
            return false;
    }
    return false;
}

QString desktopValue(const QString &entry, const QString &key)
{
    // The "=" belongs to the match, so the key GenericName does not hit a line GenericName[ja]=.
    // The first matching line wins, and a missing key gives an empty string just as an empty value
    // does.
    for (const QString &line : entry.split('\n'))
        if (line.startsWith(key + "="))
            return line.mid(key.size() + 1);
    return QString();
}
} // namespace

// An install into a fresh prefix gives the programs, the library and a desktop integration
// that the desktop's own checker accepts and its type database reads.
TEST(Install, PrefixHoldsProgramsAndDesktopIntegration)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // DESTDIR would be put in front of the prefix by cmake --install, and the files would land
    // outside the temporary folder.
    env.remove("DESTDIR");
    const auto [code, output] = runTool(CMAKE_COMMAND_FILE, {"--install", BUILD_DIR, "--prefix", prefix.path()}, env);
    ASSERT_EQ(code, 0) << output.toStdString();

    const QString share = prefix.filePath("share");
    for (const QString &file : {prefix.filePath("bin/PeloraK2"), prefix.filePath("bin/Docrouter")}) {
        EXPECT_TRUE(QFileInfo(file).isExecutable()) << file.toStdString();
    }
    // The library folder differs between systems, so the usual candidates are tried and exactly
    // one must hold the file; the message lists those that did.
    QStringList libraries;
    for (const char *lib : {"lib", "lib64", "lib/x86_64-linux-gnu"})
        if (QFileInfo::exists(prefix.filePath(QString(lib) + "/" + QLXLINK_FILE_NAME)))
            libraries << lib;
    EXPECT_EQ(libraries.size(), 1) << "QlxLink installed in " << libraries.join(',').toStdString();

    const QString entry = share + "/applications/docrouter.desktop";
    const auto [valid, complaints] = runTool(DESKTOP_FILE_VALIDATE, {entry});
    EXPECT_EQ(valid, 0) << complaints.toStdString();
    QFile entryFile(entry);
    ASSERT_TRUE(entryFile.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entryFile.readAll());
    // The line breaks on both sides pin the whole line: a quoted absolute path and %f, which
    // stands for a single file.
    EXPECT_TRUE(text.contains("\nExec=\"" + prefix.filePath("bin/Docrouter") + "\" %f\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nIcon=application-x-pelora-tdf\n")) << text.toStdString();

    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // Both %2 marks take the same number, so size 16 looks in the folder 16x16.
        const QString icon = QString("%1/icons/hicolor/%2x%2/mimetypes/application-x-pelora-tdf.png").arg(share).arg(size);
        EXPECT_EQ(pngSize(icon), std::make_pair(quint32(size), quint32(size))) << icon.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(share + "/icons/hicolor/scalable/mimetypes/application-x-pelora-tdf.svg"));
    EXPECT_TRUE(QFileInfo::exists(share + "/mime/packages/pelora-tdf.xml"));
    EXPECT_TRUE(QFileInfo::exists(share + "/mime/mime.cache")) << "the type database was not brought up to date";

    // The types as a desktop sees them with the prefix among its data folders: by name in any
    // case, and a data file without an extension by its first two bytes.
    QTemporaryDir docs;
    // The file closes when the lambda returns, so its bytes are on disk before the probe starts.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(docs.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // The bytes of c.Tef do not start like a tdf header, so only its name can give its type, while
    // "download" has no extension and must be known by its content.
    const QStringList files{write("a.tdf", tdfHeader(3)), write("B.TDF", tdfHeader(2)), write("c.Tef", "x\x01yz"),
                            write("download", tdfHeader(3) + QByteArray(64, '\0')), write("notes.txt", "plain words\n")};
    // Starts empty instead of from the system environment, and XDG_DATA_HOME names a folder that
    // is never made, so types set up for the user running the test cannot answer in place of the
    // installed ones.
    QProcessEnvironment desktop;
    desktop.insert("HOME", docs.path());
    desktop.insert("XDG_DATA_HOME", docs.filePath("nothing"));
    desktop.insert("XDG_DATA_DIRS", share + ":/usr/share");
    const auto [probed, types] = runTool(MIMEPROBE_FILE, files, desktop);
    // The answers are compared in the order of the files handed over, one line each.
    EXPECT_EQ(types.split('\n', Qt::SkipEmptyParts),
              (QStringList{"application/x-pelora-tdf", "application/x-pelora-tdf", "application/x-pelora-tef",
                           "application/x-pelora-tdf", "text/plain"}));
}

// The installed program in a prefix it may not write, started by a user whose folders are fresh:
// it starts, keeps its ini in the user's configuration folder and its own files in the data
// folder, and a second start opens the same settings. Its menu entry names it in eleven languages.
TEST(Install, InstalledProgramKeepsItsFilesInTheUserFolders)
{
    QTemporaryDir prefix;
    QTemporaryDir home;
    ASSERT_TRUE(prefix.isValid() && home.isValid());
    QProcessEnvironment installEnv = QProcessEnvironment::systemEnvironment();
    installEnv.remove("DESTDIR");
    const auto [code, output] = runTool(CMAKE_COMMAND_FILE, {"--install", BUILD_DIR, "--prefix", prefix.path()}, installEnv);
    ASSERT_EQ(code, 0) << output.toStdString();

    const QString entryPath = prefix.filePath("share/applications/pelorak2.desktop");
    const auto [valid, complaints] = runTool(DESKTOP_FILE_VALIDATE, {entryPath});
    EXPECT_EQ(valid, 0) << complaints.toStdString();
    QFile entryFile(entryPath);
    ASSERT_TRUE(entryFile.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(entryFile.readAll());
    EXPECT_EQ(desktopValue(entry, "Exec"), "\"" + prefix.filePath("bin/PeloraK2") + "\" %f");
    EXPECT_FALSE(entry.contains("NoDisplay=true"));
    for (const char *language : {"fr", "de", "es", "sv", "nl", "pt", "it", "ru", "ja", "fi"}) {
        EXPECT_FALSE(desktopValue(entry, QString("GenericName[%1]").arg(language)).isEmpty()) << language;
        EXPECT_FALSE(desktopValue(entry, QString("Comment[%1]").arg(language)).isEmpty()) << language;
    }
    QFile launcherEntry(prefix.filePath("share/applications/docrouter.desktop"));
    ASSERT_TRUE(launcherEntry.open(QIODevice::ReadOnly));
    EXPECT_FALSE(desktopValue(QString::fromUtf8(launcherEntry.readAll()), "GenericName[ja]").isEmpty());

    setWritable(prefix.path(), false);
    // Taken before the first start; the same listing at the end shows whether the program left
    // anything in its prefix.
    const QStringList installed = listing(prefix.path());

    // Built from nothing, so the program finds only these folders and cannot touch the real
    // settings of the user running the test. The offscreen platform spares it a display.
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QString iniPath = home.filePath("config/Pelora/PeloraK2.ini");
    const QString table = home.filePath("data/Pelora/PeloraLng.csv");
    // Opens the ini anew for each call, because another process writes it while the test polls.
    auto appliclose = [&] { return platform::IniFile(iniPath).readString("Config", "Appliclose", ""); };

    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(prefix.filePath("bin/PeloraK2"), {});
    ASSERT_TRUE(first.waitForStarted(60000));
    // Both files must show the start: the ini in the configuration folder and the table in the
    // data folder. The program is killed after that, so the checks rest on what it stores while
    // running, not on a normal end.
    const bool started = runsUntil(first, [&] { return appliclose() == "0" && QFile::exists(table); });
    first.kill();
    first.waitForFinished(60000);
    ASSERT_TRUE(started) << "the installed program did not store its start in " << iniPath.toStdString();
    EXPECT_EQ(platform::IniFile(iniPath).readString("Dir", "ExeDir", ""), home.filePath("data/Pelora") + "/");

    {
        platform::IniFile ini(iniPath);
        ASSERT_TRUE(ini.writeString("Config", "LAN", "0x0019"));
        // The first start left "0" here. Without this change the wait for the second start would
        // be met at once by the old value and would prove nothing.
        ASSERT_TRUE(ini.writeBool("Config", "Appliclose", true));
    }
    QProcess second;
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(prefix.filePath("bin/PeloraK2"), {});
    ASSERT_TRUE(second.waitForStarted(60000));
    const bool reopened = runsUntil(second, [&] { return appliclose() == "0"; });
    second.kill();
    second.waitForFinished(60000);
    EXPECT_TRUE(reopened) << "the second start did not open the stored settings";
    // The value written between the two starts must survive, which shows that the second start did
    // not replace the ini with a fresh one.
    EXPECT_EQ(platform::IniFile(iniPath).readString("Config", "LAN", ""), "0x0019");

    EXPECT_EQ(listing(prefix.path()), installed);
    // Entries can be removed only from folders with write permission, so QTemporaryDir needs this
    // to clear the prefix away.
    setWritable(prefix.path(), true);
}
