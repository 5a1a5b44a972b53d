#pragma once
// The program's face as a page takes it, without a main window: texts and state a test sets, and
// what the page was asked to tell. A message the test did not expect fails it.
#include <gtest/gtest.h>

#include <QStringList>

#include "shell/core/UiServices.h"

namespace testing_support {

struct StubUiServices {
    TranslatedTexts texts;
    ConfigState state;
    QStringList messages;
    QStringList captions; // each message's caption, beside its text
    QStringList failedWrites;
    QStringList errors;
    bool messagesExpected = false;
    // What every message is answered.
    shell::MessageAnswer answer = shell::MessageAnswer::Ok;

    shell::UiServices services()
    {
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
