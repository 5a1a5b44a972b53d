#pragma once
// The messages of a card's verdict: why a card is refused, and for an imported one which file is
// cut, damaged or another device's, and what was kept of it.
#include <QString>
#include <functional>

#include "TextRecords.h"
#include "data/core/CardVerdict.h"
#include "shell/core/Message.h"

namespace data {

struct LoadedDataSet;

struct CardMessageTexts {
    std::function<QString(txt::Id record)> text; // a record in the interface language
    QString messagePrefix = QStringLiteral("Pelora:");
    QString caption;                              // the card command's caption
    QString dateFormat = QStringLiteral("dd/MM/yyyy"); // the short date and long time the logs are shown in
    QString timeFormat = QStringLiteral("HH:mm:ss");
    int languageId = 0x0009;                      // the interface language, for the system's causes
};

// The message of a card that is refused or a folder of foreign files.
shell::Message cardRefusalMessage(const CardVerdict &verdict, const CardMessageTexts &texts);

// The findings of an imported card, each with what the loaded data kept of its file; empty
// text when there are none.
shell::Message cardFindingsMessage(const QList<CardFinding> &findings, const LoadedDataSet &set, const CardMessageTexts &texts);

// The last moment the loaded data hold of a log: the usage log's latest session end or alarm,
// the detail and breath logs' latest session end; nothing without one.
std::optional<double> lastMomentKept(CardLog log, const LoadedDataSet &set);

} // namespace data
