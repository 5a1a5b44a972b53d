#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "launcher/core/FileAssociation.h"

namespace {
QString execLine(const QString &entry)
{
    for (const QString &line : entry.split('\n'))
        if (line.startsWith("Exec="))
            return line.mid(5);
    return QString();
}

// desktop-file-validate's verdict on an entry, with its complaints.
std::pair<bool, QString> validate(const QString &path)
{
    QProcess p;
    p.start(DESKTOP_FILE_VALIDATE, {path});
    p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && !out.contains("error:"), out};
}
} // namespace

// The desktop splits Exec at blanks and expands '%' codes, so a launcher path must arrive whole.
TEST(DesktopEntry, LauncherPathsOfEveryShapeGiveAValidEntry)
{
    struct Case {
        QString path;
        QString exec; // as written in the file
    };
    const Case cases[] = {
        {"/usr/bin/Docrouter", "\"/usr/bin/Docrouter\" %f"},
        {"/opt/My Apps/Docrouter", "\"/opt/My Apps/Docrouter\" %f"},
        {"/opt/100%/Docrouter", "\"/opt/100%%/Docrouter\" %f"},
        {"/opt/a\"b`c$d\\e/Docrouter", "\"/opt/a\\\\\"b\\\\`c\\\\$d\\\\\\\\e/Docrouter\" %f"},
        {QString::fromUtf8("/home/jürgen/Pelora/Docrouter"), QString::fromUtf8("\"/home/jürgen/Pelora/Docrouter\" %f")},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString entry = FileAssociation::desktopEntry(c.path);
        ASSERT_FALSE(entry.isEmpty());
        EXPECT_EQ(execLine(entry), c.exec);
        EXPECT_TRUE(entry.contains("\nMimeType=application/x-pelora-tdf;application/x-pelora-tef;\n"));
        QFile f(dir.filePath("docrouter.desktop"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(entry.toUtf8());
        f.close();
        const auto [valid, output] = validate(f.fileName());
        EXPECT_TRUE(valid) << output.toStdString();
    }
    // A line break would start a line of its own in the entry.
    EXPECT_TRUE(FileAssociation::desktopEntry("/opt/a\nExec=/bin/sh/Docrouter").isEmpty());
}
