#pragma once
// The log prompt's cases, for the window's road and for the prompt over a plain widget: which
// memories it offers, which boxes are ticked, the button pressed (none: the close box), the
// answer and the byte counts it gives back from 100 and 200.
#include <array>

#include "shell/core/Message.h"

namespace testing_support {

struct LogPromptCase {
    bool breathMemory;
    bool tickDetail, tickBreath;
    const char *press;
    shell::MessageAnswer result;
    int detail, breath;
};

inline constexpr std::array<LogPromptCase, 7> kLogPromptCases{{
    {false, true, false, "confirmYesButton", shell::MessageAnswer::Yes, 100, 200},
    {true, true, false, "confirmYesButton", shell::MessageAnswer::Yes, 100, 0},
    {true, false, true, "confirmYesButton", shell::MessageAnswer::Yes, 0, 200},
    {false, false, false, "NoButton", shell::MessageAnswer::No, 0, 0},
    {true, true, true, "NoButton", shell::MessageAnswer::No, 0, 0},
    {true, true, true, "CancelButton", shell::MessageAnswer::Cancel, 100, 200},
    {false, true, false, nullptr, shell::MessageAnswer::Cancel, 100, 200},
}};

} // namespace testing_support
