// pelora-inspect settings-card, run as a program: the file the offline window would write,
// and the refusals that leave no file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Launches the inspect program as a child process and judges it from outside, by exit status, the
// two output streams and the SETTINGS.CRD it leaves. inspect() does one launch and packs the
// result into an InspectRun. Each test has its own temporary folder, removed when the test ends,
// so a card file found there comes from that test's runs.
struct InspectRun {
    int status;
    QString out, err;
};

InspectRun inspect(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral(PELORA_INSPECT), arguments);
    // False covers a program that did not start as well as one still running after 60 seconds. The
    // -1 matches neither the 0 nor the 1 the tests expect, so a failed launch cannot pass for a
    // refusal.
    if (!p.waitForFinished(60000))
        return {-1, {}, {}};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(SettingsCardCommand, WritesWhatTheOfflineWindowWrites)
{
    QTemporaryDir dir;
    const InspectRun r = inspect({"settings-card", dir.path(), "--model", "K5", "serialNumber=K123456"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Settings are saved on card\n");
    QFile f(dir.filePath("SETTINGS.CRD"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The K5 in Q-mode with its delivery settings, as worked out by hand.
    EXPECT_EQ(f.readAll().toHex(),
              "02004b3132333435360000000000000000000000000000000000010300000000140a0a060f00000500040305640814000a1414c8"
              "0008000f0808080100030000000000000000000000504b3520782e787820202020202020202020202020202020000000000000"
              "00000000ff4c81");
}

TEST(SettingsCardCommand, NamedValuesLandInTheirFields)
{
    QTemporaryDir dir;
    const InspectRun r = inspect({"settings-card", dir.path(), "--model", "K7", "serialNumber=A123456", "ipap=22.5", "epap=8",
                           "bilevelRampStartPressure=5", "backupRate=14", "riseTime=3", "inspTrigger=0", "expTrigger=6",
                           "rampTime=20", "humidifierActive=1", "humidifierLevel=5"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QFile f(dir.filePath("SETTINGS.CRD"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    // Stops the test before the indexing below could run past the end of a short file.
    ASSERT_EQ(b.size(), 112);
    // Pressures are stored in half cmH2O: 22.5 becomes 45, 8 becomes 16 and the ramp start of 5
    // becomes 10. The other named values go in unscaled. Byte 27 is the mode, which no argument
    // names; 1 is bi-level.
    const struct {
        int offset;
        int value;
    } fields[] = {{27, 1}, {32, 45}, {33, 16}, {35, 14}, {41, 3}, {42, 0}, {43, 6}, {55, 20}, {57, 10}, {60, 1}, {61, 5}};
    for (const auto &field : fields)
        EXPECT_EQ(quint8(b[field.offset]), field.value) << "byte " << field.offset;
}

TEST(SettingsCardCommand, RefusesWhatTheWindowCannotWrite)
{
    QTemporaryDir dir;
    const QStringList refused[] = {
        {"--model", "K6", "serialNumber=A123456", "epap=12"},          // above IPAP 10
        {"--model", "K6", "serialNumber=A123456", "cpapPressure=8"},   // not a setting of bi-level
        {"--model", "K3", "serialNumber=A123456"},                     // a Velvi serial number: a K4
        {"--model", "K4", "serialNumber=K123456"},                     // not a Velvi serial number
        {"--model", "K7", "serialNumber=A123456", "riseTime=6"},
        {"--model", "K7", "serialNumber=A123456", "rampTime=12"},       // not on the 5-minute steps
        {"--model", "K7", "serialNumber=A123456", "colour=blue"},
        {"--model", "K7", "serialNumber=54X"},
        {"--model", "K2", "serialNumber=A123456"},
        {"--model", "K5", "serialNumber=A123456", "rampDisabled=1"},    // Q-mode always starts its ramp
    };
    // The rows share one folder, so a file written by a wrongly accepted row also fails the file
    // check of the rows after it. Look at the first failure.
    for (const QStringList &args : refused) {
        const InspectRun r = inspect(QStringList{"settings-card", dir.path()} + args);
        EXPECT_EQ(r.status, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith("pelora-inspect: settings-card: ")) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath("SETTINGS.CRD"))) << args.join(' ').toStdString();
    }
}

} // namespace
