// Shown and typed numbers follow the interface language's decimal sign.
#include <gtest/gtest.h>

#include "platform/core/InterfaceNumbers.h"

namespace {

using platform::InterfaceNumbers;

class InterfaceNumbersTest : public testing::Test {
protected:
    // The language is set through static calls and outlives a test, so without this reset a later
    // test in the same process would start with the last case's language.
    void TearDown() override { InterfaceNumbers::reset(); }
};

TEST_F(InterfaceNumbersTest, EachLanguageShowsItsSignAndTakesBothSigns)
{
    const struct {
        int language;
        const char *shown;
    } cases[] = {
        {0x09, "10.5"}, {0x11, "10.5"}, {0x07, "10,5"}, {0x1D, "10,5"}, {0x0C, "10,5"}, {0x0A, "10,5"},
        {0x13, "10,5"}, {0x16, "10,5"}, {0x10, "10,5"}, {0x19, "10,5"}, {0x0B, "10,5"}, {0x0407, "10,5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        InterfaceNumbers::setLanguage(c.language);
        EXPECT_EQ(InterfaceNumbers::shown(QStringLiteral("10.5")), QString::fromLatin1(c.shown));
        // Putting 1234 in place of 10 keeps the case's own sign, so "10,5" becomes "1234,5"; a
        // group separator would fail here.
        EXPECT_EQ(InterfaceNumbers::locale().toString(1234.5, 'f', 1), QString::fromLatin1(c.shown).replace("10", "1234"));
        for (const char *typed : {"10,5", "10.5", " 10.5 ", "10,50"})
            EXPECT_EQ(InterfaceNumbers::typed(QString::fromLatin1(typed)), 10.5) << typed;
        EXPECT_EQ(InterfaceNumbers::typed(QStringLiteral("7")), 7.0);
        // A text holding both signs, such as "1,000.5", is refused rather than read as a thousand.
        for (const char *bad : {"", "abc", "1,000.5", "1.2.3", "10,5 cm"})
            EXPECT_FALSE(InterfaceNumbers::typed(QString::fromLatin1(bad))) << bad;
    }
}

} // namespace
