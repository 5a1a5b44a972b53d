#pragma once
// The patient page over a document and a stub of the program's face in English, no main window:
// built and connected as the window builds it, shown and active so that typing reaches it, on
// the fixed clock of the window tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>

#include <memory>

#include "common/StubUiServices.h"
#include "data/PatientPage.h"
#include "data/core/Document.h"
#include "platform/core/Clock.h"
#include "platform/core/InterfaceNumbers.h"
#include "analysis/CalendarPage.h"
#include "analysis/Clips.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/UsageProfilePage.h"
#include "data/PatientPage.h"
#include "shell/core/MainLayout.h"
#include "shell/core/ProgramSettings.h"
#include "shell/core/TranslatedTexts.h"

namespace testing_support {

class PatientPageOnStub : public testing::Test {
protected:
    void SetUp() override
    {
        platform::Clock::setSource([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 0)); });
        // Numbers as the face's language writes them, whatever language an earlier test chose.
        platform::InterfaceNumbers::setLanguage(face.state.uiLanguageId);
        InitMainTexts(face.texts);
        page = std::make_unique<PatientPage>(document, face.services(), nullptr);
        page->buildPanel();
        page->buildControls();
        page->connectFields();
        page->showPatient();
    }
    void TearDown() override
    {
        page.reset();
        platform::Clock::setSource({});
        platform::InterfaceNumbers::reset();
    }

    // The page shown and active, as the window's patient tab is when the user types.
    PatientPage &shown()
    {
        page->resize(1000, 620);
        page->layOut();
        page->show();
        QApplication::setActiveWindow(page.get());
        QApplication::processEvents();
        return *page;
    }

    // The document as a read leaves it: nothing modified.
    void markUnmodified() { document.fileRead(document.state().currentFile); }

    StubUiServices face;
    data::Document document;
    std::unique_ptr<PatientPage> page;
};

} // namespace testing_support
