#pragma once
// A main window (and its settings window) in a temporary program folder.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "platform/core/AppPaths.h"
#include "shell/MainForm.h"
#include "shell/Sett.h"

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::AppPaths::setProgramFolder(dir.path());
    }
    void TearDown() override
    {
        form.reset();
        platform::AppPaths::setProgramFolder(QString());
    }
    TMainForm &mainForm()
    {
        if (!form) {
            form = std::make_unique<TMainForm>(QStringList{});
            form->settingsWindow = new TPeloraK2Set(form.get());
        }
        return *form;
    }
    QString iniPath() const { return dir.filePath("PeloraK2.ini"); }

    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
};
