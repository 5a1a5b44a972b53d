#include <gtest/gtest.h>

#include "shell/core/ThemeColours.h"

using theme::colourValue;

TEST(ThemeColours, BrightnessShadeAndTextColours)
{
    const struct {
        int window, shade, text, label;
    } cases[] = {
        // The default colour, brightness 217.85: light.
        {theme::kDefaultWindowColour, colourValue(160, 180, 215), theme::kBlack, theme::kNavy},
        {colourValue(255, 255, 255), colourValue(215, 215, 215), theme::kBlack, theme::kNavy},
        {colourValue(0, 0, 0), colourValue(40, 40, 40), theme::kWhite, theme::kWhite},
        // A channel of exactly 40 on a light colour turns up.
        {colourValue(40, 255, 255), colourValue(80, 215, 215), theme::kBlack, theme::kNavy},
        // A channel of exactly 215 on a dark colour turns down.
        {colourValue(215, 0, 0), colourValue(175, 40, 40), theme::kWhite, theme::kWhite},
        {colourValue(0, 0, 255), colourValue(40, 40, 215), theme::kWhite, theme::kWhite},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        EXPECT_EQ(theme::shadeOf(c.window), c.shade);
        EXPECT_EQ(theme::textColourOn(c.window), c.text);
        EXPECT_EQ(theme::labelColourOn(c.window), c.label);
    }
}

TEST(ThemeColours, BrightnessThreshold)
{
    // 0.59 x 216 = 127.44 is dark, 0.59 x 217 = 128.03 is light.
    EXPECT_FALSE(theme::isLight(colourValue(0, 216, 0)));
    EXPECT_TRUE(theme::isLight(colourValue(0, 217, 0)));
}

TEST(ThemeColours, ChannelsOfAColourValue)
{
    EXPECT_EQ(theme::red(16768200), 200);
    EXPECT_EQ(theme::green(16768200), 220);
    EXPECT_EQ(theme::blue(16768200), 255);
    EXPECT_EQ(colourValue(200, 220, 255), 16768200);
}
