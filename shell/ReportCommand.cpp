// The main window's print command and the report, guide and tutorial commands' bindings; and
// the window's answers to the report window.
#include "shell/ReportCommand.h"
#include "TextRecords.h"

#include <QAction>
#include <QApplication>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

#include "analysis/Clips.h"
#include "platform/ShellOpen.h"
#include "platform/core/IniFile.h"
#include "reports/ReportOptions.h"
#include "reports/ReportWindow.h"
#include "reports/core/ReportFrame.h"
#include "shell/MainForm.h"

reports::ReportHost reportHost(TMainForm &f)
{
    reports::ReportHost host;
    host.text = [&f](txt::Id record) { return f.recordText(record); };
    host.languageId = [&f] { return f.configState.uiLanguageId; };
    host.iniPath = [&f] { return f.configState.iniPath; };
    host.dateFormat = [&f] { return f.translatedTexts.languageDateFormat; };
    host.reportWrite = [&f](bool written, const QString &path) { return f.reportWrite(written, path); };
    host.window = [&f]() -> QWidget * { return &f; };
    host.windowColour = [&f] { return f.themeColours.windowColour; };
    host.textColour = [&f] { return f.themeColours.textColour; };
    host.buttonFace = [&f] { return f.themeColours.shadeColour; };
    host.dataSet = [&f]() -> data::LoadedDataSet & { return f.loadedDataSet; };
    host.minTreatmentHours = [&f] { return f.programSettings.sessions.minTreatmentHours; };
    host.clips = [&f]() -> Clips & { return *f.ClipList; };
    host.toolIcon = [&f](int index) { return f.IconList(index); };
    return host;
}

void TMainForm::connectReportCommands()
{
    connect(Print1, &QAction::triggered, this, [this] { Print1Click(Print1); });
    Print1->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    connect(PrintPrevTDF, &QToolButton::clicked, this, [this] { Print1Click(PrintPrevTDF); });
    connect(Index1, &QAction::triggered, this, [this] { Index1Click(Index1); });
    Index1->setShortcut(QKeySequence(Qt::Key_F1));
    connect(Tutorial1, &QAction::triggered, this, [this] { Tutorial1Click(Tutorial1); });
}

void TMainForm::Print1Click(QObject *)
{
    const reports::ReportHost host = reportHost(*this);
    const QString caption = reports::reportOptionsCaption(host);
    const QString prompt = reports::reportOptionsPrompt(host);
    if (reports::ReportOptions(host).exec(caption, prompt, static_cast<int>(std::max(caption.size(), prompt.size()))) != 1)
        return;
    // Painted where the options were, before the report keeps the window busy; no event runs here.
    repaint();
    const reports::ReportSwitches switches = reports::readReportSwitches(platform::IniFile(configState.iniPath));
    if (!switches.summary && !switches.brGraphs && !switches.breath && !switches.detail && !switches.usage)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = CreateReport();
    QApplication::restoreOverrideCursor();
    const QString title = reports::reportCaption(*this);
    if (result == 1) {
        if (platform::openWithAssociatedProgram(reportPath) != platform::ShellOpenResult::Opened)
            reports::noPdfViewerMessage(*this, reportPath, title);
    } else {
        const QString text = configState.messagePrefix + QLatin1Char(' ') + translatedTexts.pdfPrintErrorText;
        MyMessageBox(shell::notice(text, title, shell::MessageIcon::Information, 30));
    }
    // The report drew some plots in black; the theme's colours come back.
    reportDrawing = false;
    FontColor();
}
