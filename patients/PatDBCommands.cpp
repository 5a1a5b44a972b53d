// Commands that change the database file or leave the window's data: sorting by a column,
// removing a row by its key, removing all rows, and copying the patient into the document.
#include <QComboBox>
#include "TextRecords.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

#include "patients/PatientGrid.h"
#include "patients/PeloraPatDBSrce.h"
#include "patients/core/PatientDatabase.h"
#include "patients/core/PatientKey.h"
#include "data/core/Document.h"
#include "platform/core/LanguageLocale.h"
#include "shell/core/ProgramCaption.h"

namespace {

constexpr shell::MessageIcon kInformation = shell::MessageIcon::Information;
constexpr shell::MessageAnswer kYes = shell::MessageAnswer::Yes;

shell::Message yesNo(const QString &text, const QString &caption)
{
    return shell::question(text, caption, shell::MessageButtons::YesNo, 40);
}

} // namespace

void TPeloraPatDBForm::TDFFilesGridMouseDown(int column)
{
    // A search shows a subset; a sort would rewrite the file under it.
    if (!BtnFindPat->isEnabled() || Btn_SearchStop->isEnabled() || column < 0 || refusedReadOnly())
        return;
    const bool ascending = column != sortColumn ? true : !sortAscending;
    // The texts are ordered as the interface language orders them.
    const QLocale language = platform::LanguageLocale::localeFor(m_ui.languageId());
    // An order that could not be written is not shown: the next reload would lose it.
    const PatientDbResult sorted = PatientDatabase::sortByPosition(m_dbPath, column + 1, ascending, language, codePage());
    if (!reportChange(sorted))
        return;
    sortAscending = ascending;
    DatabaseToStringGrid();
    StringGridToTreeView();
    sortColumn = column;
    m_gridHeader->setArrow(sortColumn, sortAscending ? sortAscBitmap : sortDescBitmap);
}

void TPeloraPatDBForm::afterFileChange()
{
    // The reload shows every row again; the buttons follow.
    if (searchActive())
        Btn_SearchStopClick(this);
    if (gridRowCount() == 0)
        BtnFindPat->setEnabled(false);
}

void TPeloraPatDBForm::BtnDeletPatClick(QObject *)
{
    if (!fileNodeSelected() || refusedReadOnly())
        return;
    const int row = selectedNodeIndex() + 1;
    const QString caption = kProgramCaption + QLatin1Char(' ') + hint(BtnDeletPat);
    const QString patient = gridCell(row, 2) + QLatin1Char(' ') + gridCell(row, 3);
    const QString question = m_ui.text(txt::remove_question) + QStringLiteral("\n\rPatient:\t") + patient;
    if (m_ui.message(yesNo(question, caption)) != kYes)
        return;
    // The row goes by its file name and folder: a sort or another instance may have moved it.
    const PatientKey key = PatientKey::ofRow(m_snapshot, row);
    if (PatientDatabase::countRows(m_dbPath) == 0) {
        m_ui.message(shell::notice(m_ui.text(txt::empty_folder), caption, kInformation, 40));
        BtnFindPat->setEnabled(false);
    } else {
        const PatientDbResult removed = PatientDatabase::removeRowsWithKey(m_dbPath, key, codePage());
        if (reportChange(removed) && removed.rowsRemoved > 0)
            m_ui.message(shell::notice(patient + QLatin1Char(' ') + m_ui.text(txt::RemovedFileBD), caption, kInformation, 60));
    }
    reloadLists();
    afterFileChange();
    clear_edit();
}

void TPeloraPatDBForm::BtnDeletPatAllClick(QObject *)
{
    if (refusedReadOnly())
        return;
    const QString app = kProgramCaption;
    if (PatientDatabase::countRows(m_dbPath) == 0) {
        m_ui.message(
            shell::notice(m_ui.text(txt::nothing_found), app + QLatin1Char(' ') + hint(BtnDeletPat), kInformation, 30));
        clear_edit();
        return;
    }
    const QString first = hint(BtnDeletPatAll);
    shell::Message firstQuestion = yesNo(first, windowTitle());
    firstQuestion.widthChars = int((app + QLatin1Char(' ') + first).size());
    if (m_ui.message(firstQuestion) == kYes && m_ui.message(yesNo(m_ui.text(txt::confirm_remove), windowTitle())) == kYes) {
        reportChange(PatientDatabase::removeAllRows(m_dbPath, codePage()));
        DatabaseToStringGrid();
        StringGridToTreeView();
        afterFileChange();
    }
    const bool rows = PatientDatabase::countRows(m_dbPath) > 0;
    for (QWidget *w : std::initializer_list<QWidget *>{Btn_TabForm, btnFirst, btnLast, btnNext, btnPrev, BtnFindPat,
                                                       BtnDeletPat, BtnDeletPatAll, OpenTdf})
        w->setEnabled(rows);
    clear_edit();
}

void TPeloraPatDBForm::SelectPatClick(QObject *)
{
    if (!fileNodeSelected())
        return;
    m_ui.message(shell::notice(hint(SelectPat), kProgramCaption, kInformation, 40));
    // The record becomes the document's patient, as the user's change; the device and the notes
    // of the data loaded stay.
    data::Patient patient = shownPatient();
    const data::Patient &held = m_document.patient();
    patient.firmware = held.firmware;
    patient.serialNumber = held.serialNumber;
    patient.notes = held.notes;
    m_document.editPatient(patient);
}
