// pelora-inspect: runs one subcommand on the core code, without a display.
//   pelora-inspect [--ini FILE] COMMAND ARGUMENTS...
// Exit status 0 on success; otherwise 1 with one line on standard error.
// This program loads Qt Core and the core libraries only, so that a command that prints or
// writes data starts at once. A command that draws (and a command line carrying an option that
// only Qt's window layer reads) is run by pelora-inspect-draw beside it, with the same command
// line, outputs and exit status.
#include <QCoreApplication>
#include <QLocale>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "InspectCommands.h"
#include "InspectContext.h"

namespace {

// The options of the commands themselves; any other argument starting with "-" may be one Qt's
// window layer takes out of the command line (-platform, -style, -reverse, ...).
bool ownOption(const QString &argument)
{
    for (const char *option : {"--ini", "--password", "--name", "--model", "--all-days"})
        if (argument == QLatin1String(option))
            return true;
    return false;
}

// Whether the command line is left to pelora-inspect-draw.
bool needsDrawing(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
        if (arguments.last().startsWith(QLatin1Char('-')) && !ownOption(arguments.last()))
            return true;
    }
    try {
        inspect::InspectContext::takeOption(arguments, QStringLiteral("--ini"));
    } catch (const inspect::InspectFailure &) {
        return false; // the run here fails with its message
    }
    if (arguments.isEmpty())
        return false;
    for (const inspect::Command &c : inspect::commandTable())
        if (arguments.first() == QLatin1String(c.name))
            return !c.run;
    return false;
}

// Runs pelora-inspect-draw, from the folder of this program, with this command line.
int execDrawing(char *argv[])
{
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path = length > 0 ? std::string(self, size_t(length)) : std::string(argv[0]);
    const std::size_t slash = path.rfind('/');
    path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "pelora-inspect-draw";
    execv(path.c_str(), argv);
    std::fprintf(stderr, "pelora-inspect: cannot start %s: %s\n", path.c_str(), std::strerror(errno));
    return 1;
}

// Qt's own notices would add lines to standard error, which carries only the failure line.
void quietMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

int main(int argc, char *argv[])
{
    // The usage needs no application.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        inspect::printUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 1 : 0;
    }
    if (needsDrawing(argc, argv))
        return execDrawing(argv);
    qInstallMessageHandler(quietMessages);
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    return inspect::runCommand(QCoreApplication::arguments().mid(1), nullptr);
}
