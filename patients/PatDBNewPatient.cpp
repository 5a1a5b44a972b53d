// Edit mode and the new patient file: the record panel becomes a form, and saving writes a data
// file that holds only the patient header, then registers it in the database.
#include <QComboBox>
#include "TextRecords.h"
#include "data/PatientPage.h"
#include "platform/core/FileAccess.h"
#include "shell/core/FileFailureText.h"
#include "data/core/Patient.h"
#include "patients/core/PatientDatabase.h"
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include "data/core/PatientRules.h"
#include "patients/PeloraPatDBSrce.h"
#include "patients/core/NewPatientFile.h"
#include "platform/InterfaceLocale.h"
#include "platform/TypedDateEdit.h"
#include "platform/ExecModal.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/FileFilter.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/TranslatedTexts.h"
#include "shell/core/MenuAccelerators.h"

namespace {

using platform::DateTime;

constexpr shell::MessageIcon kInformation = shell::MessageIcon::Information;
constexpr shell::MessageIcon kError = shell::MessageIcon::Error;

// Adds a slash only when there is none: "/data/tdf" becomes "/data/tdf/", while "/" stays as it
// is.
QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

// Switches the record panel between display and form. Birth date and sex have two widgets each, a
// read-only text and an editor, and one of the two shows at a time. EditFieldsClick() passes true
// and leaveEditMode() false, so a field added here follows both.
void TPeloraPatDBForm::setFieldsEditable(bool editable)
{
    for (QLineEdit *e : {NameBox, FirstNameBox, Age, Adress, City, Phone1, Phone2, SSNb, HeightEdit, WeightEdit, InsCy,
                         InsNb, Physician, Hospital, Employ, MaskField})
        e->setReadOnly(!editable);
    NotesAdmMemo->setReadOnly(!editable);
    PickerBirthDate->setReadOnly(!editable);
    SexEdit->setEnabled(editable);
    // These stay read-only in both modes, whatever the argument: the first two have editors of
    // their own, and the others are not typed for a new patient.
    for (QLineEdit *e : {Birthdate, Sex, IMCEdit, Firmware, SerialNb})
        e->setReadOnly(true);
    Birthdate->setVisible(!editable);
    Sex->setVisible(!editable);
    PickerBirthDate->setVisible(editable);
    SexEdit->setVisible(editable);
    if (editable) {
        // Each call places its second widget right after the first, so the calls build a chain and
        // their order matters. The visible birth date widget has to follow NameBox directly; Tab
        // passes over the hidden one.
        QWidget::setTabOrder(NameBox, PickerBirthDate);
        QWidget::setTabOrder(PickerBirthDate, Birthdate);
    } else {
        QWidget::setTabOrder(NameBox, Birthdate);
        QWidget::setTabOrder(Birthdate, PickerBirthDate);
    }
    QWidget::setTabOrder(Birthdate, Adress);
    QWidget::setTabOrder(Adress, Phone1);
}

// Turns the record on display into the form for a new patient. The shown values are copied into
// m_entry first, then edit mode is switched on, then the fields are set up; the way out is
// leaveEditMode().
void TPeloraPatDBForm::EditFieldsClick(QObject *)
{
    // The short circuit leaves refusedReadOnly() uncalled while the grid is showing.
    if (!TDFFilesGrid->isHidden() || refusedReadOnly())
        return; // edit mode belongs to the tree view
    InfoPanel->setEnabled(true);
    btnAddPat->setEnabled(true);
    FileListTreeView->setEnabled(false);
    // Whatever could move to another record, delete one or open a file is locked, so the record
    // behind the form stays put while it is edited.
    for (QWidget *w : std::initializer_list<QWidget *>{Btn_TabForm, btnFirst, btnLast, btnNext, btnPrev, BtnFindPat,
                                                       Btn_SearchStop, EditFields, BtnDeletPat, BtnDeletPatAll, SelectPat,
                                                       OpenTdf, Btn_ScanDrives})
        w->setEnabled(false);
    // The new patient starts as the record shown; its numbers take the typed road from there.
    m_entry = shownPatient();
    m_refused.clear();
    // Has to be set before the loop below, because entryTyped() returns at once outside edit mode.
    m_editMode = true;
    setFieldsEditable(true);
    using F = data::PatientTyping::Field;
    // The stored height and weight are treated as if just typed, so text the rules do not accept
    // is already in m_refused before the user touches it. endEdit() closes each entry before the
    // next begins.
    for (const auto &[entry, field] : {std::pair{HeightEdit, F::Height}, std::pair{WeightEdit, F::Weight}}) {
        entryTyped(entry, field, entry->text());
        m_typing.endEdit();
    }
    // The item numbers here have to agree with newPatient(), which reads 1 as male, 2 as female
    // and anything else as not given.
    const int item = data::sexItemForText(Sex->text());
    SexEdit->setCurrentIndex(item);
    // Called directly because a combo box signals no change when the index is already the one set,
    // and the tooltip has to match in that case too.
    SexEditChange();
    // A new patient has no device yet: the fields say so and hold nothing.
    for (QLineEdit *e : {Firmware, SerialNb}) {
        e->clear();
        e->setPlaceholderText(m_ui.text(txt::NotGiven));
    }
}

// Undoes EditFieldsClick(). m_entry keeps its last value, which does no harm because the next
// EditFieldsClick() overwrites it before use.
void TPeloraPatDBForm::leaveEditMode()
{
    // Cleared first, so that field changes caused by the steps below no longer reach m_entry
    // through entryTyped().
    m_editMode = false;
    m_typing.endEdit();
    m_refused.clear();
    InfoPanel->setEnabled(false);
    btnAddPat->setEnabled(false);
    FileListTreeView->setEnabled(true);
    // This list is shorter than the one in EditFieldsClick(): commands that need a selected file
    // are left to the selection test further down.
    for (QWidget *w : std::initializer_list<QWidget *>{Btn_TabForm, btnFirst, btnLast, btnNext, btnPrev, BtnFindPat,
                                                       EditFields, BtnDeletPatAll, Btn_ScanDrives})
        w->setEnabled(true);
    // Find and Stop are opposites: markSearch() and Btn_SearchStopClick() swap them, so Stop goes
    // off here as Find comes on.
    Btn_SearchStop->setEnabled(false);
    // When a file is saved, the lists have been reloaded before this runs, so the selection tested
    // is the one after the reload.
    if (fileNodeSelected())
        enableRowCommands(true);
    else
        clear_edit();
    setFieldsEditable(false);
    Firmware->setPlaceholderText(QString());
    SerialNb->setPlaceholderText(QString());
}

// Saves the new patient: name check, entry check, target folder, file dialog, write, registration,
// reload. Every early return leaves edit mode on, so the user can correct the form and press the
// button again.
void TPeloraPatDBForm::btnAddPatClick(QObject *)
{
    const QString caption = hint(btnAddPat);
    const NewPatientFile::NameProblem problem = NewPatientFile::lastNameProblem(NameBox->text());
    if (problem != NewPatientFile::NameProblem::None) {
        // Pasted text never passed the key filter: the name is checked again before it names a file.
        const txt::Id record = problem == NewPatientFile::NameProblem::Empty ? txt::value : txt::invalid_data;
        m_ui.message(
            shell::notice(m_ui.text(record) + QStringLiteral("\n\t") + NameBoxLabel->text(), caption, kInformation, 50));
        return;
    }
    // A date, age, height or weight is written as typed or not at all.
    PickerBirthDate->enterTypedDate();
    // An empty text means that no entry stands refused; otherwise it is the message to show.
    if (const QString refused = refusedEntry(); !refused.isEmpty()) {
        m_ui.message(shell::notice(refused, caption, kError, 50));
        return;
    }
    const QString patients = platform::AppPaths::patientsFolder();
    // mkpath() also succeeds when the folder is already there, so only a real failure stops the
    // save. The folder must exist by now because it is the fallback for the dialog below.
    if (!QDir().mkpath(patients)) {
        showHandlerError(QStringLiteral("Cannot create") + patients);
        return;
    }
    shell::SettingsStore &settings = m_ui.settings();
    // A last folder that is gone would leave the dialog nowhere to save: the default folder stands in.
    QString folder = settings.lastSave(platform::AppPaths::documentsFolder());
    if (!QFileInfo(folder).isDir())
        folder = patients;
    // This copy serves only the proposed file name; WriteTDFHeader() builds the patient again from
    // the form when it writes.
    const data::Patient patient = newPatient();
    const QString proposed = NewPatientFile::proposedFileName(patient.name, patient.serialNumber);
    QFileDialog dialog(this, QStringLiteral(" Pelora:") + caption, folder);
    dialog.setNameFilters(platform::qtNameFilters(m_ui.translated().tdfFileFilter));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    platform::showFileDetailsInInterfaceLanguage(dialog);
    // In save mode QFileDialog itself asks before an existing file is replaced, since
    // DontConfirmOverwrite is not set.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added only when the typed name has no suffix: "Smith" is saved as "Smith.TDF", and
    // "Smith.tdf" is kept.
    dialog.setDefaultSuffix(QStringLiteral("TDF"));
    dialog.selectFile(QDir(folder).filePath(proposed));
    if (platform::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return; // edit mode stays
    const QString path = dialog.selectedFiles().first();
    // A failed write keeps edit mode and the typed entries for another try, and remembers no folder.
    if (!WriteTDFHeader(path))
        return;
    // The folder is remembered without the file name and with a closing slash:
    // "/data/new/Smith.TDF" gives "/data/new/".
    m_ui.reportWrite(settings.setLastSave(withSeparator(QFileInfo(path).absolutePath())), settings.path());
    // Registered before the reload, so that the lists can pick up the new entry. The result only
    // goes to reportChange(): the file stays on disk, the lists reload and edit mode ends whatever
    // it says.
    reportChange(PatientDatabase::AddTDFFileToDatabase(m_dbPath, path, codePage()));
    reloadLists();
    leaveEditMode();
}

// Collects the header from the widgets as they stand. Age, height and weight are taken as
// displayed text, whereas newPatient() takes them from m_entry.
data::PatientHeader TPeloraPatDBForm::recordHeader() const
{
    data::PatientHeader h;
    h.patientName = NameBox->text();
    h.firstName = FirstNameBox->text();
    h.socialSecurityNumber = SSNb->text();
    // The date the record holds, not its text: a two-digit-year format would lose the century.
    h.birthDate = data::birthDateHeaderText(pickerValue());
    h.address = Adress->text();
    h.city = City->text();
    h.phone1 = Phone1->text();
    h.phone2 = Phone2->text();
    h.age = Age->text();
    h.height = HeightEdit->text();
    h.weight = WeightEdit->text();
    h.insurance = InsCy->text();
    h.insuranceNumber = InsNb->text();
    h.employer = Employ->text();
    h.physician = Physician->text();
    h.hospital = Hospital->text();
    h.adminNotes = NotesAdmMemo->toPlainText();
    h.mask = MaskField->text();
    return h;
}

// Writes the header of the form's patient to path and tells the user how it went, so a caller only
// has to act on the result. It returns true only after write() has answered Ok.
bool TPeloraPatDBForm::WriteTDFHeader(const QString &path)
{
    const QString caption = kProgramCaption + QStringLiteral(": ") + hint(btnAddPat);
    const data::PatientHeader h = newPatient().toHeader(platform::Clock::now().date());

    // As wide as the longer of the caption and the prefixed path.
    const auto pathMessage = [&](const QString &text, shell::MessageIcon icon) {
        shell::Message m = shell::notice(text, caption, icon, 50);
        m.widthChars = shell::longerLength(caption, QStringLiteral("Pelora: ") + path);
        return m;
    };
    // "Saved" is said only once the whole file was written and closed.
    if (NewPatientFile::write(path, h) != NewPatientFile::WriteStatus::Ok) {
        const QString text =
            QStringLiteral("Pelora ") + m_ui.text(txt::couldNotSaveFile) + QStringLiteral(": \n") + path;
        m_ui.message(shell::withCause(pathMessage(text, kError),
                                      shell::fileFailureText(platform::takeFileFailure(path), m_ui.records(), m_ui.languageId())));
        return false;
    }
    // Said as the main window's Save As command names it.
    const QString saveAs = shell::plainMenuCaption(m_ui.text(txt::save_as));
    m_ui.message(pathMessage(QStringLiteral("Pelora: ") + saveAs + QLatin1Char('\n') + path, kInformation));
    return true;
}

// True marks a key that cannot stand in a file name. The last name is held to this because it goes
// into the name proposed for the new file.
bool TPeloraPatDBForm::NameBoxKeyPress(QChar key)
{
    return !data::isFileNameCharacter(key);
}

// Puts the patient together from two sources: birth date, age, height and weight come from
// m_entry, where entryTyped() has checked them, and the plain texts come straight from their
// widgets. Nothing in the form is changed, so it can be called repeatedly during one save.
data::Patient TPeloraPatDBForm::newPatient() const
{
    data::Patient p = m_entry;
    // Each pair joins a text member of the patient to its widget. The first is spelled std::pair
    // to fix the element type for the braced ones after it; a new text field needs one more pair
    // here.
    for (const auto &[text, edit] : {std::pair{&data::Patient::name, NameBox}, {&data::Patient::firstName, FirstNameBox},
                                     {&data::Patient::socialSecurityNumber, SSNb}, {&data::Patient::address, Adress},
                                     {&data::Patient::city, City}, {&data::Patient::phone1, Phone1},
                                     {&data::Patient::phone2, Phone2}, {&data::Patient::insurance, InsCy},
                                     {&data::Patient::insuranceNumber, InsNb}, {&data::Patient::employer, Employ},
                                     {&data::Patient::physician, Physician}, {&data::Patient::hospital, Hospital},
                                     {&data::Patient::mask, MaskField}})
        p.*text = edit->text();
    p.adminNotes = NotesAdmMemo->toPlainText();
    const int sex = SexEdit->currentIndex();
    // Item 0 and the -1 of a combo box without a selection both end as NotGiven.
    p.sex = sex == 1 ? data::Sex::Male : sex == 2 ? data::Sex::Female : data::Sex::NotGiven;
    return NewPatientFile::newPatient(p);
}

// The whole text is passed on after each key, not the key itself, so m_entry follows while the
// user types. Height and weight work the same way.
void TPeloraPatDBForm::AgeKeyUp()
{
    entryTyped(Age, data::PatientTyping::Field::Age, Age->text());
}

void TPeloraPatDBForm::HeightEditKeyUp()
{
    entryTyped(HeightEdit, data::PatientTyping::Field::Height, HeightEdit->text());
}

void TPeloraPatDBForm::WeightEditKeyUp()
{
    entryTyped(WeightEdit, data::PatientTyping::Field::Weight, WeightEdit->text());
}

// While the date still awaits entering, m_entry keeps its previous birth date and the half-typed
// text is not counted as refused. After that the shown text is checked like the numbers.
void TPeloraPatDBForm::PickerBirthDateChange()
{
    // A date typed whole is the patient's once the field takes it.
    if (PickerBirthDate->awaitsEntering()) {
        m_refused.set(PickerBirthDate, false);
        return;
    }
    entryTyped(PickerBirthDate, data::PatientTyping::Field::BirthDate, PickerBirthDate->shownText());
}

// The one way a typed date or number gets into m_entry. The typing rules receive the patient so
// far and return the patient to go on with, plus a verdict on the text. Outside edit mode nothing
// happens, so browsing records cannot alter m_entry.
void TPeloraPatDBForm::entryTyped(QWidget *entry, data::PatientTyping::Field field, const QString &text)
{
    if (!m_editMode)
        return;
    const data::PatientTyping::Result r = m_typing.typed(m_entry, field, text, shortDateFormat(), platform::Clock::now());
    m_entry = r.patient;
    // The mark stays until the same widget delivers text that is accepted. Meanwhile showEntry()
    // leaves that widget's text alone and btnAddPatClick() will not save.
    m_refused.set(entry, r.outcome == data::PatientTyping::Outcome::Refused);
    showEntry();
}

// Once the focus has gone, showEntry() may rewrite the field it left, which it skips during
// typing. An accepted entry then takes the form in which the patient holds it.
void TPeloraPatDBForm::entryLeft(QWidget *)
{
    if (!m_editMode)
        return;
    m_typing.endEdit();
    showEntry();
}

// Refreshes the fields from m_entry except the one with the focus, where setText() would replace
// the text under the cursor, and those refused, whose text the user still has to correct. Typing
// in Age, for example, leaves Age alone but updates the birth date picker.
void TPeloraPatDBForm::showEntry()
{
    // What is typed stays as typed; what is worked out from it shows as the patient holds it.
    const auto shows = [this](const QWidget *entry) { return !entry->hasFocus() && !m_refused.contains(entry); };
    if (shows(PickerBirthDate))
        PickerBirthDate->showDate(m_entry.birthDate);
    if (shows(Age))
        Age->setText(m_entry.ageText(platform::Clock::now().date()));
    if (shows(HeightEdit))
        HeightEdit->setText(m_entry.heightText());
    if (shows(WeightEdit))
        WeightEdit->setText(m_entry.weightText());
    // Last, so that it runs with the height and weight boxes already refreshed.
    CalcBMI();
}

// Builds the message for the first refused entry in the order birth date, age, height, weight, or
// returns an empty string. With both age and weight refused, the user hears of age first and of
// weight at the next attempt.
QString TPeloraPatDBForm::refusedEntry() const
{
    const auto refusal = [this](const QLabel *label, txt::Id rule, const QStringList &values) {
        return m_ui.text(txt::invalid_data) + QLatin1Char('\n') + label->text() + QLatin1Char('\n')
            + substitutePlaceholders(m_ui.text(rule), values);
    };
    if (m_refused.contains(PickerBirthDate))
        return refusal(BirthdateLabel, txt::dateNotAfterToday, {shortDate(platform::Clock::now().date())});
    // The limits only fill in the message; the verdict itself was reached in entryTyped().
    const struct {
        const QLineEdit *edit;
        const QLabel *label;
        int min, max;
    } numbers[] = {{Age, AgeLabel, 0, data::kAgeMaxYears},
                   {HeightEdit, SizeLabel, data::kHeightMinCm, data::kHeightMaxCm},
                   {WeightEdit, WeightLabel, data::kWeightMinKg, data::kWeightMaxKg}};
    for (const auto &n : numbers)
        if (m_refused.contains(n.edit))
            return refusal(n.label, txt::wholeNumberRange, {QString::number(n.min), QString::number(n.max)});
    return QString();
}

// Items 1 and 2 get a hint made from the language table; any other index, including -1, gets the
// fixed text.
void TPeloraPatDBForm::SexEditChange()
{
    const int item = SexEdit->currentIndex();
    SexEdit->setToolTip(item == 1 || item == 2
                            ? data::sexHint(item, m_ui.text(txt::Main_ReportSex_125),
                                            m_ui.text(txt::Main_ReportSex_126))
                            : QStringLiteral("default"));
}

