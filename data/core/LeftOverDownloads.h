#pragma once
// Downloads and card imports that an earlier run wrote beside the program and never saved: a
// crash or a power cut after the data were taken leaves their temporary file, which may be the
// patient's only copy.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace data {

struct LeftOverDownload {
    QString path;
    QString patientName;  // the name and first name of the file's header
    QString serialNumber; // the device's, as the header holds it
    QString firmware;     // the device's identification text
    QDateTime taken;      // the local time in the file's name
    // The device's logs were sent an erase after the file was written (its name says so): the
    // device may no longer hold them, and the file may be their only copy.
    bool deviceErased = false;
};

// The temporary files "~<serial>_<seconds>.TDF" (and "~<serial>_<seconds>_DEVICE-ERASED.TDF") in
// folder whose header reads, newest first; a file another running instance of the program has
// open (its own download) is not one.
QList<LeftOverDownload> findLeftOverDownloads(const QString &folder);

// No to the question that named every file: the files whose device still holds their data are
// deleted; each that may be the only copy of its data only when askByName, a question naming that
// file alone, answers true. A file a running instance has opened meanwhile stays. The files gone.
QStringList deleteLeftOverDownloads(const QList<LeftOverDownload> &found,
                                    const std::function<bool(const LeftOverDownload &)> &askByName);

} // namespace data
