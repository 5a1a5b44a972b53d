// Reading a TDF file into the document: the codec works on bytes, the document commands hand its
// header to the patient page and its logs to the data set, and show its messages.
#include "shell/DocumentCommands.h"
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
#include "data/core/DocumentFileNames.h"
#include "data/core/FileMessageText.h"
#include "data/core/TdfCodec.h"
#include "data/core/TdfMessage.h"
#include "patients/PeloraPatDBSrce.h"
#include "patients/core/PatientDatabase.h"
#include "platform/ProgressBox.h"
#include "platform/core/CodePage.h"
#include "platform/core/FileName.h"
#include "platform/core/IniFile.h"
#include "device/core/ModelIdentification.h"
#include "shell/DeviceRoomHosts.h"
#include "shell/DocumentSave.h"
#include "shell/ExclusiveWork.h"
#include "shell/PageSet.h"
#include "shell/core/ApplicationTitle.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/MenuAccelerators.h"

data::TdfMessageTexts shell::tdfMessageTexts(const UiServices &ui, const QAction *save, const QAction *saveAs)
{
    data::TdfMessageTexts t;
    t.messagePrefix = ui.messagePrefix();
    t.programCaption = kProgramCaption;
    t.save1Caption = save ? plainCaption(save->text()) : QString();
    t.saveAs1Caption = plainCaption(saveAs ? saveAs->text() : ui.text(txt::save_as));
    t.saveFailedPrefixText = ui.translated().saveFailedPrefixText;
    t.tdfReadErrorText = ui.translated().tdfReadErrorText;
    t.NOTopenZentoFiles = ui.text(txt::NOTopenZentoFiles);
    t.loading = ui.text(txt::loading);
    t.non_valid_info = ui.text(txt::non_valid_info);
    t.failed_open_file = ui.text(txt::failed_open_file);
    t.deviceDataNotSaved = ui.text(txt::deviceDataNotSaved);
    return t;
}

void shell::DocumentCommands::showHeader(const data::PatientHeader &header)
{
    data::Document &document = m_parts.document;
    const UiServices &ui = m_parts.ui;
    const data::Patient patient = data::Patient::fromHeader(header, ui.dateFormat());
    document.setPatient(patient);
    // A field the file holds that is no value of its own is kept as it is, and said.
    if (!patient.birthDateAsRead.isEmpty())
        ui.reportError(QStringLiteral("'%1' is not a valid date").arg(patient.birthDateAsRead));
    if (!patient.heightAsRead.isEmpty() && !patient.heightCm)
        ui.reportError(ui.translated().invalidFieldTexts[3]);
    else if (!patient.weightAsRead.isEmpty() && !patient.weightKg)
        ui.reportError(ui.translated().invalidFieldTexts[1]);
    // The device the file came from names the model; the tool bar names the patient and the device.
    if (!header.firmware.isEmpty()) {
        data::LoadedDataSet &set = document.dataSet();
        takeModel(set, m_parts.config, header.firmware);
        set.firmwareVersionText = device::getFWversion(header.firmware, set.deviceModel);
    }
    if (!header.serialNumber.isEmpty())
        Q_EMIT deviceShown(patient.serialNumber);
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

void shell::noteFileMoved(const ConfigState &config, int codePage, const QString &from, const QString &to)
{
    // Failures of this file are ignored: it is a note for the service staff.
    platform::IniFile errors(config.errorIniPath, codePage);
    if (errors.readString(QStringLiteral("DateTimeProblem"), QStringLiteral("The File: "), QString()) == from)
        errors.writeString(QStringLiteral("DateTimeProblem"), QStringLiteral("The File: "), to);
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


int shell::DocumentCommands::read(const QString &path)
{
    const ExclusiveWork::Hold work(*m_parts.work);
    data::Document &document = m_parts.document;
    const data::DocumentState &state = document.state();
    const UiServices &ui = m_parts.ui;
    // Stamped with the bytes read: a change made since shows at the next save.
    data::FileStamp stamp;
    data::TdfReadResult r = data::readTdfFile(path, document.dataSet().capabilityFlags.hasDetailLog, &stamp);
    data::TdfMessageTexts texts = tdfMessageTexts();
    texts.cause = data::tdfReadCause(r, path, ui.records(), ui.languageId());
    switch (r.status) {
    case data::TdfStatus::CannotOpen:
    case data::TdfStatus::BadMagic:
    case data::TdfStatus::OlderVersion:
    case data::TdfStatus::UnknownVersion:
        ui.message(data::tdfMessage(r.status, false, path, texts));
        return 1;
    default:
        break;
    }
    if (r.endWordMisplaced)
        ui.message(data::tdfEndWordMessage(path, texts));

    showHeader(r.header);
    // The firmware field may have named the model: later messages carry its prefix.
    data::TdfMessageTexts modelTexts = tdfMessageTexts();
    modelTexts.cause = texts.cause;

    const data::TdfStatus bodyStatus = r.status;
    const bool loadingBox = r.needsLoadingBox();
    r.moveBodyInto(document.dataSet());
    if (bodyStatus != data::TdfStatus::Ok) {
        ui.message(data::tdfMessage(bodyStatus, false, path, modelTexts));
        return 1;
    }

    // A file's load is not cancelled: the box shows no Cancel. The load locks the window once it
    // has started, and hides the box.
    if (loadingBox)
        if (m_parts.progress)
            m_parts.progress->show({.text = data::tdfLoadingText(modelTexts), .size = QSize(300, 130), .withCancel = false},
                                   false);

    // The file's row in the patient database waits on the disk (its lock, a synced write): it is
    // added while the logs are decoded, and told of where it was told before.
    std::future<PatientDbResult> registration;
    // A temporary copy (deciphered, or a download of an earlier run) gets no row: it goes once saved.
    // Nor does a file whose name is not text: the database is text, and would name another file.
    if (path != state.decipheredFile && path != state.deviceDataFile && !platform::holdsKeptBytes(path))
        registration = std::async(std::launch::async, TPeloraPatDBForm::tdfFileAdd(ui, m_parts.patientDbPath, path,
                                                                                   patientHeaderFields(r.headerLines)));

    loadFollowUp();
    document.fileRead(path);
    document.rememberFile(path, stamp);
    // Two windows that save one file undo each other's saves: this one is told, and its saves ask.
    if (document.openElsewhere(path))
        ui.message(notice(data::fileMessageText(ui.messagePrefix(), QDir::toNativeSeparators(path), ui.text(txt::fileOpenElsewhere)),
                          kProgramCaption, MessageIcon::Warning, 50));
    if (state.invalidDateCount > 0)
        noteInvalidDates(document, m_parts.config, ui.translated());

    // The file's path, or for a download an earlier run left unsaved, its data as not saved.
    const data::Patient &p = document.patient();
    Q_EMIT captionChanged(
        data::documentWindowTitle(document.state(), data::unsavedDataName(p.name, p.serialNumber, ui.text(txt::notSavedYet))));
    setApplicationTitle(path);
    if (registration.valid())
        ui.reportWrite(TPeloraPatDBForm::reportTDFFileAdd(ui, m_parts.patientDbPath, registration.get()), m_parts.patientDbPath);
    m_parts.pages.pageControl->setCurrentWidget(m_parts.pages.patient);
    return 0;
}
