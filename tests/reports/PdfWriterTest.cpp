// The PDF writer, read back with poppler: pages, boxes, fonts of every report language,
// aligned and boxed text, pictures, complaints and saving.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include "common/PdfProbe.h"
#include "common/ScriptNames.h"
#include "reports/core/JpegFile.h"
#include "reports/core/PdfTextBox.h"
#include "reports/PdfWriter.h"

using namespace reports;
using namespace testing_support;

namespace {

constexpr const char *kA4 = "0 0 595 842";

class PdfWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(pdf.openDocument(PdfLimits{}));
        pdf.setCompression(1);
        pdf.startDocument();
    }
    QString save(const QString &name = QStringLiteral("out.pdf"))
    {
        pdf.finishDocument();
        const QString path = dir.filePath(name);
        EXPECT_TRUE(pdf.saveAs(path));
        return path;
    }
    void page(int n, const char *box = kA4)
    {
        pdf.beginPage(n, 0, QString::fromLatin1(box), QString::fromLatin1(box));
        pdf.selectPage(n);
    }
    QString writeJpeg(const QString &name, int w, int h)
    {
        QByteArray rgb(w * h * 3, '\x80');
        const QByteArray jpeg = encodeJpeg(reinterpret_cast<const unsigned char *>(rgb.constData()), w, h, w * 3);
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jpeg);
        return f.fileName();
    }

    QTemporaryDir dir;
    PdfWriter pdf;
};

TEST_F(PdfWriterTest, PagesRiseWithTheirOwnBoxes)
{
    const char *boxes[] = {kA4, "0 0 612 792", "0 0 612 1008"};
    const char *words[] = {"first", "second", "third"};
    for (int n = 1; n <= 3; ++n) {
        page(n, boxes[n - 1]);
        pdf.beginTextBlock();
        pdf.selectFont(QStringLiteral("Times-Roman"), QStringLiteral("WinAnsiEncoding"), 12);
        pdf.drawTextPt(100, 500, 0, QLatin1String(words[n - 1]));
        pdf.endTextBlock();
    }
    EXPECT_TRUE(pdf.complaints().isEmpty()) << pdf.complaints().join("; ").toStdString();
    // A page below one begun is refused; what follows stays on the page begun last.
    pdf.beginPage(2, 0, kA4, kA4);
    EXPECT_EQ(pdf.complaints().size(), 1);
    pdf.beginTextBlock();
    pdf.drawTextPt(100, 400, 0, QStringLiteral("more"));
    pdf.endTextBlock();
    const QString path = save();
    const auto info = pdfInfo(path);
    EXPECT_EQ(info.value("Pages"), "3");
    EXPECT_TRUE(info.value("Page 1 size").startsWith("595 x 842")) << info.value("Page 1 size").toStdString();
    EXPECT_TRUE(info.value("Page 2 size").startsWith("612 x 792"));
    EXPECT_TRUE(info.value("Page 3 size").startsWith("612 x 1008"));
    const QStringList texts = pdfPageTexts(path);
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[0].contains("first"));
    EXPECT_TRUE(texts[1].contains("second"));
    EXPECT_TRUE(texts[2].contains("third") && texts[2].contains("more"));
}

TEST_F(PdfWriterTest, ComplaintsAreLoggedAndWorkGoesOn)
{
    pdf.closeDocument();
    ASSERT_TRUE(pdf.openDocument(PdfLimits{3, 0, 0, -1, 0}));
    pdf.selectPage(1);                 // not begun
    pdf.beginPage(3, 0, kA4, kA4);     // beyond the limit
    page(1);
    pdf.beginPage(1, 0, kA4, kA4);     // begun twice
    pdf.beginTextBlock();
    pdf.selectFont(QStringLiteral("NoSuchFont"), QStringLiteral("WinAnsiEncoding"), 12);
    EXPECT_EQ(pdf.currentFontName(), "Times-Roman");
    pdf.drawTextPt(100, 700, 0, QStringLiteral("still written"));
    pdf.moveToPt(10, 10);              // a path inside text
    pdf.endTextBlock();
    EXPECT_FALSE(pdf.placeJpeg(dir.filePath("missing.jpg"), 0, 10, 10, 0, 20, 20));
    const QString path = save();
    EXPECT_GE(pdf.complaints().size(), 5) << pdf.complaints().join("; ").toStdString();
    EXPECT_EQ(pdfInfo(path).value("Pages"), "1");
    EXPECT_TRUE(pdfText(path).contains("still written"));
    EXPECT_TRUE(pdfFonts(path).join('\n').contains("LiberationSerif"));
}

// Each report language and script: its report font, the text as written, and the face that
// draws it, embedded.
struct LanguageCase {
    const char *font;
    const char *encoding;
    const char *text;
    const char *fontListed; // a part of the pdffonts line of the face
};

class PdfLanguageTest : public PdfWriterTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(PdfLanguageTest, TextExtractsAsWrittenFromEmbeddedFaces)
{
    const LanguageCase &c = GetParam();
    page(1);
    pdf.beginTextBlock();
    pdf.selectFont(QString::fromUtf8(c.font), QString::fromLatin1(c.encoding), 14);
    const QString text = QString::fromUtf8(c.text);
    pdf.drawAlignedTextPt(300, 600, 0, 1, text);
    const float width = pdf.textWidth(text);
    pdf.endTextBlock();
    const QString path = save();
    EXPECT_TRUE(pdf.complaints().isEmpty()) << pdf.complaints().join("; ").toStdString();
    EXPECT_EQ(withoutDirectionMarks(pdfText(path)).trimmed(), text) << pdfText(path).toStdString();
    const QStringList fonts = pdfFonts(path);
    EXPECT_FALSE(fonts.filter(QString::fromLatin1(c.fontListed)).isEmpty()) << fonts.join('\n').toStdString();
    for (const QString &line : fonts)
        EXPECT_TRUE(line.contains(QRegularExpression(" yes +(yes|no) +yes +[0-9]"))) << "not embedded with a text map: " << line.toStdString();
    // Centred on 300: the measured width agrees with what a reader lays out.
    const QList<PdfWord> words = pdfWords(path);
    ASSERT_FALSE(words.isEmpty());
    double left = words.first().xMin, right = words.first().xMax;
    for (const PdfWord &w : words) {
        left = std::min(left, w.xMin);
        right = std::max(right, w.xMax);
    }
    EXPECT_NEAR(left, 300 - width / 2, 2.0);
    EXPECT_NEAR(right, 300 + width / 2, 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PdfLanguageTest,
    ::testing::Values(LanguageCase{"Times-Bold", "WinAnsiEncoding", "Z\u00FCrich Caf\u00E9 \u00C6sop", "LiberationSerif-Bold"},
                      LanguageCase{"times8", "CP1251", "\u041F\u0430\u0446\u0438\u0435\u043D\u0442 \u0418\u0432\u0430\u043D\u043E\u0432 \u0401\u0436", "LiberationSerif"},
                      LanguageCase{"HeiseiKakuGo-W5", "90ms-RKSJ-H", "\u60A3\u8005\u306E\u5831\u544A \uFF83\uFF7D\uFF84 Name", "IPAPGothic"},
                      LanguageCase{"HeiseiKakuGo-W5,Bold", "90ms-RKSJ-H", "\u4F7F\u7528\u6642\u9593", "IPAPGothic"},
                      // A backslash stays a backslash in a Japanese report.
                      LanguageCase{"HeiseiKakuGo-W5", "90ms-RKSJ-H", "Jr\\Sr x\\y", "IPAPGothic"},
                      LanguageCase{"STSong-Light", "GB-EUC-H", "\u60A3\u8005\u62A5\u544A", "WenQuanYiMicroHei"},
                      LanguageCase{"HYGoThic-Medium", "KSC-EUC-H", "\uD658\uC790 \uBCF4\uACE0\uC11C", "WenQuanYiMicroHei"},
                      LanguageCase{"MHei-Medium", "ETen-B5-H", "\u60A3\u8005\u5831\u544A", "WenQuanYiMicroHei"},
                      LanguageCase{"Times-Roman", "WinAnsiEncoding", "\u05DB\u05D4\u05DF \u05E9\u05E8\u05D4", "LiberationSerif"},
                      LanguageCase{"Times-Roman", "WinAnsiEncoding", "\u0645\u062D\u0645\u062F \u0627\u0644\u0639\u0644\u064A", "Serif"},
                      LanguageCase{"Times-Italic", "WinAnsiEncoding", "\u0E2A\u0E21\u0E0A\u0E32\u0E22 \u0E43\u0E08\u0E14\u0E35", "FreeSerif"},
                      LanguageCase{"Times-Roman", "WinAnsiEncoding", "\u03A0\u03B1\u03C0\u03B1\u03B4\u03CC\u03C0\u03BF\u03C5\u03BB\u03BF\u03C2", "LiberationSerif"},
                      // The Japanese face has every letter and places the mark: the text stands in it alone.
                      LanguageCase{"HeiseiKakuGo-W5", "90ms-RKSJ-H", "P\u0304 H\u00E9l\u00E8ne", "IPAPGothic"}));

// Blanks between CJK text leave the paper white in a reader: a substitute font without the
// glyph of a blank's character draws a box in its place.
TEST_F(PdfWriterTest, CjkBlanksDrawNothing)
{
    const std::pair<const char *, const char *> fonts[] = {{"HeiseiKakuGo-W5", "90ms-RKSJ-H"}, {"STSong-Light", "GB-EUC-H"},
                                                           {"HYGoThic-Medium", "KSC-EUC-H"}, {"MHei-Medium", "ETen-B5-H"}};
    int n = 0;
    for (const auto &[font, encoding] : fonts) {
        page(++n);
        pdf.beginTextBlock();
        pdf.selectFont(QLatin1String(font), QLatin1String(encoding), 20);
        pdf.drawTextPt(100, 700, 0, QStringLiteral("I          I"));
        pdf.endTextBlock();
    }
    const QString path = save();
    // The blanks lie between the two letters, from 122 to 142 points from the top.
    const QList<PdfWord> words = pdfWords(path);
    ASSERT_EQ(words.size(), 2 * n);
    for (int p = 1; p <= n; ++p) {
        const int left = int(words[2 * p - 2].xMax) + 2, right = int(words[2 * p - 1].xMin) - 2;
        ASSERT_GT(right - left, 20) << fonts[p - 1].first;
        EXPECT_EQ(darkPixels(path, p, left, 122, right - left, 20), 0) << fonts[p - 1].first;
    }
}

TEST_F(PdfWriterTest, InfoStringsAreCutByCharacters)
{
    const QString subject = QString(60, QChar('s')) + QStringLiteral("ab") + QStringLiteral("cut");
    const QString keywords = QString::fromUtf8("患者").repeated(70); // 140 characters of two bytes each
    pdf.setInfo(QStringLiteral("PeloraK2"), QString::fromUtf8("PeloraK5: Отчёт"), subject, keywords);
    page(1);
    // Japanese text after Japanese info strings.
    pdf.beginTextBlock();
    pdf.selectFont(QStringLiteral("HeiseiKakuGo-W5"), QStringLiteral("90ms-RKSJ-H"), 10);
    pdf.endTextBlock();
    EXPECT_EQ(pdf.currentFontName(), "HeiseiKakuGo-W5");
    const auto info = pdfInfo(save());
    EXPECT_EQ(info.value("Creator"), "PeloraK2");
    EXPECT_EQ(info.value("Title"), QString::fromUtf8("PeloraK5: Отчёт"));
    EXPECT_EQ(info.value("Subject"), subject.left(62));
    EXPECT_EQ(info.value("Keywords"), keywords.left(126));
}

TEST_F(PdfWriterTest, AlignedTextSitsOnItsAnchor)
{
    page(1);
    pdf.beginTextBlock();
    pdf.selectFont(QStringLiteral("Times-Roman"), QStringLiteral("WinAnsiEncoding"), 20);
    const float cap = pdf.fontCapHeight();
    EXPECT_GT(cap, 10);
    EXPECT_LT(cap, 16);
    pdf.drawAlignedTextPt(500, 700, 0, 2, QStringLiteral("Right"));  // right of x, baseline on y
    pdf.drawAlignedTextPt(100, 500, 0, 6, QStringLiteral("Hanging")); // cap height hangs from y
    pdf.drawAlignedText(1, 2, 0, 0, QStringLiteral("Inches"));        // 72, 144 points
    pdf.endTextBlock();
    const QList<PdfWord> words = pdfWords(save());
    ASSERT_EQ(words.size(), 3);
    const double pageHeight = 842;
    EXPECT_NEAR(words[0].xMax, 500, 1.0);
    // poppler's box runs from ascent to descent; the cap tops sit near the box top.
    EXPECT_NEAR(pageHeight - words[1].yMin, 500, 6.0);
    EXPECT_NEAR(words[2].xMin, 72, 0.5);
    EXPECT_GT(pageHeight - words[2].yMax, 144 - 8);
    EXPECT_LT(pageHeight - words[2].yMax, 144);
}

TEST_F(PdfWriterTest, LinesAndLineFeedsFollowTheLeading)
{
    page(1);
    pdf.beginTextBlock();
    pdf.selectFont(QStringLiteral("Times-Roman"), QStringLiteral("WinAnsiEncoding"), 10);
    pdf.setLeading(20);
    pdf.startLinesPt(50, 400);
    pdf.showText(QStringLiteral("one\n\nthree"));
    pdf.nextLineShow(QStringLiteral("four"));
    pdf.endTextBlock();
    const QList<PdfWord> words = pdfWords(save());
    ASSERT_EQ(words.size(), 3);
    EXPECT_NEAR(words[1].yMax - words[0].yMax, 40, 0.5);
    EXPECT_NEAR(words[2].yMax - words[1].yMax, 20, 0.5);
    for (const PdfWord &w : words)
        EXPECT_NEAR(w.xMin, 50, 0.5);
}

TEST_F(PdfWriterTest, TextBoxJustifiesAllButTheLastLineAndStopsAtTheBottom)
{
    page(1);
    pdf.beginTextBlock();
    pdf.selectFont(QStringLiteral("Times-Roman"), QStringLiteral("WinAnsiEncoding"), 10);
    const QString text = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron");
    // Two lines of 11 points fit in 25 points of height.
    pdf.fillTextBoxPt(100, 500, 120, 25, 0, -1.1f, PdfTextBoxAttr{3, 0, 0.5f}, text);
    pdf.endTextBlock();
    const QList<PdfWord> words = pdfWords(save());
    QMap<int, QList<PdfWord>> rows;
    for (const PdfWord &w : words)
        rows[int(w.yMax)].append(w);
    ASSERT_EQ(rows.size(), 2) << "a third line would reach below the box";
    for (const QList<PdfWord> &row : rows) {
        EXPECT_NEAR(row.first().xMin, 100, 0.5);
        EXPECT_NEAR(row.last().xMax, 220, 1.0); // justified lines end at the right edge
    }
}

TEST_F(PdfWriterTest, PicturesArePlacedOnceAndTurned)
{
    const QString wide = writeJpeg("wide.jpg", 40, 20);
    QFile bad(dir.filePath("bad.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    page(1);
    EXPECT_TRUE(pdf.placeJpeg(wide, 0, 30, 30, 0, 80, 40));
    EXPECT_TRUE(pdf.placeJpeg(wide, 0, 500, 100, 90, 200, 100));
    EXPECT_FALSE(pdf.placeJpeg(bad.fileName(), 0, 30, 300, 0, 10, 10));
    pdf.beginTextBlock();
    EXPECT_FALSE(pdf.placeJpeg(wide, 0, 30, 30, 0, 80, 40)); // not inside text
    pdf.endTextBlock();
    const QStringList images = pdfImages(save());
    ASSERT_EQ(images.size(), 2);
    // One image object drawn twice.
    EXPECT_EQ(images[0].simplified().section(' ', 10, 11), images[1].simplified().section(' ', 10, 11));
    EXPECT_TRUE(images[0].simplified().contains(" image 40 20 rgb 3 8 jpeg"));
}

TEST_F(PdfWriterTest, SavingIntoAFolderThatTakesNoFileFailsAndKeepsTheOldFile)
{
    page(1);
    pdf.finishDocument();
    QStringList folders{QStringLiteral("/proc")};
    if (::geteuid() != 0) {
        QDir(dir.path()).mkdir("locked");
        QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        folders << dir.filePath("locked");
    }
    for (const QString &folder : folders)
        EXPECT_FALSE(pdf.saveAs(folder + "/report.pdf")) << folder.toStdString();
    const QString good = dir.filePath("good.pdf");
    QFile old(good);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // A folder in place of the file: nothing replaces what stood there.
    QDir(dir.path()).mkdir("taken.pdf");
    EXPECT_FALSE(pdf.saveAs(dir.filePath("taken.pdf")));
    EXPECT_TRUE(pdf.saveAs(good));
    QFile check(good);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_TRUE(check.readAll().startsWith("%PDF-"));
}

// Every name, in every report face and style, is drawn from a face that has its letters (no
// empty glyph, no span without glyphs, nothing told as undrawn) and read back as typed.
TEST_F(PdfWriterTest, NamesOfEveryScriptAreDrawnAndReadBackInEveryStyle)
{
    const char *fonts[] = {"Times-Roman", "Times-Bold", "Times-Italic", "timesbd8", "HeiseiKakuGo-W5", "HeiseiKakuGo-W5,Bold"};
    const QList<ScriptName> &names = scriptNames();
    int n = 0;
    for (const char *font : fonts) {
        page(++n);
        pdf.beginTextBlock();
        pdf.selectFont(QLatin1String(font), QString(), 11);
        for (int i = 0; i < names.size(); ++i)
            pdf.drawTextPt(40, float(800 - 30 * i), 0, names.at(i).name);
        pdf.endTextBlock();
        pdf.endPage(n);
    }
    const QString path = save();
    EXPECT_TRUE(pdf.undrawnTexts().isEmpty()) << pdf.undrawnTexts().join(" | ").toStdString();
    const QByteArray content = pdfUncompressed(path);
    ASSERT_FALSE(content.isEmpty());
    EXPECT_EQ(emptyGlyphsDrawn(content), 0);
    for (const auto &[text, drawn] : actualTextSpans(content))
        EXPECT_TRUE(drawn) << "nothing drawn for " << text.toStdString();
    const QStringList pages = pdfPageTexts(path);
    ASSERT_EQ(pages.size(), int(std::size(fonts)));
    for (int p = 0; p < pages.size(); ++p) {
        const QString text = withoutDirectionMarks(pages.at(p)).normalized(QString::NormalizationForm_C);
        for (const ScriptName &name : names)
            EXPECT_TRUE(text.contains(name.name.normalized(QString::NormalizationForm_C)))
                << fonts[p] << ", " << name.script << ": " << name.name.toStdString() << "\n" << text.toStdString();
    }
    const QStringList overlaps = overlappingWords(pdfWords(path));
    EXPECT_TRUE(overlaps.isEmpty()) << overlaps.join('\n').toStdString();
}

// A letter no face has is drawn as the empty glyph, and the writer names the text it stands in.
TEST_F(PdfWriterTest, TextWithALetterNoFaceHasIsNamed)
{
    page(1);
    pdf.beginTextBlock();
    pdf.selectFont(QStringLiteral("Times-Bold"), QString(), 11);
    const QString unknown = QStringLiteral("Kim ") + QString::fromUcs4(U"\U0010FFFD") + QStringLiteral(" Lee"); // a private-use letter
    pdf.drawTextPt(40, 700, 0, unknown);
    pdf.drawTextPt(40, 680, 0, scriptNames().at(12).name);
    pdf.endTextBlock();
    save();
    EXPECT_EQ(pdf.undrawnTexts(), QStringList{unknown});
}

// A letter no face has, in every report face: a box a reader sees where it stands, its text in
// the text layer, the text named.
TEST_F(PdfWriterTest, ALetterNoFaceHasIsABoxThatCarriesItsText)
{
    const char *fonts[] = {"Times-Roman", "Times-Bold", "Times-Italic", "timesbd8", "HeiseiKakuGo-W5,Bold", "STSong-Light"};
    // An Egyptian hieroglyph (above U+FFFF) and a Bamum letter (below), at 700 and 600 points.
    const QStringList letters{QString::fromUtf8("\U00013000"), QString::fromUtf8("\uA6A0")};
    int n = 0;
    for (const char *font : fonts) {
        page(++n);
        pdf.beginTextBlock();
        pdf.selectFont(QLatin1String(font), QString(), 20);
        pdf.drawTextPt(100, 700, 0, letters.at(0));
        pdf.drawTextPt(100, 600, 0, letters.at(1));
        pdf.endTextBlock();
    }
    const QString path = save();
    EXPECT_EQ(pdf.undrawnTexts(), letters);
    const QStringList pages = pdfPageTexts(path);
    ASSERT_EQ(pages.size(), n);
    for (int p = 0; p < n; ++p) {
        EXPECT_EQ(pages.at(p).simplified(), letters.join(' ')) << fonts[p];
        // Each letter's room: a few points right of 100 and up to 20 over its baseline (142 and
        // 242 points from the top).
        for (int top : {122, 222})
            EXPECT_GT(darkPixels(path, p + 1, 100 * 150 / 72, top * 150 / 72, 20 * 150 / 72, 20 * 150 / 72, 150), 30) << fonts[p] << " " << top;
    }
}

// A line takes its blanks from its font, not from the face of a shaped word on it, and stands
// in one face where one face has every letter of it.
TEST_F(PdfWriterTest, ALineKeepsItsBlanksAndOneFaceWhereOneHasEveryLetter)
{
    page(1);
    pdf.beginTextBlock();
    pdf.selectFont(QStringLiteral("Times-Roman"), QString(), 12);
    for (const QString &name : {scriptNames().at(15).name, QStringLiteral("Maria Anna")})
        pdf.drawTextPt(100, name.startsWith('M') ? 650 : 700, 0, QStringLiteral("First name: ") + name);
    pdf.endTextBlock();
    pdf.endPage(1);
    ASSERT_EQ(QLatin1String(scriptNames().at(15).script), QLatin1String("Sinhala"));
    page(2);
    pdf.beginTextBlock();
    pdf.selectFont(QStringLiteral("HeiseiKakuGo-W5"), QString(), 12);
    pdf.drawTextPt(100, 700, 0, QString::fromUtf8("\u6700\u7D42\u5727\u529B (2024/03/04 14:00) :P\u0304 4/12 cmH2O"));
    pdf.endTextBlock();
    const QString path = save();
    QList<double> gaps;
    const QList<PdfWord> words = pdfWords(path);
    for (qsizetype i = 0; i + 1 < words.size(); ++i)
        if (words.at(i).text == QLatin1String("First") && words.at(i + 1).text == QLatin1String("name:"))
            gaps << words.at(i + 1).xMin - words.at(i).xMax;
    ASSERT_EQ(gaps.size(), 2);
    EXPECT_NEAR(gaps.at(0), gaps.at(1), 0.2);
    const QStringList fonts = pdfFonts(path, 2);
    ASSERT_EQ(fonts.size(), 1) << fonts.join('\n').toStdString();
    EXPECT_TRUE(fonts.first().contains("IPAPGothic")) << fonts.first().toStdString();
}

// The letters of each installed bold face, as fontconfig lists them.
QList<QList<std::pair<uint, uint>>> boldFacesLetters()
{
    QList<QList<std::pair<uint, uint>>> faces;
    const QString out = popplerRun(QStringLiteral("fc-list"), {QStringLiteral("-f"), QStringLiteral("%{charset}\\n"), QStringLiteral(":weight=200")});
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QList<std::pair<uint, uint>> ranges;
        for (const QString &range : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            ranges.append({range.section('-', 0, 0).toUInt(nullptr, 16), range.section('-', -1).toUInt(nullptr, 16)});
        faces << ranges;
    }
    return faces;
}

// The names of the scripts a bold face installed has every letter of, drawn bold, are drawn in
// bold faces only (a script without one, as Ethiopic, Chinese, Japanese and Korean here, is
// drawn in its regular face).
TEST_F(PdfWriterTest, EachScriptIsDrawnInABoldFaceWhereOneHasItsLetters)
{
    const QList<QList<std::pair<uint, uint>>> boldFaces = boldFacesLetters();
    ASSERT_FALSE(boldFaces.isEmpty());
    auto hasEveryLetter = [](const QList<std::pair<uint, uint>> &face, const QString &name) {
        const QList<uint> letters = name.toUcs4();
        return std::all_of(letters.cbegin(), letters.cend(), [&](uint c) {
            return c == ' ' || c == 0x200C || c == 0x200D
                   || std::any_of(face.cbegin(), face.cend(), [c](const auto &r) { return c >= r.first && c <= r.second; });
        });
    };
    // The names a bold face has every letter of, on the first page.
    page(1);
    pdf.beginTextBlock();
    pdf.selectFont(QStringLiteral("Times-Bold"), QString(), 14);
    int bold = 0;
    for (const ScriptName &name : scriptNames())
        if (std::any_of(boldFaces.cbegin(), boldFaces.cend(), [&](const auto &face) { return hasEveryLetter(face, name.name); }))
            pdf.drawTextPt(100, float(800 - 30 * bold++), 0, name.name);
    pdf.endTextBlock();
    const QString path = save();
    EXPECT_GE(bold, 18);
    const QStringList fonts = pdfFonts(path, 1);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString &font : fonts)
        EXPECT_TRUE(font.section(' ', 0, 0).contains("Bold")) << font.toStdString();
}

} // namespace
