#pragma once
// A main window in a temporary program folder that binds the carried device-link library and
// talks to a simulated device on a pseudo-terminal; the program's long waits (the erase wait,
// the lock-out) are shortened, the link's time-outs are the device's own, so that a loaded
// machine never turns a late reply into a failure.
// The simulator comes before any Qt header: it has a method Qt's keywords would rename.
#include "DeviceSimulator.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "SimulatorTrace.h"
#include "common/ModalScript.h"
#include "common/ProgramFolderFixture.h"
#include "common/TestTimeouts.h"
#include "device/core/DeviceTimings.h"
#include "device/core/PowerTimeouts.h"
#include "devicelink/LinkTiming.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "device/DeviceLinkWindow.h"
#include "device/Download.h"
#include "shell/MainForm.h"
#include "shell/Sett.h"

class DeviceWindowTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        platform::Clock::setSource([] { return QDateTime(QDate(2024, 3, 20), QTime(9, 0)); });
        device::setPowerTimeoutsSource([] { return device::PowerTimeouts{}; });
        saved = timings();
        device::DeviceTimings::eraseWaitMs = 400;
        device::DeviceTimings::countdownMs = 40;
        // Still running when a test looks, however long the device work before took.
        device::DeviceTimings::lockOutMs = testing_support::testTimeoutMs(60000);
        device::DeviceTimings::remoteRefreshMs = 600000;
    }
    void TearDown() override
    {
        form.reset();
        if (sim) {
            sim->stop();
            devsim::keepTraceOnFailure(*sim);
        }
        device::DeviceTimings::eraseWaitMs = saved[0];
        device::DeviceTimings::countdownMs = saved[1];
        device::DeviceTimings::lockOutMs = saved[2];
        device::DeviceTimings::remoteRefreshMs = saved[3];
        device::setPowerTimeoutsSource({});
        ProgramFolderTest::TearDown();
        BoundDeviceLink::carriedResource = QStringLiteral(":/QLXDLL");
    }
    static std::array<int, 4> timings()
    {
        using T = device::DeviceTimings;
        return {T::eraseWaitMs, T::countdownMs, T::lockOutMs, T::remoteRefreshMs};
    }

    TMainForm &mainForm(const QStringList &args = {}) { return mainFormWithSettings(args); }
    // A device of the model on a pseudo-terminal; the main window's port is set to it.
    devsim::DeviceSimulator &startDevice(devsim::Model model, std::size_t detailBytes = 20000,
                                         std::size_t breathBytes = 6000)
    {
        return startDevice(devsim::makeProfile(model, detailBytes, breathBytes));
    }
    devsim::DeviceSimulator &startDevice(devsim::DeviceProfile profile)
    {
        if (sim) {
            sim->stop();
            devsim::keepTraceOnFailure(*sim);
        }
        sim = std::make_unique<devsim::DeviceSimulator>(std::move(profile));
        EXPECT_TRUE(sim->start());
        if (form)
            form->serialPortName() = port();
        if (roomPort)
            *roomPort = port();
        return *sim;
    }
    QString port() const { return QString::fromStdString(sim->portPath()); }
    // How long the link waits for a reply before it gives up on it (QLX_TIME_SCALE, when set
    // from outside, shrinks it as it does in the library).
    static int linkTimeoutMs()
    {
        const double scale = qEnvironmentVariableIsSet("QLX_TIME_SCALE") ? qEnvironmentVariable("QLX_TIME_SCALE").toDouble() : 1.0;
        return int(std::ceil(qlx::kDefaultTimeoutMs * (scale > 0.0 && scale <= 1.0 ? scale : 1.0)));
    }
    QByteArray simLog(quint8 kind) const
    {
        const auto bytes = sim->genericLog(kind);
        return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    }
    // Measure points read (as the program numbers them), in order, with the other requests
    // that shape a read-out named.
    QStringList readSequence() const
    {
        QStringList seq;
        for (const auto &p : sim->receivedPackets()) {
            switch (p.packet.code) {
            case qlx::kGetMeasurePointValue: seq << QString::number(qlx::getLe16(p.packet.data) - 1); break;
            case qlx::kGetGenericLogInfo: seq << QStringLiteral("log%1").arg(p.packet.data[0]); break;
            case qlx::kGetMeasurePointInfo: seq << QStringLiteral("info"); break;
            case qlx::kGetStringValue: seq << QStringLiteral("serial"); break;
            case qlx::kSetMeasurePointValue:
                seq << QStringLiteral("set%1=%2").arg(qlx::getLe16(p.packet.data) - 1).arg(qint32(qlx::getLe32(p.packet.data + 2)));
                break;
            default: break;
            }
        }
        return seq;
    }
    QStringList filesBesideProgram(const QString &pattern) const
    {
        return QDir(dir.path()).entryList({pattern}, QDir::Files);
    }
    // Saves a picture for a person to look at when PELORA_SCREENSHOTS names a folder.
    static void keepPicture(const QImage &image, const QString &name)
    {
        const QString folder = qEnvironmentVariable("PELORA_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    std::unique_ptr<devsim::DeviceSimulator> sim;
    // The port of a device room without a main window, set as the window's is.
    QString *roomPort = nullptr;
    std::array<int, 4> saved{};
};

namespace device_test {

constexpr int kOk = 1, kYes = 6, kNo = 7, kCancel = 2;

// Clicks a button the way a user would and gives the result it set.
inline int press(QDialog &d, const char *name)
{
    auto *b = d.findChild<QPushButton *>(QLatin1String(name));
    EXPECT_NE(b, nullptr) << name;
    if (!b)
        return QDialog::Rejected;
    EXPECT_TRUE(b->isEnabled()) << name;
    b->click();
    return d.result();
}

inline void tick(QDialog &d, const char *name)
{
    auto *box = d.findChild<QCheckBox *>(QLatin1String(name));
    ASSERT_NE(box, nullptr) << name;
    box->click();
}

// The patient name typed into the name query, then OK.
inline testing_support::DialogAnswer typeName(const QString &name)
{
    return [name](QDialog &d) {
        EXPECT_EQ(d.objectName(), "InputQueryCol");
        if (auto *list = d.findChild<QComboBox *>("nameList"))
            list->setEditText(name);
        return kOk;
    };
}

// The patient name typed key by key into the name query and confirmed with Enter.
inline testing_support::DialogAnswer typeNameThenEnter(const QString &name)
{
    return [name](QDialog &d) {
        EXPECT_EQ(d.objectName(), "InputQueryCol");
        QComboBox *list = d.findChild<QComboBox *>("nameList");
        if (!list)
            return int(QDialog::Rejected);
        // Where the keyboard sends them: to the list, its edit's focus proxy.
        QTest::keyClicks(list, name);
        QTest::keyClick(list, Qt::Key_Return);
        return d.result();
    };
}

// The port chooser answered as a user does: the port typed into its list and confirmed with
// Enter. Shown, so that Enter reaches the default button as the user's key does.
inline testing_support::DialogAnswer typePortThenEnter(const QString &port)
{
    return [port](QDialog &d) {
        EXPECT_EQ(d.objectName(), "SerPortDialog") << testing_support::dialogText(d).toStdString();
        d.show();
        QComboBox *list = d.findChild<QComboBox *>("portList");
        if (!list)
            return int(QDialog::Rejected);
        list->lineEdit()->clear();
        QTest::keyClicks(list, port);
        QTest::keyClick(list, Qt::Key_Return);
        return d.result();
    };
}

// The tick-box confirmation answered with the box ticked and Yes.
inline int tickAndYes(QDialog &d)
{
    EXPECT_EQ(d.objectName(), "TickConfirmation");
    tick(d, "ACheckBoxTit");
    return press(d, "YesButton");
}

// A message box whose text holds part; answered with result.
inline testing_support::DialogAnswer expectMessage(const QString &part, int result = kOk)
{
    return [part, result](QDialog &d) {
        const QString text = testing_support::dialogText(d);
        EXPECT_TRUE(text.contains(part)) << "wanted \"" << part.toStdString() << "\" in:\n" << text.toStdString();
        return result;
    };
}

} // namespace device_test
