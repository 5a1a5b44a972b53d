#pragma once
// A main window in a temporary program folder, with TDF files built in code.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTabWidget>

#include "common/FileDialogAnswer.h"
#include "common/ModalScript.h"
#include "common/ProgramFolderFixture.h"
#include "data/TdfFiles.h"
#include "shell/MainForm.h"

class TdfWindowTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        fixClock();
    }

public:
    // The TDF files of tests/data/TdfFiles.h.
    static QByteArray annaFile() { return tdf_files::annaFile(); }
    static QByteArray k5File() { return tdf_files::k5File(); }

protected:
    // The main window with a file written and read, shown 1280 x 860 on a page when given.
    template <typename Page = QWidget>
    TMainForm &readIntoWindow(const QString &name, const QByteArray &bytes, Page *(TMainForm::*page)() const = nullptr)
    {
        const QString path = writeFile(name, bytes);
        TMainForm &f = mainForm();
        EXPECT_EQ(f.ReadTdf(path), 0);
        if (page) {
            f.resize(1280, 860);
            f.show();
            f.PageControl1()->setCurrentWidget((f.*page)());
            QApplication::processEvents();
        }
        return f;
    }

    // Answers a file dialog with a path.
    static testing_support::DialogAnswer chooseFile(const QString &path) { return testing_support::chooseFile(path); }

    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
