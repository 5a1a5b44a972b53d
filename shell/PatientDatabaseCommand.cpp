// The tool bar's name that follows the document's patient, as a file or a record chosen in the
// patient database window sets it.
#include "shell/PatientDatabaseCommand.h"

#include <QLabel>

#include "data/core/Document.h"

void followChosenPatient(const data::Document &document, QLabel *patientLabel, const QObject &window)
{
    if (!patientLabel)
        return;
    QObject::connect(&document, &data::Document::patientChanged, &window,
                     [&document, patientLabel] { patientLabel->setText(document.patient().name); });
}
