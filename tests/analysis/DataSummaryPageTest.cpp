// The Data Summary page on its own, over a stub of the program's face and no main window: it
// words its grid from the texts it is given, keeps its boxes' states in the ini and tells a write
// of them that failed through the same stub.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include "analysis/DataSummaryPage.h"
#include "common/StubUiServices.h"
#include "data/PatientPage.h"
#include "data/core/Document.h"
#include "shell/ThemeColours.h"
#include "shell/core/ProgramSettings.h"
#include "platform/core/IniFile.h"
#include "common/NamedChild.h"

using testing_support::StubUiServices;

TEST(DataSummaryPageAlone, WordsItsGridAndKeepsItsBoxesThroughTheServicesItIsGiven)
{
    QTemporaryDir dir;
    StubUiServices face;
    face.texts.setText(txt::Main_hint_317, QStringLiteral("Click a day to see it"));
    data::Document document;
    const analysis::PeriodAnalysis analysis;
    const ProgramSettings settings;
    const ThemeColours theme;
    const PatientPage patientPage(document, face.services(), nullptr);
    // The face reads the ini's path when asked.
    QString &iniPath = face.state.iniPath;
    iniPath = dir.filePath(QStringLiteral("PeloraK2.ini"));
    DataSummaryPage page(document, face.services(), analysis, settings, patientPage, theme, nullptr);
    page.buildControls();
    page.resize(900, 500);
    page.fill();
    EXPECT_EQ(namedChild<QTableWidget>(page, "StringGrid1")->toolTip(), "Click a day to see it");
    EXPECT_TRUE(face.failedWrites.isEmpty());
    // Every load stores the boxes; column 8 starts hidden.
    const platform::IniFile ini(iniPath);
    EXPECT_EQ(ini.readString(QStringLiteral("DataSummary"), QStringLiteral("RChk"), QString()), "0");
    EXPECT_EQ(ini.readString(QStringLiteral("DataSummary"), QStringLiteral("ARDIChk"), QString()), "1");

    // A box the user clicks is stored at once; a write that fails is told, naming the file.
    QCheckBox *ardi = namedChild<QCheckBox>(page, "ARDIChk");
    ardi->click();
    EXPECT_EQ(ini.readString(QStringLiteral("DataSummary"), QStringLiteral("ARDIChk"), QString()), "0");
    iniPath = dir.filePath(QStringLiteral("gone/PeloraK2.ini"));
    ardi->click();
    EXPECT_EQ(face.failedWrites, QStringList{iniPath});
}
