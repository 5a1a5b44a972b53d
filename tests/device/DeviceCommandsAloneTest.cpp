// The device commands over the device room's parts and a stub face, without a main window: a
// download from the simulated device through the tool bar's button fills the document, a second
// Download while the first holds the work does nothing, and the remote control window is not
// opened when the device-link library does not bind.
#include "DeviceWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>
#include <QtEndian>

#include "common/StubDeviceRoom.h"
#include "therapy/RemoteC.h"
#include "shell/DeviceCommands.h"
#include "shell/ExclusiveWork.h"

using namespace device_test;
using devsim::Model;
using testing_support::ModalScript;

namespace device_commands_alone {

// The device commands over a stub device room, its download button, download command, remote
// control command and button real widgets; the name prompt names "Anna" and counts its calls.
struct DeviceCommandsOnStub {
    explicit DeviceCommandsOnStub(const std::function<void()> &whileAskingName = {})
    {
        room.face.messagesExpected = true;
        room.face.answer = shell::MessageAnswer::Yes;
        downloadButton = new QToolButton(&room.window);
        remoteButton = new QToolButton(&room.window);
        downloadCommand = new QAction(QStringLiteral("&Download"), &room.window);
        remoteCommand = new QAction(QStringLiteral("&Remote control"), &room.window);
        room.views.nameAnswer = [this, whileAskingName](QString &name, const QString &, const QString &) {
            ++nameQueries;
            if (whileAskingName)
                whileAskingName();
            name = QStringLiteral("Anna");
            return shell::MessageAnswer::Ok;
        };
        room.views.onMayClear = [this] {
            ++saveOffers;
            return true;
        };
        room.views.onClear = [this] { ++clears; };
        room.views.onLoad = [this] {
            ++loads;
            return true;
        };
        shell::DeviceRoomParts parts = room.parts();
        parts.downloadCommand = downloadCommand;
        parts.remoteCommand = remoteCommand;
        commands = std::make_unique<shell::DeviceCommands>(
            shell::DeviceCommandParts{.room = parts, .work = work, .linkTable = table});
        commands->connectCommands();
        room.showNamesOf(commands.get());
        // The buttons run the commands as the window connects its own.
        QObject::connect(downloadButton, &QToolButton::clicked, commands.get(), &shell::DeviceCommands::download);
        QObject::connect(remoteButton, &QToolButton::clicked, commands.get(), &shell::DeviceCommands::callRemote);
    }

    testing_support::StubDeviceRoom room;
    shell::ExclusiveWork work;
    device::DeviceLinkTable table;
    QToolButton *downloadButton = nullptr;
    QToolButton *remoteButton = nullptr;
    QAction *downloadCommand = nullptr;
    QAction *remoteCommand = nullptr;
    int saveOffers = 0;
    int clears = 0;
    int nameQueries = 0;
    int loads = 0;
    std::unique_ptr<shell::DeviceCommands> commands;
};

QList<qint32> usageWords(const QByteArray &bytes)
{
    QList<qint32> w(bytes.size() / 4);
    for (qsizetype i = 0; i < w.size(); ++i)
        w[i] = qFromLittleEndian<qint32>(bytes.constData() + 4 * i);
    return w;
}

bool remoteWindowExists()
{
    for (QWidget *w : QApplication::allWidgets())
        if (qobject_cast<TRemote *>(w))
            return true;
    return false;
}

} // namespace device_commands_alone

using namespace device_commands_alone;

class DeviceCommandsAloneTest : public DeviceWindowTest {};

TEST_F(DeviceCommandsAloneTest, TheDownloadButtonFillsTheDocumentAndASecondDownloadInsideItDoesNothing)
{
    int secondTries = 0;
    bool heldInside = false;
    DeviceCommandsOnStub *on = nullptr;
    DeviceCommandsOnStub stub([&] {
        // The user presses Download again while the first one asks for the name.
        heldInside = on->work.held();
        ++secondTries;
        on->downloadButton->click();
        on->downloadCommand->trigger();
    });
    on = &stub;
    startDevice(Model::K2);
    stub.room.serialPort = port();

    ModalScript script;
    script.then([](QDialog &d) { return press(d, "NoButton"); }); // keep the device's logs
    stub.downloadButton->click();

    EXPECT_EQ(secondTries, 1);
    EXPECT_TRUE(heldInside);
    // The second press asked nothing and cleared nothing: one save offer, one clearing, one name
    // query, one load.
    EXPECT_EQ(stub.saveOffers, 1);
    EXPECT_EQ(stub.clears, 1);
    EXPECT_EQ(stub.nameQueries, 1);
    EXPECT_EQ(stub.loads, 1);
    EXPECT_TRUE(script.allUsed());
    const data::LoadedDataSet &set = stub.room.document.dataSet();
    const QByteArray usage = simLog(0);
    EXPECT_EQ(set.complianceByteCount, usage.size());
    EXPECT_EQ(set.complianceWords, usageWords(usage));
    EXPECT_TRUE(stub.room.document.state().unsavedDeviceDataFlag);
    EXPECT_EQ(stub.room.patientLabel->text(), QStringLiteral("Anna"));
    EXPECT_FALSE(stub.work.held());
    EXPECT_FALSE(stub.commands->sessionBusy());
    EXPECT_FALSE(stub.work.running());
    EXPECT_TRUE(stub.room.face.messages.join('\n').contains(QStringLiteral("Download Time:")))
        << stub.room.face.messages.join('\n').toStdString();
}

TEST_F(DeviceCommandsAloneTest, TheRemoteWindowOpensOnlyWhenTheLibraryBinds)
{
    struct Case {
        const char *name;
        bool binds;
        std::function<void(DeviceCommandsOnStub &)> press;
    };
    const auto command = [](DeviceCommandsOnStub &s) { s.remoteCommand->trigger(); };
    const auto button = [](DeviceCommandsOnStub &s) { s.remoteButton->click(); };
    for (const Case &c : {Case{"the remote control command, no library", false, command},
                          Case{"the tool bar's button, no library", false, button},
                          Case{"the tool bar's button, the library bound", true, button}}) {
        SCOPED_TRACE(c.name);
        if (!c.binds)
            BoundDeviceLink::carriedResource = QStringLiteral(":/LANGCSVFILE"); // bytes, but no library
        DeviceCommandsOnStub stub;
        stub.room.window.setWindowIcon(QIcon(QPixmap(16, 16)));
        startDevice(Model::K5);
        stub.room.serialPort = port();
        int opened = 0;
        // A remote window opened where none may open finds no answer here, and fails the test.
        ModalScript script;
        if (c.binds)
            script.then([&](QDialog &d) {
                auto *remote = qobject_cast<TRemote *>(&d);
                EXPECT_NE(remote, nullptr) << d.objectName().toStdString();
                EXPECT_EQ(d.windowIcon().cacheKey(), stub.room.window.windowIcon().cacheKey());
                EXPECT_EQ(d.parentWidget(), &stub.room.window);
                ++opened;
                return 0;
            });
        c.press(stub);
        BoundDeviceLink::carriedResource = QStringLiteral(":/QLXDLL");

        EXPECT_EQ(opened, c.binds ? 1 : 0);
        EXPECT_FALSE(remoteWindowExists());
        EXPECT_FALSE(readSequence().join(' ').contains(QStringLiteral("set"))) << readSequence().join(' ').toStdString();
        if (c.binds)
            continue;
        EXPECT_EQ(stub.table.deviceLinkModule, nullptr);
        ASSERT_EQ(stub.room.face.messages.size(), 1);
        EXPECT_TRUE(stub.room.face.messages.first().contains(QStringLiteral("QlxLink.so:Specified function has not been found")))
            << stub.room.face.messages.first().toStdString();
        // The device was never spoken to.
        EXPECT_TRUE(sim->receivedPackets().empty());
    }
}
