// What both inspect programs share: the usage and the run of one command.
#include "InspectCommands.h"
#include "InspectContext.h"

#include <QByteArray>

namespace inspect {

void printUsage(FILE *to)
{
    std::fprintf(to, "usage: pelora-inspect [--ini FILE] COMMAND ARGUMENTS...\ncommands:\n");
    for (const Command &c : commandTable())
        std::fprintf(to, "  %s %s\n", c.name, c.usage);
}

// Takes the options and the command name off arguments, so the command gets only its own. Each
// failure thrown on the way ends in the one catch below.
int runCommand(QStringList arguments, CommandFunction (*drawing)(const char *name))
{
    try {
        const QString iniPath = InspectContext::takeOption(arguments, QStringLiteral("--ini"));
        if (arguments.isEmpty())
            InspectContext::fail(QStringLiteral("no command given"));
        const QString name = arguments.takeFirst();
        for (const Command &c : commandTable()) {
            if (name != QLatin1String(c.name))
                continue;
            // A table entry without a run function is a drawing command: for "guide", drawing
            // returns cmdGuide in pelora-inspect-draw, while pelora-inspect passes no lookup and
            // fails with the message below.
            const CommandFunction run = c.run ? c.run : drawing ? drawing(c.name) : nullptr;
            if (!run)
                InspectContext::fail(QStringLiteral("the command %1 is run by pelora-inspect-draw").arg(name));
            InspectContext context(iniPath);
            run(context, arguments);
            // Output is written only after the command has returned, so one that fails midway
            // leaves standard output empty.
            const QByteArray out = context.output().toUtf8();
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        InspectContext::fail(QStringLiteral("unknown command %1").arg(name));
    } catch (const InspectFailure &failure) {
        QString line = failure.message;
        // Messages may span several lines; a failure is reported on exactly one.
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::fprintf(stderr, "pelora-inspect: %s\n", line.toLocal8Bit().constData());
        return 1;
    }
}

} // namespace inspect
