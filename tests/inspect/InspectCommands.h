#pragma once
// The subcommands of pelora-inspect. Each one prints or writes exactly what the program
// shows or writes; a failure throws InspectFailure and leaves no output behind.
#include <QStringList>

#include <cstdio>
#include <span>

namespace inspect {

class InspectContext;

// The arguments after the subcommand name, options already taken out by the context.
using CommandFunction = void (*)(InspectContext &context, const QStringList &arguments);

struct Command {
    const char *name;
    const char *usage; // the arguments, as the help line shows them
    // Null for a command that draws (windows, pictures, PDF pages): pelora-inspect leaves it to
    // pelora-inspect-draw beside it, which alone loads Qt's window and drawing libraries.
    CommandFunction run;
};

// The one table of subcommands.
std::span<const Command> commandTable();

// The function of a command that draws, in pelora-inspect-draw; null for any other name.
CommandFunction drawingCommand(const char *name);

// The usage: every command of the table with its arguments.
void printUsage(FILE *to);

// Runs the command that arguments (the program's, without its name) names and prints its output,
// or the failure on one line of standard error; returns the exit status. drawing gives the
// function of a command that draws, where this program has one.
int runCommand(QStringList arguments, CommandFunction (*drawing)(const char *name));

// One function per subcommand, defined in Cmd<Name>.cpp.
void cmdDecipher(InspectContext &context, const QStringList &arguments);
void cmdGuide(InspectContext &context, const QStringList &arguments);
void cmdReport(InspectContext &context, const QStringList &arguments);
void cmdTrees(InspectContext &context, const QStringList &arguments);
void cmdEncipher(InspectContext &context, const QStringList &arguments);
void cmdCard(InspectContext &context, const QStringList &arguments);

// Removes "--password P" and returns P in the 8-bit code page of the English interface, as
// the program hashes what its user typed; the option is required (an empty P is a password).
// A password that code page cannot carry fails with the window's message, after messagePrefix.
QByteArray takePassword(const InspectContext &context, QStringList &arguments, const char *command,
                        const QString &messagePrefix);
void cmdSettingsCard(InspectContext &context, const QStringList &arguments);
void cmdSummary(InspectContext &context, const QStringList &arguments);
void cmdGrid(InspectContext &context, const QStringList &arguments);
void cmdProfile(InspectContext &context, const QStringList &arguments);

} // namespace inspect
