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

// The first log file of the card that is larger than its log can be (a damaged file, or one
// no device of these models wrote); empty when every file fits. Nothing is read.
QString oversizedCardFile(const CardFiles &files);
// The message that refuses it: the message prefix, the file and record non_valid_info
// ("This file contains non valid information").
QString oversizedCardFileText(const QString &messagePrefix, const QString &path, const QString &nonValidInfo);

// The usage log when it cannot hold a header (empty, or cut while it was copied): the card
// has no usage data to import, whatever its other files hold. Empty when EVENT.CRD is whole.
QString cutUsageCardFile(const CardFiles &files);
// A card file that is empty or cut: record cardFileCut with the path, then the line after it
// (what became of the import).
QString cutCardFileText(const QString &messagePrefix, const QString &path, const QString &cutText, const QString &nextLine);

struct CardRead {
    // From the first log header that names them (DETAIL.CRD, then EVENT.CRD, then BREATH.CRD);
    // empty when none does.
    QString identification;
    QString serial;
    // Log files read that are empty or cut (shorter than their header): nothing of them was taken.
    QStringList cutFiles;
    QByteArray detailBytes;
    QList<qint32> complianceWords;
    QByteArray breathBytes;  // read on a Pelora K5 only
};

// DETAIL.CRD, EVENT.CRD and, when the model is a Pelora K5, BREATH.CRD; a file that cannot
// be read, or that is larger than its log can be, adds nothing.
CardRead readCardFiles(const CardFiles &files);

// Moves what was read into a cleared data set: both copies of the words, the blocks and
// their byte counts, and one event-index value per word when the words will be decoded.
void moveCardIntoDataSet(CardRead &&card, LoadedDataSet &set, bool withIndexValues);

// The seconds the progress box announces for this much detail and breath data.
int cardImportSecondsEstimate(qint64 detailBytes, qint64 breathBytes);

} // namespace data
