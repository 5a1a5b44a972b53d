// The Copy command: the patient page and the period statistics as text on the clipboard.
#include "shell/MainForm.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

#include "analysis/core/ClipboardSummary.h"
#include "data/PatientPage.h"
#include "data/core/PatientRules.h"

namespace {

// A null label gives an empty string, so a caption the page does not have leaves its half of the
// line blank; the overload below does the same for an edit.
QString textOf(const QLabel *label)
{
    return label ? label->text() : QString();
}

QString textOf(const QLineEdit *edit)
{
    return edit ? edit->text() : QString();
}

} // namespace

// Pairs each caption, as its label words it at the moment, with the value the page shows, so the
// copied text follows the language on view.
analysis::ClipboardSummaryInput TMainForm::clipboardSummaryInput() const
{
    const QString format = shortDateFormat();
    const auto line = [](const QLabel *label, const QString &value) { return analysis::ClipboardLine{textOf(label), value}; };
    analysis::ClipboardSummaryInput in;
    // The birth date and the sex are not taken over as plain control text: the date is written in
    // the short date format, and the sex goes through sexWord with the translated texts.
    in.patient = {line(Tabpat->nameLabel(), textOf(Tabpat->nameEdit())),
                  line(Tabpat->firstnameLabel(), textOf(Tabpat->firstNameEdit())),
                  line(Tabpat->ssNumberLabel(), textOf(Tabpat->ssnbEdit())),
                  line(Tabpat->birthDateLabel(), data::birthDateShown(Tabpat->birthDate(), format)),
                  line(Tabpat->adressLabel(), textOf(Tabpat->adressEdit())),
                  line(Tabpat->cityLabel(), textOf(Tabpat->cityEdit())),
                  line(Tabpat->phone1Label(), textOf(Tabpat->phone1Edit())),
                  line(Tabpat->phone2Label(), textOf(Tabpat->phone2Edit())),
                  line(Tabpat->ageLabel(), textOf(Tabpat->ageEdit())),
                  line(Tabpat->sexLabel(), analysis::sexWord(Tabpat->sexEdit()->currentText(), translatedTexts)),
                  line(Tabpat->heightLabel(), textOf(Tabpat->heightEdit())),
                  line(Tabpat->weightLabel(), textOf(Tabpat->weightEdit())),
                  line(Tabpat->bmiLabel(), textOf(Tabpat->bmiEdit()))};
    in.administrative = {line(Tabpat->insuranceLabel(), textOf(Tabpat->insEdit())),     line(Tabpat->insNbLabel(), textOf(Tabpat->insNbEdit())),
                         line(Tabpat->phyLabel(), textOf(Tabpat->phyEdit())),     line(Tabpat->hospitalLabel(), textOf(Tabpat->hosEdit())),
                         line(Tabpat->employLabel(), textOf(Tabpat->employEdit())), line(Tabpat->admNotesLabel(), textOf(Tabpat->admNotesEdit()))};
    in.device = {line(Tabpat->firmwareLabel(), textOf(Tabpat->firmwareEdit())), line(Tabpat->serialLabel(), textOf(Tabpat->serialNbEdit())),
                 line(Tabpat->maskLabel(), textOf(Tabpat->maskEdit()))};
    // With the format dd.MM.yyyy and "to" in AuLabel, the value reads "01.03.2024 to 31.03.2024";
    // without a text in AuLabel the two dates stand two spaces apart.
    in.period = line(DataLabel, CompDateStart->date().toString(format) + QLatin1Char(' ') + textOf(AuLabel) + QLatin1Char(' ')
                                    + CompDateEnd->date().toString(format));
    return in;
}

void TMainForm::BtnCopyClibClick(QObject *)
{
    // The text is complete before the clipboard is touched, and setText replaces whatever text was
    // there.
    const QString text = analysis::clipboardSummaryText(clipboardSummaryInput(), periodStats, translatedTexts);
    if (QClipboard *clipboard = QApplication::clipboard())
        clipboard->setText(text);
}
