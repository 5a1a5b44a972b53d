#include "therapy/OffLineRemote.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "platform/ColorButton.h"
#include "platform/ExecModal.h"
#include "shell/LanguageFonts.h"
#include "therapy/CardFolderDialog.h"

using therapy::OfflineChoice;
using E = therapy::SettingEdit;

namespace {

const char *const kEditNames[] = {"PMin", "PMax", "PStart", "TStart", "TrigI", "TrigE", "BackUp", "RiseTime", "humidifier"};
const char *const kDownNames[] = {"PMinDown", "PMaxDown", "PiDown", "TrDown", "TrigIDown", "TrigEDown", "BackupDown",
                                  "RiseTimeDown", "humidifierDown"};
const char *const kUpNames[] = {"PMinUp", "PMaxUp", "PiUp", "TrUp", "TrigIUp", "TrigEUp", "BackupUp", "RiseTimeUp",
                                "humidifierUp"};
// Row and column of each setting in the group: five rows 40 apart, columns at 10 and 110.
const QPoint kCell[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {0, 4}};
constexpr char kTagProperty[] = "Tag";

// The three check boxes wrap their texts into lines that fit beside the box.
void setWrappedText(QCheckBox *box, const QString &text)
{
    const QFontMetrics metrics(box->font());
    const int width = box->width() - 22;
    QStringList lines;
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
            lines << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.isEmpty())
        lines << line;
    box->setText(lines.join(QLatin1Char('\n')));
}

} // namespace

TOffLineForm::TOffLineForm(const shell::UiServices &ui, const Parts &parts, QWidget *parent)
    : QDialog(parent), m_ui(ui), m_parts(parts)
{
    setObjectName(QStringLiteral("OffLineForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    // The stored layout's 8-point face: the 30-pixel edits hold "auto".
    QFont face = font();
    face.setPointSize(8);
    setFont(face);
    m_texts = therapy::SettingsTexts::from(m_ui.translated());
    buildControls();
    FormCreate(this);
}

TOffLineForm::~TOffLineForm() { FormDestroy(this); }

void TOffLineForm::keepCardFolder(const QString &folder)
{
    ConfigState &config = m_parts.config;
    config.cardFolder = folder;
    // The chosen folder is used for this run even when the ini cannot keep it.
    shell::SettingsStore &settings = m_ui.settings();
    m_ui.reportWrite(settings.setOffLineFlashCard(folder), settings.path());
}

void TOffLineForm::run(const shell::UiServices &ui, const Parts &parts, QWidget *parent)
{
    TOffLineForm window(ui, parts, parent);
    ApplyLanguageFont(&window, ui.languageId());
    // Captioned as the main window's save-settings-to-card command is hinted.
    window.setWindowTitle(window.m_texts.saveSettingsBtnHint);
    window.FormShow(&window);
    platform::execModal(window);
}

void TOffLineForm::buildControls()
{
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    // A control of the stored layout: its name and its place.
    auto placed = [&](auto *w, const char *name, int left, int top, int width, int height) {
        named(w, name)->setGeometry(left, top, width, height);
        return w;
    };
    LblDeviceType = placed(new QLabel(this), "LblDeviceType", 40, 8, 120, 21);
    CbBoxDeviceType = placed(new QComboBox(this), "CbBoxDeviceType", 170, 8, 145, 21);
    LblSerial = placed(new QLabel(this), "LblSerial", 40, 36, 120, 21);
    EdtSerial = placed(new QLineEdit(this), "EdtSerial", 170, 36, 145, 21);
    EdtSerial->setMaxLength(7);
    Image2 = placed(new QLabel(this), "Image2", 4, 10, 32, 44);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
    Image2->setToolTip(QStringLiteral("Device Type and Serial Number"));

    ChkCPAP = placed(new QRadioButton(this), "ChkCPAP", 10, 64, 140, 20);
    ChkBilevel = placed(new QRadioButton(this), "ChkBilevel", 170, 64, 140, 20);
    ChkQMode = placed(new QRadioButton(this), "ChkQMode", 170, 64, 140, 20);
    ChkVelvi = placed(new QRadioButton(this), "ChkVelvi", 170, 64, 140, 20);

    CPAPSet = placed(new QGroupBox(this), "CPAPSet", 2, 88, 322, 235);
    QFont bold = CPAPSet->font();
    bold.setBold(true);
    CPAPSet->setFont(bold);
    for (int i = 0; i < therapy::kSettingEditCount; ++i) {
        Row &r = rows[std::size_t(i)];
        const int left = kCell[i].x() == 0 ? 10 : 110;
        const int top = 35 + kCell[i].y() * 40;
        r.label = placed(new QLabel(CPAPSet), (QByteArray(kEditNames[i]) + "Label").constData(), left, top - 16, 95, 15);
        r.edit = placed(new QLineEdit(CPAPSet), kEditNames[i], left, top, 30, 21);
        r.edit->setReadOnly(true);
        r.edit->setAlignment(Qt::AlignCenter);
        r.down = placed(new platform::ColorButton(CPAPSet), kDownNames[i], left + 32, top - 2, 25, 25);
        r.down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
        r.down->setProperty(kTagProperty, -1);
        r.up = placed(new platform::ColorButton(CPAPSet), kUpNames[i], left + 58, top - 2, 25, 25);
        r.up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
        r.up->setProperty(kTagProperty, +1);
        for (platform::ColorButton *b : {r.down, r.up}) {
            b->setIconSize(QSize(15, 15));
            b->setFocusPolicy(Qt::NoFocus);
            connect(b, &QPushButton::pressed, this, [this, b] { TimerBtnMouseDown(b); });
            connect(b, &QPushButton::released, this, [this, b] { TimerBtnMouseUp(b); });
            connect(b, &QPushButton::clicked, this, [this, b] { SetButtonClick(b); });
        }
    }
    HumidActive = placed(new QCheckBox(CPAPSet), "HumidActive", 110, 190, 205, 34);
    VelviInactive = placed(new QRadioButton(CPAPSet), "VelviInactive", 192, 20, 125, 20);
    VelviRampOnly = placed(new QRadioButton(CPAPSet), "VelviRampOnly", 192, 42, 125, 20);
    ChkRampDisabled = placed(new QCheckBox(CPAPSet), "ChkRampDisabled", 192, 70, 125, 40);
    ChkRampActive = placed(new QCheckBox(CPAPSet), "ChkRampActive", 192, 114, 125, 40);
    // The Velvi choices are a group of their own inside the settings group.
    VelviInactive->setAutoExclusive(false);
    VelviRampOnly->setAutoExclusive(false);

    ResetDefault = placed(new platform::ColorButton(this), "ResetDefault", 4, 344, 316, 25);
    saveSettingsOnCard = placed(new platform::ColorButton(this), "saveSettingsOnCard", 4, 376, 316, 25);

    connect(CbBoxDeviceType, &QComboBox::currentIndexChanged, this, [this] { CbBoxDeviceTypeChange(CbBoxDeviceType); });
    connect(EdtSerial, &QLineEdit::textEdited, this, [this] { SerialEditChange(EdtSerial); });
    for (QRadioButton *choice : {ChkCPAP, ChkBilevel, ChkQMode, ChkVelvi})
        connect(choice, &QRadioButton::clicked, this, [this, choice] { UpdateLabels(choice); });
    connect(VelviInactive, &QRadioButton::clicked, this, [this] {
        m_settings.setVelviRampOnly(false);
        render();
    });
    connect(VelviRampOnly, &QRadioButton::clicked, this, [this] {
        m_settings.setVelviRampOnly(true);
        render();
    });
    connect(ChkRampDisabled, &QCheckBox::clicked, this, [this] { ChkRampDisabledClick(ChkRampDisabled); });
    connect(ChkRampActive, &QCheckBox::clicked, this, [this] {
        m_settings.setRampActive(ChkRampActive->isChecked());
        render();
    });
    connect(HumidActive, &QCheckBox::clicked, this, [this] { HumidActiveClick(HumidActive); });
    connect(ResetDefault, &QPushButton::clicked, this, [this] { ResetDefaultClick(ResetDefault); });
    connect(saveSettingsOnCard, &QPushButton::clicked, this, [this] { saveSettingsOnCardClick(saveSettingsOnCard); });
}

void TOffLineForm::FormCreate(QObject *)
{
    m_settings = therapy::OfflineSettings();
    render();
}

void TOffLineForm::FormDestroy(QObject *)
{
    delete offlineRepeatTimer;
    offlineRepeatTimer = nullptr;
}

void TOffLineForm::FormShow(QObject *)
{
    const therapy::SettingsTexts &t = m_texts;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_parts.windowColour);
    pal.setColor(QPalette::WindowText, m_parts.textColour);
    setPalette(pal);
    setAutoFillBackground(true);
    const QColor face = m_parts.shadeColour.isValid() ? m_parts.shadeColour : QColor(0xF0, 0xF0, 0xF0);
    for (platform::ColorButton *b : findChildren<platform::ColorButton *>()) {
        b->setFaceColour(face);
        b->setTextColour(m_parts.textColour);
    }
    // Worded as the patient page words its firmware and serial number.
    LblDeviceType->setText(t.productVersion + QLatin1Char(':'));
    LblSerial->setText(t.serialNo + QLatin1Char(':'));
    {
        const QSignalBlocker block(CbBoxDeviceType);
        CbBoxDeviceType->clear();
        for (int type = 0; type < therapy::OfflineSettings::kDeviceTypeCount; ++type)
            CbBoxDeviceType->addItem(therapy::OfflineSettings::deviceTypeName(type));
        CbBoxDeviceType->setCurrentIndex(m_settings.deviceType());
    }
    ChkCPAP->setText(t.cpap);
    ChkBilevel->setText(t.psv);
    ChkQMode->setText(t.qmode);
    ChkVelvi->setText(t.velvi);
    CPAPSet->setTitle(QStringLiteral("Pelora Settings"));
    rows[std::size_t(E::PStart)].label->setText(QStringLiteral("Ra P ") + t.unit);
    rows[std::size_t(E::TStart)].label->setText(QStringLiteral("Ra T(min)"));
    rows[std::size_t(E::TrigI)].label->setText(t.triggerInsp);
    rows[std::size_t(E::TrigE)].label->setText(t.triggerExp);
    rows[std::size_t(E::BackUp)].label->setText(t.backupRate);
    rows[std::size_t(E::RiseTime)].label->setText(t.riseTime);
    rows[std::size_t(E::humidifier)].label->setText(t.humidifier);
    for (Row &r : rows) {
        r.up->setToolTip(t.increaseValue);
        r.down->setToolTip(t.decreaseValue);
    }
    VelviInactive->setText(t.velviEnabled);
    VelviRampOnly->setText(t.velviRampOnly);
    ChkRampDisabled->setText(t.ramp + QStringLiteral(": ") + t.velviDisabled);
    ChkRampActive->setText(t.rampOn + QStringLiteral(" (") + t.offlineAlways + QLatin1Char(')'));
    HumidActive->setText(t.humidifierOn);
    ResetDefault->setText(t.deliverySettings);
    ResetDefault->setToolTip(t.resetCpapValues);
    saveSettingsOnCard->setText(t.saveSettingsBtn);
    saveSettingsOnCard->setToolTip(t.saveSettingsBtnHint);
    // The bold of the group is its caption's only.
    QFont plain = CPAPSet->font();
    plain.setBold(false);
    for (QWidget *w : CPAPSet->findChildren<QWidget *>())
        w->setFont(plain);
    for (QCheckBox *box : {ChkRampDisabled, ChkRampActive, HumidActive})
        setWrappedText(box, box->text());
    render();
}

void TOffLineForm::render()
{
    m_rendering = true;
    const therapy::OfflineSettings &s = m_settings;
    const bool shown = s.settingsVisible();
    for (QWidget *w : {static_cast<QWidget *>(CPAPSet), static_cast<QWidget *>(ResetDefault),
                       static_cast<QWidget *>(saveSettingsOnCard)})
        w->setVisible(shown);
    ChkCPAP->setVisible(s.choiceVisible(OfflineChoice::ChkCPAP));
    ChkBilevel->setVisible(s.choiceVisible(OfflineChoice::ChkBilevel));
    ChkQMode->setVisible(s.choiceVisible(OfflineChoice::ChkQMode));
    ChkVelvi->setVisible(s.choiceVisible(OfflineChoice::ChkVelvi));
    const std::optional<OfflineChoice> checked = s.checkedChoice();
    ChkCPAP->setChecked(checked == OfflineChoice::ChkCPAP);
    ChkBilevel->setChecked(checked == OfflineChoice::ChkBilevel);
    ChkQMode->setChecked(checked == OfflineChoice::ChkQMode);
    ChkVelvi->setChecked(checked == OfflineChoice::ChkVelvi);
    if (EdtSerial->text() != s.serialText()) {
        EdtSerial->setText(s.serialText());
        EdtSerial->setCursorPosition(int(s.serialText().size()));
    }
    for (int i = 0; i < therapy::kSettingEditCount; ++i) {
        Row &r = rows[std::size_t(i)];
        const E edit = E(i);
        r.edit->setText(s.editText(edit));
        for (QWidget *w : {static_cast<QWidget *>(r.edit), static_cast<QWidget *>(r.label),
                           static_cast<QWidget *>(r.down), static_cast<QWidget *>(r.up)}) {
            w->setVisible(s.rowVisible(edit));
            w->setEnabled(s.rowEnabled(edit));
        }
    }
    rows[std::size_t(E::PMin)].label->setText(s.pMinLabel(m_texts));
    rows[std::size_t(E::PMax)].label->setText(s.pMaxLabel(m_texts));
    VelviInactive->setVisible(s.velviChoicesVisible());
    VelviRampOnly->setVisible(s.velviChoicesVisible());
    VelviInactive->setChecked(!s.velviRampOnly());
    VelviRampOnly->setChecked(s.velviRampOnly());
    ChkRampDisabled->setChecked(s.rampDisabled());
    ChkRampDisabled->setEnabled(s.rampDisabledEnabled());
    ChkRampActive->setChecked(s.rampActive());
    ChkRampActive->setEnabled(s.rampActiveEnabled());
    HumidActive->setChecked(s.humidifierActive());
    m_rendering = false;
}

void TOffLineForm::CbBoxDeviceTypeChange(QObject *)
{
    m_settings.chooseDeviceType(CbBoxDeviceType->currentIndex());
    render();
}

void TOffLineForm::SerialEditChange(QObject *)
{
    if (m_rendering)
        return;
    const bool fault = m_settings.setSerialText(EdtSerial->text());
    render();
    if (fault)
        showMessage(1, therapy::kSerialRequiredText);
}

void TOffLineForm::UpdateLabels(QObject *sender)
{
    if (sender == ChkCPAP)
        m_settings.chooseMode(OfflineChoice::ChkCPAP);
    else if (sender == ChkBilevel)
        m_settings.chooseMode(OfflineChoice::ChkBilevel);
    else if (sender == ChkQMode)
        m_settings.chooseMode(OfflineChoice::ChkQMode);
    else if (sender == ChkVelvi)
        m_settings.chooseMode(OfflineChoice::ChkVelvi);
    render();
}

E TOffLineForm::editOfButton(QObject *button) const
{
    for (int i = 0; i < therapy::kSettingEditCount; ++i)
        if (rows[std::size_t(i)].down == button || rows[std::size_t(i)].up == button)
            return E(i);
    return E::PMin;
}

void TOffLineForm::MouseDownTimerProc(QObject *button)
{
    if (!button)
        return;
    m_settings.step(editOfButton(button), button->property(kTagProperty).toInt());
    render();
}

void TOffLineForm::SetButtonClick(QObject *sender) { MouseDownTimerProc(sender); }

void TOffLineForm::TimerBtnMouseDown(QObject *sender)
{
    delete offlineRepeatTimer;
    offlineRepeatTimer = new QTimer(this);
    offlineRepeatTimer->setObjectName(QStringLiteral("offlineRepeatTimer"));
    offlineRepeatTimer->setInterval(kRepeatIntervalMs);
    m_repeatButton = sender;
    connect(offlineRepeatTimer, &QTimer::timeout, this, [this] { MouseDownTimerProc(m_repeatButton); });
    offlineRepeatTimer->start();
}

void TOffLineForm::TimerBtnMouseUp(QObject *)
{
    delete offlineRepeatTimer;
    offlineRepeatTimer = nullptr;
    m_repeatButton = nullptr;
}

void TOffLineForm::HumidActiveClick(QObject *)
{
    m_settings.setHumidifierActive(HumidActive->isChecked());
    render();
}

void TOffLineForm::ChkRampDisabledClick(QObject *)
{
    m_settings.setRampDisabled(ChkRampDisabled->isChecked());
    render();
}

void TOffLineForm::ResetDefaultClick(QObject *)
{
    m_settings.resetDefaults();
    render();
}

void TOffLineForm::showMessage(int icon, const QString &text)
{
    QMessageBox box(icon == 1 ? QMessageBox::Critical : QMessageBox::Information, therapy::kOfflineCaption, text,
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("offlineMessage"));
    box.setWindowModality(Qt::ApplicationModal);
    platform::execModal(box);
}

void TOffLineForm::saveSettingsOnCardClick(QObject *)
{
    if (!m_settings.serialValid()) {
        showMessage(1, therapy::kSerialRequiredText);
        return;
    }
    const therapy::CardSettingsRecord record = m_settings.record();
    // An empty card folder is no folder: its delimiter alone would name the system's root.
    QString folder = therapy::cardFolderWithDelimiter(m_ui.cardFolder());
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        if (const std::optional<QString> chosen = chooseCardFolder(this, m_texts.memoryCardDrive, folder)) {
            folder = *chosen;
            keepCardFolder(folder);
        }
    }
    const bool folderExists = !folder.isEmpty() && QFileInfo(folder).isDir();
    const QString file = folder + therapy::kSettingsCardFileName;
    bool replace = true;
    if (folderExists && QFileInfo::exists(file)) {
        QMessageBox box(QMessageBox::Question, therapy::kOfflineCaption, file + QLatin1Char(' ') + m_texts.fileExists,
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setObjectName(QStringLiteral("offlineMessage"));
        replace = platform::execModal(box) == QMessageBox::Yes;
    }
    if (!folderExists || !replace) {
        showMessage(1, m_texts.couldNotSaveSettings);
        return;
    }
    if (therapy::writeSettingsCard(file, record) == therapy::CardFileStatus::Written)
        showMessage(2, m_texts.saveSettingsOnCardMsg);
    else
        showMessage(1, m_texts.couldNotCreateFileMsg);
}
