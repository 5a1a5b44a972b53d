// Returning the main window to its empty state before new data are loaded.
#include "analysis/BreathPage.h"
#include "analysis/CalendarPage.h"
#include "analysis/DetailPage.h"
#include "shell/MainForm.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/UsageProfilePage.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>

#include "data/PatientPage.h"
#include "data/core/PatientRules.h"
#include "shell/core/ProgramCaption.h"
#include "TextRecords.h"

void TMainForm::clear_edit()
{
    document.setPatient(data::Patient());
    if (SernbLabel)
        SernbLabel->clear();
    // The tool bar names no patient until the next data name one.
    if (Labelpat)
        Labelpat->clear();
}

void TMainForm::discardTemporaryFiles()
{
    // Downloaded data whose logs the device no longer holds are the patient's only copy.
    if (DocumentState.downloadedFromDevice && DocumentState.deviceLogsErased && !DocumentState.deviceDataFile.isEmpty()
        && QFileInfo::exists(DocumentState.deviceDataFile)) {
        const QString text = substitutePlaceholders(recordText(txt::downloadKeptIn), {QDir::toNativeSeparators(DocumentState.deviceDataFile)});
        MyMessageBox(shell::notice(configState.messagePrefix + QLatin1Char(' ') + text, kProgramCaption,
                                   shell::MessageIcon::Information, 50));
        DocumentState.deviceDataFile.clear();
    }
    // Patient data in a temporary copy go with the document: saved elsewhere or declined.
    for (QString *file : {&DocumentState.deviceDataFile, &DocumentState.decipheredFile}) {
        if (!file->isEmpty())
            QFile::remove(*file);
        file->clear();
    }
    DocumentState.downloadedFromDevice = false;
    DocumentState.deviceLogsErased = false;
}

void TMainForm::clearbuffers()
{
    usageProfileDays.clear();
}

void TMainForm::showDocumentCommands(bool shown)
{
    for (QAction *a : {SaveAs1, Save1, CloseFile, SendByEmail1, Print1})
        a->setEnabled(shown);
    for (QWidget *w : std::initializer_list<QWidget *>{SernbLabel, Image1, Image2, Labelpat, SaveTDF, BtnCopyClib, SendTDF,
                                                       PrintPrevTDF, BtnClip, CloseFileButt})
        w->setVisible(shown);
}

void TMainForm::clear_prev_info()
{
    clear_edit();
    document.forgetFile();
    const bool hadBreathLog = loadedDataSet.model().hasBreathLog;
    loadedDataSet.clearPrevInfo();
    showGraphSeriesStates();
    DetailMEM->clear();

    DetGraphs->clear();
    clearbuffers();
    Tabuse->clearStatistics();
    Tabserv->forgetTips();
    reportPath.clear();
    discardTemporaryFiles();

    Tabserv->clear();
    if (hadBreathLog)
        DataSum->clear();

    for (QWidget *w : std::initializer_list<QWidget *>{Tabpat, Tabserv, Tabuse, DetailMEM, Graphs})
        PageControl1->setTabVisible(PageControl1->indexOf(w), false);
    PageControl1->hide();
    showDocumentCommands(false);

    setWindowTitle(kProgramCaption);
    configState.messagePrefix = QStringLiteral("Pelora:");
    loadedDataSet.hardwareNumber = 0;

    deleteTemporaryViewFiles();
}
