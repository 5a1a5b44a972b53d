#pragma once
// The window's pages made as one set over a stub face in a plain owner widget, without a main
// window, with what the pages and the document's commands read beside them: a temporary program
// folder with the stub's ini, the document, the period statistics, the settings, the colours.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "analysis/core/StatsService.h"
#include "common/StubUiServices.h"
#include "data/core/Document.h"
#include "platform/core/AppPaths.h"
#include "shell/DocumentCommands.h"
#include "shell/PageSet.h"
#include "shell/ThemeColours.h"
#include "shell/core/ProgramSettings.h"

namespace testing_support {

struct PageSetOnStub {
    // The pages built with their controls and plots in an owner of the given size, not shown;
    // the texts English.
    explicit PageSetOnStub(QSize size)
    {
        platform::AppPaths::setProgramFolder(dir.path());
        InitMainTexts(stub.texts);
        stub.state.iniPath = dir.filePath(QStringLiteral("PeloraK2.ini"));
        stub.state.errorIniPath = dir.filePath(QStringLiteral("PeloraK2Err.ini"));
        owner.resize(size);
        eventLog = new QPlainTextEdit(&owner);
        shell::buildPages({pageParts, document, period, stub.texts, *eventLog, eventLogFiles}, &owner);
        set.buildControls();
        set.setUpPlots();
    }
    ~PageSetOnStub() { platform::AppPaths::setProgramFolder(QString()); }
    PageSetOnStub(const PageSetOnStub &) = delete;
    PageSetOnStub &operator=(const PageSetOnStub &) = delete;

    // What the document's commands read of these parts, telling through `ui`; the progress box,
    // the commands, the tool bar's items and the File menu none.
    shell::DocumentParts documentParts(const shell::UiServices &ui)
    {
        return shell::DocumentParts{.document = document,
                                    .pages = set,
                                    .period = period,
                                    .ui = ui,
                                    .config = stub.state,
                                    .settings = settings,
                                    .patientDbPath = patientDbPath,
                                    .minUsageLogBytes = minUsageLogBytes,
                                    .reportPath = reportPath,
                                    .userCountryName = country,
                                    .eventLogFiles = eventLogFiles,
                                    .eventLog = eventLog,
                                    .loadedDataCommands = {},
                                    .loadedDataWidgets = {},
                                    .owner = &owner};
    }

    QTemporaryDir dir;
    data::Document document;
    analysis::PeriodAnalysis period;
    testing_support::StubUiServices stub;
    ProgramSettings settings;
    ThemeColours theme{QColor(Qt::white), QColor(Qt::black), QColor(Qt::gray)};
    QString country;
    QString reportPath;
    QString patientDbPath = dir.filePath(QStringLiteral("PeloraPatDB.csv"));
    int minUsageLogBytes = 8;
    QStringList eventLogFiles;
    QWidget owner;
    QPlainTextEdit *eventLog = nullptr;
    shell::PageSet set{document.dataSet(), period.stats};
    const shell::PageParts pageParts{set, document, stub.services(), settings, theme, country};
};

} // namespace testing_support
