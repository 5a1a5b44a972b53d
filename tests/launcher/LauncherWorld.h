#pragma once
// A temporary world for the built launcher: its own copy beside a stand-in PeloraK2, further
// stand-in programs, documents, and a home with its own configuration and data folders.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

class LauncherWorld {
public:
    LauncherWorld();

    bool ok() const { return m_ok; }
    QString path(const QString &relative) const { return m_root.filePath(relative); }
    QString launcher() const { return path("bin/Docrouter"); }
    QString besideProgram() const { return path("bin/PeloraK2"); }
    QString currentProgram() const { return path("programs/PeloraV3"); }
    QString olderProgram() const { return path("programs/Corvid"); }
    QString dataHome() const { return path("data"); }
    QString configHome() const { return path("config"); }

    // Sets the default value of a key in the user's registry store.
    void setRegistry(const QString &key, const QString &value) const;
    // A document in docs/; null bytes make none.
    QString document(const QString &name, const QByteArray &bytes) const;
    // A copy of the stand-in at path (made executable or not).
    void addStandIn(const QString &path, bool executable = true) const;

    // The arguments a stand-in program was started with; nothing when it never ran.
    std::optional<QStringList> recorded(const QString &program) const;

    struct Run {
        int exitCode = -1;
        QString errorText;
    };
    // Runs the launcher with these arguments; withTools false hides the desktop's tools.
    Run run(const QStringList &arguments, bool withTools = true, const QString &workingFolder = QString(),
            const QProcessEnvironment &extra = QProcessEnvironment()) const;
    // The environment the launcher runs in: a home of its own, no display.
    QProcessEnvironment environment(bool withTools) const;

private:
    QTemporaryDir m_root;
    bool m_ok = false;
};

// The bytes of a data file header: magic word and version word, big-endian.
QByteArray tdfHeader(quint16 version);
// Runs a program with arguments in env; its exit code and its output, both channels joined.
std::pair<int, QString> runTool(const QString &program, const QStringList &arguments,
                                const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
