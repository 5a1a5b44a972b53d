// The page box from the paper size of the locale, through real LC_PAPER data.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>

#include "reports/core/PageBox.h"

using namespace reports;

// The C library never frees the LOCPATH list it builds for each locale look-up.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:argz_add_sep\n";
}

namespace {

TEST(PageBoxTest, PaperSizeAndCountryChooseTheBox)
{
    struct Case {
        int paper;
        const char *country;
        const char *box;
    };
    const Case cases[] = {
        {kPaperLetter, "FRA", "0 0 612 792"},  {kPaperLegal, "", "0 0 612 1008"}, {kPaperA4, "USA", "0 0 595 842"},
        {kPaperNone, "usa", "0 0 612 792"},    {kPaperNone, "CAN", "0 0 612 792"}, {kPaperNone, "DEU", "0 0 595 842"},
        {kPaperNone, "", "0 0 595 842"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pageBoxFor(c.paper, QString::fromLatin1(c.country)), QString::fromLatin1(c.box)) << c.paper << c.country;
    EXPECT_EQ(countryOfLocale("en_US.UTF-8"), "USA");
    EXPECT_EQ(countryOfLocale("fr_CA@euro"), "CAN");
    EXPECT_EQ(countryOfLocale("C"), "");
    const PageGeometry g = parsePageBox(QStringLiteral("0 0 612 792"));
    EXPECT_EQ(g.width(), 612);
    EXPECT_EQ(g.height(), 792);
    EXPECT_EQ(parsePageBox(QStringLiteral("no box")).height(), 842);
}

// Locales built for the test: a US name with German paper and a German name with US paper,
// so only the locale's own paper data can give the right box.
class PaperLocaleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        for (auto [source, name] : {std::pair{"de_DE", "zz_US.UTF-8"}, std::pair{"en_US", "zz_DE.UTF-8"}}) {
            QProcess p;
            p.start(QStringLiteral("localedef"), {QStringLiteral("-i"), QString::fromLatin1(source), QStringLiteral("-f"),
                                                  QStringLiteral("UTF-8"), s_dir->filePath(QString::fromLatin1(name))});
            p.waitForFinished(120000);
        }
    }
    static void TearDownTestSuite() { delete s_dir; }
    void SetUp() override
    {
        if (!QFileInfo(s_dir->filePath("zz_US.UTF-8")).isDir() || !QFileInfo(s_dir->filePath("zz_DE.UTF-8")).isDir())
            GTEST_FAIL() << "localedef could not build the test locales";
        ::setenv("LOCPATH", s_dir->path().toLocal8Bit().constData(), 1);
        for (const char *v : {"LC_ALL", "LC_PAPER", "LANG"})
            m_saved[v] = std::getenv(v) ? QByteArray(std::getenv(v)) : QByteArray();
    }
    void TearDown() override
    {
        ::unsetenv("LOCPATH");
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value().isNull())
                ::unsetenv(it.key());
            else
                ::setenv(it.key(), it.value().constData(), 1);
        }
    }
    static QTemporaryDir *s_dir;
    QMap<const char *, QByteArray> m_saved;
};
QTemporaryDir *PaperLocaleTest::s_dir = nullptr;

TEST_F(PaperLocaleTest, TheLocalePaperDecidesAndTheCountryOnlyWithoutIt)
{
    ::unsetenv("LC_ALL");
    ::setenv("LANG", "C", 1);
    struct Case {
        const char *lcPaper;
        const char *box;
    };
    const Case cases[] = {
        {"zz_US.UTF-8", "0 0 595 842"}, // German paper data, US name
        {"zz_DE.UTF-8", "0 0 612 792"}, // US paper data
    };
    for (const Case &c : cases) {
        ::setenv("LC_PAPER", c.lcPaper, 1);
        EXPECT_EQ(systemPageBox(), QString::fromLatin1(c.box)) << c.lcPaper;
    }
    // LC_ALL overrides LC_PAPER.
    ::setenv("LC_ALL", "zz_DE.UTF-8", 1);
    ::setenv("LC_PAPER", "zz_US.UTF-8", 1);
    EXPECT_EQ(systemPageBox(), "0 0 612 792");
    // No such locale: the country.
    ::unsetenv("LOCPATH");
    ::unsetenv("LC_ALL");
    for (const Case &c : {Case{"qq_US.UTF-8", "0 0 612 792"}, Case{"qq_DE.UTF-8", "0 0 595 842"}}) {
        ::setenv("LC_PAPER", c.lcPaper, 1);
        EXPECT_EQ(systemPageBox(), QString::fromLatin1(c.box)) << c.lcPaper;
    }
}

// The pages are laid out at A4 height: a shorter paper draws them scaled down, whole.
TEST(PageBox, ShorterPapersGetTheLayoutScaledDown)
{
    struct Case {
        const char *paper;
        const char *layout;
        float scale;
    };
    const Case cases[] = {{"0 0 595 842", "0 0 595 842", 1}, {"0 0 612 1008", "0 0 612 1008", 1},
                          {"0 0 612 792", "0 0 650.64 842", 792.0f / 842}};
    for (const Case &c : cases) {
        const ReportLayout l = reportLayoutFor(QString::fromLatin1(c.paper));
        EXPECT_EQ(l.pageBox, QString::fromLatin1(c.layout)) << c.paper;
        EXPECT_FLOAT_EQ(l.scale, c.scale) << c.paper;
        const PageGeometry layout = parsePageBox(l.pageBox), paper = parsePageBox(QString::fromLatin1(c.paper));
        EXPECT_NEAR(layout.width() * l.scale, paper.width(), 0.01) << c.paper;
    }
}

} // namespace
