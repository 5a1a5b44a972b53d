/*
 * Checks the conversions between text and the bytes of a code page, and the choice of page for
 * bytes that don't say which one they are in. Fixed byte tables pin down both directions of the
 * conversion first. The program file tests build on this: bytes that form valid UTF-8 are read as
 * such, others in a single older page. The last test goes a full circle, encoding a text in its
 * page and expecting both the page and the text back from the bytes alone.
 */
#include <gtest/gtest.h>

#include "platform/core/CodePage.h"

using platform::CodePage;

TEST(CodePage, RoundTripsInEachPage)
{
    // The literal for Médecin is split after \xE9 because a hex escape takes in all hex digits
    // that follow, and would swallow the d, e and c of decin.
    const struct {
        int page;
        const char *utf8;
        QByteArray bytes;
    } cases[] = {
        {1252, "Médecin Ä €", QByteArray("M\xE9" "decin \xC4 \x80")},
        {1251, "Врач", QByteArray("\xC2\xF0\xE0\xF7")},
        {932, "患者", QByteArray("\x8A\xB3\x8E\xD2")},
        {932, "ソ", QByteArray("\x83\x5C")}, // trail byte 0x5C, the backslash of ASCII
        {936, "中文", QByteArray("\xD6\xD0\xCE\xC4")},
        {949, "한국", QByteArray("\xC7\xD1\xB1\xB9")},
        {950, "中文", QByteArray("\xA4\xA4\xA4\xE5")},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.utf8);
        // Starts as false so that the check below passes only if fromUnicode really sets it; the
        // next test starts from true for the same reason.
        bool lossless = false;
        EXPECT_EQ(CodePage::fromUnicode(c.page, text, &lossless), c.bytes) << c.page;
        EXPECT_TRUE(lossless);
        EXPECT_EQ(CodePage::toUnicode(c.page, c.bytes), text) << c.page;
    }
}

TEST(CodePage, UnrepresentableAndBrokenInput)
{
    bool lossless = true;
    EXPECT_EQ(CodePage::fromUnicode(1252, QString::fromUtf8("aЖb"), &lossless), QByteArray("a?b"));
    EXPECT_FALSE(lossless);
    // A lead byte cut off at the end, and a byte 1252 leaves undefined.
    EXPECT_EQ(CodePage::toUnicode(932, QByteArray("ab\x83")), QString::fromUtf8("ab\xEF\xBF\xBD"));
    // The length alone is checked: x, one character for the byte 0x81, and y make 3, so the
    // undefined byte is neither dropped nor doubled.
    EXPECT_EQ(CodePage::toUnicode(1252, QByteArray("x\x81y")).size(), 3);
}

TEST(CodePage, LanguagePages)
{
    EXPECT_EQ(CodePage::forLanguage(0x19), 1251);
    // 0x0419 has 0x19 as its low byte and gives the same page, so a full identifier and its short
    // form are both accepted.
    EXPECT_EQ(CodePage::forLanguage(0x0419), 1251);
    EXPECT_EQ(CodePage::forLanguage(0x11), 932);
    EXPECT_EQ(CodePage::forLanguage(0x09), 1252);
    EXPECT_EQ(CodePage::forLanguage(0x0C), 1252);
}

// The program's own files: UTF-8 as written on this system, else the older system's code page.
TEST(CodePage, ProgramFilesAreUtf8WithALegacyFallback)
{
    // A row's legacy page counts only where utf8 is false. The three bytes EF BB BF are a byte
    // order mark and must not show up in the text. In the last row D0 opens a two-byte UTF-8
    // sequence that never ends, so the whole input falls back to 1251, where D0 is the Cyrillic Р.
    const struct {
        QByteArray bytes;
        int legacy;
        bool utf8;
        const char *text;
    } cases[] = {
        {"plain ASCII", 1251, true, "plain ASCII"},
        {"\xD0\x9F\xD1\x80\xD0\xB8", 1251, true, "При"},
        {"\xEF\xBB\xBF\xE6\x82\xA3", 932, true, "患"},
        {"\xCF\xF0\xE8", 1251, false, "При"},
        {"\x8A\xB3\x8E\xD2", 932, false, "患者"},
        {"M\xE9" "decin", 1252, false, "Médecin"},
        {"cut \xD0", 1251, false, "cut Р"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CodePage::isUtf8(c.bytes), c.utf8) << c.text;
        EXPECT_EQ(CodePage::fromProgramFile(c.bytes, c.legacy), QString::fromUtf8(c.text)) << c.text;
    }
}

// Texts the older system wrote in each of its languages' pages read back in that page, whichever
// page the file's language or this system would suggest first.
TEST(CodePage, OlderTextsReadInTheirOwnPage)
{
    const struct {
        int page;
        const char *text;
    } cases[] = {
        {1252, "Clinique du Sommeil, Hôpital Sainte-Anne, Élodie Lefèvre"},
        {1252, "Schlaflabor Universitätsklinikum Köln, Dr. Jürgen Größer"},
        {1252, "Unidad del Sueño, Hospital Clínico San Carlos, Begoña Muñoz"},
        {1252, "Sömnlaboratoriet, Karolinska Universitetssjukhuset, Åsa Öberg"},
        {1252, "Slaapcentrum Kempenhaeghe, Heeze, Ingrid van Dijk-Çelik"},
        {1252, "Centro de Medicina do Sono, Hospital São João, Conceição"},
        {1252, "Centro di Medicina del Sonno, Ospedale San Raffaele, Niccolò"},
        {1252, "Unilääketieteen klinikka, Helsingin yliopistollinen sairaala, Päivi Mäkelä"},
        {1252, "MÜLLER"},
        {1251, "Клиника медицины сна, Москва, ул. Пироговская, Ёлкина"},
        {1251, "СОМНОЛОГИЯ"},
        {932, "睡眠医療センター 東京都文京区 山田花子"},
        {932, "スリープクリニック"},
        {1250, "Szpital Wrocław"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // Each text must fit its page completely: a character replaced by ? here would make the
        // comparison of the texts below fail.
        const QByteArray bytes = CodePage::fromUnicode(c.page, text);
        // The preferred page is a hint that must not win over the bytes. The Polish row is the
        // strictest, as 1250 is not among the hints at all.
        for (const int preferred : {1252, 1251, 932}) {
            EXPECT_EQ(CodePage::olderSystemPage(bytes, preferred), c.page) << c.text << " preferred " << preferred;
            EXPECT_EQ(CodePage::fromProgramFile(bytes, preferred), text) << c.text << " preferred " << preferred;
        }
    }
}
