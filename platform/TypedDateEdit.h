#pragma once
// The field a person types a date into: the whole date in the interface language's short date or
// as digits. A date typed over the field's date replaces it whole, wherever the click fell or
// whatever was selected; what is typed becomes the field's date only once it is a whole date of
// the field's range: at its last key when no further key could change it, else as the user moves
// on or presses Enter. The arrows and the Up and Down keys step the day, month or year under the
// cursor; a calendar may drop down from the field's arrow. While the text is no date the field
// takes (a part of a date, an impossible date, one outside its range) the field is marked.
#include <QAbstractSpinBox>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QCalendarWidget;
class QFocusEvent;

namespace platform {

// Whether a field's focus left because the user moved on: a window or a menu in front is no
// moving on.
bool movedOn(const QFocusEvent &event);

class TypedDateEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TypedDateEdit(QWidget *parent = nullptr);

    // Dates show and are typed in this format.
    void setDateFormat(const QString &format);
    QString dateFormat() const { return m_format; }
    // The first and the last date the field takes; an invalid last date stands for today.
    void setDateRange(const QDate &first, const QDate &last);
    QDate firstDate() const { return m_first; }
    QDate lastDate() const;
    // Whether an empty field is a value (no date), not marked as no date.
    void setNoDateAllowed(bool allowed);
    // The date the arrows step an empty field into, given today (today itself unless set).
    void setStepStart(std::function<QDate(const QDate &today)> start);

    // Shows a date, or nothing for none, as the field's date, without telling of an edit.
    void showDate(std::optional<QDate> date);
    // The field's date: the one last shown or entered; a text being typed is not yet it.
    std::optional<QDate> date() const { return m_date; }
    // What the text is as a date of the field's range; none while it is no whole date.
    std::optional<QDate> typedDate() const;
    // Nothing typed since the field's date was shown or entered.
    bool holdsItsDate() const;
    // A whole date typed that the field takes as the user says it is done (Enter, moving on).
    bool awaitsEntering() const { return !holdsItsDate() && typedDate(); }
    QString shownText() const;
    // The text is no date the field takes, and is marked so.
    bool marked() const;
    // A date chosen as the drop-down calendar chooses one: shown and entered.
    void enterDate(const QDate &date);
    // What is typed becomes the field's date when it is a date of the range and not yet the
    // field's, as when the user moves on.
    void enterTypedDate();

    // A calendar drops down from the field's arrow (and with F4 or Alt+Down).
    void setCalendarPopup(bool on);
    QCalendarWidget *calendarWidget() const { return m_calendar; }

    // As wide as the widest date of the format, with the arrows or the drop-down arrow.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // The user changed the text: typed, deleted, pasted, stepped or chosen.
    void edited();
    // A date the user typed whole, stepped or chose became the field's date.
    void dateEntered(const QDate &date);
    // The user moved on from the field (not to a window or menu in front), after what was typed
    // was entered.
    void left();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    // The field of the format ('d', 'M' or 'y') the text cursor stands in.
    QChar fieldAtCursor() const;
    void textEdited();
    void takeText(const QString &text, const QDate &date);
    void updateMark();
    QRect arrowRect() const;
    void placeEditor();
    void showCalendar();

    QString m_format = QStringLiteral("dd/MM/yyyy");
    std::optional<QDate> m_date;
    // The text that showed the field's date when it was shown or entered.
    QString m_dateText;
    QDate m_first = QDate(1000, 1, 1);
    QDate m_last = QDate(9999, 12, 31);
    bool m_noDateAllowed = false;
    std::function<QDate(const QDate &today)> m_stepStart;
    QWidget *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace platform
