#include "data/core/Document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

#include "data/core/DocumentFileNames.h"
#include "data/core/TdfCodec.h"
#include "platform/core/FileAccess.h"
#include "platform/core/FileIdentity.h"
#include "platform/core/FileName.h"

namespace data {

Document::Document(QObject *parent) : QObject(parent) {}

void Document::setPatient(const Patient &patient)
{
    if (patient == m_patient)
        return;
    m_patient = patient;
    Q_EMIT patientChanged();
}

void Document::editPatient(const Patient &patient)
{
    change([](DocumentState &s) { s.modifiedFlag = true; });
    setPatient(patient);
}

void Document::change(const std::function<void(DocumentState &)> &edit)
{
    DocumentState state = m_state;
    edit(state);
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void Document::fileRead(const QString &path)
{
    change([&path](DocumentState &s) {
        // A download of an earlier run is still device data: saved only under a name the user chooses.
        if (path != s.deviceDataFile)
            s.currentFile = path;
        s.modifiedFlag = false;
    });
}

void Document::deciphered(const QString &copyPath)
{
    change([&copyPath](DocumentState &s) { s.decipheredFile = copyPath; });
}

void Document::deviceDataTaken()
{
    change([](DocumentState &s) { s.unsavedDeviceDataFlag = true; });
}

void Document::keepDeviceData(const QString &path, bool download, bool deviceKeepsLogs)
{
    change([&](DocumentState &s) {
        s.unsavedDeviceDataFlag = true;
        s.deviceDataFile = path;
        s.downloadedFromDevice = download;
        s.deviceKeepsLogs = deviceKeepsLogs;
    });
}

void Document::cardDataKept(const QString &path)
{
    keepDeviceData(path, false, false);
}

void Document::downloaded(const QString &path, device::DeviceModel model, const QString &serialNumber)
{
    m_downloadModel = model;
    m_downloadSerial = serialNumber;
    keepDeviceData(path, true, true);
}

void Document::leftOverDownloadOpening(const QString &path)
{
    m_downloadModel = device::DeviceModel::Unknown;
    m_downloadSerial.clear();
    keepDeviceData(path, true, false);
}

bool Document::eraseConcernsDownload(const device::LogsEraseStarted &erase) const
{
    if (!m_state.downloadedFromDevice)
        return false;
    // A download an earlier run left names its device in its header, as it was read.
    const bool identified = m_downloadModel != device::DeviceModel::Unknown;
    const device::DeviceModel model = identified ? m_downloadModel : m_set.model().model;
    const QString serial = identified ? m_downloadSerial : m_patient.serialNumber.trimmed();
    if (erase.model != model)
        return false;
    // Another device of the model keeps this download's logs; without both serial numbers it may be this one.
    return erase.serialNumber.isEmpty() || serial.isEmpty() || erase.serialNumber == serial;
}

bool Document::logsEraseGoing(const device::LogsEraseStarted &erase)
{
    m_markForThisErase = false;
    m_eraseMarkFailure = {};
    if (!eraseConcernsDownload(erase) || namesErasedDownload(m_state.deviceDataFile))
        return true;
    m_eraseMarkFailure = renameDownloadFile(erasedDownloadName(m_state.deviceDataFile));
    m_markForThisErase = !m_eraseMarkFailure;
    return m_markForThisErase;
}

void Document::logsEraseEnded(const device::LogsEraseStarted &erase, bool started)
{
    const bool markedForIt = std::exchange(m_markForThisErase, false);
    if (!eraseConcernsDownload(erase))
        return;
    if (!started) {
        // Plainly refused: the device holds its logs. A mark made for this command is taken back;
        // one that cannot be stays true to the file, which may then be the only copy.
        if (!markedForIt || !renameDownloadFile(unmarkedDownloadName(m_state.deviceDataFile)))
            return;
    }
    change([](DocumentState &s) { s.deviceKeepsLogs = false; });
}

bool Document::deviceDataFileDeletable() const
{
    return !m_state.downloadedFromDevice || m_state.deviceKeepsLogs;
}

void Document::saveStarted()
{
    change([](DocumentState &s) { s.savedFlag = false; });
}

void Document::saved(const QString &path)
{
    change([&path](DocumentState &s) {
        // Nothing is unsaved; the decoding's count of invalid dates still holds.
        const qint32 invalidDates = s.invalidDateCount;
        s = DocumentState{};
        s.currentFile = path;
        s.savedFlag = true;
        s.invalidDateCount = invalidDates;
    });
}

bool Document::takeSaved()
{
    const bool wasSaved = m_state.savedFlag;
    change([](DocumentState &s) { s.savedFlag = false; });
    return wasSaved;
}

void Document::invalidDatesCounted(qint32 count)
{
    change([count](DocumentState &s) { s.invalidDateCount = count; });
}

QString Document::discarded()
{
    QString kept;
    const DocumentState &state = m_state;
    if (!state.deviceDataFile.isEmpty() && QFileInfo::exists(state.deviceDataFile)) {
        // A download the device may no longer hold is the patient's only copy.
        if (deviceDataFileDeletable())
            QFile::remove(state.deviceDataFile);
        else
            kept = state.deviceDataFile;
    }
    if (!state.decipheredFile.isEmpty())
        QFile::remove(state.decipheredFile);
    forgetFile();
    m_downloadModel = device::DeviceModel::Unknown;
    m_downloadSerial.clear();
    m_markForThisErase = false;
    change([](DocumentState &s) { s = DocumentState{}; });
    return kept;
}

void Document::rememberFile(const QString &path, const FileStamp &stamp)
{
    m_stampedFile = path;
    m_stamp = stamp;
    m_openMark.take(path);
}

void Document::forgetFile()
{
    m_stampedFile.clear();
    m_stamp = {};
    m_openMark.release();
}

namespace {

// Two names of one file; a file that is gone has no canonical name, so its path is compared.
bool sameFile(const QString &a, const QString &b)
{
    return platform::fileIdentity(a) == platform::fileIdentity(b);
}

} // namespace

platform::FileFailure Document::renameDownloadFile(const QString &to)
{
    const QString from = m_state.deviceDataFile;
    const bool stamped = !m_stampedFile.isEmpty() && sameFile(from, m_stampedFile);
    // Marked open under the new name before it has it: another instance never finds it unheld.
    if (stamped)
        m_openMark.take(to);
    if (const platform::FileFailure failure = platform::renameInFolder(from, to)) {
        if (stamped)
            m_openMark.take(from);
        return failure;
    }
    if (stamped)
        m_stampedFile = to;
    change([&to](DocumentState &s) { s.deviceDataFile = to; });
    return {};
}

bool Document::changedOnDisk(const QString &path) const
{
    if (m_stampedFile.isEmpty() || !sameFile(path, m_stampedFile))
        return false;
    return !m_stamp.matches(path);
}

bool Document::openElsewhere(const QString &path)
{
    if (!m_stampedFile.isEmpty() && sameFile(path, m_stampedFile))
        return m_openMark.heldElsewhere();
    // Another file, as Save As chooses one: open elsewhere while another holder marks it now.
    platform::OpenFileLock probe;
    return !probe.take(path) && probe.heldElsewhere();
}

bool writableByModeBits(const QString &path)
{
    const QFileInfo info(path);
    const QFileDevice::Permissions anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (info.exists() && !(info.permissions() & anyWrite))
        return false;
    const QFileInfo folder(info.absolutePath());
    return !folder.exists() || (folder.permissions() & anyWrite);
}

Document::SaveStatus Document::save(const QString &path, const QDate &today, bool overwriteChanged)
{
    // A folder removed since is no change made to the file: nothing can be written, and that is why.
    if (!platform::isFolder(QFileInfo(path).absolutePath())) {
        platform::noteFileFailure(path, platform::FileFailure::of(platform::FileFault::FolderGone));
        return SaveStatus::WriteFailed;
    }
    if (!overwriteChanged && changedOnDisk(path))
        return SaveStatus::ChangedOnDisk;
    if (!overwriteChanged && openElsewhere(path))
        return SaveStatus::OpenElsewhere;
    if (!writableByModeBits(path)) {
        platform::noteFileFailure(path, platform::FileFailure::of(platform::FileFault::ReadOnly));
        return SaveStatus::ReadOnly;
    }
    const std::optional<QByteArray> bytes = encodeTdf(m_patient.toHeader(today), m_set);
    // The program's temporary copies stay its user's; a file saved under a name the user chose is the clinic's.
    const bool temporaryCopy = path == m_state.deviceDataFile || path == m_state.decipheredFile;
    if (!bytes || writeBytesAtomically(path, *bytes, temporaryCopy ? platform::kPatientDataFile : platform::kSavedFile) != TdfStatus::Ok)
        return SaveStatus::WriteFailed;
    rememberFile(path, FileStamp::of(path, *bytes));
    change([](DocumentState &s) { s.modifiedFlag = false; });
    return SaveStatus::Written;
}

void Document::announceLoaded()
{
    Q_EMIT loaded();
}

} // namespace data
