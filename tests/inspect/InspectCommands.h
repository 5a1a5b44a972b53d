#pragma once
// The subcommands of pelora-inspect. Each one prints or writes exactly what the program
// shows or writes; a failure throws InspectFailure and leaves no output behind.
#include <QStringList>

#include <span>

namespace inspect {

class InspectContext;

// The arguments after the subcommand name, options already taken out by the context.
using CommandFunction = void (*)(InspectContext &context, const QStringList &arguments);

struct Command {
    const char *name;
    const char *usage; // the arguments, as the help line shows them
    CommandFunction run;
};

// The one table of subcommands.
std::span<const Command> commandTable();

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
