// A stick with a memory card's files inserted while a download asks the patient's name and
// while it fetches the logs: nothing starts inside the download, whose file holds the device's
// data alone, and the stick's card is offered once the download and its prompts have ended.
#include "DeviceWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "data/PatientPage.h"
#include "data/core/TdfCodec.h"
#include "data_core/CrdFixture.h"
#include "platform/core/DriveWatch.h"
#include "common/NamedChild.h"

using namespace device_test;
using devsim::Model;
using testing_support::ModalScript;

class DriveOfferDuringDownloadTest : public DeviceWindowTest {
protected:
    // A card of another device on a stick: the four files, a night's worth of usage words.
    QString writeStick() const
    {
        const QString folder = dir.filePath(QStringLiteral("stick"));
        QDir().mkpath(folder);
        const QByteArray id = "PK5 1.20", serial = "K5-0099";
        const QByteArray words(248, '\x11');
        const struct {
            const char *name;
            QByteArray bytes;
        } files[] = {
            {"EVENT.CRD", crd_fixture::crdFile(id, serial, quint32(words.size()), words + QByteArray(64, '\xFF'))},
            {"DETAIL.CRD", crd_fixture::crdFile(id, serial, 64, QByteArray(64, '\x21') + QByteArray(64, '\xFF'))},
            {"BREATH.CRD", crd_fixture::crdFile(id, serial, 32, QByteArray(32, '\x42') + QByteArray(32, '\xFF'))},
            {"SETTINGS.CRD", QByteArray(64, '\0')},
        };
        for (const auto &file : files) {
            QFile f(QDir(folder).filePath(QLatin1String(file.name)));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(file.bytes);
        }
        return folder;
    }
};

TEST_F(DriveOfferDuringDownloadTest, AStickInsertedDuringADownloadIsOfferedAfterIt)
{
    TMainForm &f = mainForm();
    startDevice(Model::K3, 20000);
    const QString stick = writeStick();
    platform::DriveWatch *watch = f.driveWatch();
    ASSERT_NE(watch, nullptr);

    bool firedDuringTransfer = false;
    int offers = 0;
    QString offer;
    ModalScript script;
    script.then([&](QDialog &d) {
        // Drive added, then medium inserted: the watcher's two notifications of one stick.
        emit watch->driveEvent(platform::DriveWatch::DriveAdded, stick);
        emit watch->driveEvent(platform::DriveWatch::MediaInserted, stick);
        return typeName("Anna")(d);
    });
    script.then([&](QDialog &d) {
        EXPECT_EQ(d.objectName(), "AskForConfirmation");
        // Once more while the logs travel.
        QTimer::singleShot(0, &f, [&] {
            firedDuringTransfer = f.exclusiveWorkRunning();
            emit watch->driveEvent(platform::DriveWatch::MediaInserted, stick);
        });
        tick(d, "confirmDetailBox");
        return press(d, "confirmYesButton");
    });
    script.then(expectMessage(dir.path())); // the data file was written
    script.then([](QDialog &d) { return press(d, "NoButton"); }); // keep the device's logs
    script.then([&](QDialog &d) {
        ++offers;
        EXPECT_EQ(d.objectName(), "CardInsertedBox");
        offer = testing_support::dialogText(d);
        return int(QMessageBox::No);
    });
    f.DownloadButClick(&f);
    EXPECT_EQ(offers, 0) << "the card was offered inside the download";
    EXPECT_TRUE(firedDuringTransfer);
    QTRY_VERIFY_WITH_TIMEOUT(script.allUsed(), 30000);
    QCoreApplication::processEvents(); // a second offer would be an unexpected dialog here
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(offer.contains("(" + stick + ")\n\tK5-0099: PK5 1.20")) << offer.toStdString();

    // The download's file holds the device's data and nothing of the stick's card.
    const QStringList files = filesBesideProgram(QStringLiteral("~*.TDF"));
    ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
    const data::TdfReadResult r = data::readTdfFile(dir.filePath(files.first()), true);
    ASSERT_EQ(r.status, data::TdfStatus::Ok);
    const QByteArray usage = simLog(3);
    QList<qint32> words(usage.size() / 4);
    std::memcpy(words.data(), usage.constData(), size_t(words.size()) * 4);
    EXPECT_EQ(r.complianceWords, words);
    EXPECT_EQ(r.detailBytes, simLog(2));
    EXPECT_EQ(r.header.serialNumber, QString::fromStdString(sim->stringValue(0)));
    EXPECT_EQ(r.header.firmware, QString::fromStdString(sim->withProfile([](auto &p) { return p.idText; })));
    EXPECT_EQ(r.header.patientName, "Anna");
    EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "NameEdit")->text(), "Anna");
}
