#pragma once
// The open document: the patient as values, the loaded data set with the model and firmware
// that wrote it, the file it was read from or written to with that file's stamp then, and its
// state (modified, device data unsaved). Views show it and follow its signals; one save writes it.
#include <QDate>
#include <QObject>
#include <QString>

#include <functional>

#include "data/core/DocumentState.h"
#include "data/core/FileStamp.h"
#include "data/core/LoadedDataSet.h"
#include "data/core/Patient.h"
#include "device/core/DeviceSession.h"
#include "platform/core/FileAccess.h"
#include "platform/core/OpenFileLock.h"

namespace data {

class Document : public QObject {
    Q_OBJECT
public:
    enum class SaveStatus {
        Written,
        ChangedOnDisk, // the file is no longer the one read or written: nothing was written
        OpenElsewhere, // another running instance has the file open: nothing was written
        ReadOnly,      // the file or its folder has no write permission, whoever runs the program
        WriteFailed,   // nothing was written, the old file stays whole
    };

    explicit Document(QObject *parent = nullptr);

    const Patient &patient() const { return m_patient; }
    // The program fills the patient (a file read, a download, a database choice): not a change
    // of the document.
    void setPatient(const Patient &patient);
    // The user changed the patient: the document is modified.
    void editPatient(const Patient &patient);

    LoadedDataSet &dataSet() { return m_set; }
    const LoadedDataSet &dataSet() const { return m_set; }
    // The state is read by everyone and changed only by the operations below, each of which
    // tells stateChanged.
    const DocumentState &state() const { return m_state; }
    // A file, or data from a device or card not saved, is open.
    bool isOpen() const { return !m_state.currentFile.isEmpty() || m_state.unsavedDeviceDataFlag; }

    // A TDF file was read into the document and is its file; nothing is modified. A download
    // of an earlier run being opened stays unsaved device data without a file of its own.
    void fileRead(const QString &path);
    // A TEF file was deciphered into this "~" copy, which goes with the document.
    void deciphered(const QString &copyPath);
    // A device's or a card's data are being taken in: unsaved, in no file yet.
    void deviceDataTaken();
    // A card's data, kept in their temporary file until they are saved.
    void cardDataKept(const QString &path);
    // A device's logs, kept in their temporary file until they are saved; the device they came
    // from (model, serial number) still holds them.
    void downloaded(const QString &path, device::DeviceModel model, const QString &serialNumber);
    // A download an earlier run left unsaved is opened from its file: whether its device still
    // holds the logs is not known, so the file is kept until its data are saved. Its device is
    // the one its header names, read into the document.
    void leftOverDownloadOpening(const QString &path);
    // An erase command is about to go out to a device. When a download not saved came from it
    // (the same model and, where both are known, the same serial number), its file's name takes
    // the mark that the device may no longer hold the data (DocumentFileNames.h) before the
    // command goes: every later run, even after a kill during the erase, knows the file may be
    // the only copy. False when that mark could not be made: the command must not go out.
    bool logsEraseGoing(const device::LogsEraseStarted &erase);
    // The erase command went out: started, the device took it or may have taken it, and a download
    // from it is now its only copy; otherwise it plainly kept its logs, and a mark made for this
    // command alone is taken back.
    void logsEraseEnded(const device::LogsEraseStarted &erase, bool started);
    // Why the last mark could not be made, for the message that names the file.
    const platform::FileFailure &eraseMarkFailure() const { return m_eraseMarkFailure; }
    // The download's file may be deleted with the document: the device still holds its logs.
    bool deviceDataFileDeletable() const;
    // A Save As begins: nothing is saved by it yet.
    void saveStarted();
    // Save or Save As wrote the document to path: it is the document's file and nothing is
    // unsaved; the temporary copies are no longer the document's.
    void saved(const QString &path);
    // Whether the last Save or Save As wrote the file; told once.
    bool takeSaved();
    // The dates of the last decoding that made no valid date-time.
    void invalidDatesCounted(qint32 count);
    // The document's data go and its state is empty again. Its temporary copies are deleted,
    // except a download whose device may no longer hold the logs: its path is returned (empty
    // when no file was kept).
    QString discarded();
    // The model row of the data and the identification text of the device that wrote them.
    const device::ModelDescriptor &model() const { return m_set.model(); }
    QString firmware() const { return m_patient.firmware; }

    // The file whose contents the document last read or wrote, and what it was then. The
    // document marks it as open in this instance while it holds it.
    QString stampedFile() const { return m_stampedFile; }
    const FileStamp &stamp() const { return m_stamp; }
    void rememberFile(const QString &path, const FileStamp &stamp);
    void forgetFile();
    // The file is the one last read or written and it is no longer what it was then.
    bool changedOnDisk(const QString &path) const;
    // The file is the one last read or written and another running instance has it open now.
    bool openElsewhere(const QString &path);

    // Writes the patient and the data set to path, atomically. A file changed on disk since it
    // was read or written, or open in another instance, is left alone unless overwriteChanged; a file or folder without any
    // write permission is left alone, for root too. Written: the file is stamped anew and the
    // document is no longer modified.
    SaveStatus save(const QString &path, const QDate &today, bool overwriteChanged = false);

    // Newly loaded data are in the document (a file, a card, a download): views show them.
    void announceLoaded();

Q_SIGNALS:
    void loaded();
    void patientChanged();
    void stateChanged();

private:
    // Every change of the state goes through here, and is told when it changed anything.
    void change(const std::function<void(DocumentState &)> &edit);
    void keepDeviceData(const QString &path, bool download, bool deviceKeepsLogs);
    // The erase concerns the device the download not saved came from.
    bool eraseConcernsDownload(const device::LogsEraseStarted &erase) const;
    // The download's file under another name of its folder, the open mark and the stamp with it.
    platform::FileFailure renameDownloadFile(const QString &to);

    Patient m_patient;
    LoadedDataSet m_set;
    DocumentState m_state;
    // The device a download came from.
    device::DeviceModel m_downloadModel = device::DeviceModel::Unknown;
    QString m_downloadSerial;
    bool m_markForThisErase = false; // the erase command under way made the file's mark
    platform::FileFailure m_eraseMarkFailure;
    QString m_stampedFile;
    FileStamp m_stamp;
    platform::OpenFileLock m_openMark;
};

// Mode bits decide, as for the ini: a file or folder no one may write stays unwritten, for root too.
bool writableByModeBits(const QString &path);

} // namespace data
