#pragma once
// The brightness rule and the colours derived from the user's window colour. Colours are
// window-system colour values: red in the low byte, then green, then blue (0x00BBGGRR).

namespace theme {

constexpr int kDefaultWindowColour = 16768200; // 0xFFDCC8: red 200, green 220, blue 255
constexpr int kBlack = 0x000000;
constexpr int kWhite = 0xFFFFFF;
constexpr int kNavy = 0x800000;
constexpr int kShadeStep = 40;

constexpr int red(int colour) { return colour & 0xFF; }
constexpr int green(int colour) { return (colour >> 8) & 0xFF; }
constexpr int blue(int colour) { return (colour >> 16) & 0xFF; }
constexpr int colourValue(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }

// Light when 0.30 red + 0.59 green + 0.11 blue is above half of 255.
bool isLight(int colour);
// Each channel moved by 40 away from the colour's brightness, turning back at the ends.
int shadeOf(int colour);
// Black on a light colour, white on a dark one.
int textColourOn(int colour);
// Navy on a light colour, white on a dark one.
int labelColourOn(int colour);

} // namespace theme
