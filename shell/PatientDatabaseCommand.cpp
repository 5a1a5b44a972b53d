// The report commands' command that opens the patient database window (shell/ReportCommands.h),
// and the tool bar's name that follows the record chosen in it.
#include "shell/PatientDatabaseCommand.h"
#include "TextRecords.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "data/core/Document.h"
#include "patients/PeloraPatDBSrce.h"
#include "platform/ExecModal.h"
#include "shell/LanguageFonts.h"
#include "shell/ExclusiveWork.h"
#include "shell/ReportCommands.h"
#include "shell/ThemeColours.h"
#include "shell/WindowServices.h"
#include "shell/core/ProgramCaption.h"

void followChosenPatient(const data::Document &document, QLabel *patientLabel, const QObject &window)
{
    if (!patientLabel)
        return;
    QObject::connect(&document, &data::Document::patientChanged, &window,
                     [&document, patientLabel] { patientLabel->setText(document.patient().name); });
}

namespace shell {

void ReportCommands::openPatientDatabase()
{
    const ExclusiveWork::Hold work(m_parts.work);
    const PatientsParts &parts = m_parts.patients;
    TPeloraPatDBForm form(parts.ui, parts.document, parts.patientPage, parts.colours, m_parts.owner);
    followChosenPatient(parts.document, parts.patientLabel, form);
    if (m_parts.owner)
        form.setWindowIcon(m_parts.owner->windowIcon());
    QPalette pal = form.palette();
    pal.setColor(QPalette::Window, parts.colours.windowColour);
    form.setPalette(pal);
    // Titled as the main window's patient database button names it.
    form.setWindowTitle(kProgramCaption + QStringLiteral(": ") + parts.ui.text(txt::windows_explorer));
    ApplyLanguageFont(&form, m_parts.ui.languageId());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    platform::execModal(form);
}

} // namespace shell
