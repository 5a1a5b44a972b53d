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
#include "data/core/PatientRules.h"

namespace {

QString textOf(const QLabel *label)
{
    return label ? label->text() : QString();
}

QString textOf(const QLineEdit *edit)
{
    return edit ? edit->text() : QString();
}

} // namespace

analysis::ClipboardSummaryInput TMainForm::clipboardSummaryInput() const
{
    const QString format = shortDateFormat();
    const auto line = [](const QLabel *label, const QString &value) { return analysis::ClipboardLine{textOf(label), value}; };
    analysis::ClipboardSummaryInput in;
    in.patient = {line(NameLabel, textOf(NameEdit)),
                  line(FirstnameLabel, textOf(FirstNameEdit)),
                  line(SSNumberLabel, textOf(SSNBEdit)),
                  line(BirthDateLabel, data::birthDateShown(birthDateValue(), format)),
                  line(AdressLabel, textOf(AdressEdit)),
                  line(CityLabel, textOf(CityEdit)),
                  line(Phone1Label, textOf(Phone1Edit)),
                  line(Phone2Label, textOf(Phone2Edit)),
                  line(AgeLabel, textOf(AgeEdit)),
                  line(SexLabel, analysis::sexWord(SexEdit->currentText(), translatedTexts)),
                  line(HeightLabel, textOf(HeightEdit)),
                  line(WeightLabel, textOf(WeightEdit)),
                  line(IMCLabel, textOf(IMCEdit))};
    in.administrative = {line(iNSLabel, textOf(InsEdit)),     line(InsNbLabel, textOf(InsNbEdit)),
                         line(PhyLabel, textOf(PhyEdit)),     line(HospitalLabel, textOf(HosEdit)),
                         line(EmployLabel, textOf(EmployEdit)), line(AdmNotesLabel, textOf(AdmNotesEdit))};
    in.device = {line(FirmwareLabel, textOf(FirmwareEdit)), line(SerialLabel, textOf(SerialNbEdit)),
                 line(MaskLabel, textOf(MaskEdit))};
    in.period = line(DataLabel, CompDateStart->date().toString(format) + QLatin1Char(' ') + textOf(AuLabel) + QLatin1Char(' ')
                                    + CompDateEnd->date().toString(format));
    return in;
}

void TMainForm::BtnCopyClibClick(QObject *)
{
    const QString text = analysis::clipboardSummaryText(clipboardSummaryInput(), periodStats, translatedTexts);
    if (QClipboard *clipboard = QApplication::clipboard())
        clipboard->setText(text);
}
