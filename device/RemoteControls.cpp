/*
 * Creates the panel's captioned edits, labels and buttons and sets their state. Colours go through
 * each widget's own palette, one role at a time: paint changes Base, setTextColour changes
 * WindowText. paintValue sets text and colour together, so both follow from whether a value is
 * present.
 */
#include "device/RemoteControls.h"

#include <QApplication>
#include <QLabel>

#include "platform/ColorButton.h"

LabeledEdit::LabeledEdit(const char *name, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QLatin1String(name));
    setReadOnly(true);
    // The label is a child of parent, not of the edit, so it can lie outside the edit; moving or
    // hiding the edit alone leaves it behind.
    EditLabel = new QLabel(parent);
    EditLabel->setObjectName(QLatin1String(name) + QStringLiteral("Label"));
}

void LabeledEdit::place(int left, int top, int width, int labelWidth)
{
    setGeometry(left, top, width, 21);
    // With left 100 and labelWidth 80 the label spans 15 to 95, a gap of 5 before the edit.
    EditLabel->setGeometry(left - labelWidth - 5, top + 2, labelWidth, 17);
    EditLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void LabeledEdit::setShown(bool visible)
{
    setVisible(visible);
    EditLabel->setVisible(visible);
}

namespace remote_panel {

QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *l = named(new QLabel(text, parent), name);
    l->setGeometry(geometry);
    return l;
}

platform::ColorButton *button(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *b = named(new platform::ColorButton(text, parent), name);
    b->setGeometry(geometry);
    b->setAutoDefault(false);
    return b;
}

void paint(QWidget *w, const QColor &colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, colour);
    w->setPalette(pal);
}

QColor plainBase()
{
    // Taken from the application, since a widget's own palette may already be painted.
    return QApplication::palette().color(QPalette::Base);
}

void setBase(std::initializer_list<QWidget *> widgets, const QColor &colour)
{
    for (QWidget *w : widgets)
        paint(w, colour);
}

void setEnabledAll(std::initializer_list<QWidget *> widgets, bool on)
{
    for (QWidget *w : widgets)
        w->setEnabled(on);
}

void setVisibleAll(std::initializer_list<QWidget *> widgets, bool visible)
{
    for (QWidget *w : widgets)
        w->setVisible(visible);
}

void setTextColour(QWidget *w, const QColor &colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    w->setPalette(pal);
}

void paintValue(QLineEdit *edit, const std::optional<QString> &text)
{
    // Only a missing value gives "--"; an empty text that is present still turns green.
    edit->setText(text.value_or(QStringLiteral("--")));
    paint(edit, text ? kMoneyGreen : plainBase());
}

} // namespace remote_panel
