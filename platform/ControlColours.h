#pragma once
// A control's colours as the window's theme sets them.
class QColor;
class QWidget;

namespace platform {

// The text colour of a control: a plot's texts, a colour button's caption, and the palette's
// window text, button text and text in the active and inactive groups. A null control is left.
void setTextColour(QWidget *control, const QColor &colour);
// The face of a button: a colour button's own face, else the palette's button colour.
void setFace(QWidget *control, const QColor &colour);

} // namespace platform
