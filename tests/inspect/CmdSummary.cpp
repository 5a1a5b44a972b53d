// summary FILE.tdf: the text the Copy command puts on the clipboard after the file is loaded
// (the period of the load's reset), byte for byte.
#include "InspectCommands.h"
#include "InspectContext.h"
#include "InspectDocument.h"

#include <QHash>
#include <QLocale>

#include "analysis/core/ClipboardSummary.h"
#include "data/core/Patient.h"
#include "data/core/PatientRules.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "shell/core/CalendarTexts.h"
#include "shell/core/TranslatedTextsTable.h"

namespace inspect {

// Loads the file, collects the patient page's captions, pairs them with the header's values and
// hands the result to clipboardSummaryText, which makes the text.
void cmdSummary(InspectContext &context, const QStringList &arguments)
{
    InspectContext::requireArguments(arguments, 1, "summary", "FILE.tdf");
    const InspectDocument doc = loadTdfDocument(context, arguments.first());
    const TranslatedTexts &texts = context.texts();
    QHash<QString, QString> captions;
    // Captions are keyed by object name, which is how the lines below ask for them. A label
    // missing from the table gives an empty caption, not a failure.
    for (const ControlText &t : controlTexts(TranslatedWindow::PatientPage, texts))
        if (t.kind == ControlTextKind::Caption)
            captions.insert(t.objectName, t.text);
    const auto line = [&captions](const char *label, const QString &value) {
        return analysis::ClipboardLine{captions.value(QLatin1String(label)), value};
    };

    // The patient page as the load fills it: header fields, birth date, body mass index and age.
    const data::PatientHeader &h = doc.header;
    const QString format = texts.languageDateFormat;
    // Stays at this marker when the header has no birth date; a date that is present but
    // unreadable ends the command instead of passing for a missing one.
    double birth = data::kNoBirthDate;
    if (!h.birthDate.isEmpty()) {
        const std::optional<double> day = data::birthDateFromHeaderText(h.birthDate, format);
        if (!day)
            InspectContext::fail(QStringLiteral("'%1' is not a valid date").arg(h.birthDate));
        birth = *day;
    }
    const QString birthText = data::birthDateShown(birth, format);
    // The age is counted up to today's date from the clock, so the same file can give another text
    // on a later day.
    const std::optional<int> age = data::calcAge(birth, platform::Clock::now().date());
    const std::optional<double> bmi = data::Patient::fromHeader(h, format).bodyMassIndex();
    // The header's text goes to a list item and back to that item's text before sexWord turns it
    // into the word of the interface.
    const QString sex = data::sexTextForItem(data::sexItemForText(h.sex));

    analysis::ClipboardSummaryInput in;
    // The age computed from the birth date wins; the header's own age is used only when none could
    // be computed. A missing body mass index leaves its value empty but keeps the line.
    in.patient = {line("NameLabel", h.patientName),
                  line("FirstnameLabel", h.firstName),
                  line("SSNumberLabel", h.socialSecurityNumber),
                  line("BirthDateLabel", birthText),
                  line("AdressLabel", h.address),
                  line("CityLabel", h.city),
                  line("Phone1Label", h.phone1),
                  line("Phone2Label", h.phone2),
                  line("AgeLabel", age ? QString::number(*age) : h.age),
                  line("SexLabel", analysis::sexWord(sex, texts)),
                  line("HeightLabel", h.height),
                  line("WeightLabel", h.weight),
                  line("IMCLabel", bmi ? data::bodyMassIndexText(*bmi, QLocale()) : QString())};
    in.administrative = {line("iNSLabel", h.insurance),   line("InsNbLabel", h.insuranceNumber),
                         line("PhyLabel", h.physician),   line("HospitalLabel", h.hospital),
                         line("EmployLabel", h.employer), line("AdmNotesLabel", h.adminNotes)};
    in.device = {line("FirmwareLabel", h.firmware), line("SerialLabel", data::serialNumberFromHeader(h.serialNumber)),
                 line("MaskLabel", h.mask)};
    const CalendarTexts calendar = calendarTexts(texts);
    // The caption is dataLabel; the value is the start date, auLabel and the end date, joined by
    // single spaces.
    in.period = {calendar.dataLabel, doc.period.startDate.toString(format) + QLatin1Char(' ') + calendar.auLabel + QLatin1Char(' ')
                                         + doc.period.endDate.toString(format)};
    // printRaw and not print, which would add a line end that the clipboard text does not have.
    context.printRaw(analysis::clipboardSummaryText(in, doc.statistics.stats, texts));
}

} // namespace inspect
