// The download stands on its parts alone: with no main window, its steps are answered by a small
// stand-in, and what it fetches or refuses lands in the stand-in's document and controls.
#include "DeviceWindowFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "common/StubDeviceRoom.h"
#include "data/core/Document.h"
#include "shell/DeviceRoomHosts.h"
#include "shell/core/ProgramCaption.h"
#include "platform/core/AppPaths.h"

using namespace device_test;
using devsim::Model;

namespace {

// Everything the download works with or asks of a window, kept where the test can look: its
// prompts name Anna and take every log, its steps count the clearings and note the files written
// without writing them.
struct StandInWindow final : shell::DocumentPrompts, shell::DocumentSteps {
    QWidget window;
    QMessageBox *box = nullptr;
    QLabel *hourGlass = nullptr;
    QLabel *text = nullptr;
    QPushButton *cancel = nullptr;
    QLabel *patientLabel = nullptr;
    QLabel *serialLabel = nullptr;
    QTabWidget *pages = nullptr;
    QWidget *patientPage = nullptr;
    QWidget *lockedWhileBusy = nullptr;
    platform::ProgressBoxView *progress = nullptr;
    data::Document document;
    data::LoadedDataSet &set = document.dataSet();
    device::DeviceLinkTable table;
    QString port;
    QStringList messages;
    TranslatedTexts texts;
    ConfigState state;
    shell::SettingsStore store;
    int &minUsageLogBytes = state.minUsageLogBytes;
    bool &logsErasedThisRun = state.logsErasedThisRun;
    ProgramSettings settings;
    int cleared = 0;
    QStringList written;

    StandInWindow()
    {
        // The settings over the ini of the test's program folder, as the program keeps its own.
        state.iniPath = QDir(platform::AppPaths::programFolder()).filePath(QStringLiteral("PeloraK2.ini"));
        store.open(state.iniPath);
        state.settings = &store;
        box = new QMessageBox(&window);
        hourGlass = new QLabel(box);
        text = new QLabel(box);
        cancel = new QPushButton(box);
        patientLabel = new QLabel(QStringLiteral("before"), &window);
        serialLabel = new QLabel(QStringLiteral("before"), &window);
        pages = new QTabWidget(&window);
        patientPage = new QWidget;
        pages->addTab(new QWidget, QStringLiteral("another page"));
        pages->addTab(patientPage, QStringLiteral("patient"));
        lockedWhileBusy = new QWidget(&window);
        progress = new platform::ProgressBoxView(box, hourGlass, text, cancel, {lockedWhileBusy}, &window);
    }

    // The names and the page the download tells, shown as the window shows them.
    void follow(const DeviceDownload &download)
    {
        QObject::connect(&download, &DeviceDownload::patientShown, patientLabel, &QLabel::setText);
        QObject::connect(&download, &DeviceDownload::deviceShown, serialLabel, &QLabel::setText);
        QObject::connect(&download, &DeviceDownload::patientPageWanted, pages,
                         [this] { pages->setCurrentWidget(patientPage); });
    }

    // The binding's and the download's texts, prefix and messages: every message is answered Yes.
    shell::UiServices services()
    {
        state.messagePrefix = QStringLiteral("Stand-in:");
        shell::UiServices ui;
        ui.texts = &texts;
        ui.state = &state;
        ui.message = [this](const shell::Message &m) {
            messages << m.text;
            return shell::MessageAnswer::Yes;
        };
        ui.reportWrite = [](bool written, const QString &) { return written; };
        return ui;
    }

    DeviceDownload::Parts downloadParts()
    {
        return DeviceDownload::Parts{.serialPort = port,
                                     .config = state,
                                     .settings = settings,
                                     .progress = progress};
    }

    shell::MessageAnswer askPatientName(QString &name, const QString &, const QString &) override
    {
        name = QStringLiteral("Anna");
        return shell::MessageAnswer::Ok;
    }
    shell::MessageAnswer askLogs(const QString &, const QString &, const QString &, const QString &, int, bool, qint32 &,
                                 qint32 &) override
    {
        return shell::MessageAnswer::Yes;
    }
    bool mayClear() override { return true; }
    void clear() override { ++cleared; }
    int identifyModel(const QString &) override { return minUsageLogBytes; }
    bool decodeOntoPages() override { return true; }
    void noteInvalidDatesFound() override {}
    bool writeDeviceData(const QString &path) override
    {
        written << path;
        return false;
    }
    void deviceDataFileRenamed(const QString &, const QString &) override {}
};

} // namespace

class DownloadHostTest : public DeviceWindowTest {};

TEST_F(DownloadHostTest, TheDownloadAsksAndTellsOnlyItsParts)
{
    enum class Port { WithDevice, WithoutDevice, NotThere };
    struct Case {
        const char *name;
        Port port;
    };
    for (const Case &c : {Case{"a K2 on the port", Port::WithDevice}, Case{"no device on the port", Port::WithoutDevice},
                          Case{"a port that is not there", Port::NotThere}}) {
        SCOPED_TRACE(c.name);
        StandInWindow w;
        BoundDeviceLink link(w.services(), w.table, nullptr);
        DeviceDownload download(w.document, w.services(), w.downloadParts(), w, w, link, &w.window);
        w.follow(download);
        const bool deviceOnPort = c.port == Port::WithDevice;
        if (deviceOnPort)
            startDevice(Model::K2);
        w.port = deviceOnPort                     ? port()
            : c.port == Port::WithoutDevice ? QStringLiteral("COM31")
                                            : dir.filePath(QStringLiteral("no-such-port"));

        w.pages->setCurrentIndex(0);
        w.lockedWhileBusy->setEnabled(true);
        testing_support::ModalScript script;
        QStringList portChoices;
        if (c.port == Port::NotThere)
            script.then([&](QDialog &d) {
                portChoices << d.objectName();
                return press(d, "CancelButton");
            });
        download.run();

        // Only a port set that names none gets the port chooser, here cancelled.
        EXPECT_EQ(portChoices, c.port == Port::NotThere ? QStringList{"SerPortDialog"} : QStringList());

        EXPECT_FALSE(download.Timer1->isActive());
        EXPECT_FALSE(link.callRunning());
        EXPECT_EQ(w.pages->currentWidget(), w.patientPage);
        // The window is locked only while the transfer runs, and free again after it.
        EXPECT_TRUE(w.lockedWhileBusy->isEnabled());
        EXPECT_FALSE(w.box->isVisible());
        if (c.port == Port::NotThere) {
            // Cancelled: nothing opened, told or named.
            EXPECT_TRUE(w.messages.isEmpty());
            EXPECT_TRUE(w.written.isEmpty());
            EXPECT_EQ(w.patientLabel->text(), "before");
        } else if (deviceOnPort) {
            const auto usage = sim->genericLog(0);
            EXPECT_EQ(w.set.complianceByteCount, qint32(usage.size()));
            EXPECT_EQ(w.set.complianceWords.size(), qsizetype(usage.size() / 4));
            EXPECT_EQ(w.document.patient().name, "Anna");
            EXPECT_EQ(w.patientLabel->text(), "Anna");
            const QString serial = QString::fromStdString(sim->stringValue(0));
            EXPECT_EQ(w.document.patient().serialNumber, serial);
            EXPECT_EQ(w.serialLabel->text(), serial);
            EXPECT_TRUE(w.document.state().unsavedDeviceDataFlag);
            ASSERT_EQ(w.written.size(), 1);
            EXPECT_EQ(w.document.state().deviceDataFile, w.written.first());
            EXPECT_FALSE(download.downloadAbortFlag);
        } else {
            // The refusal is told, and nothing named for the download stays.
            EXPECT_FALSE(w.messages.isEmpty());
            EXPECT_TRUE(w.written.isEmpty());
            EXPECT_EQ(w.set.complianceByteCount, 0);
            EXPECT_TRUE(w.patientLabel->text().isEmpty());
            EXPECT_TRUE(w.serialLabel->text().isEmpty());
            EXPECT_GE(w.cleared, 2);
        }
        link.free();
    }
}

// The parts and steps the window's parts make, over a stub room (no main window): the port, the tool bar's
// names, the model and the provider's hospital reach the parts; the window's own views are asked
// to clear and load, the file is written and told, the erase is offered only then, and the pages
// take input again at the end.
TEST_F(DownloadHostTest, TheHostOfTheWindowsPartsFillsThemWithoutTheWindow)
{
    testing_support::StubDeviceRoom room;
    room.face.messagesExpected = true;
    room.face.answer = shell::MessageAnswer::Yes;
    room.face.useIni(dir.filePath("PeloraK2.ini"));
    room.settings.provider.keepHospitalName = true;
    room.settings.provider.name = QStringLiteral("Sleep Clinic");
    QWidget pagesAndMenus;
    QStringList steps;
    room.views.nameAnswer = [&](QString &name, const QString &, const QString &) {
        name = QStringLiteral("Anna");
        return shell::MessageAnswer::Ok;
    };
    room.views.logsAnswer = [](const QString &, const QString &, const QString &, const QString &, int, bool, qint32 &,
                            qint32 &) { return shell::MessageAnswer::Yes; };
    room.views.onMayClear = [&] {
        steps << "mayClear";
        return true;
    };
    room.views.onClear = [&] { steps << "clear"; };
    room.views.onLoad = [&] {
        steps << "load";
        return true;
    };
    shell::DeviceRoomParts parts = room.parts();
    QMessageBox box(&room.window);
    platform::ProgressBoxView progress(&box, new QLabel(&box), new QLabel(&box), new QPushButton(&box), {&pagesAndMenus});
    parts.progress = &progress;
    startDevice(Model::K2);
    room.serialPort = port();
    device::DeviceLinkTable table;
    BoundDeviceLink link(parts.ui, table, nullptr);
    DeviceDownload download(room.document, parts.ui, shell::downloadParts(parts), *parts.prompts, *parts.steps, link,
                            &room.window);
    room.showNamesOf(&download);

    {
        // The file holds the download: the erase is offered, and declined.
        testing_support::ModalScript script;
        script.then([](QDialog &d) {
            EXPECT_TRUE(testing_support::dialogText(d).contains("Are you sure you want to delete it?"))
                << testing_support::dialogText(d).toStdString();
            return int(QDialog::Rejected);
        });
        download.run();
    }
    EXPECT_FALSE(room.logsErasedThisRun);

    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.first(), "mayClear") << steps.join(" | ").toStdString();
    const QString file = room.document.state().deviceDataFile;
    ASSERT_FALSE(file.isEmpty()) << steps.join(" | ").toStdString();
    EXPECT_TRUE(steps.contains("load"));
    // Written and told, as the window's save writes and tells.
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(room.face.messages.filter(file).isEmpty()) << room.face.messages.join(" | ").toStdString();
    EXPECT_TRUE(pagesAndMenus.isEnabled());
    // The title keeps the program's name beside the data's patient and device, not saved yet.
    const QString serial = QString::fromStdString(sim->stringValue(0));
    EXPECT_EQ(room.window.windowTitle(), kProgramCaption + QStringLiteral(": Anna ") + room.document.patient().serialNumber
                                             + QStringLiteral(" (not saved)"));
    EXPECT_EQ(room.document.patient().name, "Anna");
    EXPECT_EQ(room.patientLabel->text(), "Anna");
    EXPECT_EQ(room.serialLabel->text(), serial);
    EXPECT_EQ(room.document.patient().hospital, "Sleep Clinic");
    EXPECT_EQ(room.face.state.messagePrefix, "PeloraK2:");
    EXPECT_TRUE(room.document.state().unsavedDeviceDataFlag);
    EXPECT_FALSE(box.isVisible());
    link.free();
}
