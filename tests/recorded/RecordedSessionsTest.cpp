// Recorded device sessions replayed through a pseudo-terminal into the program: each model's
// download, control-panel read-out and settings write, the device's side answered from the
// recording beside the expected file (the TDF the download wrote, or the journal of written points
// and the panel's read-out). PELORA_RECORD=1 records them anew from the simulator (README.md).
#include "device/DownloadOnStubTest.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <chrono>
#include <map>

#include "therapy/RemoteC.h"
#include "device/RemoteControls.h"
#include "device/RemoteReadoutPanel.h"
#include "therapy/RemoteSettingsEditor.h"

using namespace device_test;
using devsim::Model;
using testing_support::ModalScript;

namespace {

// The action settles three things: the path run() takes, the extension of the expected file and
// how the outputs are compared. Panel and Write share panel() and differ there only in whether a
// button is named.
enum class Action { Download, Panel, Write };

// Model and action together form the names of the session's files and of its test, so no two
// entries of kSessions may share both; points, button and why don't enter the name.
struct Session {
    Model model;
    Action action;
    // Only record() uses these, through profileOf() and origin(). A replay takes the device's
    // answers from the recording, so a change here has no effect until the session is recorded
    // anew.
    std::map<int, int32_t> points; // changed from the model's profile
    // A Write session must name one, since origin() appends it to a std::string, which can't take
    // a null pointer. Null makes panel() go straight to the read-out.
    const char *button = nullptr;  // Write: the step button pressed and released
    // Empty when there is nothing to say, never null: origin() looks at its first character.
    const char *why = "";          // what the profile's change makes the device hold
};

// The logs are the simulator's small ones; the K5's detail log takes two blocks.
constexpr std::size_t kDetailBytes = 2000;
constexpr std::size_t kK5DetailBytes = 8100;
constexpr std::size_t kBreathBytes = 1000;
constexpr int kNights = 6;

// K1 has no Download entry, so the table gives twenty tests: six downloads, seven read-outs and
// seven writes.
const Session kSessions[] = {
    {Model::K2, Action::Download, {}},
    {Model::K3, Action::Download, {}},
    {Model::K4, Action::Download, {}},
    {Model::K5, Action::Download, {}},
    {Model::K6, Action::Download, {}},
    {Model::K7, Action::Download, {}},
    {Model::K1, Action::Panel, {}},
    {Model::K2, Action::Panel, {}},
    {Model::K3, Action::Panel, {}},
    {Model::K4, Action::Panel, {}},
    {Model::K5, Action::Panel, {}},
    {Model::K6, Action::Panel, {}},
    {Model::K7, Action::Panel, {}},
    {Model::K1, Action::Write, {}, "PMinUp"},
    {Model::K2, Action::Write, {}, "PMinUp"},
    {Model::K3, Action::Write, {}, "PMinDown"},
    {Model::K4, Action::Write, {}, "PMaxUp"},
    {Model::K5, Action::Write, {{19, 3}, {17, 50}, {18, 100}, {41, 40}}, "PMaxDown", "in Q-mode"},
    {Model::K6, Action::Write, {{19, 1}, {15, 3}}, "TrigIUp", "in bi-level"},
    {Model::K7, Action::Write, {{19, 1}}, "BackupUp", "in bi-level"},
};

// These words are part of the recorded files' names; a changed word leaves the existing recordings
// unfound.
const char *actionName(Action a)
{
    switch (a) {
    case Action::Download: return "download";
    case Action::Panel: return "panel";
    case Action::Write: return "write";
    }
    // Reached only by a value outside the enumerators. With no default label, a compiler can warn
    // when a new action is left out of the switch.
    return "";
}

std::string baseName(const Session &s) { return std::string(devsim::modelName(s.model)) + '-' + actionName(s.action); }

QString recordedPath(const Session &s, const char *extension)
{
    // PELORA_RECORDED_DIR has to be a string literal, because it is joined to the pattern at
    // compile time. Both arguments go in with one arg() call, so a percent sign in the first is
    // not taken for a placeholder.
    return QStringLiteral(PELORA_RECORDED_DIR "/%1.%2").arg(QString::fromStdString(baseName(s)), QLatin1String(extension));
}

// The session by its files' name, where a failure names its case.
void PrintTo(const Session &s, std::ostream *os) { *os << baseName(s); }

const char *expectedExtension(const Session &s) { return s.action == Action::Download ? "TDF" : "txt"; }

devsim::DeviceProfile profileOf(const Session &s)
{
    devsim::DeviceProfile p = devsim::makeProfile(s.model, s.model == Model::K5 ? kK5DetailBytes : kDetailBytes, kBreathBytes, kNights);
    // Applied last, so that the session's values win over those makeProfile set for the same
    // points.
    for (const auto &[n, v] : s.points)
        p.points[n] = v;
    return p;
}

// Where a recording came from: the simulator's profile and the program's action.
std::string origin(const Session &s)
{
    std::string profile = std::string("the simulator's ") + devsim::modelName(s.model) + " profile";
    // profileOf() passes the log sizes for every model, but the text names fewer: K1 gets none of
    // this, K2 only the nights, K5 both logs and the others the detail log.
    if (s.model != Model::K1) {
        profile += " (makeProfile: " + std::to_string(kNights) + " nights of usage";
        if (s.model != Model::K2)
            profile += ", a detail log of " + std::to_string(s.model == Model::K5 ? kK5DetailBytes : kDetailBytes) + " bytes";
        if (s.model == Model::K5)
            profile += ", a breath log of " + std::to_string(kBreathBytes) + " bytes";
        profile += ")";
    }
    for (const auto &[n, v] : s.points)
        profile += ", point " + std::to_string(n) + " := " + std::to_string(v);
    if (*s.why)
        profile += std::string(" (") + s.why + ")";
    std::string action;
    switch (s.action) {
    case Action::Download:
        action = "Download data, patient name \"Anna\", every log ticked, Yes; the erase offer answered No";
        break;
    case Action::Panel: action = "Control panel opened on the device's port and closed"; break;
    case Action::Write:
        action = std::string("Control panel opened, its step button ") + s.button + " pressed and released, the panel closed";
        break;
    }
    // This has to stay a single line: record() puts one "# " in front of it, and withoutComments()
    // would take a second line for expected output.
    return devsim::modelName(s.model) + std::string(" ") + actionName(s.action) + ": recorded from " + profile
        + "; the program's action: " + action + ".";
}

// Unset, 0 and text that is not a number all read as 0 and mean a plain replay; PELORA_RECORD=yes
// records nothing.
bool recordingAnew() { return qEnvironmentVariableIntValue("PELORA_RECORD") != 0; }

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that can't be opened gives the same empty array as an empty file; callers that need
    // content must check for it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT macros need a void function, and a failure leaves only this one: the caller goes on
// with the test marked as failed.
void keepFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

// A text's lines without its comment lines (those that begin with "# ").
QByteArray withoutComments(const QByteArray &text)
{
    // Empty lines go as well, among them the empty piece split() yields after a final newline: "#
    // a\nx\n" splits into "# a", "x" and "", and "x\n" is left.
    QByteArray out;
    for (const QByteArray &line : text.split('\n'))
        if (!line.startsWith("# ") && !line.isEmpty())
            out += line + '\n';
    return out;
}

// Where two outputs part, for the failure's message.
std::string firstDifference(const QByteArray &produced, const QByteArray &expected)
{
    // Stops at the first unequal byte or at the end of the shorter output: "abc" and "abd" part at
    // byte 2, "abc" and "abcd" at byte 3.
    qsizetype at = 0;
    while (at < produced.size() && at < expected.size() && produced[at] == expected[at])
        ++at;
    return "the program produced " + std::to_string(produced.size()) + " bytes, the expected file holds "
        + std::to_string(expected.size()) + "; they part at byte " + std::to_string(at);
}

// The panel's read-out as the window shows it: each value shown, by its control's name, with
// whether it stands as read from the device; the mode chosen and the keypad lock.
QByteArray panelReadout(TRemote &r)
{
    QByteArray out;
    auto line = [&out](const QWidget *w, const QString &text, bool asRead = false) {
        out += w->objectName().toUtf8() + ": " + text.toUtf8() + (asRead ? " (as read)" : "") + '\n';
    };
    // These three are written whether or not they are visible, unlike the edits, the modes and
    // Label3 below.
    for (QLabel *label : {r.Label1, r.Label5, r.OnOffRemote})
        line(label, label->text());
    RemoteSettingsEditor &e = *r.settingsEditor;
    RemoteReadoutPanel &p = *r.readoutPanel;
    // The order of this list is the order of the lines in the expected files. isVisibleTo() asks
    // whether a control would show with the panel, so controls hidden for a model are left out. An
    // edit counts as read from the device when its background is kMoneyGreen.
    for (QLineEdit *edit : std::initializer_list<QLineEdit *>{e.PMin, e.PMax, e.PStart, e.TStart, e.TrigI, e.TrigE, e.BackUp, e.RiseTime,
                            e.humidifier, p.machineEdit, p.patientEdit, p.serviceEdit, p.detailEdit, p.breathEdit})
        if (edit->isVisibleTo(&r))
            line(edit, edit->text(), edit->palette().color(QPalette::Base) == remote_panel::kMoneyGreen);
    for (QRadioButton *mode : {e.CPAPMODE, e.BilevelMode, e.VelviEnabled})
        if (mode->isVisibleTo(&r) && mode->isChecked())
            line(mode, mode->text() + QStringLiteral(" chosen")); // its word: a K5's second mode is Q-mode
    line(e.lockbox, e.lockbox->isChecked() ? QStringLiteral("ticked") : QStringLiteral("clear"));
    if (p.Label3->isVisibleTo(&r))
        line(p.Label3, p.Label3->text());
    return out;
}

} // namespace

class RecordedSessionTest : public DownloadOnStubTest, public testing::WithParamInterface<Session> {
protected:
    // The session's action in the program against the device now on the port; what it produced.
    QByteArray run(const Session &s) { return s.action == Action::Download ? download(s) : panel(s); }

    QByteArray download(const Session &s)
    {
        DownloadOnStub &f = room();
        ModalScript script;
        script.then(typeName(QStringLiteral("Anna")));
        // K2 asks with a plain message; the other models open a dialog with a box for each log,
        // and only K5's breath box is ticked besides the detail box.
        if (s.model == Model::K2) {
            script.then(expectMessage(QStringLiteral("Download Time:"), kYes));
        } else {
            script.then([model = s.model](QDialog &d) {
                EXPECT_EQ(d.objectName(), "AskForConfirmation");
                tick(d, "confirmDetailBox");
                if (model == Model::K5)
                    tick(d, "confirmBreathBox");
                return press(d, "confirmYesButton");
            });
        }
        script.then(expectMessage(dir.path())); // the data file was written
        script.then([](QDialog &d) { return press(d, "NoButton"); }); // the device keeps its logs
        // The dialogs open inside this call, so their answers are queued beforehand, in the order
        // in which they appear.
        f.DownloadButClick(&f);
        EXPECT_TRUE(script.allUsed());
        const QStringList files = filesBesideProgram(QStringLiteral("~*.TDF"));
        EXPECT_EQ(files.size(), 1) << files.join(' ').toStdString();
        QByteArray bytes;
        // Each file is removed once read, so that a second run in the same test, the replay after
        // record(), doesn't count it again.
        for (const QString &name : files) {
            bytes = fileBytes(dir.filePath(name));
            QFile::remove(dir.filePath(name));
        }
        return bytes;
    }

    QByteArray panel(const Session &s)
    {
        QByteArray out;
        ModalScript script;
        script.then([&](QDialog &d) {
            auto *remote = qobject_cast<TRemote *>(&d);
            EXPECT_NE(remote, nullptr) << testing_support::dialogText(d).toStdString();
            if (!remote)
                return 0;
            if (s.button) {
                auto *button = remote->findChild<QWidget *>(QLatin1String(s.button));
                EXPECT_TRUE(button && button->isEnabled()) << s.button;
                if (button) {
                    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(4, 4));
                    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(4, 4));
                }
                // Asked only after the release, so that what the press and the release wrote is
                // both in the list. The lines come from the simulator, not the window, and stand
                // before the read-out, as "written 15:=3" for point 15 set to 3.
                for (const devsim::PointWrite &w : sim->writtenPoints())
                    out += "written " + QByteArray::number(w.point) + ":=" + QByteArray::number(w.value) + '\n';
            }
            // Taken inside the answer, while the panel is still open and its controls exist.
            out += panelReadout(*remote);
            return 0;
        });
        DownloadOnStub &f = room();
        f.serialPortName = port();
        f.CallRemote(&f);
        EXPECT_TRUE(script.allUsed());
        return out;
    }

    // What the program produced in a failed replay, beside the traces kept (SimulatorTrace.h).
    static void keepProduced(const Session &s, const QByteArray &produced)
    {
        const QString folder = qEnvironmentVariableIsEmpty("PELORA_TRACE_DIR") ? QStringLiteral("devsim-traces")
                                                                              : qEnvironmentVariable("PELORA_TRACE_DIR");
        // Opening a file for writing doesn't create its folder, so the folder has to be there
        // first.
        QDir().mkpath(folder);
        const QString path = QDir(folder).absoluteFilePath(QString::fromStdString(baseName(s)) + QStringLiteral(".produced.")
                                                           + QLatin1String(expectedExtension(s)));
        keepFile(path, produced);
        std::printf("what the program produced is kept in %s\n", qPrintable(path));
    }

    // Called after run() and before the trace or the differences are read, so that they cover the
    // whole session.
    void settle()
    {
        EXPECT_TRUE(sim->waitSettled(std::chrono::milliseconds(testing_support::testTimeoutMs(10000))));
    }

    // Runs the session against the simulator's profile with the trace recording, and keeps the
    // trace and what the program produced as the session's files.
    void record(const Session &s)
    {
        startDevice(profileOf(s));
        // Switched on before run(), so that the trace holds the session from its first exchange.
        sim->setRecording(true);
        QByteArray produced = run(s);
        settle();
        sim->stop();
        const QByteArray head = "# " + QByteArray::fromStdString(origin(s)) + '\n';
        keepFile(recordedPath(s, "trace"), head + QByteArray::fromStdString(sim->trace()));
        // A TDF is compared byte for byte and so is kept without the heading; the text files carry
        // it and lose it again in withoutComments().
        keepFile(recordedPath(s, expectedExtension(s)), s.action == Action::Download ? produced : head + produced);
        // The replay that follows in the same test starts with a fresh room instead of the one
        // used for recording.
        resetRoom();
    }
};

TEST_P(RecordedSessionTest, ReplaysAsRecorded)
{
    const Session &s = GetParam();
    // Recording doesn't replace the test: the replay below runs at once against the files just
    // written.
    if (recordingAnew())
        record(s);
    std::string error;
    const std::optional<devsim::SessionRecording> recording = devsim::readRecording(recordedPath(s, "trace").toStdString(), error);
    ASSERT_TRUE(recording) << error;
    // A recording without exchanges would leave the replay nothing to check the program's side
    // against.
    ASSERT_FALSE(recording->exchanges.empty()) << recordedPath(s, "trace").toStdString();
    sim = std::make_unique<devsim::DeviceSimulator>(*recording);
    ASSERT_TRUE(sim->start());
    const QByteArray produced = run(s);
    settle();
    for (const std::string &difference : sim->replayDifferences())
        ADD_FAILURE() << difference;
    QByteArray expected = fileBytes(recordedPath(s, expectedExtension(s)));
    // fileBytes() gives an empty array for a missing file, so this also catches an expected file
    // that was never recorded.
    ASSERT_FALSE(expected.isEmpty()) << recordedPath(s, expectedExtension(s)).toStdString();
    if (s.action == Action::Download) {
        // Compared as a bool, so that a failure prints where the files part and not their binary
        // content; the text outputs below are compared as strings, which gtest prints.
        EXPECT_TRUE(produced == expected) << firstDifference(produced, expected);
    } else {
        EXPECT_EQ(produced.toStdString(), withoutComments(expected).toStdString());
    }
    // Reached after EXPECT failures and replay differences; a failed ASSERT above has already left
    // the test, and then nothing is kept.
    if (HasFailure())
        keepProduced(s, produced);
}

INSTANTIATE_TEST_SUITE_P(Sessions, RecordedSessionTest, testing::ValuesIn(kSessions),
                         [](const testing::TestParamInfo<Session> &info) {
                             std::string name = baseName(info.param);
                             // gtest doesn't allow a hyphen in a test name. baseName() always puts
                             // one in, so find() has a position to return.
                             name[name.find('-')] = '_';
                             return name;
                         });
