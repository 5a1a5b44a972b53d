#pragma once
// Texts drawn again and again (the plots' tick labels, the usage profile's figures, the tabs'
// captions) laid out once and kept. QPainter::drawText lays its text out afresh at every call,
// shaping every glyph; these draw a kept layout through the same line drawing QPainter's own
// drawText ends in, placed as it places it, so the glyphs land on the very same pixels. A text
// or a call the kept layouts do not cover (several lines, tabs, mnemonics, wrapping, right-to-
// left text or painting, underlined or struck fonts where the drawing differs) is handed to
// QPainter as it stands.
//
// The layouts are kept for the application's thread (other threads draw through QPainter), keyed on everything a layout depends on: the text, the
// painter's font, the paint device's resolution and the painter's layout direction. A change
// of the font database (a font added) lets them all go. Pens, positions and rectangles are
// taken at each drawing, so a colour, a size or a place never goes stale.
#include <QtGlobal>

class QFont;
class QPainter;
class QRect;
class QString;

namespace plot {

// As painter.drawText(rect, flags, text).
void drawKeptText(QPainter &painter, const QRect &rect, int flags, const QString &text);
// As painter.drawText(x, y, text): the text's left end at x on the base line y.
void drawKeptText(QPainter &painter, int x, int y, const QString &text);
// As QFontMetrics(font).horizontalAdvance(text).
int keptTextAdvance(const QFont &font, const QString &text);

// A text laid out as one line of left-to-right text in the order of its characters: no line
// break, tab or other control character, nothing written right to left.
bool isLeftToRightLine(const QString &text);

// How many layouts are kept; forgetKeptTexts lets them go.
qsizetype keptTextCount();
void forgetKeptTexts();
// Tests draw with QPainter's own drawText beside the kept layouts: off, every call above is
// handed to QPainter and QFontMetrics and nothing is kept.
void setTextsKept(bool kept);

} // namespace plot
