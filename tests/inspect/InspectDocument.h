#pragma once
// A data file or a memory card loaded as the main window loads it, without the window:
// header, model, logs and the decodings the load runs.
#include <QString>
#include <QStringList>

#include "analysis/core/DataLoad.h"
#include "analysis/core/StatsService.h"
#include "data/core/LoadedDataSet.h"
#include "data/core/PatientHeader.h"

namespace inspect {

class InspectContext;

struct InspectDocument {
    QString path;
    QStringList headerLines;
    data::PatientHeader header;
    data::LoadedDataSet set;
    QString messagePrefix = QStringLiteral("Pelora:");
    int minUsageLogBytes = 8;
    bool decoded = false; // the load follow-up ran (a card with too little usage data skips it)
    int invalidDateCount = 0;
    QStringList eventLog;
    QStringList notices; // the warnings the import shows on its way (a card file empty or cut)
    // The period statistics after the load's period reset, and where the period ended up.
    analysis::PeriodAnalysis statistics;
    analysis::PeriodOutcome period;
    // The whole load, as the window's pages take it.
    analysis::DataLoadResult load;
};

// Reads a TDF file and runs the load follow-up's decodings; a file the program would refuse
// fails the command with the program's reason. A command that shows none of the views' points
// leaves them out (keepPoints false): the sessions, days and statistics are the same.
InspectDocument loadTdfDocument(InspectContext &context, const QString &path, bool keepPoints = true);

// Reads a memory card's folder as the card import does (patient name as typed in its prompt)
// and runs the follow-up when the card holds more usage data than counts as empty. A folder
// without the card's four files fails the command with the program's message.
InspectDocument loadCardDocument(InspectContext &context, const QString &folder, const QString &patientName);

// The program's message for a memory without sessions or alarms.
QString emptyMemoryText(const InspectContext &context, const InspectDocument &doc);

} // namespace inspect
