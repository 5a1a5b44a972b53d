#pragma once
// The parts the device room's hosts are built from, without a main window: a document, the stub
// face with the English texts, the settings and holders a test sets, the tool bar's two names and
// a patient page over the same document. The window's operations on its pages and prompts are
// left empty for the test to give the ones it expects.
#include <QLabel>
#include <QWidget>

#include <memory>

#include "common/StubUiServices.h"
#include "data/PatientPage.h"
#include "data/core/Document.h"
#include "shell/DeviceRoomParts.h"
#include "shell/MainForm.h"

namespace testing_support {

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

    shell::DeviceRoomParts parts()
    {
        shell::DeviceRoomParts p;
        p.document = &document;
        p.ui = face.services();
        p.config = &face.state;
        p.colours = &colours;
        p.settings = &settings;
        p.serialPort = &serialPort;
        p.minUsageLogBytes = &minUsageLogBytes;
        p.logsErasedThisRun = &logsErasedThisRun;
        p.window = &window;
        p.patientLabel = patientLabel;
        p.serialLabel = serialLabel;
        p.patientPage = patientPage.get();
        p.views = views;
        return p;
    }

    data::Document document;
    StubUiServices face;
    ThemeColours colours;
    ProgramSettings settings;
    QString serialPort = QStringLiteral("COM1");
    int minUsageLogBytes = 8;
    bool logsErasedThisRun = false;
    QWidget window;
    QLabel *patientLabel = nullptr;
    QLabel *serialLabel = nullptr;
    std::unique_ptr<PatientPage> patientPage;
    shell::DocumentViews views;
};

} // namespace testing_support
