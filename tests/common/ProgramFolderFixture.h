#pragma once
// A main window in a temporary program folder: its ini, logs and data files stay in the test's
// own folder. The window fixtures build on it.
#include <gtest/gtest.h>

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "shell/MainForm.h"
#include "shell/Sett.h"

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::AppPaths::setProgramFolder(dir.path());
    }
    void TearDown() override
    {
        form.reset();
        platform::Clock::setSource({});
        platform::AppPaths::setProgramFolder(QString());
    }

    // The time the program reads from its clock: 13 December 2026, 9:00.
    static void fixClock()
    {
        platform::Clock::setSource([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 0)); });
    }

    TMainForm &mainForm(const QStringList &args = {})
    {
        if (!form)
            form = std::make_unique<TMainForm>(args);
        return *form;
    }
    // The main window with its settings window, as the program starts them.
    TMainForm &mainFormWithSettings(const QStringList &args = {})
    {
        if (!form) {
            TMainForm &f = mainForm(args);
            f.setSettingsWindow(new TPeloraK2Set(&f));
        }
        return *form;
    }

    QString iniPath() const { return dir.filePath(QStringLiteral("PeloraK2.ini")); }

    // The interface language the next window starts in, by its key in the ini ("0x0009").
    void setStartLanguage(const QString &key) const
    {
        platform::IniFile(iniPath()).writeString(QStringLiteral("Config"), QStringLiteral("LAN"), key);
    }

    // A language chosen through the window's language menu, by its tag, as a user chooses it.
    static void chooseLanguage(TMainForm &f, int tag)
    {
        for (QAction *item : f.languageMenu())
            if (item->data().toInt() == tag)
                item->trigger();
    }

    // The window shown at the size a person sees it, 1024 x 740, then the file read; the
    // read's result (0 when read).
    static int showWithFile(TMainForm &f, const QString &path)
    {
        f.resize(1024, 740);
        f.show();
        return f.ReadTdf(path);
    }

    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
};
