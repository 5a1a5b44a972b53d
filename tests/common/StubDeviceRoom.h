#pragma once
// The parts the device room's hosts are built from, without a main window: a document, the stub
// face with the English texts, the settings and holders a test sets, the tool bar's two names and
// a patient page over the same document. The prompts and the document's steps are the test's
// (StubDocumentViews): the prompts and the steps on the pages (the save offer, the clearing, the
// load) fail the test unless it gives them; the model, the note of invalid dates and the file's
// writing are done as the program's document commands do them, over the room's document and face.
#include <QLabel>
#include <QWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "common/StubUiServices.h"
#include "data/PatientPage.h"
#include "data/core/Document.h"
#include "device/DeviceRoomState.h"
#include "shell/DeviceRoomHosts.h"
#include "shell/DeviceRoomParts.h"
#include "shell/DocumentSave.h"
#include "shell/MainForm.h"

namespace testing_support {

struct StubDeviceRoom;

// The prompts and the document's steps of a stub device room, each answered by the function the
// test gives.
struct StubDocumentViews final : shell::DocumentPrompts, shell::DocumentSteps {
    explicit StubDocumentViews(StubDeviceRoom &room) : room(room) {}

    std::function<shell::MessageAnswer(QString &name, const QString &caption, const QString &prompt)> nameAnswer;
    std::function<shell::MessageAnswer(const QString &text, const QString &detailTick, const QString &breathTick,
                                       const QString &caption, int widthChars, bool breathLog, qint32 &detailBytes,
                                       qint32 &breathBytes)>
        logsAnswer;
    std::function<bool()> onMayClear;
    std::function<void()> onClear;
    std::function<bool()> onLoad;

    shell::MessageAnswer askPatientName(QString &name, const QString &caption, const QString &prompt) override
    {
        return given(nameAnswer, "askPatientName") ? nameAnswer(name, caption, prompt) : shell::MessageAnswer::Cancel;
    }
    shell::MessageAnswer askLogs(const QString &text, const QString &detailTick, const QString &breathTick,
                                 const QString &caption, int widthChars, bool breathLog, qint32 &detailBytes,
                                 qint32 &breathBytes) override
    {
        return given(logsAnswer, "askLogs")
            ? logsAnswer(text, detailTick, breathTick, caption, widthChars, breathLog, detailBytes, breathBytes)
            : shell::MessageAnswer::Cancel;
    }
    bool mayClear() override { return given(onMayClear, "mayClear") && onMayClear(); }
    void clear() override
    {
        if (given(onClear, "clear"))
            onClear();
    }
    bool decodeOntoPages() override { return given(onLoad, "decodeOntoPages") && onLoad(); }
    inline int identifyModel(const QString &identification) override;
    inline void noteInvalidDatesFound() override;
    inline bool writeDeviceData(const QString &path) override;
    // A file renamed is the document's business; no note of the program's follows it here.
    void deviceDataFileRenamed(const QString &, const QString &) override {}

private:
    template <typename Step>
    static bool given(const Step &step, const char *name)
    {
        if (!step)
            ADD_FAILURE() << "the test gave no " << name;
        return bool(step);
    }
    StubDeviceRoom &room;
};

struct StubDeviceRoom {
    StubDeviceRoom()
    {
        InitMainTexts(face.texts);
        colours = {QColor(0xD0, 0xE0, 0xF0), Qt::black, QColor(0xA0, 0xB0, 0xC0)};
        window.resize(400, 300);
        patientLabel = new QLabel(&window);
        serialLabel = new QLabel(&window);
        patientPage = std::make_unique<PatientPage>(document, face.services(), &window);
        patientPage->buildPanel();
        patientPage->buildControls();
    }

    // The tool bar's names a command tells (the download, the device or card commands), shown
    // on the room's labels as the window shows them.
    template <class Teller>
    void showNamesOf(const Teller *teller)
    {
        QObject::connect(teller, &Teller::patientShown, patientLabel, &QLabel::setText);
        QObject::connect(teller, &Teller::deviceShown, serialLabel, &QLabel::setText);
    }
    // The same names as a card read tells them.
    shell::ToolBarNamesTold toolBarNames()
    {
        return {.patient = [this](const QString &name) { patientLabel->setText(name); },
                .device = [this](const QString &serial) { serialLabel->setText(serial); }};
    }

    shell::DeviceRoomParts parts()
    {
        shell::DeviceRoomParts p;
        p.document = &document;
        p.ui = face.services();
        p.config = &face.state;
        p.colours = &colours;
        p.settings = &settings;
        p.serialPort = &serialPort;
        p.window = [this] { return &window; };
        p.prompts = &views;
        p.steps = &views;
        return p;
    }

    data::Document document;
    StubUiServices face;
    ThemeColours colours;
    ProgramSettings settings;
    QString serialPort = QStringLiteral("COM1");
    // What the model named last sets for the run, as the configuration holds it.
    int &minUsageLogBytes = face.state.minUsageLogBytes;
    bool &logsErasedThisRun = face.state.logsErasedThisRun;
    QWidget window;
    QLabel *patientLabel = nullptr;
    QLabel *serialLabel = nullptr;
    std::unique_ptr<PatientPage> patientPage;
    StubDocumentViews views{*this};
};

int StubDocumentViews::identifyModel(const QString &identification)
{
    device::identifyModel(room.document.dataSet(), room.face.state, identification);
    return room.minUsageLogBytes;
}

void StubDocumentViews::noteInvalidDatesFound()
{
    if (room.document.state().invalidDateCount > 0)
        shell::noteInvalidDates(room.document, room.face.state, room.face.texts);
}

bool StubDocumentViews::writeDeviceData(const QString &path)
{
    const shell::UiServices ui = room.face.services();
    return shell::writeDeviceDataFile(room.document, ui, shell::tdfMessageTexts(ui, nullptr, nullptr), &room.window, path);
}

} // namespace testing_support
