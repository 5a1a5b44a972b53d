#include "patients/PeloraPatDBSrce.h"

#include "patients/core/PatientDatabase.h"
#include "platform/core/CodePage.h"
#include "shell/MainForm.h"

bool TPeloraPatDBForm::AddTDFFileToDatabaseOpen(const QString &path, const PatientHeaderFields &fields)
{
    TMainForm *main = TMainForm::instance();
    if (!main)
        return false;
    const int codePage = platform::CodePage::forLanguage(main->configState.uiLanguageId);
    const PatientDbResult r = PatientDatabase::AddTDFFileToDatabaseOpen(main->patientDbPath, path, fields, codePage);
    return r.status == PatientDbStatus::Written || r.status == PatientDbStatus::Unchanged;
}
