#pragma once
// The report's commands as an object of their own: Print (the report options, then the report
// opened in the PDF viewer), the writing of the report, Send by e-mail with its save questions
// and its report question, and the command that opens the patient database window. It is built
// from the parts it reads (the document, the face, the report's, the e-mail window's and the
// patient database window's parts, the document's commands for a save before an e-mail, the
// program's exclusive work, the report's path and the widget that owns its windows), never from
// the program window, so that a test runs it without one. The e-mail command is in
// ReportCommandsEmail.cpp.
#include <QObject>
#include <QString>

#include <functional>

#include "reports/ReportParts.h"
#include "shell/EmailCommand.h"
#include "shell/PageSet.h"
#include "shell/PatientDatabaseCommand.h"
#include "shell/core/UiServices.h"

class QAction;
class QWidget;
class TPeloraSMTPForm;
namespace data {
class Document;
}

namespace shell {

class DocumentCommands;
class ExclusiveWork;
class ThemedMessages;

struct ReportCommandParts {
    data::Document &document;
    // The texts, the language, the prefix, the messages and the ini.
    UiServices ui;
    // The themed box that asks whether the report goes with an e-mail, with its "View report" tick.
    const ThemedMessages &messages;
    // What the report, the e-mail window and the patient database window read.
    ReportParts report;
    EmailParts email;
    PatientsParts patients;
    // The save under a name the user chooses, offered before data not saved are sent.
    DocumentCommands &documentCommands;
    // Held while a command runs: no other work starts inside it.
    ExclusiveWork &work;
    // The report written last; empty when none was.
    QString &reportPath;
    // The commands whose captions the questions and the e-mail window's title repeat.
    const QAction *saveCommand = nullptr;
    const QAction *sendCommand = nullptr;
    // The widget the windows and boxes stand over, whose icon they take (none: they stand alone).
    std::function<QWidget *()> owner;
};

class ReportCommands : public QObject {
    Q_OBJECT
public:
    explicit ReportCommands(const ReportCommandParts &parts, QObject *parent = nullptr);

    // The Print command: the patient's edits taken, the report options, then the report written
    // and opened in the PDF viewer; a report not written is said.
    void print();
    // The report of the document written with the options of the ini; the report path names the
    // file written (empty when none was). True when it was written.
    bool writeReport();
    // The Send by e-mail command: what is not saved is offered for saving, the report is offered,
    // then the e-mail window with the data file and the report as its attachments.
    void sendByEmail();
    // Whether the report goes with the e-mail (and is shown): false when the e-mail is cancelled.
    // A report asked for is written and added to the e-mail window's attachments (none: not added).
    bool askForReport(TPeloraSMTPForm *emailWindow = nullptr);
    // The patient database window over the owner.
    void openPatientDatabase();

    // What the program gives the report window and the report's writer (its pages are the
    // page set's).
    reports::ReportProgram reportProgram() const;
    reports::ReportPageSet &reportPages() const { return m_parts.report.page.pages; }

Q_SIGNALS:
    // A report was drawn and the plots draw for the screen again: the owner gives the pages and its
    // own labels their theme's colours back.
    void reportDrawingEnded();

private:
    // The plots draw for the screen again after a report, in the theme's colours.
    void endReportDrawing();
    // Yes saves (and the command goes on only when a file was written), No goes on, anything
    // else cancels.
    bool answerSaveQuestion(MessageAnswer answer);
    QString commandCaption(const QAction *command) const;
    // The widget the windows stand over, asked each time; none when the parts name none.
    QWidget *owner() const;

    ReportCommandParts m_parts;
};

} // namespace shell
