#pragma once
// The program's face as a page takes it, without a main window: texts and state a test sets, the
// settings store over the ini the test names, and what the page was asked to tell. A message the
// test did not expect fails it.
#include <gtest/gtest.h>

#include <QStringList>

#include "shell/core/UiServices.h"

namespace testing_support {

struct StubUiServices {
    StubUiServices() { state.settings = &store; }
    StubUiServices(const StubUiServices &) = delete;
    StubUiServices &operator=(const StubUiServices &) = delete;

    // The ini the face's settings are kept in, as the program names its own and opens its store.
    void useIni(const QString &path)
    {
        state.iniPath = path;
        store.open(path);
    }

    TranslatedTexts texts;
    ConfigState state;
    // Over no ini until the test names one with useIni.
    shell::SettingsStore store;
    QStringList messages;
    QStringList captions; // each message's caption, beside its text
    QStringList failedWrites;
    QStringList errors;
    bool messagesExpected = false;
    // What every message is answered.
    shell::MessageAnswer answer = shell::MessageAnswer::Ok;

    shell::UiServices services()
    {
        EXPECT_EQ(state.iniPath, store.path()) << "the face's ini is named by useIni";
        shell::UiServices ui;
        ui.texts = &texts;
        ui.state = &state;
        ui.message = [this](const shell::Message &message) {
            if (!messagesExpected)
                ADD_FAILURE() << "unexpected message: " << message.text.toStdString();
            messages << message.text;
            captions << message.caption;
            return answer;
        };
        ui.reportWrite = [this](bool written, const QString &path) {
            if (!written)
                failedWrites << path;
            return written;
        };
        ui.reportError = [this](const QString &text) {
            if (!messagesExpected)
                ADD_FAILURE() << "unexpected error: " << text.toStdString();
            errors << text;
        };
        return ui;
    }
};

} // namespace testing_support
