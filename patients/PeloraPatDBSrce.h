#pragma once
#include <QString>

#include "patients/core/PatientHeaderField.h"

// The patient database window; its list and search are built by the database work, the
// registration of opened files is needed by every reader.
class TPeloraPatDBForm {
public:
    // Adds the file's row when no row has its file name and folder; creates the database
    // file when it is missing. True when the database holds the row afterwards.
    static bool AddTDFFileToDatabaseOpen(const QString &path, const PatientHeaderFields &fields);
};
