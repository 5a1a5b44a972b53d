#pragma once
// The logs a download fetched, handed to the data set as a data file's logs are, and the check
// that the data file written from them holds them.
#include <QByteArray>
#include <QString>

namespace data {

struct LoadedDataSet;

// The usage log becomes the compliance words as read, with a zero event index for each; the
// detail and breath logs are kept with their byte counts.
void takeDownloadedLogs(LoadedDataSet &set, const QByteArray &usage, const QByteArray &detail, const QByteArray &breath);

// The data file at path reads back as a whole file holding exactly the logs the set took.
bool fileHoldsDownload(const QString &path, const LoadedDataSet &set);

} // namespace data
