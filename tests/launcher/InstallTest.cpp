#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "LauncherWorld.h"

namespace {
// Width and height from a PNG's header chunk.
std::pair<quint32, quint32> pngSize(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = f.read(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG"))
        return {};
    auto word = [&](int at) -> quint32 {
        return (static_cast<quint8>(head[at]) << 24) | (static_cast<quint8>(head[at + 1]) << 16)
            | (static_cast<quint8>(head[at + 2]) << 8) | static_cast<quint8>(head[at + 3]);
    };
    return {word(16), word(20)};
}
} // namespace

// An install into a fresh prefix gives the programs, the library and a desktop integration
// that the desktop's own checker accepts and its type database reads.
TEST(Install, PrefixHoldsProgramsAndDesktopIntegration)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DESTDIR");
    const auto [code, output] = runTool(CMAKE_COMMAND_FILE, {"--install", BUILD_DIR, "--prefix", prefix.path()}, env);
    ASSERT_EQ(code, 0) << output.toStdString();

    const QString share = prefix.filePath("share");
    for (const QString &file : {prefix.filePath("bin/PeloraK2"), prefix.filePath("bin/Docrouter")}) {
        EXPECT_TRUE(QFileInfo(file).isExecutable()) << file.toStdString();
    }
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
    EXPECT_TRUE(text.contains("\nExec=\"" + prefix.filePath("bin/Docrouter") + "\" %f\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nIcon=application-x-pelora-tdf\n")) << text.toStdString();

    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString icon = QString("%1/icons/hicolor/%2x%2/mimetypes/application-x-pelora-tdf.png").arg(share).arg(size);
        EXPECT_EQ(pngSize(icon), std::make_pair(quint32(size), quint32(size))) << icon.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(share + "/icons/hicolor/scalable/mimetypes/application-x-pelora-tdf.svg"));
    EXPECT_TRUE(QFileInfo::exists(share + "/mime/packages/pelora-tdf.xml"));
    EXPECT_TRUE(QFileInfo::exists(share + "/mime/mime.cache")) << "the type database was not brought up to date";

    // The types as a desktop sees them with the prefix among its data folders: by name in any
    // case, and a data file without an extension by its first two bytes.
    QTemporaryDir docs;
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(docs.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QStringList files{write("a.tdf", tdfHeader(3)), write("B.TDF", tdfHeader(2)), write("c.Tef", "x\x01yz"),
                            write("download", tdfHeader(3) + QByteArray(64, '\0')), write("notes.txt", "plain words\n")};
    QProcessEnvironment desktop;
    desktop.insert("HOME", docs.path());
    desktop.insert("XDG_DATA_HOME", docs.filePath("nothing"));
    desktop.insert("XDG_DATA_DIRS", share + ":/usr/share");
    const auto [probed, types] = runTool(MIMEPROBE_FILE, files, desktop);
    EXPECT_EQ(types.split('\n', Qt::SkipEmptyParts),
              (QStringList{"application/x-pelora-tdf", "application/x-pelora-tdf", "application/x-pelora-tef",
                           "application/x-pelora-tdf", "text/plain"}));
}
