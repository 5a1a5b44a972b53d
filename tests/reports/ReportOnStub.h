#pragma once
// The report without a main window: the pages made over a stub face in the test's program
// folder, worded, coloured and laid out as the program's start leaves them in the language of
// the ini, a file read into the document by the document commands' Open road, and the report
// written by the report commands, as the Print command writes it.
#include "ReportFixture.h"

#include <memory>

#include <QTabWidget>

#include "analysis/CalendarPage.h"
#include "analysis/DetailPage.h"
#include "inspect/InspectReportRoom.h"
#include "shell/ReportCommandsOnStub.h"
#include "shell/UserGuide.h"

namespace testing_support {

struct ReportRoom : ReportCommandsOnStub {
    explicit ReportRoom(const QString &folder)
    {
        platform::AppPaths::setProgramFolder(folder);
        ConfigState &config = on.stub.state;
        on.stub.useIni(platform::AppPaths::iniPath());
        config.errorIniPath = platform::AppPaths::errorIniPath();
        on.patientDbPath = QDir(folder).filePath(QStringLiteral("PeloraPatDB.csv"));
        inspect::startLanguageAndColour(on.stub.texts, config, fonts, on.theme, on.owner);
        titleSettingsMenu();
        // Where the window shown at 1280 x 860 stands its pages.
        on.owner.resize(inspect::kReportWindowSize);
        on.set.pageControl->setGeometry(inspect::kReportPageRoom);
        inspect::showPagesAtStart(on.set, on.document, on.stub.texts, config, on.theme, on.settings, on.owner);
        // What the program's start wires besides the pages: the patient's fields typed into the
        // document, the pages laid out after a load, the shared series on the page turned to, the
        // pages' colours back after a report.
        on.set.patient->connectFields();
        on.set.followPageOnView();
        QObject::connect(on.commands.get(), &shell::DocumentCommands::layOutRequested, &on.owner, [this] { on.set.layOut(); });
        followReportDrawing();
    }

    // The commands telling in the program's themed boxes over the room's owner, as the window's
    // commands tell, in place of the stub's list of messages.
    void tellInThemedBoxes()
    {
        makeCommands(messages.services());
        followReportDrawing();
    }

    // The report written as the Print command writes it once its options are taken.
    bool writeReport() { return commands->writeReport(); }

    // What the Help menu's command reads to write the user guide.
    shell::GuideParts guideParts() { return shell::GuideParts{.document = on.document, .ui = ui(), .fonts = fonts}; }

    // The stub face over the room's texts and state.
    shell::UiServices ui() { return on.stub.services(); }
    shell::PageSet &pages() { return on.set; }
    data::Document &document() { return on.document; }
    data::LoadedDataSet &dataSet() { return on.document.dataSet(); }
    const TranslatedTexts &texts() const { return on.stub.texts; }
    const QString &reportPath() const { return on.reportPath; }

private:
    // The pages' colours back after a report.
    void followReportDrawing()
    {
        QObject::connect(commands.get(), &shell::ReportCommands::reportDrawingEnded, &on.owner,
                         [this] { on.set.showTextColours(on.theme); });
    }
};

} // namespace testing_support

class ReportRoomTest : public ::testing::Test, protected ReportFiles {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::AppPaths::setProgramFolder(dir.path());
        startEnvironment();
    }
    void TearDown() override
    {
        roomMade.reset();
        endEnvironment();
        platform::AppPaths::setProgramFolder(QString());
    }
    // The pages and the report commands, made at the first call after a start or a reset from
    // the ini as it stands then.
    testing_support::ReportRoom &room()
    {
        if (!roomMade)
            roomMade = std::make_unique<testing_support::ReportRoom>(dir.path());
        return *roomMade;
    }
    // A fresh start: the next room reads the ini again.
    void resetRoom()
    {
        roomMade.reset();
        platform::AppPaths::setProgramFolder(dir.path());
    }
    QString folderPath() const override { return dir.path(); }
    void readPath(const QString &path) override
    {
        ASSERT_EQ(room().on.commands->read(path), 0);
        room().document().fileRead(path);
    }

    QTemporaryDir dir;
    std::unique_ptr<testing_support::ReportRoom> roomMade;
};
