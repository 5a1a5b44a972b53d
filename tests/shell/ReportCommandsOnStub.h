#pragma once
// The report commands over the document commands' parts without a main window: the pages over a
// stub face, the clips of the pages, the report's fonts and the e-mail command's caption.
#include <gtest/gtest.h>

#include <QAction>
#include <QDate>
#include <QMenu>

#include <memory>

#include "analysis/Clips.h"
#include "shell/CommandsOnStub.h"
#include "shell/ReportCommands.h"
#include "shell/ThemedMessages.h"
#include "shell/core/FontNames.h"
#include "TextRecords.h"

namespace testing_support {

// The report commands over the document commands' parts, with the clips of the pages, the fonts
// of a Western code page and the e-mail command's caption.
struct ReportCommandsOnStub {
    ReportCommandsOnStub()
    {
        settingsMenu = new QMenu(&on.owner);
        titleSettingsMenu();
        makeCommands(on.stub.services());
    }

    // The commands telling through `ui`; the report's question is always the themed box's.
    void makeCommands(const shell::UiServices &ui)
    {
        commands = std::make_unique<shell::ReportCommands>(shell::ReportCommandParts{
            .document = on.document,
            .ui = ui,
            .messages = messages,
            .report = shell::ReportParts{on.pageParts, *clips, fonts, on.period, [menu = settingsMenu] { return menu->title(); }},
            .email = EmailParts{.document = on.document, .ui = ui, .colours = on.theme},
            .patients = PatientsParts{.document = on.document,
                                      .ui = ui,
                                      .patientPage = [this]() -> const PatientPage & { return *on.set.patient; },
                                      .colours = on.theme},
            .documentCommands = *on.commands,
            .work = on.work,
            .reportPath = on.reportPath,
            .saveCommand = on.save,
            .sendCommand = send,
            .owner = [this] { return static_cast<QWidget *>(&on.owner); }});
    }

    // The settings menu titled in the interface language, as the window's translation titles it.
    void titleSettingsMenu() { settingsMenu->setTitle(on.stub.texts.text(txt::SettingsMenu)); }

    // The K5 week loaded onto the pages as the file `name` in the test's folder.
    QString load(const QString &name)
    {
        on.fill();
        EXPECT_TRUE(on.commands->loadFollowUp());
        const QString path = on.dir.filePath(name);
        EXPECT_EQ(on.document.save(path, QDate(2026, 12, 13)), data::Document::SaveStatus::Written);
        on.document.fileRead(path);
        on.stub.messages.clear();
        return path;
    }

    CommandsOnStub on;
    // The clips of the pages, which the document's commands delete with the data.
    Clips *clips = on.clips;
    ReportFontSet fonts = reportFontSetFor(1252);
    QAction *send = on.sendByEmail;
    // The menu whose caption the report's settings line and the e-mail window's settings button repeat.
    QMenu *settingsMenu = nullptr;
    const shell::ThemedMessages messages{on.owner, on.theme, on.stub.texts, on.stub.state};
    std::unique_ptr<shell::ReportCommands> commands;
};

} // namespace testing_support
