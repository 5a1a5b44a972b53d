// Reading a TDF file into the document: the codec works on bytes, this file hands its header to
// the patient page and its logs to the data set, and shows its messages.
#include "shell/MainForm.h"
#include "TextRecords.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTabWidget>

#include <future>

#include "data/PatientPage.h"
#include "data/core/FileMessageText.h"
#include "data/core/TdfMessage.h"
#include "patients/PeloraPatDBSrce.h"
#include "patients/core/PatientDatabase.h"
#include "shell/PatientDatabaseCommand.h"
#include "platform/core/CodePage.h"
#include "platform/core/IniFile.h"
#include "shell/DocumentSave.h"
#include "shell/core/ApplicationTitle.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/MenuAccelerators.h"

data::TdfMessageTexts shell::tdfMessageTexts(const UiServices &ui, const QAction *save, const QAction *saveAs)
{
    data::TdfMessageTexts t;
    t.messagePrefix = ui.messagePrefix();
    t.programCaption = kProgramCaption;
    t.save1Caption = save ? plainCaption(save->text()) : QString();
    t.saveAs1Caption = saveAs ? plainCaption(saveAs->text()) : QString();
    t.saveFailedPrefixText = ui.translated().saveFailedPrefixText;
    t.tdfReadErrorText = ui.translated().tdfReadErrorText;
    t.NOTopenZentoFiles = ui.text(txt::NOTopenZentoFiles);
    t.loading = ui.text(txt::loading);
    t.non_valid_info = ui.text(txt::non_valid_info);
    t.failed_open_file = ui.text(txt::failed_open_file);
    return t;
}

data::TdfMessageTexts TMainForm::tdfMessageTexts() const
{
    // Texts only: no message is shown from them.
    shell::UiServices texts;
    texts.texts = &translatedTexts;
    texts.state = &configState;
    return shell::tdfMessageTexts(texts, Save1, SaveAs1);
}

void TMainForm::showHeader(const data::PatientHeader &header)
{
    const data::Patient patient = data::Patient::fromHeader(header, translatedTexts.languageDateFormat);
    document.setPatient(patient);
    // A field the file holds that is no value of its own is kept as it is, and said.
    if (!patient.birthDateAsRead.isEmpty())
        reportHandlerError(QStringLiteral("'%1' is not a valid date").arg(patient.birthDateAsRead));
    if (!patient.heightAsRead.isEmpty() && !patient.heightCm)
        reportHandlerError(translatedTexts.invalidFieldTexts[3]);
    else if (!patient.weightAsRead.isEmpty() && !patient.weightKg)
        reportHandlerError(translatedTexts.invalidFieldTexts[1]);
    // The device the file came from names the model; the tool bar names the patient and the device.
    if (!header.firmware.isEmpty()) {
        GetWhichMachine(header.firmware);
        loadedDataSet.firmwareVersionText = getFWversion(header.firmware);
    }
    if (!header.patientName.isEmpty())
        Labelpat->setText(patient.name);
    if (!header.serialNumber.isEmpty())
        SernbLabel->setText(patient.serialNumber);
}

void shell::noteInvalidDates(const data::Document &document, const ConfigState &config, const TranslatedTexts &texts)
{
    // Failures of this file are ignored: it is a note for the service staff.
    platform::IniFile ini(config.errorIniPath, platform::CodePage::forLanguage(config.uiLanguageId));
    const data::DocumentState &state = document.state();
    const QString file = state.deviceDataFile.isEmpty() ? state.currentFile : state.deviceDataFile;
    ini.writeString(QStringLiteral("DateTimeProblem"), QStringLiteral("The File: "), file);
    ini.writeInteger(QStringLiteral("DateTimeProblem"), texts.invalidDatesKeyText, state.invalidDateCount);
}

void TMainForm::createErrorFile()
{
    shell::noteInvalidDates(document, configState, translatedTexts);
}

namespace {

// The header's "tag=text" lines as the patient database takes them.
PatientHeaderFields patientHeaderFields(const QStringList &lines)
{
    PatientHeaderFields fields;
    for (const QString &line : lines) {
        bool ok = false;
        const quint16 tag = line.section(QLatin1Char('='), 0, 0).toUShort(&ok);
        if (ok)
            fields.append({tag, line.section(QLatin1Char('='), 1)});
    }
    return fields;
}

} // namespace

int TMainForm::ReadTdf(const QString &path)
{
    const ExclusiveWork work(*this);
    // Stamped with the bytes read: a change made since shows at the next save.
    data::FileStamp stamp;
    data::TdfReadResult r = data::readTdfFile(path, capabilityFlags.hasDetailLog, &stamp);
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

    showHeader(r.header);
    // The firmware field may have named the model: later messages carry its prefix.
    const data::TdfMessageTexts modelTexts = tdfMessageTexts();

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

    // The file's row in the patient database waits on the disk (its lock, a synced write): it is
    // added while the logs are decoded, and told of where it was told before.
    std::future<PatientDbResult> registration;
    const PatientsHost host = patientsHost(*this);
    if (path != DocumentState.decipheredFile)
        registration = std::async(std::launch::async, TPeloraPatDBForm::tdfFileAdd(host, path, patientHeaderFields(r.headerLines)));

    ReadTDFService();
    DocumentState.currentFile = path;
    document.rememberFile(path, stamp);
    // Two windows that save one file undo each other's saves: this one is told, and its saves ask.
    if (document.openElsewhere(path))
        MyMessageBox(shell::notice(data::fileMessageText(configState.messagePrefix, QDir::toNativeSeparators(path),
                                                          recordText(txt::fileOpenElsewhere)),
                                   kProgramCaption, shell::MessageIcon::Warning, 50));
    if (DocumentState.invalidDateCount > 0)
        createErrorFile();

    DocumentState.modifiedFlag = false;
    setWindowTitle(kProgramCaption + QStringLiteral(": ") + path);
    setApplicationTitle(path);
    if (registration.valid())
        reportWrite(TPeloraPatDBForm::reportTDFFileAdd(host, registration.get()), patientDbPath);
    PageControl1->setCurrentWidget(Tabpat);
    return 0;
}
