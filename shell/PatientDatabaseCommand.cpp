// The main window's answers to the patient database window, and its command that opens it.
#include "shell/PatientDatabaseCommand.h"
#include "TextRecords.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QToolButton>

#include "data/PatientPage.h"
#include "data/core/PatientRules.h"
#include "patients/PeloraPatDBSrce.h"
#include "platform/ExecModal.h"
#include "platform/core/DateTime.h"
#include "shell/LanguageFonts.h"
#include "shell/MainForm.h"
#include "shell/core/ProgramCaption.h"

namespace {

// The chosen record becomes the document's patient, as the user's change; the name also goes
// into the tab's label. The device and the notes of the data loaded stay.
void takePatient(TMainForm &f, const ChosenPatient &p)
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
    data::Patient patient = data::Patient::fromHeader(h, f.translatedTexts.languageDateFormat);
    const data::Patient &held = f.document.patient();
    patient.firmware = held.firmware;
    patient.serialNumber = held.serialNumber;
    patient.notes = held.notes;
    f.document.editPatient(patient);
    f.Labelpat->setText(patient.name);
}

} // namespace

PatientsHost patientsHost(TMainForm &f)
{
    PatientsHost host;
    host.text = [&f](txt::Id record) { return f.recordText(record); };
    host.languageId = [&f] { return f.configState.uiLanguageId; };
    host.messagePrefix = [&f] { return f.configState.messagePrefix; };
    host.message = [&f](const shell::Message &message) { return f.MyMessageBox(message); };
    host.reportError = [&f](const QString &text) { f.reportHandlerError(text); };
    host.reportWrite = [&f](bool written, const QString &path) { return f.reportWrite(written, path); };
    host.reportDamagedTable = [&f](const QString &path, qint64 line, const QString &keptCopy) {
        f.reportDamagedTable(path, line, keptCopy);
    };
    host.databasePath = [&f] { return f.patientDbPath; };
    host.iniPath = [&f] { return f.configState.iniPath; };
    host.dateFormat = [&f] { return f.shortDateFormat(); };
    host.symbolFontName = [&f] { return f.symbolFontName; };
    host.buttonColours = [&f] { return std::pair{f.themeColours.shadeColour, f.themeColours.textColour}; };
    host.dataFileFilter = [&f] { return f.translatedTexts.tdfFileFilter; };
    host.databaseCommand = [&f] { return f.DBPatientButt->toolTip(); };
    host.fileMenuTitle = [&f] { return f.Fichier1 ? f.Fichier1->title() : QString(); };
    host.saveAsCaption = [&f] { return f.SaveAs1 ? f.SaveAs1->text() : QString(); };
    host.documentOpen = [&f] {
        return !f.DocumentState.currentFile.isEmpty() || f.DocumentState.unsavedDeviceDataFlag;
    };
    host.patientPage = [&f]() -> const PatientPage * { return f.Tabpat; };
    host.takePatient = [&f](const ChosenPatient &patient) { takePatient(f, patient); };
    return host;
}

void TMainForm::CallPatientSet(QObject *)
{
    TPeloraPatDBForm form(patientsHost(*this), this);
    form.setWindowIcon(windowIcon());
    QPalette pal = form.palette();
    pal.setColor(QPalette::Window, themeColours.windowColour);
    form.setPalette(pal);
    form.setWindowTitle(kProgramCaption + QStringLiteral(": ") + DBPatientButt->toolTip());
    ApplyLanguageFont(&form, configState.uiLanguageId);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    platform::execModal(form);
}
