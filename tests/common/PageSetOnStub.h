#pragma once
// The window's pages made as one set over a stub face in a plain owner widget, without a main
// window, with what the pages and the document's commands read beside them: a temporary program
// folder with the stub's ini, the document, the period statistics, the settings, the colours and,
// once made, the clips of the page on view.
#include <gtest/gtest.h>

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "analysis/Clips.h"
#include "analysis/core/StatsService.h"
#include "common/StubUiServices.h"
#include "data/core/Document.h"
#include "platform/core/AppPaths.h"
#include "shell/DocumentCommands.h"
#include "analysis/CalendarPage.h"
#include "analysis/Clips.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/UsageProfilePage.h"
#include "data/PatientPage.h"
#include "shell/core/MainLayout.h"
#include "shell/core/ProgramSettings.h"
#include "shell/PageSet.h"
#include "shell/WindowItems.h"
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
        stub.useIni(dir.filePath(QStringLiteral("PeloraK2.ini")));
        stub.state.errorIniPath = dir.filePath(QStringLiteral("PeloraK2Err.ini"));
        patientDbPath = dir.filePath(QStringLiteral("PeloraPatDB.csv"));
        owner.resize(size);
        eventLog = new QPlainTextEdit(&owner);
        shell::buildPages({pageParts, document, period, stub.texts, [log = eventLog] { return log->toPlainText(); }, eventLogFiles},
                          &owner);
        set.buildControls();
        set.setUpPlots();
    }
    // The clips' files go with the pages, as at the program's end.
    ~PageSetOnStub()
    {
        if (clips)
            clips->deleteAll();
        platform::AppPaths::setProgramFolder(QString());
    }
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
                                    .reportPath = reportPath,
                                    .userCountryName = country,
                                    .clips = clips,
                                    .eventLogFiles = eventLogFiles,
                                    .eventLogFont = [log = eventLog] { return log->document()->defaultFont(); },
                                    .loadedDataCommands = {},
                                    .owner = [this] { return static_cast<QWidget *>(&owner); }};
    }

    // The event log the commands make goes into the memo, as the window's does.
    void takeEventLogOf(const shell::DocumentCommands &commands)
    {
        QObject::connect(&commands, &shell::DocumentCommands::eventLogMade, &owner,
                         [log = eventLog](QTextDocument *text) { shell::showEventLog(log, text); });
    }

    // The clips of the page on view, deleted with the data as the program's are.
    void makeClips()
    {
        clips = new Clips(stub.services(), theme, set.clipPages(), &owner);
    }

    // A data file written into the program folder under name.
    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        return path;
    }

    // What a file holds; nothing when it cannot be read.
    static QByteArray fileBytes(const QString &path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    data::Document document;
    analysis::PeriodAnalysis period;
    testing_support::StubUiServices stub;
    ProgramSettings settings;
    ThemeColours theme{QColor(Qt::white), QColor(Qt::black), QColor(Qt::gray)};
    QString country;
    QString reportPath;
    // The patient database file, as the stub's configuration holds it.
    QString &patientDbPath = stub.state.patientDbPath;
    // The least usage log worth a save offer, as the stub's configuration holds it.
    int &minUsageLogBytes = stub.state.minUsageLogBytes;
    QStringList eventLogFiles;
    QWidget owner;
    QPlainTextEdit *eventLog = nullptr;
    Clips *clips = nullptr;
    shell::PageSet set{document.dataSet(), period.stats};
    const shell::PageParts pageParts{set, document, stub.services(), settings, theme, country};
};

} // namespace testing_support
