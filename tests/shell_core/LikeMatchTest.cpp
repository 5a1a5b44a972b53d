// The wildcard matcher, the option-governed comparison and the byte-text helpers.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "shell/core/LikeMatch.h"
#include "shell/core/MlbText.h"
#include "shell/core/TextFold.h"
#include "shell/core/TextLikeMatcher.h"

namespace {

// Both byte arrays are built from C string literals and so end at the first zero byte; a row in
// this form cannot hold an embedded NUL.
struct MatchCase {
    QByteArray pattern;
    QByteArray text;
    bool match;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter of a
// failing row. Hex is used because the table holds bytes from 0x80 up that are not valid UTF-8 and
// would garble the log.
void PrintTo(const MatchCase &c, std::ostream *os)
{
    *os << "pattern \"" << c.pattern.toHex(' ').toStdString() << "\" text \"" << c.text.toHex(' ').toStdString()
        << "\"";
}

// The parameter is one row of the table; the fixture keeps no state, so rows cannot affect each
// other.
class LikeMatchCases : public testing::TestWithParam<MatchCase> {};

TEST_P(LikeMatchCases, Matches)
{
    const MatchCase &c = GetParam();
    EXPECT_EQ(likeMatch(c.pattern, c.text), c.match) << c.pattern.constData() << " vs " << c.text.constData();
}

// Rules the rows pin down: "?" , "#" and a class each consume exactly one byte, so "[!a-z]" fails
// on empty text although nothing in it is excluded. "-" is literal at either end of a class. "[]"
// matches nothing and "[!]" takes "a". A reversed range still matches its first byte, so "[z-a]"
// takes "z" but not "m". Inside a class "*", "?" and "#" lose their special meaning. The text must
// be used up: "ab" does not match "abc".
const MatchCase kMatchCases[] = {
    // empty pattern and lone star
    {"", "", true},
    {"", "a", false},
    {"*", "", true},
    {"*", "anything", true},
    {"**", "", true},
    // whole-text rule: no star, no longer text
    {"ab", "ab", true},
    {"ab", "abc", false},
    {"ab", "aab", false},
    {"abc", "ab", false},
    // star backtracks
    {"*a", "banana", true},
    {"*a", "bananas", false},
    {"*a*", "banana", true},
    {"b*n*a", "banana", true},
    {"*ana", "banana", true},
    {"*nan*", "banana", true},
    {"a*a*a", "aaa", true},
    {"a*a*a", "aa", false},
    {"*x", "banana", false},
    // "?" and star with "?"
    {"?", "", false},
    {"?", "x", true},
    {"?", "xy", false},
    {"*?", "", false},
    {"*?", "a", true},
    {"*?", "abc", true},
    {"?*?", "a", false},
    {"??", "ab", true},
    // "#" digit
    {"#", "7", true},
    {"#", "x", false},
    {"*#", "ab1", true},
    {"*#", "a1b", false},
    {"##-*", "12-ab", true},
    // classes
    {"[a-z]", "a", true},
    {"[a-z]", "m", true},
    {"[a-z]", "z", true},
    {"[a-z]", "A", false},
    {"[a-z]", "", false},
    {"[!a-z]", "5", true},
    {"[!a-z]", "q", false},
    {"[!a-z]", "", false},
    {"[abc]x", "bx", true},
    {"[abc]x", "dx", false},
    {"*[0-9]", "room 9", true},
    {"*[0-9]x", "a1b2x", true},
    {"[-a]", "-", true},
    {"[a-]", "-", true},
    {"[z-a]", "z", true},
    {"[z-a]", "m", false},
    {"[]", "a", false},
    {"[!]", "a", true},
    {"[*?#]", "#", true},
    {"[*?#]", "x", false},
    // bytes 0x80..0xFF count unsigned in classes
    {"[\x7f-\x81]", "\x80", true},
    {"[\x7f-\x81]", "\x7f", true},
    {"[\x7f-\x81]", "\x82", false},
    {"[\xe0-\xff]", "\xe9", true},
    {"[\xe0-\xff]", "A", false},
    {"[\x80-\x01]", "\x80", true},
    {"[\x80-\x01]", "\x90", false},
    {"[!\xe9]", "\xe9", false},
    {"\xe9t\xe9", "\xe9t\xe9", true},
    // an unclosed bracket is a plain byte
    {"ab[c", "ab[c", true},
    {"ab[c", "ab", false},
    {"[", "[", true},
    // case counts in the matcher itself
    {"abc", "ABC", false},
};

// Instances are named by their position in the table (Table/LikeMatchCases.Matches/0 and on), so a
// row inserted in the middle renumbers the ones after it.
INSTANTIATE_TEST_SUITE_P(Table, LikeMatchCases, testing::ValuesIn(kMatchCases));

TEST(LikeMatch, LongTextsStayCheap)
{
    // Many stars against a long text that fails at the end: the single backtrack point keeps it linear-ish.
    const QByteArray text(20000, 'a');
    // There is no "b" in the 20000 bytes, so the last star has to try the remaining start
    // positions before the match can fail. A matcher that went back to earlier stars as well would
    // multiply that work for each star. No time is asserted; a regression shows as a test that
    // hardly ends.
    EXPECT_FALSE(likeMatch("*a*a*a*a*a*a*a*b", text));
    // The closing star accepts whatever is left once the seven "a" have been placed.
    EXPECT_TRUE(likeMatch("*a*a*a*a*a*a*a*", text));
}

TEST(LikeCompare, OptionsFoldCaseDropBlanksAndChooseMatcher)
{
    struct Case {
        const char *name;
        TConcordances options;
        const char *pattern;
        const char *text;
        bool match;
    };
    // The first three members are, in order, blanks count, case counts and wildcards on, as the
    // checks on the defaults below confirm by name. Positional initialisation means that
    // reordering the struct would silently change what these rows test.
    const TConcordances allOn{true, true, true};
    const TConcordances noCase{true, false, true};
    const TConcordances noSpaces{false, true, true};
    const TConcordances exact{true, true, false};
    const TConcordances exactNoCase{false, false, false};
    // Options act on both sides: with blanks dropped, " Van Den*" becomes "VanDen*" and
    // "VanDenBerg " becomes "VanDenBerg", which match. With wildcards off the star is an ordinary
    // byte, so "a b*" and "AB*" agree only because blanks and case are both ignored there. Case
    // folding also reaches classes, which lets "[a-c]*" take "Bob".
    const Case cases[] = {
        {"case counts", allOn, "mul*", "MULLER", false},
        {"case off", noCase, "mul*", "MULLER", true},
        {"case off class", noCase, "[a-c]*", "Bob", true},
        {"blanks count", allOn, "van*berg", "Van Den Berg", false},
        {"blanks count, match", allOn, "Van *", "Van Den Berg", true},
        {"blanks off either side", noSpaces, " Van Den*", "VanDenBerg ", true},
        {"blanks still count without option", noCase, "vandenberg", "Van Den Berg", false},
        {"wildcards off are plain bytes", exact, "a*", "a*", true},
        {"wildcards off no match", exact, "a*", "abc", false},
        {"wildcards off folds", exactNoCase, "a b*", "AB*", true},
        {"default options are exact", TConcordances{}, "?", "x", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(likeCompare(c.options, c.pattern, c.text), c.match);
    }
    // Code that sets no options gets an exact comparison, so a changed default would alter results
    // without any change at the call.
    const TConcordances defaults;
    EXPECT_TRUE(defaults.spacesSignificant);
    EXPECT_TRUE(defaults.caseSignificant);
    EXPECT_FALSE(defaults.wildcards);
}

TEST(LikeCompare, LeavesArgumentsUntouched)
{
    const QByteArray pattern("a b*");
    QByteArray text("a bc");
    // QByteArray shares its buffer on copy. If the comparison folded the text in place without
    // detaching, this second handle would change along with the first, so both are checked
    // afterwards.
    const QByteArray shared = text;
    // Blanks and case are both ignored here so that both kinds of rewriting are needed: the
    // comparison amounts to "ab*" against "abc".
    EXPECT_TRUE(likeCompare(TConcordances{false, false, true}, pattern, text));
    EXPECT_EQ(pattern, "a b*");
    EXPECT_EQ(text, "a bc");
    EXPECT_EQ(shared, "a bc");
}

// Case folding for every letter, accents as canonical decomposition splits them; what a letter
// is without its accent stays (the stroke of ł and ø, the voicing mark of kana).
TEST(TextFold, CaseAndAccentsApart)
{
    // Each row sets the two switches separately. Width and kana script go with the case switch:
    // full-width "ＳＭＩＴＨ" stays as it is with both off, and katakana turns into hiragana only when
    // case is folded. Composition happens even with both off, so "e" plus U+0301 comes out as one
    // letter. Dotless ı becomes "i" by case folding, not by accent removal: "Işık" with accents
    // alone gives "Isık". Full-width "＊" folds to a real "*", so folding a pattern can produce
    // wildcards.
    const struct {
        const char *text;
        bool foldCase, foldAccents;
        const char *folded;
    } cases[] = {
        {"Dvořák", true, true, "dvorak"},
        {"Dvořák", true, false, "dvořák"},
        {"DVOŘÁK", false, true, "DVORAK"},
        {"Ёлка", true, true, "елка"},
        {"Йод", true, true, "иод"},
        {"ΠΑΠΑΔΌΠΟΥΛΟΣ ς", true, true,
         "παπαδοπουλοσ σ"},
        {"Straße ẞ ﬁ", true, true, "strasse ss fi"},
        {"Straße", false, true, "Straße"},
        {"Żółć Ø", true, true, "zołc ø"},
        {"İstanbul", true, true, "istanbul"},
        {"e\u0301", false, false, "é"},
        {"ガカ\u3099 가", true, true, "がが 가"},
        {"ガカ\u3099 가", false, true, "ガガ 가"},
        {"ＳＭＩＴＨ １２", true, true, "smith 12"},
        {"ＳＭＩＴＨ", false, false, "ＳＭＩＴＨ"},
        {"ｻﾄｳ ｶﾞ サトウ", true, true, "さとう が さとう"},
        {"Işık IŞIK İ ı", true, false, "işik işik i i"},
        {"Işık IŞIK İ ı", true, true, "isik isik i i"},
        {"Işık", false, true, "Isık"},
        {"＊？＃［！ａ－ｚ］", true, true, "*?#[!a-z]"},
        {"*?#[!a-z] 12", true, true, "*?#[!a-z] 12"},
        {"😀 Smïle", true, true, "😀 smile"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(foldText(QString::fromUtf8(c.text), c.foldCase, c.foldAccents), QString::fromUtf8(c.folded));
    }
}

// The quick folding of UTF-8 cells gives what foldText gives, for every letter below U+0800 and
// for texts that mix them with marks, letters of other scripts, blanks and bytes that are no UTF-8.
TEST(TextFold, Utf8FoldingAgreesWithTheTextFolding)
{
    // U+0020 to U+07FF covers the printable ASCII and all letters that take two bytes in UTF-8;
    // three-byte sequences begin at U+0800.
    std::vector<char32_t> pool;
    for (char32_t c = 0x20; c < 0x800; ++c)
        pool.push_back(c);
    // These exercise longer sequences and composition: U+30AB followed by U+3099 composes to one
    // kana, U+1100 with U+1161 to the syllable U+AC00, and U+1F600 needs a surrogate pair in a
    // QString.
    for (char32_t c : {0x1E9E, 0xFB01, 0x3099, 0x30AB, 0xAC00, 0x1100, 0x1161, 0x1F600, 0x0E34, 0x0915, 0x093F})
        pool.push_back(c);
    // The fixed seed and the plain remainder, instead of a library distribution, give the same
    // texts on each platform, so a failure can be repeated.
    std::mt19937 random(52);
    // One output string serves all calls, which also checks that foldUtf8 replaces earlier content
    // and does not append to it.
    std::u32string folded;
    for (int n = 0; n < 40000; ++n) {
        std::u32string letters(1 + random() % 6, U' ');
        // About one character in four is a blank, so blanks often fall between a letter and a
        // combining mark.
        for (char32_t &c : letters)
            c = random() % 4 == 0 ? U' ' : pool[random() % pool.size()];
        const QString text = QString::fromUcs4(letters.data(), qsizetype(letters.size()));
        // The remainders run through all eight switch combinations, 5000 rounds each. For n = 5:
        // case on (5 % 2 = 1), accents off (5 % 4 = 1), blanks dropped (5 % 8 = 5).
        const bool foldCase = n % 2, foldAccents = n % 4 >= 2, dropBlanks = n % 8 >= 4;
        foldUtf8(text.toUtf8(), foldCase, foldAccents, dropBlanks, folded);
        QString plain = text;
        // Blanks go before folding, and the order matters: in "e", blank, U+0301 the mark reaches
        // the "e" only once the blank is gone, and then both compose to one letter.
        if (dropBlanks)
            plain.remove(QLatin1Char(' '));
        const QString expected = foldText(plain, foldCase, foldAccents);
        // ASSERT ends the test at the first mismatch; EXPECT could print thousands of them.
        ASSERT_EQ(QString::fromUcs4(folded.data(), qsizetype(folded.size())), expected)
            << text.toStdString() << " case " << foldCase << " accents " << foldAccents << " blanks " << dropBlanks;
    }
    // In order: a byte that never occurs in UTF-8, a lead byte without its continuation, an
    // overlong zero, and an encoded surrogate. The first literal is split because "b" is a hex
    // digit and would otherwise be read as part of the escape.
    for (const QByteArray &bytes : {QByteArray("A\xff" "b"), QByteArray("\xc3"), QByteArray("\xc0\x80x"), QByteArray("\xed\xa0\x80")}) {
        foldUtf8(bytes, true, true, false, folded);
        EXPECT_EQ(QString::fromUcs4(folded.data(), qsizetype(folded.size())), foldText(QString::fromUtf8(bytes), true, true));
    }
}

// The comparison over UTF-8 characters takes each option on its own, and classes hold characters.
TEST(TextLikeMatcher, OptionsOverCharacters)
{
    // The fourth option says whether accents count. Ranges go by code point: ё (U+0451) lies just
    // past я (U+044F) and is outside "[а-я]", but without accents it becomes е (U+0435) and falls
    // inside. Capital Ж (U+0416) lies before а (U+0430), so the negated class accepts it. "?"
    // takes a whole character, even an emoji of four UTF-8 bytes.
    const struct {
        const char *name;
        TConcordances options;
        const char *pattern;
        const char *text;
        bool match;
    } cases[] = {
        {"case only", {true, false, true, true}, "dvořák", "DVOŘÁK", true},
        {"case only keeps accents", {true, false, true, true}, "dvorak", "Dvořák", false},
        {"accents only", {true, true, true, false}, "Dvorak", "Dvořák", true},
        {"accents only keeps case", {true, true, true, false}, "dvorak", "Dvořák", false},
        {"one character however encoded", {true, true, true, true}, "He\u0301l?ne", "Hélène", true},
        {"accents count", {true, true, true, true}, "Helene", "Hélène", false},
        {"exact, folded", {true, false, false, false}, "HELENE", "hélène", true},
        {"exact takes no wildcard", {true, false, false, false}, "hel*", "hélène", false},
        {"blanks left out", {false, false, true, false}, " Ива нова", "иванова ", true},
        {"class of letters", {true, true, true, true}, "[жз]ук", "жук", true},
        {"class range", {true, true, true, true}, "[а-я]", "ё", false},
        {"class range, ё as е", {true, true, true, false}, "[а-я]", "ё", true},
        {"negated class", {true, true, true, true}, "[!а-я]*", "Жук", true},
        {"digit", {true, true, true, true}, "№#", "№7", true},
        {"one emoji", {true, false, true, false}, "Smile?", "Smile😀", true},
        {"plain letters, case folded", {true, false, true, false}, "sm?th*", "SMITH JR", true},
        {"plain letters, case counts", {true, true, true, false}, "sm*", "SMITH", false},
        {"plain letters, blanks left out", {false, false, true, false}, "vanden*", "Van Den Berg", true},
        {"plain pattern, accented text", {true, false, true, false}, "m?ller", "MÜLLER", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextLikeMatcher(c.options, c.pattern).matches(c.text), c.match);
    }
}

// What a clinician types finds the names people write with the same letters, in both directions:
// Turkish dotted and dotless i, ß and "ss" (a wildcard standing for either), kana in either
// script and either width, full-width Latin letters; what differs still differs.
TEST(TextLikeMatcher, FindsTheSameLetterInAnyForm)
{
    const TConcordances search{true, false, true, false}; // the patient search's options
    const struct {
        const char *pattern;
        const char *text;
        bool match;
    } cases[] = {
        {"ışık", "Işık", true},        {"ışık", "IŞIK", true},        {"isik", "Işık", true},
        {"isik", "IŞIK", true},        {"IŞIK", "ışık", true},        {"Işık", "isik", true},
        {"istanbul", "İSTANBUL", true}, {"İstanbul", "istanbul", true}, {"I*", "ılgaz", true},
        {"strau?", "Strauß", true},    {"strau?", "Strauss", true},   {"strau?", "STRAUSS", true},
        {"strauß", "Strauss", true},   {"strauss", "Strauß", true},   {"STRAUSS", "strauß", true},
        {"strau??", "Strauß", true},   {"strau??", "Strauss", true},  {"*s", "Strauss", true},
        {"*ß", "Strauss", true},       {"stra?ss", "Strauss", true},  {"gro?stra?e", "Großstraße", true},
        {"strau?", "Strausz", false},  {"strau?", "Straus", true},    {"strau?", "Strau", false},
        {"[!s]", "s", false},          {"[!ss]", "s", false},         {"ma?s", "Mass", true},
        {"さとう", "サトウ", true},    {"さとう", "ｻﾄｳ", true},       {"サトウ", "さとう", true},
        {"ｻﾄｳ", "サトウ", true},       {"さと?", "ｻﾄｳ", true},        {"さとう", "サトー", false},
        {"が*", "ｶﾞｸ", true},          {"ＳＭＩＴＨ", "Smith", true}, {"smith", "ＳＭＩＴＨ", true},
        {"ｓｍ＊", "Smith", true},      {"ＳＭＩＴＨ", "Smyth", false}, {"#１２", "３１２", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.text);
        EXPECT_EQ(TextLikeMatcher(search, c.pattern).matches(c.text), c.match);
    }
    // With case counted, ß and "ss" stay two spellings.
    EXPECT_FALSE(TextLikeMatcher(TConcordances{true, true, true, false}, "Strau?").matches("Strauss"));
}

TEST(MlbText, ToUpperAsciiFoldsOnlyAtoZ)
{
    // "`" (0x60) and "{" (0x7B) are the direct neighbours of a to z and catch a range that is off
    // by one. 0xE9 and 0xFF must survive, since they may be part of a multi-byte character.
    QByteArray text("az{`AZ09\xe9\xff");
    toUpperAscii(text);
    EXPECT_EQ(text, QByteArray("AZ{`AZ09\xe9\xff"));
}

TEST(MlbText, CompareNoCaseUnsignedAndPrefix)
{
    struct Case {
        QByteArray a, b;
        int sign;
    };
    // Bytes compare unsigned: 0xE9 is 233 and sorts after "z"; as a signed char it would be
    // negative and sort first. A proper prefix sorts before the longer text.
    const Case cases[] = {
        {"abc", "ABC", 0}, {"", "", 0},       {"a", "B", -1},         {"b", "A", 1},
        {"ab", "abc", -1}, {"abc", "ab", 1},  {"z", "\xe9", -1},      {"\xff", "\x7f", 1},
        {"[", "a", 1}, // 'a' folds to 'A' (0x41), below '[' (0x5B)
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a.toStdString() + " / " + c.b.toStdString());
        const int r = compareNoCase(c.a, c.b);
        // Only the sign of the result is compared, so the function is free to return a difference
        // of any size.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
}

TEST(MlbText, RemoveBlanksClosesGaps)
{
    // Leading, doubled and trailing blanks all go, but the tab stays: only the space character
    // counts as a blank here.
    QByteArray text(" a  b\tc ");
    removeBlanks(text);
    EXPECT_EQ(text, "ab\tc");
}

} // namespace
