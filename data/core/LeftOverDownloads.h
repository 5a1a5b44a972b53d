#pragma once
// Downloads and card imports that an earlier run wrote beside the program and never saved: a
// crash or a power cut after the data were taken leaves their temporary file, which may be the
// patient's only copy.
#include <QDateTime>
#include <QList>
#include <QString>

namespace data {

struct LeftOverDownload {
    QString path;
    QString patientName;  // the name and first name of the file's header
    QString serialNumber; // the device's, as the header holds it
    QString firmware;     // the device's identification text
    QDateTime taken;      // the local time in the file's name
};

// The temporary files "~<serial>_<seconds>.TDF" in folder whose header reads, newest first;
// a file another running instance of the program has open (its own download) is not one.
QList<LeftOverDownload> findLeftOverDownloads(const QString &folder);

// Deletes the file unless a running instance has opened it meanwhile; true when it is gone.
bool deleteLeftOverDownload(const QString &path);

} // namespace data
