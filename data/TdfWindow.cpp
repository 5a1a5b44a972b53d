// Reading and writing TDF files from the main window: the codec works on bytes, this file
// moves its results into the patient fields and the data set and shows its messages.
#include "shell/MainForm.h"
#include "TextRecords.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "data/PatientPage.h"
#include "data/core/PatientRules.h"
#include "data/core/TdfMessage.h"
#include "patients/PeloraPatDBSrce.h"
#include "shell/PatientDatabaseCommand.h"
#include "platform/core/CodePage.h"
#include "platform/core/IniFile.h"
#include "shell/core/ApplicationTitle.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/MenuAccelerators.h"

namespace {

// Gives the line edit a header tag belongs to, or null. Birth date (0xFF03), sex (0xFF09) and
// notes (0xFFB0) are left out because they need more than a setText: ApplyHeaderFields has cases
// of its own for them and asks here from its default branch, where null means the tag is skipped.
QLineEdit *editForTag(TMainForm &f, quint16 tag)
{
    switch (tag) {
    case 0xFF01: return f.Tabpat->firstNameEdit();
    case 0xFF02: return f.Tabpat->ssnbEdit();
    case 0xFF04: return f.Tabpat->adressEdit();
    case 0xFF05: return f.Tabpat->cityEdit();
    case 0xFF06: return f.Tabpat->phone1Edit();
    case 0xFF07: return f.Tabpat->phone2Edit();
    case 0xFF08: return f.Tabpat->ageEdit();
    case 0xFF0A: return f.Tabpat->heightEdit();
    case 0xFF0B: return f.Tabpat->weightEdit();
    case 0xFFA0: return f.Tabpat->insEdit();
    case 0xFFA1: return f.Tabpat->insNbEdit();
    case 0xFFA2: return f.Tabpat->employEdit();
    case 0xFFA3: return f.Tabpat->phyEdit();
    case 0xFFA4: return f.Tabpat->hosEdit();
    case 0xFFA5: return f.Tabpat->admNotesEdit();
    case 0xFFA6: return f.Tabpat->firmwareEdit();
    case 0xFFA7: return f.Tabpat->nameEdit();
    case 0xFFA8: return f.Tabpat->maskEdit();
    case 0xFFA9: return f.Tabpat->serialNbEdit();
    default: return nullptr;
    }
}

} // namespace

// Collects the texts as they stand at the moment of the call, message prefix included. A copy
// taken earlier does not follow later changes, which is why ReadTdf calls this again once the
// header is applied.
data::TdfMessageTexts TMainForm::tdfMessageTexts() const
{
    data::TdfMessageTexts t;
    t.messagePrefix = configState.messagePrefix;
    t.programCaption = kProgramCaption;
    t.save1Caption = shell::plainCaption(Save1->text());
    t.saveAs1Caption = shell::plainCaption(SaveAs1->text());
    t.saveFailedPrefixText = translatedTexts.saveFailedPrefixText;
    t.tdfReadErrorText = translatedTexts.tdfReadErrorText;
    t.NOTopenZentoFiles = recordText(txt::NOTopenZentoFiles);
    t.loading = recordText(txt::loading);
    t.non_valid_info = recordText(txt::non_valid_info);
    t.failed_open_file = recordText(txt::failed_open_file);
    return t;
}

// Writes the tag and then one word per UTF-16 unit of the cleaned text, with no length and no end
// mark, and leaves index behind the last word. With index 0, tag 0xFF05 and a cleaned text of "AB"
// the words are 0xFF05, 0x0041, 0x0042 and index becomes 3.
void TMainForm::AppendHeaderField(QList<quint16> &words, int &index, const QString &text, quint16 tag)
{
    // Words are kept as values here; the codec stores them big-endian.
    auto put = [&](quint16 w) {
        // Words already there are overwritten and the list grows at its end. index has to lie
        // between 0 and words.size(): a larger one would append the word at the end while index
        // pointed further on.
        if (index < words.size())
            words[index] = w;
        else
            words.append(w);
        ++index;
    };
    put(tag);
    for (QChar c : data::headerSafeText(text))
        put(c.unicode());
}

// The counterpart of ApplyHeaderFields. Birth date, sex and notes go through conversions; the
// other texts are taken as the edits hold them.
data::PatientHeader TMainForm::patientHeaderFromFields() const
{
    data::PatientHeader h;
    h.firstName = Tabpat->firstNameEdit()->text();
    h.socialSecurityNumber = Tabpat->ssnbEdit()->text();
    h.birthDate = data::birthDateHeaderText(Tabpat->birthDate());
    h.address = Tabpat->adressEdit()->text();
    h.city = Tabpat->cityEdit()->text();
    h.phone1 = Tabpat->phone1Edit()->text();
    h.phone2 = Tabpat->phone2Edit()->text();
    h.age = Tabpat->ageEdit()->text();
    h.sex = data::sexTextForItem(Tabpat->sexEdit()->currentIndex());
    h.height = Tabpat->heightEdit()->text();
    h.weight = Tabpat->weightEdit()->text();
    h.insurance = Tabpat->insEdit()->text();
    h.insuranceNumber = Tabpat->insNbEdit()->text();
    h.employer = Tabpat->employEdit()->text();
    h.physician = Tabpat->phyEdit()->text();
    h.hospital = Tabpat->hosEdit()->text();
    h.adminNotes = Tabpat->admNotesEdit()->text();
    h.notes = Tabpat->notesForFile();
    h.firmware = Tabpat->firmwareEdit()->text();
    h.patientName = Tabpat->nameEdit()->text();
    h.mask = Tabpat->maskEdit()->text();
    h.serialNumber = Tabpat->serialNbEdit()->text();
    return h;
}

// A line reads "tag=value" with the tag in decimal, so "65287=555" is tag 0xFF07 and goes to
// phone2Edit. The value comes from the parsed header, not from the line. Unreadable tags, tags the
// header does not know and empty values are passed over, leaving their fields as they were.
void TMainForm::ApplyHeaderFields(const QStringList &lines)
{
    const data::PatientHeader header = data::PatientHeader::fromLines(lines);
    // The file's texts are shown as they are: the typing rules of the name and the notes
    // apply to what the user types, never to what a file holds.
    const QSignalBlocker nameAsRead(Tabpat->nameEdit());
    const QSignalBlocker notesAsShown(Tabpat->notesMemo());
    // Done before the loop because showNotesAsRead runs only when the file has notes that are not
    // empty.
    Tabpat->forgetNotesAsRead();
    for (const QString &line : lines) {
        bool ok = false;
        const quint16 tag = line.section(QLatin1Char('='), 0, 0).toUShort(&ok);
        if (!ok)
            continue;
        const QString *value = header.field(tag);
        if (!value || value->isEmpty())
            continue;
        switch (tag) {
        case 0xFF03:
            // Birth date: applied by the reader, which may stop on a bad date.
            break;
        case 0xFF09:
            Tabpat->sexEdit()->setCurrentIndex(data::sexItemForText(*value));
            break;
        case 0xFFB0:
            Tabpat->showNotesAsRead(*value);
            break;
        case 0xFFA6:
            Tabpat->firmwareEdit()->setText(*value);
            GetWhichMachine(*value);
            loadedDataSet.firmwareVersionText = getFWversion(*value);
            break;
        case 0xFFA7:
            Tabpat->nameEdit()->setText(*value);
            // The name edit's signals are blocked here, so the label is set directly. It copies
            // the edit and not the value because setText cuts a text longer than the edit's
            // maximum length.
            Labelpat->setText(Tabpat->nameEdit()->text());
            break;
        case 0xFFA9: {
            const QString serial = data::serialNumberFromHeader(*value);
            Tabpat->serialNbEdit()->setText(serial);
            SernbLabel->setText(serial);
            break;
        }
        default:
            if (QLineEdit *edit = editForTag(*this, tag))
                edit->setText(*value);
            break;
        }
    }
}

void TMainForm::createErrorFile()
{
    // Failures of this file are ignored: it is a note for the service staff.
    platform::IniFile ini(configState.errorIniPath, platform::CodePage::forLanguage(configState.uiLanguageId));
    // The device data file is named when there is one, otherwise currentFile, which ReadTdf must
    // therefore set before it calls this.
    const QString file = DocumentState.deviceDataFile.isEmpty() ? DocumentState.currentFile : DocumentState.deviceDataFile;
    ini.writeString(QStringLiteral("DateTimeProblem"), QStringLiteral("The File: "), file);
    ini.writeInteger(QStringLiteral("DateTimeProblem"), translatedTexts.invalidDatesKeyText, DocumentState.invalidDateCount);
}

// Returns 0 when the file is loaded and 1 after a failure it has reported. The failures differ: a
// file that cannot be opened or recognised leaves the patient fields as they were, while one whose
// body fails has already filled them and handed over what was read of the body.
int TMainForm::ReadTdf(const QString &path)
{
    const ExclusiveWork work(*this);
    data::TdfReadResult r = data::readTdfFile(path, capabilityFlags.hasDetailLog);
    const data::TdfMessageTexts texts = tdfMessageTexts();
    switch (r.status) {
    case data::TdfStatus::CannotOpen:
    case data::TdfStatus::BadMagic:
    case data::TdfStatus::OlderVersion:
    case data::TdfStatus::UnknownVersion:
        MyMessageBox(data::tdfMessage(r.status, false, path, texts));
        return 1;
    default:
        break;
    }
    if (r.endWordMisplaced)
        MyMessageBox(data::tdfEndWordMessage(path, texts));

    ApplyHeaderFields(r.headerLines);
    // The firmware field may have named the model: later messages carry its prefix.
    const data::TdfMessageTexts modelTexts = tdfMessageTexts();
    const QString birth = r.header.birthDate;
    if (!birth.isEmpty()) {
        const std::optional<double> day = data::birthDateFromHeaderText(birth, translatedTexts.languageDateFormat);
        // A date written under another date format stays empty; the file still opens.
        Tabpat->setBirthDate(day.value_or(data::kNoBirthDate));
        if (!day)
            reportHandlerError(QStringLiteral("'%1' is not a valid date").arg(birth));
    }
    // These follow the header fields and the birth date so that they work on this file's values.
    Tabpat->calcBmi();
    Tabpat->calcAge();
    const int sexItem = Tabpat->sexEdit()->currentIndex();
    Tabpat->sexEdit()->setToolTip(data::sexHint(sexItem, recordText(txt::Main_ReportSex_125), recordText(txt::Main_ReportSex_126)));
    Tabpat->setSerialNumberEditable();

    // The status and the loading box answer are taken before moveBodyInto moves the body out of r,
    // so that the tests below do not depend on what is left in it.
    const data::TdfStatus bodyStatus = r.status;
    const bool loadingBox = r.needsLoadingBox();
    r.moveBodyInto(loadedDataSet);
    if (bodyStatus != data::TdfStatus::Ok) {
        MyMessageBox(data::tdfMessage(bodyStatus, false, path, modelTexts));
        return 1;
    }

    if (loadingBox && downloadProgressBox) {
        downloadProgressBox->setFixedSize(300, 130);
        eraselab->setText(data::tdfLoadingText(modelTexts));
        eraselab->adjustSize();
        eraselab->show();
        HourGlass->show();
        setEnabled(false);
        downloadProgressBox->show();
    }

    ReadTDFService();
    DocumentState.currentFile = path;
    if (DocumentState.invalidDateCount > 0)
        createErrorFile();

    // Cleared after the fields are filled, so that changes flagged while filling them do not count
    // as the user's.
    DocumentState.modifiedFlag = false;
    setWindowTitle(kProgramCaption + QStringLiteral(": ") + path);
    setApplicationTitle(path);
    PatientHeaderFields fields;
    // The database gets the tag and the text behind the first '=', further ones included:
    // "65285=a=b" gives 0xFF05 and "a=b". Unlike in ApplyHeaderFields, empty values are passed on
    // too.
    for (const QString &line : r.headerLines) {
        bool ok = false;
        const quint16 tag = line.section(QLatin1Char('='), 0, 0).toUShort(&ok);
        if (ok)
            fields.append({tag, line.section(QLatin1Char('='), 1)});
    }
    // The file named by decipheredFile is opened without being entered in the patient database.
    if (path != DocumentState.decipheredFile)
        reportWrite(TPeloraPatDBForm::AddTDFFileToDatabaseOpen(patientsHost(*this), path, fields), patientDbPath);
    PageControl1->setCurrentWidget(Tabpat);
    return 0;
}
