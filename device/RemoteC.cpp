// The remote window's frame: its controls, creation, timers, Refresh, colours and the
// remote-only mode of the program.
#include "device/RemoteC.h"
#include "TextRecords.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTimeEdit>
#include <QTimer>

#include "device/core/DeviceTimings.h"
#include "device/core/RemoteUnitStatics.h"
#include "device/core/SerialPortList.h"
#include "platform/ColorButton.h"
#include "platform/ExecModal.h"
#include "platform/core/Clock.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "shell/LanguageFonts.h"
#include "shell/MainForm.h"
#include "shell/core/ApplicationTitle.h"
#include "shell/core/ProgramIni.h"

QPointer<TRemote> Remote;

namespace {

constexpr int kButtonTop = 410;
constexpr int kButtonHeight = 25;
constexpr int kOpacityLowest = 100;
constexpr int kOpacityHighest = 255;

template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// 0.30 red + 0.59 green + 0.11 blue above the middle of the scale.
bool isLight(const QColor &c)
{
    return 0.30 * c.red() + 0.59 * c.green() + 0.11 * c.blue() > 127.5;
}

int shadeChannel(int c, bool light)
{
    if (light)
        return c - 40 > 0 ? c - 40 : c + 40;
    return c + 40 < 255 ? c + 40 : c - 40;
}

} // namespace

LabeledEdit::LabeledEdit(const char *name, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QLatin1String(name));
    setReadOnly(true);
    EditLabel = new QLabel(parent);
    EditLabel->setObjectName(QLatin1String(name) + QStringLiteral("Label"));
}

void LabeledEdit::place(int left, int top, int width, int labelWidth)
{
    setGeometry(left, top, width, 21);
    EditLabel->setGeometry(left - labelWidth - 5, top + 2, labelWidth, 17);
    EditLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void LabeledEdit::setShown(bool visible)
{
    setVisible(visible);
    EditLabel->setVisible(visible);
}

TRemote::TRemote(TMainForm *mainForm) : QDialog(mainForm), m_main(mainForm)
{
    setObjectName(QStringLiteral("Remote"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(880, 780);
    setMinimumSize(720, 340);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
    buildControls();
    connectHandlers();
    Remote = this;
    FormCreate(this);
}

TRemote::~TRemote()
{
    if (Remote == this)
        Remote = nullptr;
}

void TRemote::buildControls()
{
    using platform::ColorButton;
    auto label = [this](QWidget *parent, const char *name, const QString &text, const QRect &r) {
        auto *l = named(new QLabel(text, parent), name);
        l->setGeometry(r);
        return l;
    };
    auto button = [](QWidget *parent, const char *name, const QString &text, const QRect &r) {
        auto *b = named(new ColorButton(text, parent), name);
        b->setGeometry(r);
        b->setAutoDefault(false);
        return b;
    };

    Image2 = label(this, "Image2", QString(), QRect(4, 2, 16, 16));
    Image2->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(16, 16));
    Label1 = label(this, "Label1", QString(), QRect(24, 2, 230, 17));
    Label5 = label(this, "Label5", QString(), QRect(260, 2, 120, 17));
    Label2 = label(this, "Label2", QString(), QRect(390, 2, 10, 17));
    OnOffRemote = label(this, "OnOffRemote", QStringLiteral("OnOffRemote"), QRect(400, 2, 150, 17));
    QFont bold = OnOffRemote->font();
    bold.setBold(true);
    OnOffRemote->setFont(bold);
    QPalette maroon = OnOffRemote->palette();
    maroon.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    OnOffRemote->setPalette(maroon);
    Ramplabel = label(this, "Ramplabel", QString(), QRect(560, 2, 150, 17));
    Ramplabel->setFont(bold);
    QPalette green = Ramplabel->palette();
    green.setColor(QPalette::WindowText, QColor(0, 0x80, 0));
    Ramplabel->setPalette(green);
    Ramplabel->hide();
    Zento8Connected = label(this, "Zento8Connected", QString(), QRect(720, 2, 16, 16));
    Zento8Connected->setPixmap(style()->standardIcon(QStyle::SP_DialogYesButton).pixmap(16, 16));
    Zento8Connected->hide();
    Zento8Disconnected = label(this, "Zento8Disconnected", QString(), QRect(740, 2, 16, 16));
    Zento8Disconnected->setPixmap(style()->standardIcon(QStyle::SP_DialogNoButton).pixmap(16, 16));
    Zento8Disconnected->hide();
    HourGlass = label(this, "HourGlass", QString(), QRect(0, 0, 20, 26));
    HourGlass->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(20, 20));
    eraselab = label(this, "eraselab", QStringLiteral("70"), QRect(0, 0, 40, 17));

    CPAPSet = named(new QGroupBox(this), "CPAPSet");
    CPAPSet->setGeometry(0, 22, 393, 339);
    struct Row {
        LabeledEdit **edit;
        const char *name;
        ColorButton **down;
        const char *downName;
        ColorButton **up;
        const char *upName;
    } rows[] = {
        {&PMin, "PMin", &PMinDown, "PMinDown", &PMinUp, "PMinUp"},
        {&PStart, "PStart", &PiDown, "PiDown", &PiUp, "PiUp"},
        {&TStart, "TStart", &TrDown, "TrDown", &TrUp, "TrUp"},
        {&PMax, "PMax", &PMaxDown, "PMaxDown", &PMaxUp, "PMaxUp"},
        {&TrigI, "TrigI", &TrigIDown, "TrigIDown", &TrigIUp, "TrigIUp"},
        {&TrigE, "TrigE", &TrigEDown, "TrigEDown", &TrigEUp, "TrigEUp"},
        {&BackUp, "BackUp", &BackupDown, "BackupDown", &BackupUp, "BackupUp"},
        {&RiseTime, "RiseTime", &RiseTimeDown, "RiseTimeDown", &RiseTimeUp, "RiseTimeUp"},
        {&humidifier, "humidifier", &humidifierDown, "humidifierDown", &humidifierUp, "humidifierUp"},
    };
    int top = 24;
    for (const Row &row : rows) {
        *row.edit = new LabeledEdit(row.name, CPAPSet);
        (*row.edit)->place(165, top, 60, 150);
        (*row.edit)->setAlignment(Qt::AlignCenter);
        *row.down = button(CPAPSet, row.downName, QStringLiteral("\u25BC"), QRect(230, top, 24, 21));
        *row.up = button(CPAPSet, row.upName, QStringLiteral("\u25B2"), QRect(256, top, 24, 21));
        top += 30;
    }
    ONOFFbutton = button(CPAPSet, "ONOFFbutton", QString(), QRect(290, 24, 95, 40));
    ONOFFbutton->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    rampOnOffButton = button(CPAPSet, "rampOnOffButton", QString(), QRect(290, 84, 95, kButtonHeight));
    humidifierOnOffButton = button(CPAPSet, "humidifierOnOffButton", QString(), QRect(290, 264, 95, kButtonHeight));
    remainingRampTimeCaption = label(CPAPSet, "remainingRampTimeCaption", QString(), QRect(290, 114, 100, 30));
    remainingRampTimeCaption->setWordWrap(true);
    remainingRampTimeValue = label(CPAPSet, "remainingRampTimeValue", QString(), QRect(290, 146, 95, 17));
    ResetDefault = button(CPAPSet, "ResetDefault", QString(), QRect(10, 300, 150, kButtonHeight));
    saveSettingsOnCard = button(CPAPSet, "saveSettingsOnCard", QString(), QRect(170, 300, 150, kButtonHeight));
    for (LabeledEdit *e : {PMax, TrigI, TrigE, BackUp, RiseTime})
        e->setShown(false);
    for (ColorButton *b : {PMaxDown, PMaxUp, TrigIDown, TrigIUp, TrigEDown, TrigEUp, BackupDown, BackupUp, RiseTimeDown,
                           RiseTimeUp})
        b->hide();

    pk6Mode = named(new QGroupBox(QStringLiteral("Mode"), this), "pk6Mode");
    pk6Mode->setGeometry(400, 22, 470, 50);
    CPAPMODE = named(new QRadioButton(pk6Mode), "CPAPMODE");
    CPAPMODE->setGeometry(10, 20, 110, 22);
    BilevelMode = named(new QRadioButton(pk6Mode), "BilevelMode");
    BilevelMode->setGeometry(125, 20, 110, 22);
    VelviEnabled = named(new QRadioButton(pk6Mode), "VelviEnabled");
    VelviEnabled->setGeometry(240, 20, 110, 22);
    VelviEnabled->hide();
    lockbox = named(new QCheckBox(QStringLiteral("Lock"), pk6Mode), "lockbox");
    lockbox->setGeometry(360, 20, 100, 22);
    lockbox->setEnabled(false);
    pk6Mode->hide();

    HourMeter = named(new QGroupBox(QStringLiteral("Operating Time"), this), "HourMeter");
    HourMeter->setGeometry(400, 78, 470, 80);
    machineLabel = label(HourMeter, "machineLabel", QString(), QRect(10, 24, 90, 17));
    machineEdit = named(new QLineEdit(HourMeter), "machineEdit");
    machineEdit->setGeometry(105, 22, 90, 21);
    patientLabel = label(HourMeter, "patientLabel", QString(), QRect(10, 50, 90, 17));
    patientEdit = named(new QLineEdit(HourMeter), "patientEdit");
    patientEdit->setGeometry(105, 48, 90, 21);
    ClearPatCounter = button(HourMeter, "ClearPatCounter", QString(), QRect(210, 46, 250, kButtonHeight));

    MemoryInfo = named(new QGroupBox(QStringLiteral("Logs"), this), "MemoryInfo");
    MemoryInfo->setGeometry(400, 164, 470, 100);
    Label4 = label(MemoryInfo, "Label4", QStringLiteral("Size "), QRect(10, 18, 200, 17));
    serviceLabel = label(MemoryInfo, "serviceLabel", QString(), QRect(10, 40, 110, 17));
    serviceEdit = named(new QLineEdit(MemoryInfo), "serviceEdit");
    serviceEdit->setGeometry(10, 60, 70, 21);
    detailLabel = label(MemoryInfo, "detailLabel", QString(), QRect(125, 40, 110, 17));
    detailEdit = named(new QLineEdit(MemoryInfo), "detailEdit");
    detailEdit->setGeometry(125, 60, 70, 21);
    breathLabel = label(MemoryInfo, "breathLabel", QString(), QRect(240, 40, 110, 17));
    breathEdit = named(new QLineEdit(MemoryInfo), "breathEdit");
    breathEdit->setGeometry(240, 60, 70, 21);
    for (QWidget *w : std::initializer_list<QWidget *>{detailLabel, detailEdit, breathLabel, breathEdit})
        w->hide();
    EraseMembt = button(MemoryInfo, "EraseMembt", QString(), QRect(340, 58, 120, kButtonHeight));

    DateTimeBox = named(new QGroupBox(QStringLiteral("Date/Time"), this), "DateTimeBox");
    DateTimeBox->setGeometry(400, 270, 470, 91);
    DeviceDateTime = label(DateTimeBox, "DeviceDateTime", QString(), QRect(10, 20, 140, 17));
    Label3 = label(DateTimeBox, "Label3", QString(), QRect(155, 20, 200, 17));
    Label3->hide();
    PCDate = label(DateTimeBox, "PCDate", QString(), QRect(10, 44, 70, 17));
    PCTime = label(DateTimeBox, "PCTime", QString(), QRect(190, 44, 70, 17));
    ADatePick = named(new QDateEdit(DateTimeBox), "ADatePick");
    ADatePick->setGeometry(10, 62, 110, 22);
    ADatePick->setCalendarPopup(true);
    ADatePick->setMinimumDate(QDate(2000, 1, 1));
    ADatePick->setMaximumDate(QDate(2063, 12, 31));
    if (m_main)
        ADatePick->setDisplayFormat(m_main->translatedTexts.languageDateFormat);
    ATimePick = named(new QTimeEdit(DateTimeBox), "ATimePick");
    ATimePick->setGeometry(190, 62, 100, 22);
    ATimePick->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    SetDateTime = button(DateTimeBox, "SetDateTime", QString(), QRect(340, 60, 120, kButtonHeight));

    COM1bt = button(this, "COM1bt", QStringLiteral("COM1"), QRect(41, kButtonTop, 120, kButtonHeight));
    Connexionbt = button(this, "Connexionbt", QStringLiteral("Refresh"), QRect(210, kButtonTop, 120, kButtonHeight));
    OnlineBtn = button(this, "OnlineBtn", QStringLiteral("Online"), QRect(390, kButtonTop, 120, kButtonHeight));
    OnlineBtn->hide();
    Closebt = button(this, "Closebt", QStringLiteral("&Close"), QRect(573, kButtonTop, 120, kButtonHeight));

    auto plot = [this](const char *name, int top) {
        auto *p = named(new Tsp_XYPlot(this), name);
        p->setGeometry(5, top, 865, 110);
        p->hide();
        return p;
    };
    OnlinePresPlot = plot("OnlinePresPlot", 420);
    OnlineFlowPlot = plot("OnlineFlowPlot", 535);
    OnlineLeakPlot = plot("OnlineLeakPlot", 650);
    const char *windows[] = {"Radio15sec", "Radio30sec", "Radio1min", "Radio2min", "Radio5min", "Radio10min"};
    int left = 45;
    for (const char *name : windows) {
        auto *r = named(new QRadioButton(QString::fromLatin1(name + 5), this), name);
        r->setGeometry(left, 762, 80, 18);
        r->hide();
        timeWindowButtons << r;
        left += 90;
    }
    Radio15sec = timeWindowButtons.first();
    freeZoomRadioBtn = named(new QRadioButton(this), "freeZoomRadioBtn");
    freeZoomRadioBtn->setGeometry(left, 762, 80, 18);
    freeZoomRadioBtn->hide();
    PlayPause = button(this, "PlayPause", QString(), QRect(700, kButtonTop, 60, kButtonHeight));
    PlayPause->hide();
    struct ValueEdit {
        LabeledEdit **edit;
        const char *name;
    } values[] = {{&pressureLabelEdit, "pressureLabelEdit"}, {&flowLabelEdit, "flowLabelEdit"},
                  {&leakageLabelEdit, "leakageLabelEdit"},   {&volumeLabelEdit, "volumeLabelEdit"},
                  {&TidalVolume, "TidalVolume"},             {&BRLabelEdit, "BRLabelEdit"}};
    int valueTop = 24;
    for (const ValueEdit &v : values) {
        *v.edit = new LabeledEdit(v.name, this);
        (*v.edit)->place(800, valueTop + 400, 60, 120);
        (*v.edit)->setShown(false);
        valueTop += 26;
    }
    ZoomPopUpOnline = named(new QMenu(this), "ZoomPopUpOnline");

    auto timer = [this](const char *name, int ms) {
        auto *t = named(new QTimer(this), name);
        t->setInterval(ms);
        return t;
    };
    Timer1 = timer("Timer1", device::DeviceTimings::remoteClockMs);
    Timer2 = timer("Timer2", device::DeviceTimings::remoteRefreshMs);
    Timer3 = timer("Timer3", 300);
    Timer5 = timer("Timer5", device::DeviceTimings::eraseWaitMs);
    Timer6 = timer("Timer6", device::DeviceTimings::countdownMs);
    OnlineGetValueTimerpelora = timer("OnlineGetValueTimerpelora", 100);
}

void TRemote::connectHandlers()
{
    connect(Closebt, &QPushButton::clicked, this, [this] { CloseBtClick(Closebt); });
    connect(Connexionbt, &QPushButton::clicked, this, [this] { ConnexionBtClick(Connexionbt); });
    connect(COM1bt, &QPushButton::clicked, this, [this] { COMButtonClick(COM1bt); });
    connect(SetDateTime, &QPushButton::clicked, this, [this] { SetDateTimeClick(SetDateTime); });
    connect(ClearPatCounter, &QPushButton::clicked, this, [this] { ClearPatCounterClick(ClearPatCounter); });
    connect(EraseMembt, &QPushButton::clicked, this, [this] { EraseMemClick(EraseMembt); });
    connect(OnlineBtn, &QPushButton::clicked, this, [this] { OnlineBtnClick(OnlineBtn); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(Timer2); });
    connect(Timer5, &QTimer::timeout, this, [this] { Timer5Timer(Timer5); });
    connect(Timer6, &QTimer::timeout, this, [this] { Timer6Timer(Timer6); });
    connect(ATimePick, &QTimeEdit::timeChanged, this, [this] { ATimePickChange(ATimePick); });
    connect(ADatePick, &QDateEdit::dateChanged, this, [this] { ADatePickChange(ADatePick); });
    connectSettingsHalf();
}

QString TRemote::T(int record) const
{
    return m_main->recordText(record);
}

QString TRemote::mainMenuCaption(const char *objectName) const
{
    const QObject *o = m_main->findChild<QObject *>(QLatin1String(objectName));
    if (const auto *a = qobject_cast<const QAction *>(o))
        return a->text();
    if (const auto *m = qobject_cast<const QMenu *>(o))
        return m->title();
    return QString();
}

bool TRemote::remoteOnlyMode() const
{
    const QStringList &args = m_main->commandLine();
    return !args.isEmpty() && args.first() == QLatin1String("/Remote");
}

QString TRemote::linkPortText() const
{
    return device::remoteLinkPortText(COM1bt->text());
}

void TRemote::paint(QWidget *w, const QColor &colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, colour);
    w->setPalette(pal);
}

void TRemote::paintValue(QLineEdit *edit, const std::optional<QString> &text)
{
    // A value that was not read never stands in the colour of values just read.
    edit->setText(text.value_or(QStringLiteral("--")));
    paint(edit, text ? QColor(192, 220, 192) : QApplication::palette().color(QPalette::Base));
}

void TRemote::FormCreate(QObject *)
{
    connectResult = 0;
    remoteModelCaption = QStringLiteral("Pelora:");

    LocalizeWindow();

    connectingDialog = named(new QMessageBox(QMessageBox::Information, QString(), T(txt::connecting) + QStringLiteral("..."),
                                             QMessageBox::NoButton, this),
                             "connectingDialog");
    connectingDialog->setFixedSize(150, 80);
    eraseWaitDialog = named(new QMessageBox(QMessageBox::Information, QString(), EraseMembt->toolTip(), QMessageBox::NoButton,
                                            nullptr),
                            "eraseWaitDialog");
    eraseWaitDialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    eraseWaitDialog->setFixedSize(170, 90);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        eraseWaitDialog->move(screen->geometry().center() - QPoint(85, 45));
    for (QMessageBox *box : {connectingDialog, eraseWaitDialog}) {
        QPalette pal = box->palette();
        pal.setColor(QPalette::Window, m_main->themeColours.windowColour);
        box->setPalette(pal);
        box->setAutoFillBackground(true);
    }
    HourGlass->setParent(eraseWaitDialog);
    HourGlass->move(eraseWaitDialog->width() / 2 - 10, eraseWaitDialog->height() / 2 - 13);
    eraselab->setParent(eraseWaitDialog);
    eraselab->move(HourGlass->x() + HourGlass->width() + 10, HourGlass->y());
    HourGlass->show();
    eraselab->show();

    OnlineBtn->setEnabled(false);
    k2RunningFlag = false;
    k2RunningWriteCount = 0;

    const QColor windowColour = m_main->themeColours.windowColour;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, windowColour);
    setPalette(pal);
    setAutoFillBackground(true);
    const bool light = isLight(windowColour);
    buttonShade = QColor(shadeChannel(windowColour.red(), light), shadeChannel(windowColour.green(), light),
                         shadeChannel(windowColour.blue(), light));
    for (platform::ColorButton *b : {Closebt, COM1bt, ONOFFbutton, Connexionbt, OnlineBtn, SetDateTime, ClearPatCounter,
                                     ResetDefault, saveSettingsOnCard, EraseMembt})
        b->setFaceColour(buttonShade);
    for (platform::ColorButton *b : {PMinDown, PMinUp, PiDown, PiUp, PMaxDown, PMaxUp, TrDown, TrUp, TrigIDown, TrigIUp,
                                     TrigEDown, TrigEUp, BackupDown, BackupUp, RiseTimeDown, RiseTimeUp, humidifierDown,
                                     humidifierUp})
        b->setFaceColour(windowColour);
    for (Tsp_XYPlot *p : {OnlinePresPlot, OnlineFlowPlot, OnlineLeakPlot})
        p->setColor(windowColour);
    FontColor();

    ApplyLanguageFont(connectingDialog, m_main->configState.uiLanguageId);
    ApplyLanguageFont(eraseWaitDialog, m_main->configState.uiLanguageId);

    setWaitCursor(true);
    connectingDialog->show();
    connectingDialog->repaint();

    MeasurePointCatalogue = device::MeasurePointCatalogue::filled();

    int clientHeight = Closebt->y() + Closebt->height() + 5;
    if (onlineSessionActive)
        clientHeight = Closebt->y() + Closebt->height() + OnlinePresPlot->height() + OnlineFlowPlot->height()
            + OnlineLeakPlot->height() + Radio15sec->height() + 50;
    resize(width(), clientHeight);

    COM1bt->setText(m_main->serialPortName);
    remotePortName = COM1bt->text();

    if (!device::isUsablePortName(remotePortName))
        connectResult = SerPortClick(remotePortName, 3, this);
    if (connectResult != -1) {
        COM1bt->setText(remotePortName);
        ProgramIni(m_main->configState.iniPath).setComPort(remotePortName);
        m_main->serialPortName = remotePortName;
        if (GetValuesFromDevice()) {
            if (Label3->text() == T(txt::RemoteInvalidDate))
                dateTimeErrorMessage(remoteModelCaption + QLatin1Char(' ') + mainMenuCaption("RemoteControl1"));
            connectingDialog->hide();
            setWaitCursor(false);
            Timer2->setInterval(device::DeviceTimings::remoteRefreshMs);
            Timer2->start();
        } else {
            connectResult = -1;
        }
        const QDateTime now = platform::Clock::now();
        {
            const QSignalBlocker blockDate(ADatePick), blockTime(ATimePick);
            ADatePick->setDate(now.date());
            ATimePick->setTime(now.time());
        }
        Timer1->setInterval(device::DeviceTimings::remoteClockMs);
        Timer1->start();
    }
    if (m_main->Timer3)
        m_main->Timer3->stop();

    if (connectResult == -1) {
        connectingDialog->hide();
        setWaitCursor(false);
        CloseBtClick(this);
    }
    if (remoteOnlyMode())
        applyRemoteOnlyMode();
    FormResize(this);
    setWaitCursor(false);
}

void TRemote::setWaitCursor(bool on)
{
    if (on == m_waitCursor)
        return;
    m_waitCursor = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TRemote::applyRemoteOnlyMode()
{
    CPAPSet->resize(300, 400);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    for (QWidget *w : std::initializer_list<QWidget *>{MemoryInfo, HourMeter, DateTimeBox, COM1bt, OnlineBtn, Closebt,
                                                       Connexionbt, ResetDefault, saveSettingsOnCard})
        w->hide();
    CPAPSet->show();
    Label5->hide(); // the serial number stands in Label1 in this mode
    const QStringList &args = m_main->commandLine();
    for (int i = 1; i < args.size(); ++i)
        if (args[i].left(9).toLower() == QLatin1String("/caption:"))
            setApplicationTitle(QStringLiteral("Pelora - ") + args[i].mid(9));
    // No maximise entry and no maximise box.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    int opacity = kOpacityHighest;
    if (args.size() >= 4 && args[3].left(6).toLower() == QLatin1String("/alfa:")) {
        bool ok = false;
        const int value = args[3].mid(6).toInt(&ok);
        opacity = ok ? qBound(kOpacityLowest, value, kOpacityHighest) : kOpacityHighest;
    }
    setWindowOpacity(opacity / 255.0);
    // The panel holds the settings group alone, placed by the resize handler's compact layout.
    FormResize(this);
}

void TRemote::FontColor()
{
    remoteTextColour = isLight(m_main->themeColours.windowColour) ? QColor(Qt::black) : QColor(Qt::white);
    QList<QWidget *> targets{this,         CPAPMODE,   BilevelMode, CPAPSet,      HourMeter,   MemoryInfo,
                             DateTimeBox,  machineLabel, patientLabel, serviceLabel, detailLabel, breathLabel,
                             Label5,       Label1,     OnlineBtn,   Closebt,      COM1bt,      ONOFFbutton,
                             Connexionbt,  SetDateTime, ClearPatCounter, ResetDefault, saveSettingsOnCard, EraseMembt,
                             Label4,       Label3,     pk6Mode,     lockbox,      PCDate,      PCTime,
                             DeviceDateTime, OnlinePresPlot, OnlineFlowPlot, OnlineLeakPlot};
    for (LabeledEdit *e : {PMax, PMin, TStart, PStart, TrigI})
        targets << e->EditLabel;
    if (connectingDialog)
        targets << connectingDialog;
    if (eraseWaitDialog)
        targets << eraseWaitDialog;
    for (QWidget *w : targets) {
        if (auto *b = qobject_cast<platform::ColorButton *>(w)) {
            b->setTextColour(remoteTextColour);
            continue;
        }
        // Disabled controls keep their greyed text.
        QPalette pal = w->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
                pal.setColor(group, role, remoteTextColour);
        w->setPalette(pal);
    }
}

void TRemote::FormClose(QObject *)
{
    delete connectingDialog;
    connectingDialog = nullptr;
    delete eraseWaitDialog;
    eraseWaitDialog = nullptr;
    for (QTimer *t : {Timer1, Timer2, Timer5, Timer6})
        t->stop();
    if (onlineSessionActive)
        OnlineBtnClick(this);
    restoreQmodeBeforeClose();
    if (remoteOnlyMode())
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TRemote::closeEvent(QCloseEvent *event)
{
    // The erase wait holds the link open: the window stays until it has ended.
    if (Timer5->isActive()) {
        event->ignore();
        return;
    }
    finishClose();
    QDialog::closeEvent(event); // ends the modal loop through reject()
}

void TRemote::reject()
{
    // Escape and the close box end the window as Close does.
    if (Timer5->isActive())
        return;
    finishClose();
    QDialog::reject();
}

void TRemote::finishClose()
{
    if (m_closing)
        return;
    m_closing = true;
    FormClose(this);
}

void TRemote::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize(this);
}

void TRemote::CloseBtClick(QObject *)
{
    if (!Remote)
        return;
    Remote->close();
    // A window closed while it was never shown, or during its creation, ends here too.
    Remote->finishClose();
}

void TRemote::ConnexionBtClick(QObject *)
{
    // A window that is closing reads nothing more.
    if (m_closing)
        return;
    setWaitCursor(true);
    if (connectingDialog) {
        connectingDialog->show();
        connectingDialog->repaint();
    }
    Timer2->stop();
    const bool ok = GetValuesFromDevice();
    if (ok) {
        if (Label3->text() == T(txt::RemoteInvalidDate))
            dateTimeErrorMessage(remoteModelCaption + QLatin1Char(' ') + mainMenuCaption("RemoteControl1"));
        if (connectingDialog)
            connectingDialog->hide();
        setWaitCursor(false);
        const QDateTime now = platform::Clock::now();
        {
            const QSignalBlocker blockDate(ADatePick), blockTime(ATimePick);
            ADatePick->setDate(now.date());
            ATimePick->setTime(now.time());
        }
        Timer1->start();
        setMoneyColorOnTimeSetting();
    } else {
        if (connectingDialog)
            connectingDialog->hide();
        setWaitCursor(false);
        CloseBtClick(this);
    }
    if (!m_closing)
        Timer2->start();
}

void TRemote::Timer1Timer(QObject *)
{
    const QDateTime now = platform::Clock::now();
    const QSignalBlocker blockDate(ADatePick), blockTime(ATimePick);
    ADatePick->setDate(now.date());
    ATimePick->setTime(now.time());
}

void TRemote::ATimePickChange(QObject *)
{
    Timer1->stop();
    paint(ATimePick, QApplication::palette().color(QPalette::Base));
}

void TRemote::ADatePickChange(QObject *)
{
    Timer1->stop();
    paint(ADatePick, QApplication::palette().color(QPalette::Base));
}

void TRemote::Timer2Timer(QObject *)
{
    // A read-out started by another handler is still talking to the device.
    if (m_closing || m_main->deviceSessionBusy())
        return;
    if (!GetValuesFromDevice()) {
        Timer2->stop();
        CloseBtClick(this);
        return;
    }
    if (pendingQmodeRestore)
        changeQmodeSettings();
}

void TMainForm::CallRemote(QObject *)
{
    if (deviceSessionBusy() || !bindDeviceLinkIfNeeded())
        return;
    auto *remote = new TRemote(this);
    if (remote->connectResult != -1) {
        remote->setWindowIcon(windowIcon());
        ApplyLanguageFont(remote, configState.uiLanguageId);
        // The texts now have the language's font: the layout measures them again.
        remote->FormResize(remote);
        platform::execModal(*remote);
        remote->finishClose();
    }
    delete remote;
}
