#pragma once
// Reading a memory card's log files into the data set, as a download fills it.
#include <QByteArray>
#include <QList>
#include <QString>

#include "data/core/CrdLogFile.h"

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

struct CardRead {
    QString identification; // from DETAIL.CRD; empty when it cannot be read
    QString serial;
    QByteArray detailBytes;
    QList<qint32> complianceWords;
    QByteArray breathBytes;  // read on a Pelora K5 only
};

// DETAIL.CRD (which names the model), EVENT.CRD and, when the model is a Pelora K5,
// BREATH.CRD; a file that cannot be read adds nothing.
CardRead readCardFiles(const CardFiles &files);

// Moves what was read into a cleared data set: both copies of the words, the blocks and
// their byte counts, and one event-index value per word when the words will be decoded.
void moveCardIntoDataSet(CardRead &&card, LoadedDataSet &set, bool withIndexValues);

// The seconds the progress box announces for this much detail and breath data.
int cardImportSecondsEstimate(qint64 detailBytes, qint64 breathBytes);

} // namespace data
