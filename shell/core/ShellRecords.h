#pragma once
// Records of the language table that the shell's windows added after the original catalogue.

// "Splash screen": the settings window's tick box that shows the splash at start.
inline constexpr int kRecSplashScreen = 411;
