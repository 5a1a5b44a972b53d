#pragma once
// The document's commands over the pages and a stub face, without a main window, on the window
// tests' fixed clock, with the TDF files of tests/data/TdfFiles.h.
#include <gtest/gtest.h>

#include <QDateTime>

#include "data/PatientPage.h"
#include "data/TdfFiles.h"
#include "platform/core/Clock.h"
#include "shell/CommandsOnStub.h"

class TdfOnStubTest : public testing::Test {
protected:
    void SetUp() override
    {
        platform::Clock::setSource([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 0)); });
        // What is typed into the patient page reaches the document, as in the program.
        on.set.patient->connectFields();
    }
    void TearDown() override { platform::Clock::setSource({}); }

    // What the stub was told, captions and texts.
    QString told() const { return (on.stub.captions + on.stub.messages).join(QLatin1Char('\n')); }
    // The file read into the document and decoded onto the pages; 0 when read.
    int read(const QString &path) { return on.commands->read(path); }
    // Nothing told yet.
    void forgetTold()
    {
        on.stub.messages.clear();
        on.stub.captions.clear();
    }

    testing_support::CommandsOnStub on;
};
