#pragma once
// The offline settings window: prepares the therapy settings of a device that is not
// connected and writes them to its memory card as SETTINGS.CRD.
#include <QColor>
#include <QDialog>
#include <QHash>

#include <array>
#include <optional>

#include "shell/core/ConfigState.h"
#include "shell/core/UiServices.h"
#include "therapy/core/OfflineSettings.h"
#include "therapy/core/SettingsTexts.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimer;
namespace platform {
class ColorButton;
}

class TOffLineForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 325;
    static constexpr int kClientHeight = 409;
    static constexpr int kRepeatIntervalMs = 250;

    // The program's own objects the window works with, kept by reference; its texts, the
    // language's font and the memory card's folder as the program knows it come through the
    // UiServices.
    struct Parts {
        // The theme's colours (the user may change them), read when the window is shown.
        const QColor &windowColour;
        const QColor &textColour;
        const QColor &shadeColour;
        // A card folder the user chooses here is its folder for the rest of the run, and the
        // ini keeps it (a failed write told).
        ConfigState &config;
    };

    TOffLineForm(const shell::UiServices &ui, const Parts &parts, QWidget *parent);
    ~TOffLineForm() override;

    // The main window's save-settings-to-card command: creates the window with the main
    // window's font, colours and caption, runs it modally and destroys it.
    static void run(const shell::UiServices &ui, const Parts &parts, QWidget *parent);

    void FormCreate(QObject *sender);
    void FormShow(QObject *sender);
    void FormDestroy(QObject *sender);
    void CbBoxDeviceTypeChange(QObject *sender);
    void SerialEditChange(QObject *sender);
    void UpdateLabels(QObject *sender);
    void SetButtonClick(QObject *sender);
    void TimerBtnMouseDown(QObject *sender);
    void TimerBtnMouseUp(QObject *sender);
    void MouseDownTimerProc(QObject *button);
    void HumidActiveClick(QObject *sender);
    void ChkRampDisabledClick(QObject *sender);
    void ResetDefaultClick(QObject *sender);
    void saveSettingsOnCardClick(QObject *sender);

    const therapy::OfflineSettings &settings() const { return m_settings; }
    QTimer *repeatTimer() const { return offlineRepeatTimer; }

    QLabel *LblDeviceType = nullptr;
    QComboBox *CbBoxDeviceType = nullptr;
    QLabel *LblSerial = nullptr;
    QLineEdit *EdtSerial = nullptr;
    QLabel *Image2 = nullptr;
    QRadioButton *ChkCPAP = nullptr;
    QRadioButton *ChkBilevel = nullptr;
    QRadioButton *ChkQMode = nullptr;
    QRadioButton *ChkVelvi = nullptr;
    QGroupBox *CPAPSet = nullptr;
    QRadioButton *VelviInactive = nullptr;
    QRadioButton *VelviRampOnly = nullptr;
    QCheckBox *ChkRampDisabled = nullptr;
    QCheckBox *ChkRampActive = nullptr;
    QCheckBox *HumidActive = nullptr;
    platform::ColorButton *ResetDefault = nullptr;
    platform::ColorButton *saveSettingsOnCard = nullptr;
    // Per setting row: the edit, its label and its down and up buttons.
    struct Row {
        QLineEdit *edit = nullptr;
        QLabel *label = nullptr;
        platform::ColorButton *down = nullptr;
        platform::ColorButton *up = nullptr;
    };
    std::array<Row, therapy::kSettingEditCount> rows;

private:
    void buildControls();
    // Puts the state of the settings on the controls.
    void render();
    // The system message box of the window, task-modal; icon 1 error, 2 information.
    void showMessage(int icon, const QString &text);
    therapy::SettingEdit editOfButton(QObject *button) const;

    shell::UiServices m_ui;
    // The card folder the user chose, for this run and the ini.
    void keepCardFolder(const QString &folder);

    Parts m_parts;
    therapy::SettingsTexts m_texts;
    therapy::OfflineSettings m_settings;
    QTimer *offlineRepeatTimer = nullptr;
    QObject *m_repeatButton = nullptr;
    bool m_rendering = false;
};
