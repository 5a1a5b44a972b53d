/*
 * Marks a field by laying a child widget over it that paints only a border. The frame is made at
 * the first mark, found again by its object name among the field's direct children, and from then
 * on hidden and shown rather than deleted. MarkedFields keeps the set of marked fields and calls
 * markField for them, except for fields carrying the marksItself property, which it records but
 * does not draw.
 */
#include "platform/FieldMark.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace platform {

namespace {

constexpr int kFrameWidth = 2;

// The frame over a field, following its size and staying above the field's own children.
class FieldMarkFrame : public QWidget {
public:
    explicit FieldMarkFrame(QWidget &field) : QWidget(&field)
    {
        setObjectName(QStringLiteral("fieldMark"));
        // Clicks must reach the field beneath the frame.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        field.installEventFilter(this);
        setGeometry(field.rect());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // A child the field makes later (a line edit, a button) stays below the frame.
        if (watched == parent() && event->type() == QEvent::ChildAdded && !isHidden())
            raise();
        // The filter only watches: the field still handles the event itself.
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(kFieldMarkColour, kFrameWidth));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on the rectangle's line, so half its width, 2 / 2 = 1, keeps the
        // stroke inside the widget.
        const int inset = kFrameWidth / 2;
        painter.drawRect(rect().adjusted(inset, inset, -inset, -inset));
    }
};

const char *const kMarksItself = "marksItself";

bool marksItself(const QWidget &field)
{
    return field.property(kMarksItself).toBool();
}

FieldMarkFrame *frameOf(const QWidget &field)
{
    return field.findChild<FieldMarkFrame *>(QStringLiteral("fieldMark"), Qt::FindDirectChildrenOnly);
}

} // namespace

void markField(QWidget &field, bool marked)
{
    FieldMarkFrame *frame = frameOf(field);
    if (!marked) {
        if (frame)
            frame->hide();
        return;
    }
    if (!frame)
        frame = new FieldMarkFrame(field);
    frame->setGeometry(field.rect());
    frame->raise();
    frame->show();
}

bool fieldMarked(const QWidget &field)
{
    const FieldMarkFrame *frame = frameOf(field);
    // Asks isHidden, not isVisible: a mark counts even while the field's window is not on screen.
    return frame && !frame->isHidden();
}

void letFieldMarkItself(QWidget &field)
{
    field.setProperty(kMarksItself, true);
}

void MarkedFields::set(QWidget *field, bool marked)
{
    if (!field)
        return;
    if (marked)
        m_fields.insert(field);
    else
        m_fields.remove(field);
    // The set above has the field either way, so contains() answers for self-marking fields too.
    if (!marksItself(*field))
        markField(*field, marked);
}

void MarkedFields::clear()
{
    for (QWidget *field : std::as_const(m_fields))
        if (!marksItself(*field))
            markField(*field, false);
    m_fields.clear();
}

} // namespace platform
