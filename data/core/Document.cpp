#include "data/core/Document.h"

#include <QDir>
#include <QFileInfo>

#include "data/core/TdfCodec.h"
#include "platform/core/FileAccess.h"
#include "platform/core/FileIdentity.h"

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
    m_state.modifiedFlag = true;
    setPatient(patient);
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

bool Document::changedOnDisk(const QString &path) const
{
    if (m_stampedFile.isEmpty() || !sameFile(path, m_stampedFile))
        return false;
    return FileStamp::of(path) != m_stamp;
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
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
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
    if (!bytes || writeBytesAtomically(path, *bytes) != TdfStatus::Ok)
        return SaveStatus::WriteFailed;
    rememberFile(path, FileStamp::of(path, *bytes));
    m_state.modifiedFlag = false;
    return SaveStatus::Written;
}

void Document::announceLoaded()
{
    Q_EMIT loaded();
}

} // namespace data
