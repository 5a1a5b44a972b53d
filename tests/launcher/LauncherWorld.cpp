#include "LauncherWorld.h"

#include "platform/core/Registry.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <unistd.h>

namespace {
constexpr int kRunTimeoutMs = 120000;

bool copyExecutable(const QString &from, const QString &to, bool executable)
{
    // The folder must exist and the target must not, because QFile::copy neither makes folders nor
    // overwrites.
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return false;
    QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        perms |= QFileDevice::ExeOwner;
    // Sets the permissions outright instead of keeping those of the source, so a copy asked for
    // without the execute bit really lacks it.
    return QFile::setPermissions(to, perms);
}
} // namespace

// Gives 8 bytes with the version high byte first: 259 becomes 01 03. The explicit lengths are
// needed because the second literal starts with a zero byte and would otherwise count as empty.
QByteArray tdfHeader(quint16 version)
{
    QByteArray bytes("\xBB\xBB", 2);
    bytes.append(static_cast<char>(version >> 8)).append(static_cast<char>(version & 0xFF));
    // The length word and the end of the header, so the file reads as a real one would.
    bytes.append("\x00\x04\xEE\xEE", 4);
    return bytes;
}

std::pair<int, QString> runTool(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    // Also false when the program could not be started, so that case too ends in -1 and this text.
    if (!p.waitForFinished(kRunTimeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, QStringLiteral("did not end: ") + program};
    }
    // A crash leaves no meaningful exit code and is reported as -1, which no check for 0 accepts.
    const int code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return {code, QString::fromLocal8Bit(p.readAll())};
}

LauncherWorld::LauncherWorld()
{
    // Nothing is put into "notools"; environment() uses it as a PATH on which no desktop tool is
    // found.
    for (const char *folder : {"docs", "home", "config", "data", "cache", "notools"})
        QDir().mkpath(path(folder));
    m_ok = m_root.isValid() && copyExecutable(DOCROUTER_FILE, launcher(), true);
    addStandIn(besideProgram());
    addStandIn(currentProgram());
    addStandIn(olderProgram());
}

void LauncherWorld::setRegistry(const QString &key, const QString &value) const
{
    platform::Registry(path("config/Aldmark/Registry.ini")).writeString(key, QString(), value);
}

QString LauncherWorld::document(const QString &name, const QByteArray &bytes) const
{
    const QString file = path("docs/" + name);
    // Tests for null, not for empty: empty bytes still make a file, of length 0.
    if (!bytes.isNull()) {
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    return file;
}

void LauncherWorld::addStandIn(const QString &program, bool executable) const
{
    copyExecutable(STANDIN_FILE, program, executable);
}

std::optional<QStringList> LauncherWorld::recorded(const QString &program) const
{
    QFile f(program + ".args");
    // No record means the program was not started, which differs from an empty list, a start
    // without arguments.
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromLocal8Bit(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

QProcessEnvironment LauncherWorld::environment(bool withTools) const
{
    // Starts empty, so the tester's own folders, language and desktop settings do not reach the
    // launcher.
    QProcessEnvironment env;
    env.insert("HOME", path("home"));
    env.insert("XDG_CONFIG_HOME", configHome());
    env.insert("XDG_DATA_HOME", dataHome());
    env.insert("XDG_CACHE_HOME", path("cache"));
    env.insert("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    env.insert("LANG", "C.UTF-8");
    env.insert("PATH", withTools ? qEnvironmentVariable("PATH", "/usr/bin:/bin") : path("notools"));
    return env;
}

LauncherWorld::Run LauncherWorld::run(const QStringList &arguments, bool withTools, const QString &workingFolder,
                                      const QProcessEnvironment &extra) const
{
    QProcessEnvironment env = environment(withTools);
    // Applied last, so a test can override the values set above.
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workingFolder.isEmpty() ? path("home") : workingFolder);
    // A group of its own, so that a launcher that started itself again ends with all its copies.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start(launcher(), arguments);
    Run run;
    if (!p.waitForFinished(kRunTimeoutMs)) {
        ::kill(-static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished();
        run.errorText = "the launcher did not end";
        return run;
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.errorText = QString::fromUtf8(p.readAllStandardError());
    return run;
}
