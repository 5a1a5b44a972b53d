#pragma once
// The window's parts a test gives the document's commands, without a main window: the pages made
// as one set over a stub face with the clips of the pages, the progress box, the commands and tool
// bar items of loaded data, the File menu with its recent files and a plain owner.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

#include "analysis/CalendarPage.h"
#include "analysis/StatisticsFixture.h"
#include "analysis/UsageProfilePage.h"
#include "analysis/core/StatsService.h"
#include "common/DocumentFromFile.h"
#include "common/PageSetOnStub.h"
#include "data/PatientPage.h"
#include "data/core/Document.h"
#include "platform/ProgressBox.h"
#include "platform/core/AppPaths.h"
#include "shell/DocumentCommands.h"
#include "shell/ExclusiveWork.h"
#include "shell/PageSet.h"
#include "shell/PatientDatabaseCommand.h"
#include "shell/ThemeColours.h"
#include "shell/core/ProgramSettings.h"

namespace testing_support {

struct CommandsOnStub : PageSetOnStub {
    CommandsOnStub()
        : PageSetOnStub(QSize(1280, 860))
    {
        stub.messagesExpected = true;

        // The program window's own kind of box, which stays enabled while its owner waits.
        progressBox = new platform::ProgressMessageBox(&owner);
        hourGlass = new QLabel(progressBox);
        progressText = new QLabel(progressBox);
        progressCancel = new QPushButton(progressBox);
        save = new QAction(QStringLiteral("&Save"), &owner);
        saveAs = new QAction(QStringLiteral("Save &As"), &owner);
        close = new QAction(QStringLiteral("&Close"), &owner);
        sendByEmail = new QAction(QStringLiteral("Send by &e-mail"), &owner);
        print = new QAction(QStringLiteral("&Print"), &owner);
        patientLabel = new QLabel(&owner);
        serialLabel = new QLabel(&owner);
        saveButton = new QToolButton(&owner);
        // The pages stand for the window's parts a load locks.
        progress = new platform::ProgressBoxView(progressBox, hourGlass, progressText, progressCancel, {set.pageControl}, &owner);
        makeClips();

        makeCommands(stub.services());
        owner.show();
    }
    ~CommandsOnStub() { commands.reset(); }

    // The commands over the parts, telling through `ui`.
    void makeCommands(const shell::UiServices &ui)
    {
        shell::DocumentParts parts = documentParts(ui);
        parts.progress = progress;
        parts.saveCommand = save;
        parts.saveAsCommand = saveAs;
        parts.loadedDataCommands = {saveAs, save, close, sendByEmail, print};
        parts.work = &work;
        commands = std::make_unique<shell::DocumentCommands>(parts);
        takeEventLogOf(*commands);
        // The caption the commands tell goes to the owner, as the window takes it.
        QObject::connect(commands.get(), &shell::DocumentCommands::captionChanged, &owner, &QWidget::setWindowTitle);
        // The tool bar's labels follow the document's patient and the device the commands tell,
        // as the window's do.
        followChosenPatient(document, patientLabel, owner);
        QObject::connect(commands.get(), &shell::DocumentCommands::deviceShown, serialLabel, &QLabel::setText);
        QObject::connect(commands.get(), &shell::DocumentCommands::dataShown, &owner, [this](bool shown) {
            for (QWidget *w : std::initializer_list<QWidget *>{patientLabel, serialLabel, saveButton})
                w->setVisible(shown);
        });
        commands->showDocumentCommands(false);
    }

    // A K5 week read into the document as a file or a download fills it.
    void fill()
    {
        testing_support::readIntoDocument(document, statistics_fixture::k5WeekFile(), stub.texts.languageDateFormat);
        data::Patient patient = document.patient();
        patient.name = QStringLiteral("Anna");
        document.setPatient(patient);
    }

    // The K5 week downloaded for Anna and shown, its file written beside the program as the
    // download writes it, and the device's logs erased after: the file, under the name that
    // says so.
    QString downloadWithLogsErased()
    {
        fill();
        EXPECT_TRUE(commands->loadFollowUp());
        const QString file = dir.filePath(QStringLiteral("~A12345_20261213.TDF"));
        EXPECT_EQ(document.save(file, QDate(2026, 12, 13)), data::Document::SaveStatus::Written);
        document.downloaded(file, device::DeviceModel::PeloraK5, QStringLiteral("A12345"));
        const device::LogsEraseStarted erase{device::DeviceModel::PeloraK5, QString()};
        EXPECT_TRUE(document.logsEraseGoing(erase));
        document.logsEraseEnded(erase, true);
        stub.messages.clear();
        EXPECT_FALSE(QFile::exists(file));
        return document.state().deviceDataFile;
    }

    bool tabShown(QWidget *page) const { return set.pageControl->isTabVisible(set.pageControl->indexOf(page)); }

    QMessageBox *progressBox = nullptr;
    QLabel *hourGlass = nullptr;
    QLabel *progressText = nullptr;
    QPushButton *progressCancel = nullptr;
    platform::ProgressBoxView *progress = nullptr;
    QAction *save = nullptr;
    QAction *saveAs = nullptr;
    QAction *close = nullptr;
    QAction *sendByEmail = nullptr;
    QAction *print = nullptr;
    QLabel *patientLabel = nullptr;
    QLabel *serialLabel = nullptr;
    QToolButton *saveButton = nullptr;
    shell::ExclusiveWork work;
    std::unique_ptr<shell::DocumentCommands> commands;
};

} // namespace testing_support
