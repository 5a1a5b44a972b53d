#pragma once
// The birth date field: a date is typed whole in the interface language's format (into an empty
// field, over a selection or anywhere in it) and stays as typed until it is a date; the arrows
// and the Up and Down keys step the day, month or year under the cursor. An empty field is no
// birth date. The page turns what it holds into a value or refuses it with a word.
#include <QAbstractSpinBox>
#include <QDate>
#include <QString>

#include <optional>

class BirthDateEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit BirthDateEdit(QWidget *parent = nullptr);

    // Dates show and are typed in this format.
    void setDateFormat(const QString &format);
    QString dateFormat() const { return m_format; }
    // Shows a date, or nothing for none, without telling of an edit.
    void showDate(std::optional<QDate> date);
    // The date the text is, when it is one.
    std::optional<QDate> date() const;
    // The text as the user sees it; the date of a stepped field is shown whole.
    QString shownText() const;

    // Stepping an empty field starts from this day: the likeliest birth day of a patient, 40
    // years before the day the field is stepped.
    static QDate firstStepDate(const QDate &today);

Q_SIGNALS:
    // The user changed the text: typed, deleted, pasted or stepped.
    void edited();

protected:
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    // The field of the format ('d', 'M' or 'y') the text cursor stands in.
    QChar fieldAtCursor() const;
    QString m_format = QStringLiteral("dd/MM/yyyy");
};
