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

// The chosen record's fields into the patient page; the name also into the tab's label.
void takePatient(TMainForm &f, const ChosenPatient &p)
{
    PatientPage &page = *f.Tabpat;
    page.nameEdit()->setText(p.name);
    page.firstNameEdit()->setText(p.firstName);
    page.ageEdit()->setText(p.age);
    if (!platform::DateTime::equal(p.birthDate, data::kNoBirthDate))
        page.setBirthDate(p.birthDate);
    page.bmiEdit()->setText(p.bmi);
    page.phone1Edit()->setText(p.phone1);
    page.phone2Edit()->setText(p.phone2);
    page.sexEdit()->setCurrentIndex(data::sexItemForText(p.sex));
    page.sexChosen();
    page.heightEdit()->setText(p.height);
    page.ssnbEdit()->setText(p.ssNumber);
    page.adressEdit()->setText(p.address);
    page.cityEdit()->setText(p.city);
    page.weightEdit()->setText(p.weight);
    page.bmiEdit()->setText(p.bmi);
    page.employEdit()->setText(p.employer);
    page.hosEdit()->setText(p.hospital);
    page.insEdit()->setText(p.insurance);
    page.insNbEdit()->setText(p.insuranceNumber);
    page.phyEdit()->setText(p.physician);
    page.admNotesEdit()->setText(p.adminNotes);
    page.maskEdit()->setText(p.mask);
    f.Labelpat->setText(page.nameEdit()->text());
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
