#pragma once
// The window's pages as one set over a stub face, without a main window: a data file read into
// the document and decoded onto the pages by the document's commands as the program reads one,
// the pages laid out for their room as the program's frame lays them out, switched, and worded
// in a language of the carried texts table, and the clips of the page on view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

#include "analysis/BreathPage.h"
#include "analysis/core/PageContexts.h"
#include "analysis/CalendarPage.h"
#include "analysis/Clips.h"
#include "analysis/DetailPage.h"
#include "analysis/UsageProfilePage.h"
#include "common/PageSetOnStub.h"
#include "data/PatientPage.h"
#include "shell/DocumentCommands.h"
#include "shell/LanguageFonts.h"
#include "analysis/CalendarPage.h"
#include "analysis/Clips.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/UsageProfilePage.h"
#include "data/PatientPage.h"
#include "shell/core/MainLayout.h"
#include "shell/core/ProgramSettings.h"
#include "shell/WindowServices.h"
#include "shell/core/LanguageTable.h"
#include "shell/core/ProgramIni.h"

namespace testing_support {

// The room a main window of the given size leaves its pages: its width, and its height less the
// menu bar and the tool bar above them (58 pixels in the languages of the Latin and Cyrillic
// scripts, 57 in Japanese, at the scale of 1 and of 1.5: the lower room of the two).
inline constexpr int kWindowFrameHeight = 58;
inline QSize pageRoomOf(QSize window)
{
    return window - QSize(0, kWindowFrameHeight);
}

class PagesOnStub : public QObject, public PageSetOnStub {
public:
    // The pages in the interface language of a language number (0x0009 English), in an owner of
    // the given size, shown when asked.
    explicit PagesOnStub(QSize size = QSize(1280, 860), int languageId = LanguageTable::kEnglishId, bool shown = true)
        : PageSetOnStub(size)
    {
        stub.state.messagePrefix = QStringLiteral("Pelora:");
        eventLog->hide();
        // The page control fills the owner, as the program's frame holds it.
        auto *frame = new QVBoxLayout(&owner);
        frame->setContentsMargins(0, 0, 0, 0);
        frame->addWidget(set.pageControl);
        useLanguage(languageId);
        set.showBackground(theme);
        set.showTextColours(theme);
        settings = ProgramIni(stub.state.iniPath).readSettings();
        makeClips();
        commands = std::make_unique<shell::DocumentCommands>(documentParts(stub.services()));
        takeEventLogOf(*commands);
        QObject::connect(commands.get(), &shell::DocumentCommands::captionChanged, &owner, &QWidget::setWindowTitle);
        // Loaded data on the pages lay them out for their room, as the program's frame has it; a
        // page whose room changes size lays itself out.
        connect(commands.get(), &shell::DocumentCommands::layOutRequested, this, [this] { set.layOut(); });
        set.followPageOnView();
        set.layOut();
        set.patient->layOut();
        set.usageProfile->showLegend();
        if (shown)
            owner.show();
        settle();
    }
    ~PagesOnStub() override { commands.reset(); }

    // The interface language of a language number: the carried table's texts, the language's
    // short date on the period pickers and Qt's locale, its face, and the pages worded in it.
    void useLanguage(int languageId)
    {
        stub.state.uiLanguageId = languageId;
        stub.texts.languageColumnKey = LanguageTable::columnKeyOf(languageId);
        shell::takeInterfaceLanguage(stub.texts);
        set.calendar->showDateFormat(stub.texts.languageDateFormat);
        LanguageTable table;
        EXPECT_TRUE(table.loadFromBytes(LanguageTable::builtInBytes()));
        TranslationInput input;
        input.columnKey = stub.texts.languageColumnKey;
        input.treatMinDur = settings.sessions.minTreatmentHours;
        translateTexts(stub.texts, table, input);
        ApplyLanguageFont(&owner, languageId);
        set.retranslate(stub.texts, analysis::translationContext(document, set.breath->leakPlotShowsFlow()));
        set.patient->showPatient();
    }

    // The file read into the document and decoded onto the pages as the Open command reads one:
    // 0, or 1 when the read stopped.
    int read(const QString &path) { return commands->read(path); }
    int read(const QString &name, const QByteArray &bytes) { return read(writeFile(name, bytes)); }

    // The page on view, as a click on its tab shows it.
    void show(QWidget *page)
    {
        const bool inner = set.graphsControl->indexOf(page) >= 0;
        if (inner)
            set.pageControl->setCurrentWidget(set.graphs);
        (inner ? set.graphsControl : set.pageControl)->setCurrentWidget(page);
        settle();
    }

    // The owner at another size: the pages lay themselves out for it.
    void resize(QSize size)
    {
        owner.resize(size);
        settle();
    }

    // Lets the plots paint, so that those following another take its range.
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }

    std::unique_ptr<shell::DocumentCommands> commands;
};

} // namespace testing_support
