// The kept text layouts draw every text on the very pixels QPainter's own drawText puts it on,
// the first time and from the kept layout, and measure it as QFontMetrics does; a font, a
// colour or a box changed between drawings shows at once.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <functional>

#include "platform/plot/KeptText.h"

namespace {

// The painter's state before the text: the ways the windows and pictures draw.
enum class Setting { Plain, Rotated, Clipped, Scaled, LeftToRight, Dpi120 };

// Both ways of drawing get a fresh white image and the same painter state, so two results can
// differ only through the draw call. The font and pen are set after the transformation or clip and
// just before draw runs.
QImage drawn(Setting setting, const QFont &font, const QColor &pen, const std::function<void(QPainter &)> &draw)
{
    QImage image(240, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (setting == Setting::Dpi120) {
        // 120 dots per inch as dots per metre, 4724 after rounding. It is set before the painter
        // opens the image, since fonts given in points take their pixel size from the resolution
        // of the device.
        image.setDotsPerMeterX(qRound(120 / 0.0254));
        image.setDotsPerMeterY(qRound(120 / 0.0254));
    }
    QPainter p(&image);
    switch (setting) {
    // The origin moves to the middle of the image first and the turn follows, so text runs upwards
    // from there: x 10 lands on pixel row 14.
    case Setting::Rotated: p.translate(120, 24); p.rotate(-90); break;
    // A clip already set by the caller. Clipping a text to its box has to narrow this area;
    // replacing it would leave ink outside.
    case Setting::Clipped: p.setClipRect(QRect(10, 4, 60, 18)); break;
    case Setting::Scaled: p.scale(1.5, 1.5); break;
    case Setting::LeftToRight: p.setLayoutDirection(Qt::LeftToRight); break;
    default: break;
    }
    p.setFont(font);
    p.setPen(pen);
    draw(p);
    return image;
}

QFont font(int points, bool bold = false, bool underline = false)
{
    QFont f(QStringLiteral("Sans Serif"), points);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

// The kept layouts and the on/off switch belong to the whole process, not to a test. Starting
// empty makes the counts below exact, and switching keeping on again afterwards undoes what the
// last test turns off.
class KeptTextTest : public ::testing::Test {
protected:
    void SetUp() override { plot::forgetKeptTexts(); }
    void TearDown() override { plot::setTextsKept(true); }

    // Each text tries something that can shift pixels: blanks at either end, letter pairs a font
    // may draw closer together, an ampersand that some flags turn into an underline, a tab, a line
    // break, and scripts that may need a fallback font.
    const QStringList texts = {
        QStringLiteral("9.5"), QStringLiteral("07:00 "), QStringLiteral(" 12:00:00"), QStringLiteral("Usage profile"),
        QStringLiteral("\u0418\u0441\u043F\u043E\u043B\u044C\u0437\u043E\u0432\u0430\u043D\u0438\u0435"), // Russian
        QStringLiteral("\u4F7F\u7528\u30D7\u30ED\u30D5\u30A1\u30A4\u30EB 12"),                             // Japanese
        QStringLiteral("AV Te fi"), QStringLiteral("&File"), QStringLiteral("a\tb"), QStringLiteral("two\nlines"),
        QStringLiteral("\u05E9\u05DC\u05D5\u05DD 1"), // right to left: drawn by QPainter
    };
    const QList<QFont> fonts = {font(7), font(8, true), font(9), font(7, false, true)};
};

TEST_F(KeptTextTest, TextsInBoxesLandOnQPaintersPixels)
{
    // The flags differ in what they do to the same text: without TextSingleLine a line break
    // starts a new line, TextShowMnemonic swallows the ampersand, TextDontClip lets ink leave the
    // box, and TextWordWrap makes the line breaks depend on the box width.
    const int flagsList[] = {Qt::AlignCenter | Qt::TextSingleLine, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             Qt::AlignRight | Qt::AlignVCenter, Qt::AlignCenter | Qt::TextShowMnemonic, Qt::AlignBottom | Qt::AlignRight,
                             Qt::AlignCenter | Qt::TextDontClip, Qt::AlignCenter | Qt::TextWordWrap};
    // A box the text fits, one it runs over (clipped), one far too small.
    const QRect boxes[] = {QRect(10, 5, 186, 14), QRect(20, 8, 34, 12), QRect(7, 3, 9, 6)};
    // 6 settings, 4 fonts, 11 texts, 7 flag sets, 3 boxes and 2 rounds make 11088 comparisons.
    // Nothing is forgotten in between, so a layout kept under one setting is also met under the
    // next.
    for (Setting setting : {Setting::Plain, Setting::Rotated, Setting::Clipped, Setting::Scaled, Setting::LeftToRight, Setting::Dpi120})
        for (const QFont &f : fonts)
            for (const QString &text : texts)
                for (int flags : flagsList)
                    for (const QRect &box : boxes)
                        // Twice: laid out, then from the kept layout.
                        for (int round = 0; round < 2; ++round) {
                            const QImage own = drawn(setting, f, Qt::darkBlue, [&](QPainter &p) { p.drawText(box, flags, text); });
                            const QImage kept = drawn(setting, f, Qt::darkBlue, [&](QPainter &p) { plot::drawKeptText(p, box, flags, text); });
                            // The images must be equal pixel for pixel. ASSERT ends the test at
                            // the first difference, whose message names the combination, instead
                            // of reporting thousands.
                            ASSERT_EQ(own, kept) << int(setting) << " " << f.toString().toStdString() << " \"" << text.toStdString()
                                                 << "\" flags " << flags << " box " << box.width() << "x" << box.height() << " round " << round;
                        }
    // Guards the test itself: if every text had been handed on to QPainter, the images would match
    // as well, but nothing would be kept.
    EXPECT_GT(plot::keptTextCount(), 0);
}

TEST_F(KeptTextTest, TextsOnBaseLinesLandOnQPaintersPixelsAndMeasureAsTheMetrics)
{
    for (Setting setting : {Setting::Plain, Setting::Rotated, Setting::Clipped, Setting::Scaled, Setting::Dpi120})
        for (const QFont &f : fonts)
            for (const QString &text : texts)
                for (const QPoint at : {QPoint(10, 20), QPoint(0, 9), QPoint(200, 40)})
                    for (int round = 0; round < 2; ++round) {
                        const QImage own = drawn(setting, f, Qt::black, [&](QPainter &p) { p.drawText(at, text); });
                        const QImage kept = drawn(setting, f, Qt::black, [&](QPainter &p) { plot::drawKeptText(p, at.x(), at.y(), text); });
                        ASSERT_EQ(own, kept) << int(setting) << " " << f.toString().toStdString() << " \"" << text.toStdString() << "\"";
                        // Measured in both rounds, so the width must be right before and after the
                        // text has been drawn from its layout. Callers place text by this number,
                        // so one pixel off would shift it.
                        ASSERT_EQ(plot::keptTextAdvance(f, text), QFontMetrics(f).horizontalAdvance(text))
                            << f.toString().toStdString() << " \"" << text.toStdString() << "\"";
                    }
}

TEST_F(KeptTextTest, AChangeBetweenDrawingsShowsAtOnce)
{
    const QString text = QStringLiteral("12:00");
    const QRect box(10, 5, 120, 16);
    // Draws through the kept layouts without forgetting them, so a later call meets whatever
    // earlier calls left behind; that is what could show an outdated colour, font or place.
    const auto keptOnce = [&](const QFont &f, const QColor &pen, const QRect &r) {
        return drawn(Setting::Plain, f, pen, [&](QPainter &p) { plot::drawKeptText(p, r, Qt::AlignCenter, text); });
    };
    const auto own = [&](const QFont &f, const QColor &pen, const QRect &r) {
        return drawn(Setting::Plain, f, pen, [&](QPainter &p) { p.drawText(r, Qt::AlignCenter, text); });
    };
    const QImage first = keptOnce(font(8), Qt::black, box);
    EXPECT_EQ(first, own(font(8), Qt::black, box));
    // Another colour, font, size and box, each after the text was kept in the first.
    EXPECT_EQ(keptOnce(font(8), Qt::red, box), own(font(8), Qt::red, box));
    EXPECT_EQ(keptOnce(font(8, true), Qt::black, box), own(font(8, true), Qt::black, box));
    EXPECT_EQ(keptOnce(font(11), Qt::black, box), own(font(11), Qt::black, box));
    // The box grows by 60 to the right and 10 downwards, so the centred text must move by 30 and 5
    // pixels.
    EXPECT_EQ(keptOnce(font(8), Qt::black, box.adjusted(0, 0, 60, 10)), own(font(8), Qt::black, box.adjusted(0, 0, 60, 10)));
    // Shows that the comparisons above can fail at all: size 11 really looks different from size
    // 8.
    EXPECT_NE(keptOnce(font(11), Qt::black, box), first);
}

TEST_F(KeptTextTest, AChangeOfTheFontsLetsTheKeptLayoutsGo)
{
    // The image is dropped; the call matters for the one layout it leaves behind.
    drawn(Setting::Plain, font(8), Qt::black, [](QPainter &p) { plot::drawKeptText(p, QRect(0, 0, 100, 20), Qt::AlignLeft, QStringLiteral("kept")); });
    ASSERT_EQ(plot::keptTextCount(), 1);
    // As when a font is added to the application.
    emit qGuiApp->fontDatabaseChanged();
    // No event loop runs between the signal and this count, so the layouts have to go while the
    // signal is being delivered.
    EXPECT_EQ(plot::keptTextCount(), 0);
    // Off, nothing is kept and QPainter draws.
    plot::setTextsKept(false);
    drawn(Setting::Plain, font(8), Qt::black, [](QPainter &p) { plot::drawKeptText(p, QRect(0, 0, 100, 20), Qt::AlignLeft, QStringLiteral("kept")); });
    EXPECT_EQ(plot::keptTextAdvance(font(8), QStringLiteral("kept")), QFontMetrics(font(8)).horizontalAdvance(QStringLiteral("kept")));
    // Neither the drawing nor the measuring above may have added a layout while keeping is off.
    EXPECT_EQ(plot::keptTextCount(), 0);
}

} // namespace
