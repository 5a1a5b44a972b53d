#include "shell/MainForm.h"
#include "platform/core/ConvertedFiles.h"
#include "shell/core/MainLayout.h"
#include "TextRecords.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <QToolBar>
#include <QToolButton>

#include "analysis/BreathPage.h"
#include "analysis/CalendarPage.h"
#include "analysis/Clips.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/DetailPage.h"
#include "analysis/UsageProfilePage.h"
#include "data/PatientPage.h"
#include "data/core/DocumentFileNames.h"
#include "data/core/PatientRules.h"
#include "device/DeviceLinkWindow.h"
#include "shell/CardCommands.h"
#include "shell/DeviceCommands.h"
#include "shell/DocumentCommands.h"
#include "shell/PatientDatabaseCommand.h"
#include "shell/ReportCommands.h"
#include "shell/ToolBarItems.h"
#include "platform/ElidedLabel.h"
#include "platform/ExecModal.h"
#include "platform/ProgressBox.h"
#include "shell/WindowItems.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/InterfaceNumbers.h"
#include "platform/core/DateTime.h"
#include "platform/core/LanguageLocale.h"
#include "platform/core/TempFile.h"
#include "analysis/BreathPage.h"
#include "shell/MenuKeys.h"
#include "analysis/CalendarPage.h"
#include "analysis/Clips.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/UsageProfilePage.h"
#include "data/PatientPage.h"
#include "shell/core/MainLayout.h"
#include "shell/core/ProgramSettings.h"
#include "shell/WindowServices.h"
#include "shell/core/ApplicationTitle.h"
#include "shell/core/CardFolder.h"
#include "shell/core/CommandLine.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/MenuAccelerators.h"

TMainForm *TMainForm::s_instance = nullptr;

namespace shell {

UiServices uiServices(TMainForm &f)
{
    return f.themedMessages().services();
}

PageParts pageParts(TMainForm &f)
{
    return PageParts{f.pageSet(), f.document(), uiServices(f), f.programSettings(), f.themeColours(), f.userCountryName()};
}

} // namespace shell

namespace {

// Colours are kept as 0x00BBGGRR integers in the ini file.
QColor colourFromInt(int value)
{
    const quint32 v = static_cast<quint32>(value);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

QString folderWithSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Qt's painter splits every fill taller than about a hundred rows (a page's background, a
// scroll bar, a frame's side) into slices for the threads of the global pool, one per core.
// Waking every core for each such fill costs more than the slices save: with two threads the
// first paint of a long recording's pages took a fifth less time on an eight-core virtual
// machine. The program puts no work of its own on that pool.
void limitPaintThreads()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    if (pool && pool->maxThreadCount() > 2)
        pool->setMaxThreadCount(2);
}

} // namespace

TMainForm::TMainForm(const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), m_arguments(arguments)
{
    s_instance = this;
    configState().settings = &settingsStore();
    connect(&settingsStore(), &shell::SettingsStore::changed, this, &TMainForm::followSettings);
    limitPaintThreads();
    setObjectName(QStringLiteral("MainForm"));
    resize(1024, 740);
    buildMenus();
    buildToolBar();
    // The tool bar names the patient as the document holds the name: a corrected name at once.
    followChosenPatient(document(), m_ui.Labelpat, *this);
    followMenuEnabling();
    // The calendar's event-log export reads it from the start.
    m_ui.eventLogMemo = new QPlainTextEdit(this);
    m_ui.eventLogMemo->setObjectName(QStringLiteral("eventLogMemo"));
    m_ui.eventLogMemo->hide();
    buildPages();
    m_state.ClipList = new Clips(shell::uiServices(*this), themeColours(), pageSet().clipPages(), this);
    buildDownloadProgressBox();
    buildDocumentCommands();
    buildReportCommands();
    buildLayoutControls();
    installStandardButtonTexts();
    // A file of the older program converted now or later is told once the window shows.
    platform::setConvertedFileListener([this] {
        QMetaObject::invokeMethod(this, [this] { if (m_shown) tellConvertedFiles(); }, Qt::QueuedConnection);
    });
    FormCreate(this);
}

TMainForm::~TMainForm()
{
    platform::setConvertedFileListener({});
    platform::takeConvertedFiles();
    // Its texts are this window's: no button may ask for them once it is gone.
    delete m_state.standardButtonTexts;
    if (m_driveWatch)
        UnregisterDriveNotify();
    deleteTemporaryViewFiles();
    deviceCommands()->link().free();
    if (s_instance == this)
        s_instance = nullptr;
}

void TMainForm::buildMenus()
{
    auto action = [this](QMenu *menu, const char *name, const QString &text) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setProperty("latinCaption", text);
        return a;
    };
    auto topMenu = [this](const char *name, const QString &text) {
        QMenu *m = menuBar()->addMenu(text);
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setProperty("latinCaption", text);
        return m;
    };
    m_ui.Fichier1 = topMenu("Fichier1", QStringLiteral("&File"));
    m_ui.Open1 = action(m_ui.Fichier1, "Open1", QStringLiteral("&Open"));
    m_ui.Save1 = action(m_ui.Fichier1, "Save1", QStringLiteral("&Save"));
    m_ui.SaveAs1 = action(m_ui.Fichier1, "SaveAs1", QStringLiteral("Save &as"));
    m_ui.CloseFile = action(m_ui.Fichier1, "CloseFile", QStringLiteral("&Close"));
    m_ui.Fichier1->addSeparator();
    m_ui.Download1 = action(m_ui.Fichier1, "Download1", QStringLiteral("Read from device"));
    m_ui.RemoteControl1 = action(m_ui.Fichier1, "RemoteControl1", QStringLiteral("Control panel"));
    m_ui.OpenFlashCard = action(m_ui.Fichier1, "OpenFlashCard", QStringLiteral("Load data from card"));
    m_ui.SavesettingstoCard1 = action(m_ui.Fichier1, "SavesettingstoCard1", QStringLiteral("Save settings on card"));
    m_ui.Fichier1->addSeparator();
    m_ui.SendByEmail1 = action(m_ui.Fichier1, "SendByEmail1", QStringLiteral("E-mail file"));
    m_ui.Print1 = action(m_ui.Fichier1, "Print1", QStringLiteral("View / Print"));
    m_ui.mruSeparator = m_ui.Fichier1->addSeparator();
    m_ui.mruSeparator->setObjectName(QStringLiteral("mruSeparator"));
    m_ui.Exit1 = action(m_ui.Fichier1, "Exit1", QStringLiteral("E&xit"));

    m_ui.Edition1 = topMenu("Edition1", QStringLiteral("&Settings"));
    m_ui.Settings1 = action(m_ui.Edition1, "Settings1", QStringLiteral("&Preferences"));
    m_ui.SerPort = action(m_ui.Edition1, "SerPort", QStringLiteral("Serial port"));
    m_ui.Chooselanguage1 = m_ui.Edition1->addMenu(QStringLiteral("Language"));
    m_ui.Chooselanguage1->setObjectName(QStringLiteral("Chooselanguage1"));

    m_ui.Aide1 = topMenu("Aide1", QStringLiteral("&Help"));
    m_ui.Index1 = action(m_ui.Aide1, "Index1", QStringLiteral("User's guide"));
    m_ui.Tutorial1 = action(m_ui.Aide1, "Tutorial1", QStringLiteral("Tutorial"));
    m_ui.Apropos1 = action(m_ui.Aide1, "Apropos1", QStringLiteral("About..."));

    // The desktop's standard keys where the program names none of its own; Save As and Quit have
    // none on a desktop without a keyboard scheme, so they are named here.
    m_ui.Open1->setShortcut(QKeySequence::Open);
    m_ui.Save1->setShortcut(QKeySequence::Save);
    m_ui.SaveAs1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    m_ui.Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    shell::addMenuBarKey(this);

    connect(m_ui.Exit1, &QAction::triggered, this, [this] { QuitButtonClick(m_ui.Exit1); });
    connect(m_ui.Settings1, &QAction::triggered, this, [this] { CallFormReg(m_ui.Settings1); });
    connect(m_ui.Apropos1, &QAction::triggered, this, [this] { Apropos1Click(m_ui.Apropos1); });
}

void TMainForm::buildToolBar()
{
    m_ui.ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    m_ui.ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    m_ui.ToolBar1->setMovable(false);
    m_ui.ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // One strip in the tool bar holds the buttons and labels: a hidden one then takes no room
    // and stays hidden (the tool bar's own layout shows every widget it was given).
    auto *strip = new QWidget(m_ui.ToolBar1);
    strip->setObjectName(QStringLiteral("ToolStrip"));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_ui.ToolBar1->addWidget(strip);
    // Glyph buttons of the tool bar's description (shell/ToolBarItems.h), which the user guide
    // reads too: the translated texts arrive as their hints.
    auto button = [this, strip, row](const shell::ToolBarItem &item) {
        const QString hint = QLatin1String(item.englishHint);
        auto *b = new QToolButton(strip);
        b->setObjectName(QLatin1String(item.objectName));
        b->setText(hint);
        b->setToolTip(hint);
        b->setIcon(shell::toolBarIcon(item));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setAutoRaise(true);
        b->setIconSize(m_ui.ToolBar1->iconSize());
        row->addWidget(b);
        return b;
    };
    using shell::toolBarItem;
    m_ui.OpenButton = button(toolBarItem("OpenButton"));
    m_ui.SaveVAD = button(toolBarItem("SaveVAD"));
    m_ui.SaveTDF = button(toolBarItem("SaveTDF"));
    m_ui.CloseFileButt = button(toolBarItem("CloseFileButt"));
    m_ui.DownloadBut = button(toolBarItem("DownloadBut"));
    m_ui.CFOpenButton = button(toolBarItem("CFOpenButton"));
    m_ui.BtnSaveCard = button(toolBarItem("BtnSaveCard"));
    m_ui.SetButton = button(toolBarItem("SetButton"));
    m_ui.SendVAD = button(toolBarItem("SendVAD"));
    m_ui.SendTDF = button(toolBarItem("SendTDF"));
    m_ui.PrintPrevVAD = button(toolBarItem("PrintPrevVAD"));
    m_ui.PrintPrevTDF = button(toolBarItem("PrintPrevTDF"));
    m_ui.BtnCopyClib = button(toolBarItem("BtnCopyClib"));
    m_ui.BtnClip = button(toolBarItem("BtnClip"));
    m_ui.DBPatientButt = button(toolBarItem("DBPatientButt"));
    m_ui.SetBtn = button(toolBarItem("SetBtn"));
    m_ui.QuitButton = button(toolBarItem("QuitButton"));
    // The commands of these buttons have their own visible buttons: one button per command.
    for (QToolButton *twin : {m_ui.SaveVAD, m_ui.SendVAD, m_ui.PrintPrevVAD})
        twin->setVisible(false);

    m_ui.spacer4 = new QWidget(strip);
    m_ui.spacer4->setObjectName(QStringLiteral("spacer4"));
    m_ui.spacer4->setFixedWidth(10);
    row->addWidget(m_ui.spacer4);
    auto label = [strip, row](const char *name) {
        auto *l = new QLabel(strip);
        l->setObjectName(QLatin1String(name));
        row->addWidget(l);
        return l;
    };
    m_ui.Image2 = label("Image2");
    m_ui.SernbLabel = label("SernbLabel");
    m_ui.Image1 = label("Image1");
    // The patient's name takes the rest of the strip, ending in "…" where a long one runs out of it;
    // while it is hidden the rest stays empty and the buttons side by side.
    m_ui.Labelpat = new ElidedLabel(strip);
    m_ui.Labelpat->setObjectName(QStringLiteral("Labelpat"));
    row->addWidget(m_ui.Labelpat, 1000);
    row->addStretch(1);
    // Tool bar buttons repeat menu commands: the keyboard reaches those through the menus and
    // their keys, and Tab stays among the fields of the page.
    for (QToolButton *b : strip->findChildren<QToolButton *>())
        b->setFocusPolicy(Qt::NoFocus);

    connect(m_ui.QuitButton, &QToolButton::clicked, this, [this] { QuitButtonClick(m_ui.QuitButton); });
    connect(m_ui.SetBtn, &QToolButton::clicked, this, [this] { CallFormReg(m_ui.SetBtn); });
}

void TMainForm::followMenuEnabling()
{
    // A button runs its menu item's command, so it is enabled exactly when the item is.
    const std::pair<QToolButton *, QAction *> pairs[] = {
        {m_ui.OpenButton, m_ui.Open1},       {m_ui.SaveTDF, m_ui.Save1},          {m_ui.CloseFileButt, m_ui.CloseFile},
        {m_ui.DownloadBut, m_ui.Download1},  {m_ui.CFOpenButton, m_ui.OpenFlashCard}, {m_ui.BtnSaveCard, m_ui.SavesettingstoCard1},
        {m_ui.SetButton, m_ui.RemoteControl1}, {m_ui.SendTDF, m_ui.SendByEmail1},  {m_ui.PrintPrevTDF, m_ui.Print1},
        {m_ui.SetBtn, m_ui.Settings1},       {m_ui.QuitButton, m_ui.Exit1}};
    for (const auto &[button, item] : pairs) {
        button->setEnabled(item->isEnabled());
        connect(item, &QAction::changed, button, [button, item] { button->setEnabled(item->isEnabled()); });
    }
}

void TMainForm::buildPages()
{
    shell::buildPages({shell::pageParts(*this), document(), periodAnalysis(), translatedTexts(),
                       [memo = m_ui.eventLogMemo] { return memo->toPlainText(); }, eventLogFiles()},
                      this);
    m_ui.PageControl1 = pageSet().pageControl;
    m_ui.Tabpat = pageSet().patient;
    m_ui.Tabuse = pageSet().calendar;
    m_ui.Tabserv = pageSet().usageProfile;
    m_ui.DetailMEM = pageSet().detail;
    m_ui.Graphs = pageSet().graphs;
    m_ui.PageControl2 = pageSet().graphsControl;
    m_ui.DetGraphs = pageSet().breath;
    m_ui.DataSum = pageSet().dataSummary;
    setCentralWidget(m_ui.PageControl1);
    // The Copy command copies what the calendar's statistics show.
    connect(m_ui.BtnCopyClib, &QToolButton::clicked, m_ui.Tabuse, &CalendarPage::copySummary);
    connect(this, &TMainForm::languageChanged, m_ui.DetailMEM, &DetailPage::alignFields);
    connect(this, &TMainForm::languageChanged, m_ui.Tabuse, &CalendarPage::alignPlots);
}

// The tool bar's items of loaded data: they stand only while data are loaded.
static QList<QWidget *> loadedDataItems(const TMainForm &f)
{
    return {f.SaveTDF(), f.SendTDF(), f.PrintPrevTDF(), f.BtnCopyClib(), f.BtnClip(),
            f.CloseFileButt(), f.SernbLabel(), f.Image1(), f.Image2(), f.Labelpat()};
}

void TMainForm::buildDocumentCommands()
{
    // One progress box for the transfers, the card import and the long loads, over the window's widgets.
    m_progressView = new platform::ProgressBoxView(m_ui.downloadProgressBox, m_ui.HourGlass, m_ui.eraselab, m_ui.CancelDLD,
                                                   {menuBar(), m_ui.ToolBar1, centralWidget()}, this);
    m_documentCommands = std::make_unique<shell::DocumentCommands>(shell::DocumentParts{
        .document = document(),
        .pages = pageSet(),
        .period = periodAnalysis(),
        .ui = shell::uiServices(*this),
        .config = configState(),
        .settings = programSettings(),
        .patientDbPath = patientDbPath(),
        .reportPath = reportPath(),
        .userCountryName = userCountryName(),
        .clips = m_state.ClipList,
        .eventLogFiles = eventLogFiles(),
        .eventLogFont = [memo = m_ui.eventLogMemo] { return memo->document()->defaultFont(); },
        .progress = m_progressView,
        .saveCommand = m_ui.Save1,
        .saveAsCommand = m_ui.SaveAs1,
        .loadedDataCommands = {m_ui.SaveAs1, m_ui.Save1, m_ui.CloseFile, m_ui.SendByEmail1, m_ui.Print1},
        .owner = [this] { return static_cast<QWidget *>(this); },
        .work = &exclusiveWork()});
    // Drive notifications wait while a load runs behind the progress box; loaded data lay the frame out.
    connect(documentCommands(), &shell::DocumentCommands::loadHolds, this, &TMainForm::holdDriveNotifications);
    // A load behind the progress box is work of its own; a drive offer waiting for work is made once it has ended.
    exclusiveWork().addBusyCheck([commands = documentCommands()] { return commands->loadRunning(); });
    connect(&exclusiveWork(), &shell::ExclusiveWork::released, this, [this] {
        if (!m_waitingDriveEvents.isEmpty() && m_driveOfferTimer)
            m_driveOfferTimer->start(0);
    });
    connect(documentCommands(), &shell::DocumentCommands::layOutRequested, this, [this] { layOutWindow(true); });
    connect(documentCommands(), &shell::DocumentCommands::captionChanged, this, &QWidget::setWindowTitle);
    connect(documentCommands(), &shell::DocumentCommands::deviceShown, m_ui.SernbLabel, &QLabel::setText);
    connect(documentCommands(), &shell::DocumentCommands::eventLogMade, this,
            [memo = m_ui.eventLogMemo](QTextDocument *text) { shell::showEventLog(memo, text); });
    connect(documentCommands(), &shell::DocumentCommands::recentFilesChanged, this,
            [this](const QStringList &places) { shell::captionRecentItems(m_ui.Fichier1, m_ui.mruItems, places); });
    // The tool bar's items of loaded data stand only while data are loaded.
    connect(documentCommands(), &shell::DocumentCommands::dataShown, this, [this](bool shown) {
        for (QWidget *w : loadedDataItems(*this))
            w->setVisible(shown);
    });
}

void TMainForm::buildDownloadProgressBox()
{
    // An information box without text or buttons; the transfers fill and show it.
    m_ui.downloadProgressBox = new platform::ProgressMessageBox(QMessageBox::Information, QString(), QString(), QMessageBox::NoButton, this);
    m_ui.downloadProgressBox->setObjectName(QStringLiteral("downloadProgressBox"));
    m_ui.downloadProgressBox->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_ui.downloadProgressBox->setFixedSize(300, 130);
    m_ui.HourGlass = new QLabel(m_ui.downloadProgressBox);
    m_ui.HourGlass->setObjectName(QStringLiteral("HourGlass"));
    m_ui.HourGlass->setGeometry(50, 20, 32, 32);
    m_ui.HourGlass->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    m_ui.eraselab = new QLabel(QStringLiteral("70"), m_ui.downloadProgressBox);
    m_ui.eraselab->setObjectName(QStringLiteral("eraselab"));
    m_ui.eraselab->move(m_ui.HourGlass->x() + m_ui.HourGlass->width() + 10, m_ui.HourGlass->y());
    m_ui.CancelDLD = new QPushButton(QStringLiteral("Cancel"), m_ui.downloadProgressBox);
    m_ui.CancelDLD->setObjectName(QStringLiteral("CancelDLD"));
    m_ui.CancelDLD->move(300 / 2 - 35, m_ui.eraselab->y() + 40);
    // Shown only by the transfers that can be cancelled.
    m_ui.CancelDLD->hide();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_ui.downloadProgressBox->move(screen->geometry().center() - QPoint(150, 65));
}

QString TMainForm::recordText(txt::Id record) const
{
    return translatedTexts().text(record);
}

bool TMainForm::findCardFolder()
{
    return shell::findCardFolder(configState());
}

namespace {

// The ini's start values in one block: the first failing write leaves the rest at their
// defaults. Gives the window colour.
int readStartIni(TMainForm &f)
{
    f.configState().errorIniPath = platform::AppPaths::errorIniPath();
    f.configState().cardFolderPrompted = false;
    const shell::StartValues start = f.settingsStore().startRun(folderWithSeparator(platform::AppPaths::programFolder()));
    f.serialPortName() = start.comPort;
    f.configState().cardFolder = start.cardFolder;
    f.startIniUnwritten() = !start.written;
    return start.windowColour;
}

// Pages and the commands on loaded data stay hidden until data are loaded; the period
// pickers show today and tomorrow.
void hideUntilLoaded(TMainForm &f)
{
    for (QWidget *w : std::initializer_list<QWidget *>{f.Tabpat(), f.Tabserv(), f.Tabuse(), f.DetailMEM(), f.Graphs()})
        f.PageControl1()->setTabVisible(f.PageControl1()->indexOf(w), false);
    f.PageControl1()->hide();
    for (QWidget *w : loadedDataItems(f))
        w->hide();

    f.Tabuse()->showToday(platform::Clock::now().date());
}

// The patient database in the folder the ini names, or beside the program.
QString patientDatabasePath(const shell::SettingsStore &settings)
{
    const QString dbFolder = settings.patDBPath(platform::AppPaths::programFolder());
    const QString folder = QFileInfo(dbFolder).isDir() ? dbFolder : platform::AppPaths::programFolder();
    return folderWithSeparator(folder) + QStringLiteral("PeloraPatDB.csv");
}

// The sex selector shows the male and female signs of the symbol font; then the commands and
// fields get their handlers.
void connectCommands(TMainForm &f)
{
    f.InstallSymbolFont();
    f.Tabpat()->showPatient();
    f.Tabpat()->connectFields();
    f.connectFileCommands();
    f.connectReportCommands();
    f.connectEmailCommand();
    f.buildCardCommands();
}

} // namespace

void TMainForm::FormCreate(QObject *)
{
    configState().iniPath = platform::AppPaths::iniPath();
    settingsStore().open(configState().iniPath);
    configState().uiLanguageId = settingsStore().languageId();

    configState().sectionDir = QStringLiteral("Dir");
    configState().sectionOrganization = QStringLiteral("Organization");
    configState().sectionConfig = QStringLiteral("Config");

    if (QScreen *screen = QGuiApplication::primaryScreen())
        if (screen->geometry().height() < 700)
            move(0, 0);

    clear_edit();

    const int windowColour = readStartIni(*this);
    if (configState().cardFolder.isEmpty())
        findCardFolder();
    if (!settingsStore().setFlashCard(configState().cardFolder))
        startIniUnwritten() = true;

    RegisterDriveNotify(this);

    WriteLanguageTable();
    BuildLanguageMenu();

    // The views' menus and hints exist before the first translation, which gives them their texts.
    setupGraphViews();

    themeColours().windowColour = colourFromInt(windowColour);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, themeColours().windowColour);
    setPalette(pal);
    XlateStrings();
    UpdateFontBck();

    hideUntilLoaded(*this);

    configState().messagePrefix = QStringLiteral("Pelora:");
    reportPath().clear();
    reportDrawing() = false;

    FormResize(this);
    m_ui.Tabpat->layOut();
    setWindowTitle(kProgramCaption);
    m_ui.Tabserv->showLegend();

    patientDbPath() = patientDatabasePath(settingsStore());
    // Saves killed at their rename in an earlier run left their temporaries beside the files.
    for (const QString &path : {configState().iniPath, patientDbPath(), platform::AppPaths::errorIniPath()})
        platform::removeStaleSaveTemporaries(path);

    deviceLinkTable().deviceLinkReady = false;
    buildDeviceCommands();
    m_state.previewReportChecked = false;
    configState().logsErasedThisRun = false;

    connectCommands(*this);

    handleCommandLine();
    m_ui.mruItems = shell::addRecentItems(m_ui.Fichier1, m_ui.Exit1, settingsStore().recentFiles(),
                                          [commands = documentCommands()](int place) { commands->openRecentPlace(place); });
}

void TMainForm::handleCommandLine()
{
    const CommandLineRequest request = CommandLineRequest::parse(m_arguments);
    if (!request.remoteMode)
        return;
    m_state.startedRemoteMode = true;
    setWindowState(windowState() | Qt::WindowMinimized);
    if (request.portGiven)
        serialPortName() = request.portName;
    CallRemote(this);
    // Closing the remote window ends a "/Remote" run.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow(this);
    }
}

void TMainForm::FormShow(QObject *)
{
    const bool openFromDB = settingsStore().openFromDB();
    showSplash(settingsStore().viewSplashScreen());

    if (!DocumentState().unsavedDeviceDataFlag)
        for (QAction *a : {m_ui.SaveAs1, m_ui.Save1, m_ui.CloseFile, m_ui.SendByEmail1, m_ui.Print1})
            a->setEnabled(false);

    // Start-up's ini writes are told of once the window is there to tell it.
    reportWrite(!startIniUnwritten(), configState().iniPath);
    tellUnreadLanguageTable();
    tellConvertedFiles();
    if (m_state.startedRemoteMode)
        return;
    const CommandLineRequest request = CommandLineRequest::parse(m_arguments);
    if (request.fileKind == CommandLineRequest::TdfFile) {
        if (ReadTdf(request.filePath) == 0) {
            setWindowTitle(data::documentWindowTitle(DocumentState()));
            setApplicationTitle(request.filePath);
            settingsStore().setOpenFromDB(false);
        } else if (openFromDB) {
            // Started by the patient database for a file it could not read: end this instance.
            settingsStore().setOpenFromDB(false);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
    } else if (request.fileKind == CommandLineRequest::TefFile) {
        DecryptTEF(request.filePath);
    } else {
        // A start that opens no file names the downloads an earlier run left unsaved, over the window shown.
        QTimer::singleShot(0, this, [this] { documentCommands()->offerLeftOverDownloads(); });
    }
}

void TMainForm::QuitButtonClick(QObject *)
{
    if (!DocumentState().currentFile.isEmpty())
        AddMRUmenu(DocumentState().currentFile);
    close();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // A download or an erase wait holds the device link until it ends, a load behind the progress
    // box the data set and the pages (its thread decodes into them): the close is refused, with no
    // question, and the window stays as it is. The box shows the work running; its Cancel, where
    // the work may be cancelled, ends it, and the window closes after as ever.
    if (!m_closing && (deviceSessionBusy() || loadRunning())) {
        event->ignore();
        return;
    }
    if (m_closing) {
        event->accept();
        return;
    }
    bool canClose = false;
    FormCloseQuery(this, canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}

void TMainForm::FormCloseQuery(QObject *, bool &CanClose)
{
    CanClose = false;
    try {
        const QString text = configState().messagePrefix + QLatin1Char(' ') + recordText(txt::quit_question);
        const QString caption = kProgramCaption + QStringLiteral(": ") + shell::plainCaption(m_ui.CloseFile->text());
        if (MyMessageBox(shell::question(text, caption, shell::MessageButtons::YesNo, 40)) != shell::MessageAnswer::Yes)
            return;
        if (!Clear_Prev_Action())
            return;
        delete m_ui.downloadProgressBox;
        m_ui.downloadProgressBox = nullptr;
        deviceCommands()->link().free();
        UnregisterDriveNotify();
        deleteTemporaryViewFiles();
        m_closing = true;
        CanClose = true;
    } catch (...) {
        // The close question and the save question decide alone.
    }
}

bool TMainForm::RegisterDriveNotify(QWidget *)
{
    if (m_driveWatch)
        return true;
    m_driveWatch = new platform::DriveWatch(this);
    if (!m_driveWatch->start()) {
        delete m_driveWatch;
        m_driveWatch = nullptr;
        return false;
    }
    connect(m_driveWatch, &platform::DriveWatch::driveEvent, this, &TMainForm::onDriveEvent);
    return true;
}

bool TMainForm::UnregisterDriveNotify()
{
    if (!m_driveWatch)
        return false;
    m_driveWatch->stop();
    delete m_driveWatch;
    m_driveWatch = nullptr;
    return true;
}

void TMainForm::holdDriveNotifications(bool held)
{
    if (m_driveWatch)
        m_driveWatch->setHeld(held);
}

namespace {

// How often a waiting drive offer looks again while a window or the device link keeps the
// program busy without holding ExclusiveWork.
constexpr int kDriveOfferRetryMs = 250;

} // namespace

bool TMainForm::exclusiveWorkRunning() const
{
    return m_exclusiveWork.running();
}

void TMainForm::onDriveEvent(int event, const QString &mountPoint)
{
    // A notification arrives from whatever event loop runs: inside work or a prompt it waits.
    if (exclusiveWorkRunning() || QApplication::activeModalWidget()) {
        for (std::pair<int, QString> &waiting : m_waitingDriveEvents) {
            if (waiting.second == mountPoint) {
                // One offer per drive; a medium inserted says more than a drive added.
                if (event == platform::DriveWatch::MediaInserted)
                    waiting.first = event;
                return;
            }
        }
        m_waitingDriveEvents.append({event, mountPoint});
        if (!m_driveOfferTimer) {
            m_driveOfferTimer = new QTimer(this);
            m_driveOfferTimer->setSingleShot(true);
            connect(m_driveOfferTimer, &QTimer::timeout, this, &TMainForm::offerWaitingDrives);
        }
        if (!exclusiveWork().held())
            m_driveOfferTimer->start(kDriveOfferRetryMs);
        return;
    }
    WndProc(event, mountPoint);
}

void TMainForm::offerWaitingDrives()
{
    if (m_waitingDriveEvents.isEmpty() || exclusiveWork().held())
        return; // the work's end starts this again
    if (exclusiveWorkRunning() || QApplication::activeModalWidget()) {
        m_driveOfferTimer->start(kDriveOfferRetryMs);
        return;
    }
    const auto [event, mountPoint] = m_waitingDriveEvents.takeFirst();
    WndProc(event, mountPoint);
    if (!m_waitingDriveEvents.isEmpty() && !exclusiveWork().held())
        m_driveOfferTimer->start(0);
}
