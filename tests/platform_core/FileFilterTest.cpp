/*
 * Runs Windows "label|pattern" strings through qtNameFilters and compares the resulting Qt filter
 * lists.
 */
#include <gtest/gtest.h>

#include "platform/core/FileFilter.h"

using platform::qtNameFilters;

TEST(FileFilter, WindowsFiltersBecomeQtFiltersOfBothCases)
{
    // A bracketed pattern in the label gives way to the two-case list, but "(JPG)" is no pattern
    // and stays; *.* has no letters to double, and "Nothing|" yields no filter.
    const struct {
        const char *windows;
        QStringList qt;
    } cases[] = {
        {"Aldmark File(*.tdf)|*.TDF", {"Aldmark File (*.tdf *.TDF)"}},
        {"Aldmark Fichier (*.tdf)|*.TDF", {"Aldmark Fichier (*.tdf *.TDF)"}},
        {"Aldmark (*.tdf)|*.TDF", {"Aldmark (*.tdf *.TDF)"}},
        {"TEF(*.tef)|*.TEF", {"TEF (*.tef *.TEF)"}},
        {"Images (JPG) |*.JPG", {"Images (JPG) (*.jpg *.JPG)"}},
        {"Data|*.tdf;*.TEF|All|*.*", {"Data (*.tdf *.TDF *.tef *.TEF)", "All (*.*)"}},
        {"(*.tdf)|*.TDF", {"(*.tdf *.TDF)"}},
        {"*.TDF", {"(*.tdf *.TDF)"}},
        {"Nothing|", {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qtNameFilters(QString::fromUtf8(c.windows)), c.qt) << c.windows;
}
