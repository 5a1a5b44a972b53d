#pragma once
#include <QString>
#include <QStringList>

// What the program's command line asks for.
struct CommandLineRequest {
    enum FileKind { NoFile, TdfFile, TefFile };
    bool remoteMode = false;      // first argument exactly "/Remote"
    bool portGiven = false;
    QString portName;             // text after the last "/port:" (any case)
    FileKind fileKind = NoFile;   // the first argument by its exact extension
    QString filePath;

    static CommandLineRequest parse(const QStringList &arguments);
    static FileKind kindOf(const QString &path);
    // The arguments after the program's name as the system gave their bytes: a path whose name
    // is not text keeps its bytes (platform/core/FileName.h), where Qt's own list loses them.
    static QStringList arguments(int argc, const char *const *argv);
};
