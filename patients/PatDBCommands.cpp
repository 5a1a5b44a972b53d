// Commands that change the database file or leave the window's data: sorting by a column,
// removing a row by its key, removing all rows, and copying the patient to the main window.
#include <QComboBox>
#include "TextRecords.h"
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

#include "data/PatientPage.h"
#include "data/core/PatientRules.h"
#include "patients/PatientGrid.h"
#include "patients/PeloraPatDBSrce.h"
#include "patients/core/PatientDatabase.h"
#include "patients/core/PatientKey.h"
#include "platform/core/DateTime.h"
#include "shell/MainForm.h"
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
    if (!BtnFindPat->isEnabled() || Btn_SearchStop->isEnabled() || column < 0)
        return;
    const bool ascending = column != sortColumn ? true : !sortAscending;
    // An order that could not be written is not shown: the next reload would lose it.
    if (!reportDatabase(*m_main, m_dbPath, PatientDatabase::sortByPosition(m_dbPath, column + 1, ascending, codePage())))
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
    if (!fileNodeSelected())
        return;
    const int row = selectedNodeIndex() + 1;
    const QString caption = kProgramCaption + QLatin1Char(' ') + hint(BtnDeletPat);
    const QString patient = gridCell(row, 2) + QLatin1Char(' ') + gridCell(row, 3);
    const QString question = m_main->recordText(txt::remove_question) + QStringLiteral("\n\rPatient:\t") + patient;
    if (m_main->MyMessageBox(yesNo(question, caption)) != kYes)
        return;
    // The row goes by its file name and folder: a sort or another instance may have moved it.
    const PatientKey key = PatientKey::ofRow(m_snapshot, row);
    if (PatientDatabase::countRows(m_dbPath) == 0) {
        m_main->MyMessageBox(shell::notice(m_main->recordText(txt::empty_folder), caption, kInformation, 40));
        BtnFindPat->setEnabled(false);
    } else {
        const PatientDbResult removed = PatientDatabase::removeRowsWithKey(m_dbPath, key, codePage());
        if (reportDatabase(*m_main, m_dbPath, removed) && removed.rowsRemoved > 0)
            m_main->MyMessageBox(shell::notice(patient + QLatin1Char(' ') + m_main->recordText(txt::RemovedFileBD), caption, kInformation, 60));
    }
    reloadLists();
    afterFileChange();
    clear_edit();
}

void TPeloraPatDBForm::BtnDeletPatAllClick(QObject *)
{
    const QString app = kProgramCaption;
    if (PatientDatabase::countRows(m_dbPath) == 0) {
        m_main->MyMessageBox(
            shell::notice(m_main->recordText(txt::nothing_found), app + QLatin1Char(' ') + hint(BtnDeletPat), kInformation, 30));
        clear_edit();
        return;
    }
    const QString first = hint(BtnDeletPatAll);
    shell::Message firstQuestion = yesNo(first, windowTitle());
    firstQuestion.widthChars = int((app + QLatin1Char(' ') + first).size());
    if (m_main->MyMessageBox(firstQuestion) == kYes && m_main->MyMessageBox(yesNo(m_main->recordText(txt::confirm_remove), windowTitle())) == kYes) {
        reportDatabase(*m_main, m_dbPath, PatientDatabase::removeAllRows(m_dbPath, codePage()));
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
    m_main->MyMessageBox(shell::notice(hint(SelectPat), kProgramCaption, kInformation, 40));
    TMainForm &f = *m_main;
    f.Tabpat->nameEdit()->setText(NameBox->text());
    f.Tabpat->firstNameEdit()->setText(FirstNameBox->text());
    f.Tabpat->ageEdit()->setText(Age->text());
    // The date the record holds, not its text: a two-digit-year format would lose the century.
    if (!platform::DateTime::equal(pickerValue(), data::kNoBirthDate))
        f.Tabpat->setBirthDate(pickerValue());
    f.Tabpat->bmiEdit()->setText(IMCEdit->text());
    f.Tabpat->phone1Edit()->setText(Phone1->text());
    f.Tabpat->phone2Edit()->setText(Phone2->text());
    f.Tabpat->sexEdit()->setCurrentIndex(data::sexItemForText(Sex->text()));
    f.Tabpat->sexChosen();
    f.Tabpat->heightEdit()->setText(HeightEdit->text());
    f.Tabpat->ssnbEdit()->setText(SSNb->text());
    f.Tabpat->adressEdit()->setText(Adress->text());
    f.Tabpat->cityEdit()->setText(City->text());
    f.Tabpat->weightEdit()->setText(WeightEdit->text());
    f.Tabpat->bmiEdit()->setText(IMCEdit->text());
    f.Tabpat->employEdit()->setText(Employ->text());
    f.Tabpat->hosEdit()->setText(Hospital->text());
    f.Tabpat->insEdit()->setText(InsCy->text());
    f.Tabpat->insNbEdit()->setText(InsNb->text());
    f.Tabpat->phyEdit()->setText(Physician->text());
    f.Tabpat->admNotesEdit()->setText(NotesAdmMemo->toPlainText());
    f.Tabpat->maskEdit()->setText(MaskField->text());
    f.Labelpat->setText(f.Tabpat->nameEdit()->text());
}
