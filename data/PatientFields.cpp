// The patient tab's rules: input filters, derived age, birth date and body mass index, the
// sex choice, the notes limit and the modified flag of the document.
#include "shell/MainForm.h"
#include "TextRecords.h"
#include "platform/core/InterfaceNumbers.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "data/BirthDatePicker.h"
#include "data/PatientPage.h"
#include "data/core/PatientRules.h"
#include "platform/ExecModal.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "shell/core/ApplicationTitle.h"
#include "shell/core/ProgramCaption.h"

namespace {

using platform::DateTime;

// Key presses and releases of the patient fields go to the form's handlers.
class PatientKeyFilter : public QObject {
public:
    // The form is both the QObject parent and the target of the calls, so the filter is deleted
    // along with the form it points to.
    explicit PatientKeyFilter(TMainForm *form) : QObject(form), m_form(form) {}

protected:
    // Returning true swallows the event, so a key that a handler rejects does not reach the field.
    // Releases and focus events run their handler and are then passed on to the field.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            // Only typed characters are filtered; navigation keys pass.
            QChar c = text.isEmpty() ? QChar() : text.at(0);
            // Editing keys are turned into their control codes, so each handler judges one
            // character: Backspace becomes 8, Ctrl+C becomes 3 and Ctrl+V becomes 22. The test
            // below lets these codes through to the handlers, although they lie under 0x20.
            if (key->key() == Qt::Key_Backspace)
                c = QChar(8);
            else if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut))
                c = QChar(key->key() == Qt::Key_V ? 22 : (key->key() == Qt::Key_C ? 3 : 24));
            // Tab, Enter, Escape and the like move on or close: they are no typed character.
            if (c.isNull() || (c.unicode() < 0x20 && c.unicode() != 3 && c.unicode() != 8 && c.unicode() != 22 &&
                               c.unicode() != 24))
                return false;
            // A watched field without a branch here, such as the birth date picker, keeps pass
            // true and takes the key.
            bool pass = true;
            if (watched == m_form->Tabpat->nameEdit())
                pass = m_form->NameEditKeyPress(c);
            else if (watched == m_form->Tabpat->ageEdit())
                pass = m_form->AgeEditKeyPress(c);
            else if (watched == m_form->Tabpat->heightEdit())
                pass = m_form->HeightEditKeyPress(c);
            else if (watched == m_form->Tabpat->weightEdit())
                pass = m_form->WeightEditKeyPress(c);
            return !pass;
        }
        // The calculations wait for the release because the press has changed the text by then.
        // Typing 4 and then 2 in the age field, one key at a time, calculates from "4" and then
        // from "42".
        if (event->type() == QEvent::KeyRelease) {
            if (watched == m_form->Tabpat->ageEdit())
                m_form->AgeEditKeyUp();
            else if (watched == m_form->Tabpat->heightEdit())
                m_form->HeightEditKeyUp();
            else if (watched == m_form->Tabpat->weightEdit())
                m_form->WeightEditKeyUp();
        }
        // Focus coming into the picker gives an empty birth date its starting value before the
        // picker handles the event itself.
        if (event->type() == QEvent::FocusIn && watched == m_form->Tabpat->birthDatePicker())
            m_form->DateTimePickerBirthDateEnter();
        return false;
    }

private:
    TMainForm *m_form;
};

// DateTimePickerBirthDateChange both compares with this format and sets it, so the two uses have
// to agree or the format would be set again at each change.
QString pickerFormat(const TMainForm &f)
{
    return f.translatedTexts.languageDateFormat;
}

} // namespace

// Shared by the calculations below for input they cannot use. The box is a child of the form and
// lives on the stack, so it is gone when this returns.
void TMainForm::reportHandlerError(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, this);
    platform::execModal(box);
}

void TMainForm::connectPatientFields()
{
    // Controls that do not exist yet leave the flag false, so a later call can still connect them.
    // Once it is true, further calls do nothing; a second round would run each handler twice per
    // change.
    if (patientFieldsConnected || !Tabpat->nameEdit())
        return;
    patientFieldsConnected = true;
    auto *filter = new PatientKeyFilter(this);
    for (QWidget *w : std::initializer_list<QWidget *>{Tabpat->nameEdit(), Tabpat->ageEdit(), Tabpat->heightEdit(), Tabpat->weightEdit(), Tabpat->birthDatePicker()})
        w->installEventFilter(filter);
    // These line edits share one handler, and the lambda passes the sender on so that
    // NameEditChange can tell the name and the notes from the rest. The BMI, firmware and serial
    // number fields are not in the list.
    for (QLineEdit *e : {Tabpat->nameEdit(), Tabpat->firstNameEdit(), Tabpat->ssnbEdit(), Tabpat->adressEdit(), Tabpat->cityEdit(), Tabpat->phone1Edit(), Tabpat->phone2Edit(), Tabpat->ageEdit(), Tabpat->heightEdit(),
                         Tabpat->weightEdit(), Tabpat->insEdit(), Tabpat->insNbEdit(), Tabpat->phyEdit(), Tabpat->hosEdit(), Tabpat->employEdit(), Tabpat->admNotesEdit(), Tabpat->maskEdit()})
        connect(e, &QLineEdit::textChanged, this, [this, e] { NameEditChange(e); });
    connect(Tabpat->notesMemo(), &QPlainTextEdit::textChanged, this, [this] { NameEditChange(Tabpat->notesMemo()); });
    // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so filling
    // the form from code does not count as a change of sex.
    connect(Tabpat->sexEdit(), &QComboBox::activated, this, [this] { SexEditChange(); });
    connect(Tabpat->birthDatePicker(), &QDateEdit::userDateChanged, this, [this] { DateTimePickerBirthDateChange(); });
    data::keepTypedSeparators(*Tabpat->birthDatePicker());
}

// True lets the key through, the opposite sense of the value the event filter returns.
bool TMainForm::NameEditKeyPress(QChar key)
{
    return !data::isFileNameCharacter(key);
}

// Every path ends by setting the modified flag, whichever field sent the change. The name and the
// notes are first corrected in place, because pasted text does not pass the key filter character
// by character.
void TMainForm::NameEditChange(QObject *sender)
{
    if (sender == Tabpat->nameEdit()) {
        const QString clean = data::withoutFileNameCharacters(Tabpat->nameEdit()->text());
        if (clean != Tabpat->nameEdit()->text()) {
            const int cursor = Tabpat->nameEdit()->cursorPosition();
            // Signals are not blocked here, so setText enters this handler once more; that nested
            // call finds the name already clean and only sets the flag. The cursor is capped
            // afterwards: position 5 in a name cut to 3 characters becomes 3.
            Tabpat->nameEdit()->setText(clean);
            Tabpat->nameEdit()->setCursorPosition(std::min<int>(cursor, clean.size()));
        }
    } else if (sender == Tabpat->notesMemo()) {
        QString text = Tabpat->notesMemo()->toPlainText();
        // Notes a file held beyond the limits keep what they held: the limits stop further growth only.
        const int maxLines = std::max(data::kNotesMaxLines, data::notesLineCount(notesShownAsRead));
        const qsizetype maxLength = std::max<qsizetype>(data::kNotesMaxLength, notesShownAsRead.size());
        QString limited = data::limitNotesLines(text, maxLines);
        if (limited.size() > maxLength)
            limited.truncate(maxLength);
        if (limited != text) {
            // Without the blocker, setPlainText would enter this handler again. It also puts the
            // cursor at the start, hence the move to the end.
            const QSignalBlocker block(Tabpat->notesMemo());
            Tabpat->notesMemo()->setPlainText(limited);
            Tabpat->notesMemo()->moveCursor(QTextCursor::End);
        }
    }
    DocumentState.modifiedFlag = true;
}

// The rule gets the key and the number of characters already in the field, so it can limit the
// length as well as the kind of key. Height and weight work the same way.
bool TMainForm::AgeEditKeyPress(QChar key)
{
    return data::acceptsDigitKey(key, Tabpat->ageEdit()->text().size());
}

bool TMainForm::HeightEditKeyPress(QChar key)
{
    return data::acceptsDigitKey(key, Tabpat->heightEdit()->text().size());
}

bool TMainForm::WeightEditKeyPress(QChar key)
{
    return data::acceptsDigitKey(key, Tabpat->weightEdit()->text().size());
}

void TMainForm::AgeEditKeyUp()
{
    calcYearBirth();
}

// The rule looks at both texts and decides whether a BMI is due. If not, the old result is
// cleared, so it does not stand beside a height it was not calculated from.
void TMainForm::HeightEditKeyUp()
{
    if (data::bmiAfterHeightKey(Tabpat->heightEdit()->text(), Tabpat->weightEdit()->text()))
        CalcBMI();
    else
        Tabpat->bmiEdit()->clear();
}

void TMainForm::WeightEditKeyUp()
{
    if (data::bmiAfterWeightKey(Tabpat->heightEdit()->text(), Tabpat->weightEdit()->text()))
        CalcBMI();
    else
        Tabpat->bmiEdit()->clear();
}

// A bad height or weight is reported and leaves the BMI field as it was; only the Empty status
// clears it.
void TMainForm::CalcBMI()
{
    const data::BmiResult r = data::calcBmi(Tabpat->heightEdit()->text(), Tabpat->weightEdit()->text(), platform::InterfaceNumbers::locale());
    switch (r.status) {
    case data::BmiResult::Ok:
        Tabpat->bmiEdit()->setText(r.text);
        break;
    case data::BmiResult::Empty:
        Tabpat->bmiEdit()->clear();
        break;
    case data::BmiResult::BadHeight:
        reportHandlerError(translatedTexts.invalidFieldTexts[3]);
        break;
    case data::BmiResult::BadWeight:
        reportHandlerError(translatedTexts.invalidFieldTexts[1]);
        break;
    }
}

// Without a result the age field keeps its text. Setting the age cannot start calcYearBirth in
// turn, since that hangs on a key release and not on a text change.
void TMainForm::Calcage()
{
    const std::optional<int> age = data::calcAge(Tabpat->birthDate(), platform::Clock::now().date());
    if (age)
        Tabpat->ageEdit()->setText(QString::number(*age));
}

// An empty age leaves the birth date alone. Text that is no usable age is quoted in the message
// and the date stays too.
void TMainForm::calcYearBirth()
{
    const QString ageText = Tabpat->ageEdit()->text();
    if (ageText.isEmpty())
        return;
    const data::YearBirthResult r = data::calcYearBirth(ageText, Tabpat->birthDate(), platform::Clock::now());
    switch (r.status) {
    case data::YearBirthResult::Unchanged:
        return;
    case data::YearBirthResult::BadAge:
        reportHandlerError(QStringLiteral("'%1' is not a valid integer value").arg(ageText));
        return;
    case data::YearBirthResult::InvalidDate:
        // The picker takes the returned value before the message appears, so the user reads the
        // message with the resulting date in view.
        Tabpat->setBirthDate(r.pickerValue);
        reportHandlerError(translatedTexts.invalidFieldTexts[2]);
        return;
    case data::YearBirthResult::Ok:
        Tabpat->setBirthDate(r.pickerValue);
        return;
    }
}

void TMainForm::SexEditChange()
{
    DocumentState.modifiedFlag = true;
    const int item = Tabpat->sexEdit()->currentIndex();
    // Item 0 is the empty choice, 1 is M and 2 is F. The range test skips the -1 that QComboBox
    // gives when nothing is selected.
    if (item >= 0 && item <= 2)
        Tabpat->sexEdit()->setToolTip(data::sexHint(item, recordText(txt::Main_ReportSex_125), recordText(txt::Main_ReportSex_126)));
}

void TMainForm::DateTimePickerBirthDateChange()
{
    // Setting the format again would put the cursor back at the start while a date is typed.
    if (Tabpat->birthDatePicker()->displayFormat() != pickerFormat(*this))
        Tabpat->birthDatePicker()->setDisplayFormat(pickerFormat(*this));
    Calcage();
    DocumentState.modifiedFlag = true;
}

// Runs on focus and acts only while the date equals kNoBirthDate, so a date already given is kept.
// The starting date is derived from today, and the age follows from it.
void TMainForm::DateTimePickerBirthDateEnter()
{
    if (!DateTime::equal(Tabpat->birthDate(), data::kNoBirthDate))
        return;
    Tabpat->setBirthDate(DateTime::fromDate(data::birthDateOnEnter(platform::Clock::now().date())));
    Calcage();
    DocumentState.modifiedFlag = true;
}
