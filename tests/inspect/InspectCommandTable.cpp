// The subcommands of pelora-inspect: one line each.
#include "InspectCommands.h"

namespace inspect {

namespace {
// A new subcommand needs a row here and its function declared in InspectCommands.h.
const Command kCommands[] = {
    {"decipher", "IN.tef OUT.tdf --password P", &cmdDecipher},
    {"encipher", "IN OUT --password P", &cmdEncipher},
    {"card", "FOLDER OUT.tdf [--name NAME]", &cmdCard},
    {"guide", "OUT.pdf", nullptr},
    {"report", "FILE.tdf OUT.pdf [--all-days]", nullptr},
    {"trees", "FILE.tdf", &cmdTrees},
    {"settings-card", "OUT_FOLDER --model Kn NAME=VALUE...", &cmdSettingsCard},
    {"summary", "FILE.tdf", &cmdSummary},
    {"grid", "FILE.tdf", &cmdGrid},
    {"profile", "FILE.tdf", &cmdProfile},
};
} // namespace

// The span points into the static array, so it stays valid as long as the program runs and its
// size follows the rows.
std::span<const Command> commandTable()
{
    return kCommands;
}

} // namespace inspect
