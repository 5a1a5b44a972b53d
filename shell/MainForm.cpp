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
#include "shell/ReportCommands.h"
#include "shell/ToolBarItems.h"
#include "platform/ElidedLabel.h"
#include "platform/ExecModal.h"
#include "platform/ProgressBox.h"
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
#include "shell/core/ProgramIni.h"
#include "shell/core/MenuAccelerators.h"

TMainForm *TMainForm::s_instance = nullptr;

namespace shell {

UiServices uiServices(TMainForm &f)
{
    return f.themedMessages.services();
}

PageParts pageParts(TMainForm &f)
{
    return PageParts{f.pageSet, f.document, uiServices(f), f.programSettings, f.themeColours, f.userCountryName};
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
    limitPaintThreads();
    setObjectName(QStringLiteral("MainForm"));
    resize(1024, 740);
    buildMenus();
    buildToolBar();
    // The tool bar names the patient as the document holds the name: a corrected name at once.
    connect(&document, &data::Document::patientChanged, Labelpat, [this] { Labelpat->setText(document.patient().name); });
    followMenuEnabling();
    // The calendar's event-log export reads it from the start.
    eventLogMemo = new QPlainTextEdit(this);
    eventLogMemo->setObjectName(QStringLiteral("eventLogMemo"));
    eventLogMemo->hide();
    buildPages();
    ClipList = new Clips(shell::uiServices(*this), themeColours, pageSet.clipPages(), this);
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
    delete standardButtonTexts;
    if (m_driveWatch)
        UnregisterDriveNotify();
    deleteTemporaryViewFiles();
    deviceCommands->link().free();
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
    Fichier1 = topMenu("Fichier1", QStringLiteral("&File"));
    Open1 = action(Fichier1, "Open1", QStringLiteral("&Open"));
    Save1 = action(Fichier1, "Save1", QStringLiteral("&Save"));
    SaveAs1 = action(Fichier1, "SaveAs1", QStringLiteral("Save &as"));
    CloseFile = action(Fichier1, "CloseFile", QStringLiteral("&Close"));
    Fichier1->addSeparator();
    Download1 = action(Fichier1, "Download1", QStringLiteral("Read from device"));
    RemoteControl1 = action(Fichier1, "RemoteControl1", QStringLiteral("Control panel"));
    OpenFlashCard = action(Fichier1, "OpenFlashCard", QStringLiteral("Load data from card"));
    SavesettingstoCard1 = action(Fichier1, "SavesettingstoCard1", QStringLiteral("Save settings on card"));
    Fichier1->addSeparator();
    SendByEmail1 = action(Fichier1, "SendByEmail1", QStringLiteral("E-mail file"));
    Print1 = action(Fichier1, "Print1", QStringLiteral("View / Print"));
    mruSeparator = Fichier1->addSeparator();
    mruSeparator->setObjectName(QStringLiteral("mruSeparator"));
    Exit1 = action(Fichier1, "Exit1", QStringLiteral("E&xit"));

    Edition1 = topMenu("Edition1", QStringLiteral("&Settings"));
    Settings1 = action(Edition1, "Settings1", QStringLiteral("&Preferences"));
    SerPort = action(Edition1, "SerPort", QStringLiteral("Serial port"));
    Chooselanguage1 = Edition1->addMenu(QStringLiteral("Language"));
    Chooselanguage1->setObjectName(QStringLiteral("Chooselanguage1"));

    Aide1 = topMenu("Aide1", QStringLiteral("&Help"));
    Index1 = action(Aide1, "Index1", QStringLiteral("User's guide"));
    Tutorial1 = action(Aide1, "Tutorial1", QStringLiteral("Tutorial"));
    Apropos1 = action(Aide1, "Apropos1", QStringLiteral("About..."));

    // The desktop's standard keys where the program names none of its own; Save As and Quit have
    // none on a desktop without a keyboard scheme, so they are named here.
    Open1->setShortcut(QKeySequence::Open);
    Save1->setShortcut(QKeySequence::Save);
    SaveAs1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    shell::addMenuBarKey(this);

    connect(Exit1, &QAction::triggered, this, [this] { QuitButtonClick(Exit1); });
    connect(Settings1, &QAction::triggered, this, [this] { CallFormReg(Settings1); });
    connect(Apropos1, &QAction::triggered, this, [this] { Apropos1Click(Apropos1); });
}

void TMainForm::buildToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // One strip in the tool bar holds the buttons and labels: a hidden one then takes no room
    // and stays hidden (the tool bar's own layout shows every widget it was given).
    auto *strip = new QWidget(ToolBar1);
    strip->setObjectName(QStringLiteral("ToolStrip"));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    ToolBar1->addWidget(strip);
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
        b->setIconSize(ToolBar1->iconSize());
        row->addWidget(b);
        return b;
    };
    using shell::toolBarItem;
    OpenButton = button(toolBarItem("OpenButton"));
    SaveVAD = button(toolBarItem("SaveVAD"));
    SaveTDF = button(toolBarItem("SaveTDF"));
    CloseFileButt = button(toolBarItem("CloseFileButt"));
    DownloadBut = button(toolBarItem("DownloadBut"));
    CFOpenButton = button(toolBarItem("CFOpenButton"));
    BtnSaveCard = button(toolBarItem("BtnSaveCard"));
    SetButton = button(toolBarItem("SetButton"));
    SendVAD = button(toolBarItem("SendVAD"));
    SendTDF = button(toolBarItem("SendTDF"));
    PrintPrevVAD = button(toolBarItem("PrintPrevVAD"));
    PrintPrevTDF = button(toolBarItem("PrintPrevTDF"));
    BtnCopyClib = button(toolBarItem("BtnCopyClib"));
    BtnClip = button(toolBarItem("BtnClip"));
    DBPatientButt = button(toolBarItem("DBPatientButt"));
    SetBtn = button(toolBarItem("SetBtn"));
    QuitButton = button(toolBarItem("QuitButton"));
    // The commands of these buttons have their own visible buttons: one button per command.
    for (QToolButton *twin : {SaveVAD, SendVAD, PrintPrevVAD})
        twin->setVisible(false);

    spacer4 = new QWidget(strip);
    spacer4->setObjectName(QStringLiteral("spacer4"));
    spacer4->setFixedWidth(10);
    row->addWidget(spacer4);
    auto label = [strip, row](const char *name) {
        auto *l = new QLabel(strip);
        l->setObjectName(QLatin1String(name));
        row->addWidget(l);
        return l;
    };
    Image2 = label("Image2");
    SernbLabel = label("SernbLabel");
    Image1 = label("Image1");
    // The patient's name takes the rest of the strip, ending in "…" where a long one runs out of it;
    // while it is hidden the rest stays empty and the buttons side by side.
    Labelpat = new ElidedLabel(strip);
    Labelpat->setObjectName(QStringLiteral("Labelpat"));
    row->addWidget(Labelpat, 1000);
    row->addStretch(1);
    // Tool bar buttons repeat menu commands: the keyboard reaches those through the menus and
    // their keys, and Tab stays among the fields of the page.
    for (QToolButton *b : strip->findChildren<QToolButton *>())
        b->setFocusPolicy(Qt::NoFocus);

    connect(QuitButton, &QToolButton::clicked, this, [this] { QuitButtonClick(QuitButton); });
    connect(SetBtn, &QToolButton::clicked, this, [this] { CallFormReg(SetBtn); });
}

void TMainForm::followMenuEnabling()
{
    // A button runs its menu item's command, so it is enabled exactly when the item is.
    const std::pair<QToolButton *, QAction *> pairs[] = {
        {OpenButton, Open1},       {SaveTDF, Save1},          {CloseFileButt, CloseFile},
        {DownloadBut, Download1},  {CFOpenButton, OpenFlashCard}, {BtnSaveCard, SavesettingstoCard1},
        {SetButton, RemoteControl1}, {SendTDF, SendByEmail1},  {PrintPrevTDF, Print1},
        {SetBtn, Settings1},       {QuitButton, Exit1}};
    for (const auto &[button, item] : pairs) {
        button->setEnabled(item->isEnabled());
        connect(item, &QAction::changed, button, [button, item] { button->setEnabled(item->isEnabled()); });
    }
}

void TMainForm::buildPages()
{
    shell::buildPages({shell::pageParts(*this), document, periodAnalysis, translatedTexts, *eventLogMemo, eventLogFiles}, this);
    PageControl1 = pageSet.pageControl;
    Tabpat = pageSet.patient;
    Tabuse = pageSet.calendar;
    Tabserv = pageSet.usageProfile;
    DetailMEM = pageSet.detail;
    Graphs = pageSet.graphs;
    PageControl2 = pageSet.graphsControl;
    DetGraphs = pageSet.breath;
    DataSum = pageSet.dataSummary;
    setCentralWidget(PageControl1);
    // The Copy command copies what the calendar's statistics show.
    connect(BtnCopyClib, &QToolButton::clicked, Tabuse, &CalendarPage::copySummary);
    connect(this, &TMainForm::languageChanged, DetailMEM, &DetailPage::alignFields);
    connect(this, &TMainForm::languageChanged, DataSum, &DataSummaryPage::retranslate);
    connect(this, &TMainForm::languageChanged, Tabuse, &CalendarPage::alignPlots);
}

void TMainForm::buildDocumentCommands()
{
    documentCommands = std::make_unique<shell::DocumentCommands>(shell::DocumentParts{
        .document = document,
        .pages = pageSet,
        .period = periodAnalysis,
        .ui = shell::uiServices(*this),
        .config = configState,
        .settings = programSettings,
        .patientDbPath = patientDbPath,
        .minUsageLogBytes = minUsageLogBytes,
        .reportPath = reportPath,
        .userCountryName = userCountryName,
        .clips = ClipList,
        .eventLogFiles = eventLogFiles,
        .eventLog = eventLogMemo,
        .progressBox = downloadProgressBox,
        .hourGlass = HourGlass,
        .progressText = eraselab,
        .progressCancel = CancelDLD,
        .lockedWhileBusy = {menuBar(), ToolBar1, centralWidget()},
        .saveCommand = Save1,
        .saveAsCommand = SaveAs1,
        .serialLabel = SernbLabel,
        .patientLabel = Labelpat,
        .loadedDataCommands = {SaveAs1, Save1, CloseFile, SendByEmail1, Print1},
        .loadedDataWidgets = {SernbLabel, Image1, Image2, Labelpat, SaveTDF, BtnCopyClib, SendTDF, PrintPrevTDF, BtnClip,
                              CloseFileButt},
        .fileMenu = Fichier1,
        .recentItems = &mruItems,
        .owner = this,
        .work = &exclusiveWork,
        .logsErasedThisRun = &logsErasedThisRun});
    // Drive notifications wait while a load runs behind the progress box; loaded data lay the frame out.
    connect(documentCommands.get(), &shell::DocumentCommands::loadHolds, this, &TMainForm::holdDriveNotifications);
    // A load behind the progress box is work of its own; a drive offer waiting for work is made once it has ended.
    exclusiveWork.addBusyCheck([commands = documentCommands.get()] { return commands->loadRunning(); });
    connect(&exclusiveWork, &shell::ExclusiveWork::released, this, [this] {
        if (!m_waitingDriveEvents.isEmpty() && m_driveOfferTimer)
            m_driveOfferTimer->start(0);
    });
    connect(documentCommands.get(), &shell::DocumentCommands::layOutRequested, this, [this] { layOutWindow(true); });
}

void TMainForm::buildDownloadProgressBox()
{
    // An information box without text or buttons; the transfers fill and show it.
    downloadProgressBox = new platform::ProgressMessageBox(QMessageBox::Information, QString(), QString(), QMessageBox::NoButton, this);
    downloadProgressBox->setObjectName(QStringLiteral("downloadProgressBox"));
    downloadProgressBox->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    downloadProgressBox->setFixedSize(300, 130);
    HourGlass = new QLabel(downloadProgressBox);
    HourGlass->setObjectName(QStringLiteral("HourGlass"));
    HourGlass->setGeometry(50, 20, 32, 32);
    HourGlass->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    eraselab = new QLabel(QStringLiteral("70"), downloadProgressBox);
    eraselab->setObjectName(QStringLiteral("eraselab"));
    eraselab->move(HourGlass->x() + HourGlass->width() + 10, HourGlass->y());
    CancelDLD = new QPushButton(QStringLiteral("Cancel"), downloadProgressBox);
    CancelDLD->setObjectName(QStringLiteral("CancelDLD"));
    CancelDLD->move(300 / 2 - 35, eraselab->y() + 40);
    // Shown only by the transfers that can be cancelled.
    CancelDLD->hide();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        downloadProgressBox->move(screen->geometry().center() - QPoint(150, 65));
}

QString TMainForm::recordText(txt::Id record) const
{
    return translatedTexts.text(record);
}

bool TMainForm::findCardFolder()
{
    return shell::findCardFolder(configState);
}

namespace {

// The ini's start values in one block: the first failing write leaves the rest at their
// defaults. Gives the window colour.
int readStartIni(TMainForm &f, ProgramIni &ini)
{
    int windowColour = ProgramIni::kDefaultColour;
    f.configState.errorIniPath = platform::AppPaths::errorIniPath();
    f.serialPortName = ProgramIni::defaultComPort();
    f.configState.cardFolderPrompted = false;
    f.configState.cardFolder.clear();
    platform::IniWriteBlock block(ini.file());
    block.writeString(QStringLiteral("Dir"), QStringLiteral("ExeDir"), folderWithSeparator(platform::AppPaths::programFolder()));
    windowColour = block.readInteger(QStringLiteral("Organization"), QStringLiteral("BckColor"), windowColour);
    block.writeBool(QStringLiteral("Config"), QStringLiteral("Appliclose"), false);
    if (block.ok())
        f.serialPortName = ini.comPort();
    f.configState.cardFolder = block.readString(QStringLiteral("Dir"), QStringLiteral("FlashCard"), QString());
    f.startIniUnwritten = !block.ok();
    return windowColour;
}

// Pages and the commands on loaded data stay hidden until data are loaded; the period
// pickers show today and tomorrow.
void hideUntilLoaded(TMainForm &f)
{
    for (QWidget *w : std::initializer_list<QWidget *>{f.Tabpat, f.Tabserv, f.Tabuse, f.DetailMEM, f.Graphs})
        f.PageControl1->setTabVisible(f.PageControl1->indexOf(w), false);
    f.PageControl1->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{f.SaveTDF, f.SendTDF, f.PrintPrevTDF, f.BtnCopyClib, f.BtnClip,
                                                       f.CloseFileButt, f.SernbLabel, f.Image1, f.Image2, f.Labelpat})
        w->hide();

    f.Tabuse->showToday(platform::Clock::now().date());
}

// The patient database in the folder the ini names, or beside the program.
QString patientDatabasePath(const ProgramIni &ini)
{
    const QString dbFolder = ini.patDBPath(platform::AppPaths::programFolder());
    const QString folder = QFileInfo(dbFolder).isDir() ? dbFolder : platform::AppPaths::programFolder();
    return folderWithSeparator(folder) + QStringLiteral("PeloraPatDB.csv");
}

// The sex selector shows the male and female signs of the symbol font; then the commands and
// fields get their handlers.
void connectCommands(TMainForm &f)
{
    f.InstallSymbolFont();
    f.Tabpat->showPatient();
    f.Tabpat->connectFields();
    f.connectFileCommands();
    f.connectReportCommands();
    f.connectEmailCommand();
    f.buildCardCommands();
}

} // namespace

void TMainForm::FormCreate(QObject *)
{
    configState.iniPath = platform::AppPaths::iniPath();
    ProgramIni ini(configState.iniPath);
    configState.uiLanguageId = ini.languageId();

    configState.sectionDir = QStringLiteral("Dir");
    configState.sectionOrganization = QStringLiteral("Organization");
    configState.sectionConfig = QStringLiteral("Config");

    if (QScreen *screen = QGuiApplication::primaryScreen())
        if (screen->geometry().height() < 700)
            move(0, 0);

    clear_edit();

    const int windowColour = readStartIni(*this, ini);
    if (configState.cardFolder.isEmpty())
        findCardFolder();
    if (!ini.setFlashCard(configState.cardFolder))
        startIniUnwritten = true;

    RegisterDriveNotify(this);

    WriteLanguageTable();
    BuildLanguageMenu();

    // The views' menus and hints exist before the first translation, which gives them their texts.
    setupGraphViews();

    themeColours.windowColour = colourFromInt(windowColour);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, themeColours.windowColour);
    setPalette(pal);
    XlateStrings();
    UpdateFontBck();
    programSettings = ini.readSettings();

    hideUntilLoaded(*this);

    configState.messagePrefix = QStringLiteral("Pelora:");
    reportPath.clear();
    reportDrawing = false;

    FormResize(this);
    Tabpat->layOut();
    setWindowTitle(kProgramCaption);
    Tabserv->showLegend();

    patientDbPath = patientDatabasePath(ini);
    // Saves killed at their rename in an earlier run left their temporaries beside the files.
    for (const QString &path : {configState.iniPath, patientDbPath, platform::AppPaths::errorIniPath()})
        platform::removeStaleSaveTemporaries(path);

    deviceLinkTable.deviceLinkReady = false;
    buildDeviceCommands();
    previewReportChecked = false;
    logsErasedThisRun = false;

    connectCommands(*this);

    handleCommandLine();
    documentCommands->buildRecentItems(Exit1);
}

void TMainForm::handleCommandLine()
{
    const CommandLineRequest request = CommandLineRequest::parse(m_arguments);
    if (!request.remoteMode)
        return;
    startedRemoteMode = true;
    setWindowState(windowState() | Qt::WindowMinimized);
    if (request.portGiven)
        serialPortName = request.portName;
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
    ProgramIni ini(configState.iniPath);
    const bool openFromDB = ini.openFromDB();
    showSplash(ini.viewSplashScreen());

    if (!DocumentState.unsavedDeviceDataFlag)
        for (QAction *a : {SaveAs1, Save1, CloseFile, SendByEmail1, Print1})
            a->setEnabled(false);

    // Start-up's ini writes are told of once the window is there to tell it.
    reportWrite(!startIniUnwritten, configState.iniPath);
    tellUnreadLanguageTable();
    tellConvertedFiles();
    if (startedRemoteMode)
        return;
    const CommandLineRequest request = CommandLineRequest::parse(m_arguments);
    if (request.fileKind == CommandLineRequest::TdfFile) {
        if (ReadTdf(request.filePath) == 0) {
            setWindowTitle(data::documentWindowTitle(DocumentState));
            setApplicationTitle(request.filePath);
            ini.setOpenFromDB(false);
        } else if (openFromDB) {
            // Started by the patient database for a file it could not read: end this instance.
            ini.setOpenFromDB(false);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
    } else if (request.fileKind == CommandLineRequest::TefFile) {
        DecryptTEF(request.filePath);
    } else {
        // A start that opens no file names the downloads an earlier run left unsaved, over the window shown.
        QTimer::singleShot(0, this, [this] { documentCommands->offerLeftOverDownloads(); });
    }
}

void TMainForm::QuitButtonClick(QObject *)
{
    if (!DocumentState.currentFile.isEmpty())
        AddMRUmenu(DocumentState.currentFile);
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
        const QString text = configState.messagePrefix + QLatin1Char(' ') + recordText(txt::quit_question);
        const QString caption = kProgramCaption + QStringLiteral(": ") + shell::plainCaption(CloseFile->text());
        if (MyMessageBox(shell::question(text, caption, shell::MessageButtons::YesNo, 40)) != shell::MessageAnswer::Yes)
            return;
        if (!Clear_Prev_Action())
            return;
        delete downloadProgressBox;
        downloadProgressBox = nullptr;
        deviceCommands->link().free();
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
    return exclusiveWork.running();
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
        if (!exclusiveWork.held())
            m_driveOfferTimer->start(kDriveOfferRetryMs);
        return;
    }
    WndProc(event, mountPoint);
}

void TMainForm::offerWaitingDrives()
{
    if (m_waitingDriveEvents.isEmpty() || exclusiveWork.held())
        return; // the work's end starts this again
    if (exclusiveWorkRunning() || QApplication::activeModalWidget()) {
        m_driveOfferTimer->start(kDriveOfferRetryMs);
        return;
    }
    const auto [event, mountPoint] = m_waitingDriveEvents.takeFirst();
    WndProc(event, mountPoint);
    if (!m_waitingDriveEvents.isEmpty() && !exclusiveWork.held())
        m_driveOfferTimer->start(0);
}
