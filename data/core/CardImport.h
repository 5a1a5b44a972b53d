#pragma once
// Reading a memory card's log files into the data set, as a download fills it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "data/core/CrdLogFile.h"
#include "device/core/LogDownload.h"

namespace data {

struct LoadedDataSet;

// The four files of a card in a folder, found without regard to case as the card's own
// file system finds them; an entry is empty when the file is missing.
struct CardFiles {
    QString event;
    QString detail;
    QString breath;
    QString settings;
    // All four are there.
    bool present() const;
};

CardFiles findCardFiles(const QString &folder);

// The most each card file can hold: its header and the device's log memory of its kind.
inline constexpr qint64 kEventCrdMaxBytes = kCrdHeaderBytes + device::kUsageCapacity;
inline constexpr qint64 kDetailCrdMaxBytes = kCrdHeaderBytes + device::kDetailCapacity;
inline constexpr qint64 kBreathCrdMaxBytes = kCrdHeaderBytes + device::kBreathCapacity;

// What a card gives the data set once it is judged (CardVerdict.h).
struct CardRead {
    // The device the card's usage log names: its identification text (that of DETAIL.CRD when
    // that log is the same device's) and serial number.
    QString identification;
    QString serial;
    QByteArray detailBytes;
    QList<qint32> complianceWords;
    QByteArray breathBytes;  // on a model with a breath log only
};

// Moves what was read into a cleared data set: both copies of the words, the blocks and
// their byte counts, and one event-index value per word when the words will be decoded.
void moveCardIntoDataSet(CardRead &&card, LoadedDataSet &set, bool withIndexValues);

// The seconds the progress box announces for this much detail and breath data.
int cardImportSecondsEstimate(qint64 detailBytes, qint64 breathBytes);

} // namespace data
