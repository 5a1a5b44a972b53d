#pragma once
// A data file loaded as the main window loads it, without the window: header, model,
// logs and the decodings the load runs.
#include <QString>
#include <QStringList>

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
    int invalidDateCount = 0;
    QStringList eventLog;
    // The period statistics after the load's period reset, and where the period ended up.
    analysis::PeriodAnalysis statistics;
    analysis::PeriodOutcome period;
};

// Reads a TDF file and runs the load follow-up's decodings; a file the program would refuse
// fails the command with the program's reason.
InspectDocument loadTdfDocument(InspectContext &context, const QString &path);

} // namespace inspect
