#pragma once
// Constant tables of the TEF cipher. They must be the same wherever TEF files are made or
// read, so they are the published values and never tuned.
#include <QtGlobal>

#include <array>

namespace data::tef {

// Initial content of the LMD digest buffer.
extern const std::array<quint8, 256> lmdInitialDigest;
// Initial value of each of the four LMD key words.
inline constexpr quint32 lmdInitialKeyWord = 0x55555555;
// One salt word per group of the LBC key schedule.
inline constexpr std::array<quint32, 4> lbcSaltWords = {0x55555555, 0xAAAAAAAA, 0x33333333, 0xCCCCCCCC};

// The published Blowfish initial P-array and S-boxes.
extern const std::array<quint32, 18> blowfishInitialP;
extern const std::array<std::array<quint32, 256>, 4> blowfishInitialS;

} // namespace data::tef
