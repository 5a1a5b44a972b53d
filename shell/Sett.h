/*
 * Declares a dialog that shows a set of program settings in its controls and lets other code read
 * back what the user has entered. Values come in from the ini or from a ProgramSettings object and
 * go out through const readers, one for the whole set and others for single values. The chosen
 * colour, its changed flag, the logo path and the font size are held in members beside the
 * controls. The control pointers start as null, so a control has to be made before anything reads
 * or shows a value through it.
 */
#pragma once
// The settings window: created at start and kept hidden; it edits a copy of the main window's
// settings (day start, session filters, provider texts), which Save stores and hands back.
#include "TextRecords.h"
#include <QColor>
#include <QDialog>
#include <QTime>

#include "shell/core/ProgramSettings.h"

// Forward declarations are enough for the pointers below; a source file that calls into a control
// must include that control's own header.
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTimeEdit;
class TMainForm;
namespace platform {
class ColorButton;
}

class TPeloraK2Set : public QDialog {
    Q_OBJECT
public:
    explicit TPeloraK2Set(TMainForm *mainForm);
    ~TPeloraK2Set() override;
    // Creates nothing: it hands out the static pointer as it stands, so the caller depends on a
    // window having been registered there.
    static TPeloraK2Set *instance() { return s_instance; }

    // The settings as the controls hold them now, unsaved edits included.
    ProgramSettings editedSettings() const;
    QTime dayStartTime() const;
    int minSessionMinutes() const;
    int minTreatmentHours() const;
    QString providerNameText() const;
    QString providerAdressText() const;
    QString providerTownText() const;
    QString providerTelText() const;
    QString providerWebText() const;
    bool keepHospitalName() const;
    QColor chosenColour() const { return m_chosenColour; }
    bool colourChanged() const { return m_colourChanged; }

    // These handlers are ordinary public methods, not declared slots, so connect them by member
    // pointer or lambda; a string-based SLOT() connection would not find them.
    void FormCreate(QObject *sender);
    void FormShow(QObject *sender);
    // The answer travels back through CanClose, since nothing is returned; the caller passes its
    // own variable and reads it after the call.
    void FormCloseQuery(QObject *sender, bool &CanClose);
    void FormResize(QObject *sender);
    void Panel1Resize(QObject *sender);
    void Panel3Resize(QObject *sender);
    void TransSett();
    void LoadProviderLogo(const QString &path);
    void FontColor();
    void ApplySessClick(QObject *sender);
    void logoChoiceClick(QObject *sender);
    void logodeleteClick(QObject *sender);
    void BckColorClick(QObject *sender);
    void DefaultColorClick(QObject *sender);
    void SplashScreenClick(QObject *sender);
    void PathClick(QObject *sender);
    void SettCloseClick(QObject *sender);

    // The colour the window takes from the main window before it is shown.
    void setWindowColour(const QColor &colour);
    int layoutFontSize() const { return m_fontSize; }
    QString logoPath() const { return m_logoPath; }

    QWidget *Panel1 = nullptr;
    QWidget *Panel3 = nullptr;
    QWidget *Panel4 = nullptr;
    QGroupBox *ReportOptions = nullptr;
    QLabel *ProviderNameLabel = nullptr;
    QLineEdit *ProviderName = nullptr;
    QLineEdit *ProviderAdress = nullptr;
    QLineEdit *ProviderTown = nullptr;
    QLineEdit *ProviderTel = nullptr;
    QLineEdit *ProviderWeb = nullptr;
    QCheckBox *keepHospitalNameChk = nullptr;
    QGroupBox *SessFilt = nullptr;
    QLabel *MinDuration = nullptr;
    QLabel *MinTreat = nullptr;
    QLabel *StartTimeL = nullptr;
    QSpinBox *DayFiltMin = nullptr;
    QSpinBox *DayFiltTreat = nullptr;
    QTimeEdit *DayStart = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *ImageLogo = nullptr;
    platform::ColorButton *logoChoice = nullptr;
    platform::ColorButton *logodelete = nullptr;
    QGroupBox *Other = nullptr;
    platform::ColorButton *BckColor = nullptr;
    platform::ColorButton *DefaultColor = nullptr;
    QCheckBox *SplashScreen = nullptr;
    QGroupBox *DefaultFolder = nullptr;
    platform::ColorButton *Path = nullptr;
    platform::ColorButton *ApplySess = nullptr;
    platform::ColorButton *SettClose = nullptr;

    QString backgroundColourWord = QStringLiteral("Background colour");
    QString providerLabelPrefix = QStringLiteral("Company/Department/");

protected:
    // Receives events only from objects on which this window was installed as a filter; returning
    // true keeps the event from its target.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    // The main window's settings read again from the ini, and shown.
    void readStoredValues();
    void showSettings(const ProgramSettings &settings);
    void showColour(const QColor &colour);
    void storeColour(const QColor &colour);
    QString patientsFolder() const;
    QString record(txt::Id number, const char *english) const;

    // Not an inline static, so exactly one source file must define it.
    static TPeloraK2Set *s_instance;
    // Has no default here, unlike the pointers above, so the constructor must set it before any
    // method reads it.
    TMainForm *m_main;
    // A default-constructed QColor is invalid, which differs from black; it stays so until a
    // colour is assigned.
    QColor m_chosenColour;
    QColor m_buttonShade;
    bool m_colourChanged = false;
    int m_fontSize = 8;
    QString m_logoPath;
};
