#pragma once
// Records of the language table added for the messages of the data files' commands.

namespace data {

// "This password contains characters that cannot be used in this language. ..."
inline constexpr int kRecPasswordNotInCodePage = 410;

} // namespace data
