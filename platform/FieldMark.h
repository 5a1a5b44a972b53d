#pragma once
// A field whose text is not the value it holds (a part of a date, an impossible date, a number
// refused) shows a red frame over it until it is again. The frame is drawn over the field, so it
// shows whatever colours the field's owner or the theme give the field.
#include <QColor>
#include <QSet>

class QWidget;

namespace platform {

inline const QColor kFieldMarkColour = QColor(0xD0, 0x10, 0x10);

void markField(QWidget &field, bool marked);
bool fieldMarked(const QWidget &field);
// The field knows by itself whether its text is a value (a typed date field) and sets its own
// mark: the window's set of refused fields leaves the mark to it.
void letFieldMarkItself(QWidget &field);

// The fields of a window whose text is no value they hold: each is marked while it is here.
class MarkedFields {
public:
    void set(QWidget *field, bool marked);
    bool contains(const QWidget *field) const { return m_fields.contains(const_cast<QWidget *>(field)); }
    // Every field takes its value again (the program filled them): no mark stays.
    void clear();

private:
    QSet<QWidget *> m_fields;
};

} // namespace platform
