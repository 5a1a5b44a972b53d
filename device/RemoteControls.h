#pragma once
// The control panel's own edit and the colours its parts paint with: a value read from the
// device stands in money green, a running device in green, a stopped one in grey.
#include <QColor>
#include <QLineEdit>

#include <algorithm>
#include <initializer_list>
#include <optional>

class QLabel;
namespace platform {
class ColorButton;
}

// A read-only edit with its own caption label.
class LabeledEdit : public QLineEdit {
    Q_OBJECT
public:
    LabeledEdit(const char *name, QWidget *parent);
    QLabel *EditLabel = nullptr;
    // Places the label left of the edit and keeps it with it.
    void place(int left, int top, int width, int labelWidth);
    void setShown(bool visible);
};

namespace remote_panel {

// The row of the window's buttons.
inline constexpr int kButtonTop = 410;
inline constexpr int kButtonHeight = 25;

// A control by its given name.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}
QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &geometry);
// A button that is never the default one: Enter presses none.
platform::ColorButton *button(QWidget *parent, const char *name, const QString &text, const QRect &geometry);

inline const QColor kMoneyGreen(192, 220, 192);
inline const QColor kRunningGreen(0, 0x80, 0);
inline const QColor kStoppedGray(0x80, 0x80, 0x80);

// The base colour of an edit, a date picker or a time picker.
void paint(QWidget *w, const QColor &colour);
// The edits' colour when their values were not just read.
QColor plainBase();
void setBase(std::initializer_list<QWidget *> widgets, const QColor &colour);
void setEnabledAll(std::initializer_list<QWidget *> widgets, bool on);
void setVisibleAll(std::initializer_list<QWidget *> widgets, bool visible);
void setTextColour(QWidget *w, const QColor &colour);
// The message boxes' width in characters: the longer of two texts.
inline int longer(const QString &a, const QString &b)
{
    return int(std::max(a.size(), b.size()));
}
// A value that was not read shows "--" and never stands in the colour of values just read.
void paintValue(QLineEdit *edit, const std::optional<QString> &text);

} // namespace remote_panel
