#pragma once
// The card commands over the document's commands, a page set and a stub face, without a main
// window, and the K5 card they read, written in code.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>
#include <QtEndian>

#include <memory>

#include "data_core/CrdFixture.h"
#include "data_core/UsageLogFileFixture.h"
#include "platform/core/DriveWatch.h"
#include "shell/CardCommands.h"
#include "shell/CommandsOnStub.h"

namespace card_commands_alone {

using T = data::ComplianceEventType;

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

// A K5 card of one night of therapy with an alarm in 2008, its breath log short and its detail
// log of detailBytes, written into folder.
inline void writeCard(const QString &folder, int detailBytes = 64)
{
    QByteArray usage;
    for (const quint32 word : {usage_log_file::valueWord(T::NEWYEAR_INFO, 2008), usage_log_file::valueWord(T::MODE, 2),
                               usage_log_file::timeWord(T::SESSTART, 1, 1, 22, 0), usage_log_file::timeWord(T::SESSSTOP, 1, 2, 6, 0),
                               usage_log_file::valueWord(T::MEANPRES, 95), usage_log_file::timeWord(T::FAULTAL, 1, 2, 7, 0)}) {
        char bytes[4];
        qToLittleEndian(word, bytes);
        usage.append(bytes, 4);
    }
    const struct {
        const char *name;
        QByteArray log;
        int erased;
    } logs[] = {{"EVENT.CRD", usage, 64}, {"DETAIL.CRD", QByteArray(detailBytes, '\x21'), 160}, {"BREATH.CRD", QByteArray(32, '\x42'), 80}};
    for (const auto &log : logs)
        writeBytes(QDir(folder).filePath(QLatin1String(log.name)),
                  crd_fixture::crdFile("PK5 1.20", "K5-0042", quint32(log.log.size()), log.log + QByteArray(log.erased, '\xFF')));
    writeBytes(QDir(folder).filePath(QStringLiteral("SETTINGS.CRD")), QByteArray(64, '\0'));
}

// The card commands over the document's commands on a stub, with the device room's parts the
// card window reads; the name prompt names "Carla", the download's cancel is counted.
struct CardCommandsOnStub final : shell::DocumentPrompts {
    CardCommandsOnStub()
    {
        // No drive of the test machine takes part: an empty mount table unless a test writes one.
        writeBytes(on.dir.filePath(QStringLiteral("mounts")), QByteArray());
        platform::DriveWatch::setSystemFiles(on.dir.filePath(QStringLiteral("mounts")), on.dir.filePath(QStringLiteral("sys")));
        on.stub.state.cardFolder = QStringLiteral("/before/");
        cardCommand = new QAction(QStringLiteral("&Load data from memory card"), &on.owner);
        cardButton = new QToolButton(&on.owner);

        shell::DeviceRoomParts room;
        room.document = &on.document;
        room.ui = on.stub.services();
        room.config = &on.stub.state;
        room.colours = &on.theme;
        room.settings = &on.settings;
        room.window = [this] { return static_cast<QWidget *>(&on.owner); };
        room.cardCommand = cardCommand;
        room.saveCommand = on.save;
        room.saveAsCommand = on.saveAs;
        room.progress = on.progress;
        room.prompts = this;
        room.steps = on.commands.get();
        commands = std::make_unique<shell::CardCommands>(shell::CardCommandParts{.room = room,
                                                                                 .documentCommands = *on.commands,
                                                                                 .work = on.work,
                                                                                 .cancelDownload = [this] { ++downloadCancels; }});
        commands->connectCommands();
        QObject::connect(commands.get(), &shell::CardCommands::patientShown, on.patientLabel, &QLabel::setText);
        QObject::connect(commands.get(), &shell::CardCommands::deviceShown, on.serialLabel, &QLabel::setText);
        // The import button runs the command as the window connects its own.
        QObject::connect(cardButton, &QToolButton::clicked, commands.get(), &shell::CardCommands::importCard);
    }
    ~CardCommandsOnStub()
    {
        commands.reset();
        platform::DriveWatch::setSystemFiles(QString(), QString());
    }
    CardCommandsOnStub(const CardCommandsOnStub &) = delete;
    CardCommandsOnStub &operator=(const CardCommandsOnStub &) = delete;

    shell::MessageAnswer askPatientName(QString &name, const QString &, const QString &) override
    {
        ++namePrompts;
        name = QStringLiteral("Carla");
        return shell::MessageAnswer::Ok;
    }
    // A card's logs are all read: none is asked for.
    shell::MessageAnswer askLogs(const QString &, const QString &, const QString &, const QString &, int, bool, qint32 &,
                                 qint32 &) override
    {
        ADD_FAILURE() << "the card import asked for the logs to fetch";
        return shell::MessageAnswer::Cancel;
    }

    // The mount point is a removable drive in the mount table.
    // A card written into a folder that the mount table names as a removable drive.
    QString insertRemovableCard()
    {
        const QString mount = on.dir.filePath(QStringLiteral("stick"));
        writeCard(mount);
        mountRemovable(mount);
        return mount;
    }

    void mountRemovable(const QString &mount)
    {
        writeBytes(on.dir.filePath(QStringLiteral("mounts")), ("/dev/sdc1 " + mount + " vfat rw 0 0\n").toUtf8());
        writeBytes(on.dir.filePath(QStringLiteral("sys/block/sdc/removable")), "1\n");
    }

    // The card's data are the document's: Carla's K5, written beside the program; the card folder
    // is still the one given.
    void expectCardImported(const QString &cardFolder) const
    {
        EXPECT_EQ(namePrompts, 1);
        EXPECT_EQ(on.document.patient().name, QStringLiteral("Carla"));
        EXPECT_EQ(on.document.patient().serialNumber, QStringLiteral("K5-0042"));
        EXPECT_EQ(on.serialLabel->text(), QStringLiteral("K5-0042"));
        EXPECT_EQ(on.document.dataSet().detailBytes, QByteArray(64, '\x21'));
        const data::DocumentState &state = on.document.state();
        EXPECT_TRUE(state.unsavedDeviceDataFlag);
        EXPECT_TRUE(QFile::exists(state.deviceDataFile)) << state.deviceDataFile.toStdString();
        EXPECT_EQ(on.stub.state.cardFolder, cardFolder);
    }

    testing_support::CommandsOnStub on;
    QAction *cardCommand = nullptr;
    QToolButton *cardButton = nullptr;
    bool &logsErasedThisRun = on.stub.state.logsErasedThisRun;
    int namePrompts = 0;
    int downloadCancels = 0;
    std::unique_ptr<shell::CardCommands> commands;
};

} // namespace card_commands_alone
