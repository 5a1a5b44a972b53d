// The patient database window's answers, built from the parts of the program it reads, and the
// report commands' command that opens it (shell/ReportCommands.h).
#include "shell/PatientDatabaseCommand.h"
#include "TextRecords.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QToolButton>

#include "data/PatientPage.h"
#include "data/core/Document.h"
#include "data/core/PatientRules.h"
#include "patients/PeloraPatDBSrce.h"
#include "platform/ExecModal.h"
#include "platform/core/DateTime.h"
#include "shell/LanguageFonts.h"
#include "shell/ExclusiveWork.h"
#include "shell/ReportCommands.h"
#include "shell/ThemeColours.h"
#include "shell/WindowServices.h"
#include "shell/core/ProgramCaption.h"

namespace {

// The chosen record becomes the document's patient, as the user's change; the name also goes
// into the tool bar's label. The device and the notes of the data loaded stay.
void takePatient(const PatientsParts &parts, const ChosenPatient &p)
{
    data::PatientHeader h;
    h.patientName = p.name;
    h.firstName = p.firstName;
    h.socialSecurityNumber = p.ssNumber;
    if (!platform::DateTime::equal(p.birthDate, data::kNoBirthDate))
        h.birthDate = QString::number(qint64(p.birthDate));
    h.address = p.address;
    h.city = p.city;
    h.phone1 = p.phone1;
    h.phone2 = p.phone2;
    h.age = p.age;
    h.sex = p.sex;
    h.height = p.height;
    h.weight = p.weight;
    h.insurance = p.insurance;
    h.insuranceNumber = p.insuranceNumber;
    h.employer = p.employer;
    h.physician = p.physician;
    h.hospital = p.hospital;
    h.adminNotes = p.adminNotes;
    h.mask = p.mask;
    data::Patient patient = data::Patient::fromHeader(h, parts.ui.dateFormat());
    const data::Patient &held = parts.document.patient();
    patient.firmware = held.firmware;
    patient.serialNumber = held.serialNumber;
    patient.notes = held.notes;
    parts.document.editPatient(patient);
    if (parts.patientLabel)
        parts.patientLabel->setText(patient.name);
}

} // namespace

PatientsHost patientsHost(const PatientsParts &parts)
{
    PatientsHost host;
    host.databasePath = [&path = parts.databasePath] { return path; };
    host.symbolFontName = [&name = parts.symbolFontName] { return name; };
    host.buttonColours = [&colours = parts.colours] { return std::pair{colours.shadeColour, colours.textColour}; };
    host.databaseCommand = [button = parts.databaseButton] { return button ? button->toolTip() : QString(); };
    host.fileMenuTitle = [menu = parts.fileMenu] { return menu ? menu->title() : QString(); };
    host.saveAsCaption = [saveAs = parts.saveAs] { return saveAs ? saveAs->text() : QString(); };
    host.patientPage = [page = &parts.patientPage]() -> const PatientPage * { return page; };
    host.takePatient = [parts](const ChosenPatient &patient) { takePatient(parts, patient); };
    return host;
}

namespace shell {

PatientsHost ReportCommands::patientsHost() const
{
    return ::patientsHost(m_parts.patients);
}

void ReportCommands::openPatientDatabase()
{
    const ExclusiveWork::Hold work(m_parts.work);
    TPeloraPatDBForm form(m_parts.patients.ui, m_parts.patients.document, patientsHost(), m_parts.owner);
    if (m_parts.owner)
        form.setWindowIcon(m_parts.owner->windowIcon());
    QPalette pal = form.palette();
    pal.setColor(QPalette::Window, m_parts.patients.colours.windowColour);
    form.setPalette(pal);
    const QToolButton *button = m_parts.patients.databaseButton;
    form.setWindowTitle(kProgramCaption + QStringLiteral(": ") + (button ? button->toolTip() : QString()));
    ApplyLanguageFont(&form, m_parts.ui.languageId());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    platform::execModal(form);
}

} // namespace shell
