// The text maps of a finished PDF mended letter by letter, the lines of a text box and the
// size a JPEG declares: the parts of the PDF writer that draw nothing.
#include <gtest/gtest.h>

#include <QByteArray>

#include "reports/core/JpegFile.h"
#include "reports/core/PdfTextBox.h"
#include "reports/core/PdfTextMap.h"

using namespace reports;

namespace {

TEST(PdfTextMapTest, GlyphTextsReadAsTypedLetters)
{
    // Presentation forms of Arabic and Latin ligatures become their letters (the lam-alef
    // ligature two letters in their order); the blank's glyph that a map names by the tab
    // before it becomes the blank; every other letter stays, marks and emoji included.
    const QList<std::pair<QString, QString>> table = {
        {QString(QChar(0xFEE3)), QString(QChar(0x0645))},
        {QString(QChar(0xFEA4)), QString(QChar(0x062D))},
        {QString(QChar(0xFEF2)), QString(QChar(0x064A))},
        {QString(QChar(0xFEFB)), QString(QChar(0x0644)) + QChar(0x0627)},
        {QString(QChar(0xFB01)), QStringLiteral("fi")},
        {QStringLiteral("\t"), QStringLiteral(" ")},
        {QString(QChar(0x05E9)), QString(QChar(0x05E9))},
        {QString(QChar(0x0E2A)), QString(QChar(0x0E2A))},
        {QString(QChar(0x0159)), QString(QChar(0x0159))},
        {QString(QChar(0x0304)), QString(QChar(0x0304))},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xF0\x9F\x98\x80")},
    };
    for (const auto &[given, mended] : table)
        EXPECT_EQ(mendedGlyphText(given), mended) << given.toStdString();
}

TEST(PdfTextMapTest, RangesAndArraysReadAndWriteBackAsSingleEntries)
{
    const QByteArray cmap = "2 beginbfrange\n<0001> <0003> <0041>\n<0010> <0011> [<05D0> <D83DDE00>]\nendbfrange\n"
                            "1 beginbfchar\n<0020> <00660069>\nendbfchar\n";
    const PdfGlyphTexts texts = parseToUnicodeMap(cmap);
    const PdfGlyphTexts expected = {{1, "A"}, {2, "B"}, {3, "C"}, {0x10, QString(QChar(0x05D0))},
                                    {0x11, QString::fromUtf8("\xF0\x9F\x98\x80")}, {0x20, "fi"}};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(parseToUnicodeMap(writeToUnicodeMap(texts)), expected);
    // More than a hundred entries go into sections of at most a hundred.
    PdfGlyphTexts many;
    for (int g = 1; g <= 250; ++g)
        many.insert(g, QString(QChar(0x4E00 + g)));
    const QByteArray written = writeToUnicodeMap(many);
    EXPECT_EQ(written.count("beginbfchar"), 3);
    EXPECT_TRUE(written.contains("100 beginbfchar") && written.contains("50 beginbfchar"));
    EXPECT_EQ(parseToUnicodeMap(written), many);
}

// A document of three objects whose text map names an Arabic final form and the tab.
QByteArray smallPdf()
{
    return pdfOfObjects({"<< /Type /Catalog >>", "<< /Creator (x) >>",
                         "<< /Length 60 >>\nstream\n/CMapName /Adobe-Identity-UCS def\n1 beginbfrange\n<0001> <0002> [<FEF2> <0009>]\nendbfrange\n\nendstream"},
                        2);
}

TEST(PdfTextMapTest, ADocumentIsWrittenAnewWithItsMapsMendedAndItsOffsetsTrue)
{
    const QByteArray mended = mendPdfTextMaps(smallPdf(), PdfInfoExtras{QStringLiteral("Sub"), QString::fromUtf8("\u00C9"), {}});
    EXPECT_TRUE(mended.contains("<0001> <064A>")) << mended.toStdString();
    EXPECT_TRUE(mended.contains("<0002> <0020>"));
    EXPECT_TRUE(mended.contains("/Subject <FEFF005300750062>"));
    EXPECT_TRUE(mended.contains("/Keywords <FEFF00C9>"));
    // Every offset of the new table names its object, and the table stands where startxref says.
    const qsizetype start = mended.lastIndexOf("startxref");
    const qsizetype xref = mended.mid(start + 10).split('\n').first().toLongLong();
    ASSERT_TRUE(mended.mid(xref).startsWith("xref\n0 4\n"));
    const QList<QByteArray> rows = mended.mid(xref).split('\n');
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(mended.mid(rows.at(2 + n).left(10).toLongLong()).startsWith(QByteArray::number(n) + " 0 obj")) << n;
    // A stream's length is its bytes between "stream" and "endstream".
    const qsizetype mapAt = mended.indexOf("3 0 obj");
    const qsizetype length = mended.mid(mended.indexOf("/Length ", mapAt) + 8).split(' ').first().toLongLong();
    const qsizetype body = mended.indexOf("stream\n", mapAt) + 7;
    EXPECT_EQ(mended.indexOf("endstream", body) - body, length);
    // Bytes that are no such document stay as they are.
    EXPECT_EQ(mendPdfTextMaps("not a pdf", {}), QByteArray("not a pdf"));
}

// A word drawn in its span's mark colour (a text object of its own per face it takes) carries
// its text in a marked sequence inside its first text object, and is drawn in its own colour
// again; other text and other colours stay as they are.
TEST(PdfTextMapTest, MarkedWordsCarryTheirTextAndTheirColour)
{
    for (int span : {0, 1, 4095, 4096, kPdfSpanLimit - 1})
        EXPECT_EQ(pdfSpanOfMark(pdfSpanMark(span)), span);
    EXPECT_EQ(pdfSpanOfMark(PdfSpanMark{0, 0, 0}), -1);
    EXPECT_EQ(pdfSpanOfMark(PdfSpanMark{809, 4096, 0}), -1);
    EXPECT_EQ(pdfSpanOfMark(PdfSpanMark{6554, 0, 65535}), -1); // the report's blue

    const QList<PdfTextSpan> spans{{QStringLiteral("x"), 0, 0, 0}, {QString::fromUtf8("\u0936\u0930\u094D"), 0, 0.1, 1}};
    auto mark = [](int span) {
        const PdfSpanMark m = pdfSpanMark(span);
        return QByteArray::number(m.red / 65535.0, 'f', 9) + ' ' + QByteArray::number(m.green / 65535.0, 'f', 9) + ' '
            + QByteArray::number(m.blue / 65535.0, 'f', 9);
    };
    auto block = [](const QByteArray &colour, const char *glyph) {
        return "q\n/CSp cs " + colour + " scn\nBT\n/F7 16 Tf 1 0 0 -1 0 0 Tm\n50 -100 Td <" + glyph + "> Tj\nET\nQ\n";
    };
    const QByteArray content = "q q\n" + mark(1) + " SCN\n1 w\n" + block(mark(1), "0001") + mark(1) + " SCN\n" + block(mark(1), "0002")
                               + block("0 0 0", "0003") + "Q Q\n";
    const QByteArray mended = withSpanTexts(content, spans);
    // Inside each of its text objects: the first carries the word, the second nothing more.
    EXPECT_EQ(mended.count("BDC"), 2);
    EXPECT_EQ(mended.count("EMC"), 2);
    EXPECT_TRUE(mended.contains("/CSp cs 0 0.1 1 scn\nBT\n/Span <</ActualText <FEFF09360930094D>>> BDC\n/F7 16 Tf")) << mended.toStdString();
    EXPECT_TRUE(mended.contains("<0001> Tj\nEMC\nET\n")) << mended.toStdString();
    EXPECT_TRUE(mended.contains("BT\n/Span <</ActualText <FEFF>>> BDC\n/F7 16 Tf 1 0 0 -1 0 0 Tm\n50 -100 Td <0002> Tj\nEMC\nET\n"))
        << mended.toStdString();
    EXPECT_TRUE(mended.contains("/CSp cs 0 0 0 scn\nBT\n/F7")) << "the unmarked word as it was";
    EXPECT_FALSE(mended.contains(mark(1))) << "every mark is the word's colour again";
    EXPECT_EQ(mended.count("0 0.1 1 SCN"), 2);
    // A content without marks, or with a mark of no span, is left as it is.
    const QByteArray plain = block("0 0 0", "0001");
    EXPECT_EQ(withSpanTexts(plain, spans), plain);
    EXPECT_EQ(withSpanTexts(block(mark(7), "0001"), spans), block(mark(7), "0001"));
}

// A marked word drawn in a face made bold by drawing its glyphs twice: the writer's own empty
// span around the second drawing is taken out, since readers do not nest spans and the inner one
// would drop the word's text; an unmarked word keeps it.
TEST(PdfTextMapTest, AMarkedWordHoldsNoSpanOfItsOwnInside)
{
    const QList<PdfTextSpan> spans{{QString::fromUtf8("\U00029E3D\u5B50"), 0, 0, 0}};
    const PdfSpanMark m = pdfSpanMark(0);
    const QByteArray mark = QByteArray::number(m.red / 65535.0, 'f', 9) + ' ' + QByteArray::number(m.green / 65535.0, 'f', 9)
                            + ' ' + QByteArray::number(m.blue / 65535.0, 'f', 9);
    auto block = [](const QByteArray &colour) {
        return "q\n/CSp cs " + colour + " scn\nBT\n/F7 13 Tf 1 0 0 -1 0 0 Tm\n10 0 Td <0001> Tj\n1 0 0 -1 0 0 Tm\n"
               "/Span << /ActualText <> >> BDC\n9.5 0 Td <0001> Tj\nEMC\nET\nQ\n";
    };
    const QByteArray mended = withSpanTexts(block(mark) + block("0 0 0"), spans);
    EXPECT_EQ(mended.count("/Span << /ActualText <> >> BDC"), 1) << mended.toStdString();
    EXPECT_TRUE(mended.contains("BT\n/Span <</ActualText <FEFFD867DE3D5B50>>> BDC\n/F7 13 Tf 1 0 0 -1 0 0 Tm\n10 0 Td <0001> Tj\n"
                                "1 0 0 -1 0 0 Tm\n9.5 0 Td <0001> Tj\nEMC\nET\n"))
        << mended.toStdString();
    EXPECT_TRUE(mended.endsWith(block("0 0 0"))) << "the unmarked word as it was";
}

TEST(PdfTextBoxTest, ParagraphsBreakAtBlankLinesAndBlanks)
{
    // Every character is 10 wide, a blank 5.
    auto measure = [](const QString &s) { return float(s.size() * 10); };
    struct Case {
        QString text;
        float width;
        QList<QStringList> lines;
        QList<bool> ends;
    };
    const Case cases[] = {
        {QStringLiteral("Name\nAnna\n\nCity\nParis\n\n"), 200, {{"Name", "Anna"}, {"City", "Paris"}}, {true, true}},
        {QStringLiteral("aa bb cc dd"), 55, {{"aa", "bb"}, {"cc", "dd"}}, {false, true}},
        {QStringLiteral("abcdefghij"), 40, {{"abcd"}, {"efgh"}, {"ij"}}, {false, false, true}},
        {QStringLiteral("\n\n\n"), 100, {}, {}},
        {QStringLiteral("x\r\n\r\ny"), 100, {{"x"}, {"y"}}, {true, true}},
    };
    for (const Case &c : cases) {
        const QList<TextBoxLine> lines = breakTextBox(c.text, c.width, 5, measure);
        ASSERT_EQ(lines.size(), c.lines.size()) << c.text.toStdString();
        for (int i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].words, c.lines[i]) << c.text.toStdString();
            EXPECT_EQ(lines[i].paragraphEnd, c.ends[i]) << c.text.toStdString();
        }
    }
}

TEST(JpegFileTest, EncodedPicturesDeclareTheirSize)
{
    QByteArray rgb(7 * 5 * 3, '\x20');
    const QByteArray jpeg = encodeJpeg(reinterpret_cast<const unsigned char *>(rgb.constData()), 7, 5, 21);
    int w = 0, h = 0;
    ASSERT_TRUE(jpegSize(jpeg, &w, &h));
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 5);
    EXPECT_FALSE(jpegSize(QByteArray("\xFF\xD8 broken", 9), &w, &h));
    EXPECT_FALSE(jpegSize(QByteArray(), &w, &h));
    EXPECT_TRUE(encodeJpeg(reinterpret_cast<const unsigned char *>(rgb.constData()), 0, 5, 21).isEmpty());
}

} // namespace
