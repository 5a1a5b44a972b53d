#pragma once
// Stops the fuzzer at a broken expectation, so that the input is kept as a crash.
inline void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}
