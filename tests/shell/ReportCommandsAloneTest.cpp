// The report commands over a page set and a stub face, without a main window: the report of a
// loaded document is written as a PDF whose path is kept, and the e-mail command's save question
// for a changed file stops at Cancel and goes on at No (once in the themed box itself).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSignalSpy>

#include "analysis/Clips.h"
#include "common/ModalScript.h"
#include "common/PdfProbe.h"
#include "platform/ColorButton.h"
#include "platform/core/IniFile.h"
#include "reports/PeloraSMTP.h"
#include "shell/CommandsOnStub.h"
#include "shell/ReportCommandsOnStub.h"
#include "analysis/CalendarPage.h"
#include "analysis/Clips.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/UsageProfilePage.h"
#include "data/PatientPage.h"
#include "shell/core/MainLayout.h"
#include "shell/core/ProgramSettings.h"
#include "shell/ReportCommands.h"
#include "shell/ThemedMessages.h"
#include "shell/core/FontNames.h"
#include "shell/core/ProgramIni.h"

using testing_support::CommandsOnStub;
using testing_support::ModalScript;

namespace {

// The report commands with the summary page on and the reports going into the test's folder.
struct ReportCommandsOnStub : testing_support::ReportCommandsOnStub {
    ReportCommandsOnStub()
    {
        ProgramIni(on.stub.state.iniPath).setLastSave(on.dir.path());
        platform::IniFile(on.stub.state.iniPath).writeInteger(QStringLiteral("REPORT"), QStringLiteral("SimplifiedReportOption"), 1);
    }
};

// The themed boxes' result for No.
constexpr int kThemedNo = 7;

// The e-mail window as the command shows it: its attachments are noted.
testing_support::DialogAnswer noteAttachments(QStringList &attachments)
{
    return [&attachments](QDialog &d) {
        auto *w = qobject_cast<TPeloraSMTPForm *>(&d);
        EXPECT_NE(w, nullptr) << testing_support::dialogText(d).toStdString();
        if (w)
            attachments = w->Memo_Attachment->toPlainText().split(QLatin1Char('\n'));
        return 1;
    };
}

} // namespace

// The report of a loaded document: a PDF of the patient's data in the folder of the last save,
// whose path the commands keep; written again, the path follows the new file.
TEST(ReportCommandsAlone, TheReportOfALoadedDocumentIsAPdfWhosePathIsKept)
{
    ReportCommandsOnStub r;
    r.load(QStringLiteral("anna.tdf"));
    r.on.reportPath = QStringLiteral("/an/older/report.pdf");

    ASSERT_TRUE(r.commands->writeReport());

    const QString path = r.on.reportPath;
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(r.on.dir.path()).absoluteFilePath());
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
    EXPECT_TRUE(testing_support::pdfText(path, 1, 1).contains(QStringLiteral("Anna"))) << path.toStdString();
    EXPECT_TRUE(r.on.stub.messages.isEmpty()) << r.on.stub.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(r.on.work.held());

    // A report that cannot be written leaves no path to a file that is not the report.
    platform::IniFile(r.on.stub.state.iniPath).writeString(QStringLiteral("Dir"), QStringLiteral("LastSave"), QStringLiteral("/proc/"));
    EXPECT_FALSE(r.commands->writeReport());
    EXPECT_FALSE(QFileInfo(r.on.reportPath).isFile()) << r.on.reportPath.toStdString();
}

// A changed file is offered for saving before it is sent: Cancel ends the command, No goes on to
// the report question and the e-mail window with the file as it is on disk. Once the question is
// answered by the No button of the themed box over the owner.
TEST(ReportCommandsAlone, TheEmailsSaveQuestionStopsAtCancelAndGoesOnAtNo)
{
    const struct {
        const char *name;
        shell::MessageAnswer answer;
        bool themedBox;
        bool goesOn;
    } cases[] = {
        {"cancel", shell::MessageAnswer::Cancel, false, false},
        {"no", shell::MessageAnswer::No, false, true},
        {"no in the themed box", shell::MessageAnswer::No, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReportCommandsOnStub r;
        const QString path = r.load(QStringLiteral("anna.tdf"));
        const QByteArray onDisk = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        r.on.document.editPatient(r.on.document.patient());
        r.on.stub.answer = c.answer;
        if (c.themedBox)
            r.makeCommands(r.messages.services());
        QSignalSpy drawn(r.commands.get(), &shell::ReportCommands::reportDrawingEnded);

        ModalScript script;
        QString question;
        if (c.themedBox)
            script.then([&](QDialog &d) {
                question = testing_support::dialogText(d);
                EXPECT_EQ(d.parentWidget(), &r.on.owner);
                auto *no = d.findChild<platform::ColorButton *>(QStringLiteral("NoButton"));
                EXPECT_NE(no, nullptr);
                if (no)
                    no->click();
                return d.result();
            });
        QStringList attachments;
        bool reportAsked = false;
        if (c.goesOn) {
            // The report question, in the themed box with its tick: no report.
            script.then([&](QDialog &d) {
                reportAsked = d.findChild<QCheckBox *>(QStringLiteral("ViewReportBox")) != nullptr;
                EXPECT_EQ(d.parentWidget(), &r.on.owner);
                return kThemedNo;
            });
            script.then(noteAttachments(attachments));
        }

        r.commands->sendByEmail();

        EXPECT_TRUE(script.allUsed());
        if (!c.themedBox) {
            ASSERT_EQ(r.on.stub.messages.size(), 1) << r.on.stub.messages.join(QLatin1Char('|')).toStdString();
            question = r.on.stub.messages.first();
        }
        EXPECT_TRUE(question.contains(QDir::toNativeSeparators(path)) || question.contains(path)) << question.toStdString();
        EXPECT_TRUE(question.contains(r.on.stub.texts.text(txt::save_changed_document_question))) << question.toStdString();
        EXPECT_EQ(reportAsked, c.goesOn);
        EXPECT_EQ(attachments, c.goesOn ? QStringList{path} : QStringList());
        // Nothing was saved: the file is as it was, the document still changed; no report was drawn.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), onDisk);
        EXPECT_TRUE(r.on.document.state().modifiedFlag);
        EXPECT_EQ(drawn.size(), 0);
        EXPECT_FALSE(r.on.work.held());
        EXPECT_TRUE(r.on.owner.findChildren<TPeloraSMTPForm *>().isEmpty());
    }
}
