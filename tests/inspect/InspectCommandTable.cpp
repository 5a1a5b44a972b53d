// The subcommands of pelora-inspect: one line each.
#include "InspectCommands.h"

namespace inspect {

namespace {
const Command kCommands[] = {
    {"decipher", "IN.tef OUT.tdf --password P", &cmdDecipher},
    {"guide", "OUT.pdf", &cmdGuide},
    {"trees", "FILE.tdf", &cmdTrees},
    {"summary", "FILE.tdf", &cmdSummary},
    {"grid", "FILE.tdf", &cmdGrid},
    {"profile", "FILE.tdf", &cmdProfile},
};
} // namespace

std::span<const Command> commandTable()
{
    return kCommands;
}

} // namespace inspect
