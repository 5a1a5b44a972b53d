/*
 * Builds the settings window, lays it out by its own arithmetic and moves values between its
 * controls and the settings store. The provider and session values wait for Save, while the logo,
 * the splash choice, the folder and the colour are written as soon as they are chosen. The main
 * window's CallFormReg drives each opening: window colour, language font, FormShow, the modal run,
 * then FormCloseQuery, which drops unsaved edits and gives a newly chosen colour to the program.
 * The main window's reaction to changed session settings is here as well.
 */
#include "shell/Sett.h"
#include "TextRecords.h"
#include "platform/InterfaceLocale.h"
#include "platform/LayoutSizes.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QAction>

#include "analysis/CalendarPage.h"
#include "analysis/UsageProfilePage.h"
#include "data/PatientPage.h"
#include "platform/ColorButton.h"
#include "platform/ExecModal.h"
#include "platform/PictureFile.h"
#include "platform/core/AppPaths.h"
#include "platform/core/IniFile.h"
#include "shell/LanguageFonts.h"
#include "shell/MainForm.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/SettingsStore.h"
#include "shell/core/ThemeColours.h"
#include "shell/core/MenuAccelerators.h"

// The window built last, or null: the constructor sets it, and the destructor clears it only if it
// still points to the window being destroyed.
TPeloraK2Set *TPeloraK2Set::s_instance = nullptr;

namespace {

const QString kTimeFormat = QStringLiteral("HH:mm:ss");
// Height of the bottom bar with Save and Close; FormResize shares what is left between the two
// panels above it.
constexpr int kPanel4Height = 35;
// Room a group box takes for its caption and border.
constexpr int kGroupCaption = 19;
constexpr int kGroupBorder = 4;

// The store and the theme functions hold a colour as one int, and these two convert it through the
// theme's own functions, so the packing is known there alone. Only red, green and blue are
// carried; transparency is lost.
QColor fromValue(int v) { return QColor(theme::red(v), theme::green(v), theme::blue(v)); }
int toValue(const QColor &c) { return theme::colourValue(c.red(), c.green(), c.blue()); }

// The room inside a widget for its children. A group box of 300 by 150 gives 296 by 131; any other
// widget gives its whole size.
QSize clientOf(const QWidget *w)
{
    if (qobject_cast<const QGroupBox *>(w))
        return QSize(w->width() - kGroupBorder, w->height() - kGroupCaption);
    return w->size();
}

// A plain child widget does not paint its own background unless autoFillBackground is on, so the
// palette colour alone would not show.
void setBackground(QWidget *w, const QColor &colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// A ColorButton keeps its text colour itself, so it is set there; labels, group boxes and check
// boxes take theirs from the palette's WindowText.
void setText(QWidget *w, const QColor &colour)
{
    if (auto *b = qobject_cast<platform::ColorButton *>(w)) {
        b->setTextColour(colour);
        return;
    }
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    w->setPalette(pal);
}

// A folder that could not be made, under the program's caption; the box is as wide as the text.
shell::Message folderErrorMessage(const QString &text)
{
    shell::Message m = shell::notice(text, kProgramCaption, shell::MessageIcon::Error, 40);
    m.widthChars = int(text.size());
    return m;
}

} // namespace

// The order matters: FormCreate writes into the controls buildControls makes, and both read the
// main form, which must not be null. The language signal is connected last, since FormCreate has
// already run TransSett once.
TPeloraK2Set::TPeloraK2Set(TMainForm *mainForm) : QDialog(mainForm), m_main(mainForm)
{
    s_instance = this;
    setObjectName(QStringLiteral("PeloraK2Set"));
    // CustomizeWindowHint turns the default title bar hints off, so that only the title and the
    // close button named here remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // At this size FormResize picks the 10 point font; narrower than 650, down to the minimum of
    // 600, it picks 8.
    resize(650, 500);
    setMinimumSize(600, 460);
    buildControls();
    FormCreate(this);
    connect(mainForm, &TMainForm::languageChanged, this, &TPeloraK2Set::TransSett);
}

TPeloraK2Set::~TPeloraK2Set()
{
    if (s_instance == this)
        s_instance = nullptr;
}

// The main window's text in the interface language, or the given English one, read as UTF-8, when
// that is empty. Hints pass an empty fallback, so a missing hint shows no tool tip rather than an
// English one.
QString TPeloraK2Set::record(txt::Id number, const char *english) const
{
    const QString text = m_main->recordText(number);
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}

// These getters read the controls as they stand, so they also give edits that have not been saved.
QTime TPeloraK2Set::dayStartTime() const { return DayStart->time(); }
int TPeloraK2Set::minSessionMinutes() const { return DayFiltMin->value(); }
int TPeloraK2Set::minTreatmentHours() const { return DayFiltTreat->value(); }
QString TPeloraK2Set::providerNameText() const { return ProviderName->text(); }
QString TPeloraK2Set::providerAdressText() const { return ProviderAdress->text(); }
QString TPeloraK2Set::providerTownText() const { return ProviderTown->text(); }
QString TPeloraK2Set::providerTelText() const { return ProviderTel->text(); }
QString TPeloraK2Set::providerWebText() const { return ProviderWeb->text(); }
bool TPeloraK2Set::keepHospitalName() const { return keepHospitalNameChk->isChecked(); }

// Gathers what Save writes, and showSettings is its mirror. A setting added to one must be added
// to the other, and its control connected to enableSave in buildControls, or its edits are lost or
// cannot be saved.
ProgramSettings TPeloraK2Set::editedSettings() const
{
    ProgramSettings s;
    s.sessions.dayStart = dayStartTime();
    s.sessions.minSessionMinutes = minSessionMinutes();
    s.sessions.minTreatmentHours = minTreatmentHours();
    s.provider.name = providerNameText();
    s.provider.address = providerAdressText();
    s.provider.town = providerTownText();
    s.provider.tel = providerTelText();
    s.provider.web = providerWebText();
    s.provider.keepHospitalName = keepHospitalName();
    return s;
}

// Setting a control to another value fires its change signal, which enables Save just as typing
// does. Code that shows stored values therefore has to disable Save afterwards, not before.
void TPeloraK2Set::showSettings(const ProgramSettings &s)
{
    DayFiltTreat->setValue(s.sessions.minTreatmentHours);
    DayFiltMin->setValue(s.sessions.minSessionMinutes);
    DayStart->setTime(s.sessions.dayStart);
    ProviderName->setText(s.provider.name);
    ProviderAdress->setText(s.provider.address);
    ProviderTown->setText(s.provider.town);
    ProviderTel->setText(s.provider.tel);
    ProviderWeb->setText(s.provider.web);
    keepHospitalNameChk->setChecked(s.provider.keepHospitalName);
}

// Makes the controls and their connections but gives them no place: the resize methods do that.
// The parent given here sets the origin of a control's coordinates, so moving one to another box
// changes its geometry there too.
void TPeloraK2Set::buildControls()
{
    // Returns a plain QWidget, hence the cast at each call back to the type just made.
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto button = [&](QWidget *parent, const char *name) {
        auto *b = new platform::ColorButton(parent);
        named(b, name);
        // Enter in a field confirms what was typed; it presses no button.
        b->setAutoDefault(false);
        return b;
    };
    // Stacked from top to bottom by FormResize: the report header and sessions, then logo, colours
    // and folder, then the buttons.
    Panel1 = named(new QWidget(this), "Panel1");
    Panel3 = named(new QWidget(this), "Panel3");
    Panel4 = named(new QWidget(this), "Panel4");

    ReportOptions = static_cast<QGroupBox *>(named(new QGroupBox(Panel1), "ReportOptions"));
    ProviderNameLabel = static_cast<QLabel *>(named(new QLabel(ReportOptions), "ProviderNameLabel"));
    ProviderName = static_cast<QLineEdit *>(named(new QLineEdit(ReportOptions), "ProviderName"));
    ProviderNameLabel->setBuddy(ProviderName);
    ProviderAdress = static_cast<QLineEdit *>(named(new QLineEdit(ReportOptions), "ProviderAdress"));
    ProviderTown = static_cast<QLineEdit *>(named(new QLineEdit(ReportOptions), "ProviderTown"));
    ProviderTel = static_cast<QLineEdit *>(named(new QLineEdit(ReportOptions), "ProviderTel"));
    ProviderWeb = static_cast<QLineEdit *>(named(new QLineEdit(ReportOptions), "ProviderWeb"));
    keepHospitalNameChk = static_cast<QCheckBox *>(named(new QCheckBox(ReportOptions), "keepHospitalNameChk"));
    // No longer than the ini gives back.
    for (QLineEdit *edit : {ProviderName, ProviderAdress, ProviderTown, ProviderTel, ProviderWeb})
        edit->setMaxLength(platform::IniFile::kMaxValueLength);

    SessFilt = static_cast<QGroupBox *>(named(new QGroupBox(Panel1), "SessFilt"));
    MinDuration = static_cast<QLabel *>(named(new QLabel(SessFilt), "MinDuration"));
    MinTreat = static_cast<QLabel *>(named(new QLabel(SessFilt), "MinTreat"));
    StartTimeL = static_cast<QLabel *>(named(new QLabel(SessFilt), "StartTimeL"));
    DayFiltMin = static_cast<QSpinBox *>(named(new QSpinBox(SessFilt), "DayFiltMin"));
    // The spin box clamps to its range, so a stored value above the limit would be shown as the
    // limit.
    DayFiltMin->setRange(0, SessionSettings::kMaxMinSessionMinutes);
    DayFiltTreat = static_cast<QSpinBox *>(named(new QSpinBox(SessFilt), "DayFiltTreat"));
    DayFiltTreat->setRange(0, SessionSettings::kMaxMinTreatmentHours);
    DayStart = static_cast<QTimeEdit *>(named(new QTimeEdit(SessFilt), "DayStart"));
    DayStart->setDisplayFormat(kTimeFormat);
    for (QWidget *w : std::initializer_list<QWidget *>{MinDuration, MinTreat, StartTimeL})
        static_cast<QLabel *>(w)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    GroupBox1 = static_cast<QGroupBox *>(named(new QGroupBox(Panel3), "GroupBox1"));
    GroupBox2 = static_cast<QGroupBox *>(named(new QGroupBox(GroupBox1), "GroupBox2"));
    ImageLogo = static_cast<QLabel *>(named(new QLabel(GroupBox2), "ImageLogo"));
    ImageLogo->setAlignment(Qt::AlignCenter);
    logoChoice = button(GroupBox1, "logoChoice");
    logodelete = button(GroupBox1, "logodelete");
    Other = static_cast<QGroupBox *>(named(new QGroupBox(Panel3), "Other"));
    BckColor = button(Other, "BckColor");
    DefaultColor = button(Other, "DefaultColor");
    SplashScreen = static_cast<QCheckBox *>(named(new QCheckBox(QStringLiteral("Splash screen"), Other), "SplashScreen"));
    DefaultFolder = static_cast<QGroupBox *>(named(new QGroupBox(Panel3), "DefaultFolder"));
    Path = button(DefaultFolder, "Path");
    ApplySess = button(Panel4, "ApplySess");
    SettClose = button(Panel4, "SettClose");

    // Any edit of a saved control enables Save.
    auto enableSave = [this] { ApplySess->setEnabled(true); };
    // textChanged also fires when the program sets the text, not only when the user types.
    for (QLineEdit *e : {ProviderName, ProviderAdress, ProviderTown, ProviderTel, ProviderWeb})
        connect(e, &QLineEdit::textChanged, this, enableSave);
    connect(keepHospitalNameChk, &QCheckBox::toggled, this, enableSave);
    connect(DayStart, &QTimeEdit::timeChanged, this, enableSave);
    connect(DayFiltMin, &QSpinBox::valueChanged, this, enableSave);
    connect(DayFiltTreat, &QSpinBox::valueChanged, this, enableSave);

    // The handlers take the sender as an argument, so each connection goes through a lambda that
    // names its button.
    connect(ApplySess, &QPushButton::clicked, this, [this] { ApplySessClick(ApplySess); });
    connect(SettClose, &QPushButton::clicked, this, [this] { SettCloseClick(SettClose); });
    connect(logoChoice, &QPushButton::clicked, this, [this] { logoChoiceClick(logoChoice); });
    connect(logodelete, &QPushButton::clicked, this, [this] { logodeleteClick(logodelete); });
    connect(BckColor, &QPushButton::clicked, this, [this] { BckColorClick(BckColor); });
    connect(DefaultColor, &QPushButton::clicked, this, [this] { DefaultColorClick(DefaultColor); });
    // Connected to clicked, not toggled: setChecked from FormCreate then only shows the stored
    // choice and does not write it back.
    connect(SplashScreen, &QCheckBox::clicked, this, [this] { SplashScreenClick(SplashScreen); });
    connect(Path, &QPushButton::clicked, this, [this] { PathClick(Path); });

    // The panels are plain widgets, so their resizes are caught in eventFilter. Panel4 needs no
    // filter, as FormResize places its two buttons itself.
    Panel1->installEventFilter(this);
    Panel3->installEventFilter(this);
}

// Rereads the store and shows its session and provider values over whatever was typed. The logo,
// the splash choice and the colour are not touched here.
void TPeloraK2Set::readStoredValues()
{
    // Each key is read on its own with its default: one bad value leaves the others as stored.
    m_main->settingsStore().reload();
    showSettings(m_main->settingsStore().settings());
}

// Runs once, from the constructor. The stored values are read first, then the logo and splash
// choice from the same store, then all captions are set.
void TPeloraK2Set::FormCreate(QObject *)
{
    // Also the face of the reset button below, which so shows the colour it brings back.
    m_chosenColour = fromValue(theme::kDefaultWindowColour);
    setWindowTitle(kProgramCaption + QLatin1Char(' ') + m_main->SetBtn()->toolTip());
    keepHospitalNameChk->setText(record(txt::keepHospitalName, "Current 'Hospital'"));
    keepHospitalNameChk->setToolTip(record(txt::keepHospitalNameHint, ""));
    m_logoPath.clear();
    SplashScreen->setChecked(true);

    // Reloads the store, so it has to come before the logo path and the splash choice are taken
    // from it.
    readStoredValues();
    const shell::SettingsStore &store = m_main->settingsStore();
    m_logoPath = store.providerLogo();
    SplashScreen->setChecked(store.viewSplashScreen());

    if (!m_logoPath.isEmpty()) {
        // A stored logo that is missing or unreadable is reported at creation.
        const QImage image = platform::readPicture(m_logoPath);
        if (image.isNull()) {
            const QString text = record(txt::not_open_bmp, "Cannot open the image") + QLatin1Char('\n');
            const QString caption = logoChoice->text();
            m_main->MyMessageBox(shell::notice(text, caption, shell::MessageIcon::Error, 40));
            QApplication::beep();
            ImageLogo->clear();
        } else {
            ImageLogo->setPixmap(QPixmap::fromImage(image.convertToFormat(QImage::Format_RGB888)));
        }
    } else {
        ImageLogo->clear();
    }
    DefaultColor->setFaceColour(m_chosenColour);
    // Sets all the captions and, at its end, shows the stored values again.
    TransSett();
    // Must stay last: the values shown by the calls above may have enabled Save through the change
    // signals, though nothing has been edited.
    ApplySess->setEnabled(false);
}

// Sets the captions in the interface language, at creation and at each languageChanged. It ends by
// showing the stored values, so edits not saved would be lost if it ran while the window is open.
void TPeloraK2Set::TransSett()
{
    setWindowTitle(kProgramCaption + QLatin1Char(' ') + m_main->SetBtn()->toolTip());
    ReportOptions->setTitle(record(txt::header, "Report header"));
    logoChoice->setToolTip(record(txt::insert_image, "Insert an image from a file"));
    const QString deleteLogo = record(txt::deleteLogo, "Delete logo");
    logodelete->setText(deleteLogo);
    logodelete->setToolTip(deleteLogo);
    // Kept for the captions of the two colour buttons below. With the English fallbacks they read
    // "Select background color" and "Reset background color".
    backgroundColourWord = record(txt::background_color, "background color");
    // With the English fallbacks the prefix is "Company\Department\"; the caption of the patient
    // page's Hospital field is put after it further down.
    providerLabelPrefix = record(txt::company, "Company") + QLatin1Char('\\') + record(txt::department, "Department") + QLatin1Char('\\');
    ProviderName->setToolTip(record(txt::enter_email_address, "").trimmed());
    Other->setTitle(record(txt::SettingsOptions, "Options"));
    // Close and Save repeat the main window's commands, passed through plainCaption, so their
    // words match the menu's.
    SettClose->setText(shell::plainCaption(m_main->CloseFile()->text()));
    SettClose->setToolTip(record(txt::CancelSettHint, ""));
    SessFilt->setTitle(record(txt::Filtering, "Sessions"));
    MinDuration->setText(record(txt::MinDurSess, "Minimum session duration (min)"));
    MinTreat->setText(record(txt::MinDurTreat, "Minimum treatment per day (h)"));
    StartTimeL->setText(record(txt::DayStartTime, "Start of the day"));
    DefaultFolder->setTitle(record(txt::chooseDefaultFolder, "\u2019Save as\u2019 folder"));
    // Each hint says what its own field does.
    DayFiltMin->setToolTip(record(txt::HintMinDurSess, ""));
    DayFiltTreat->setToolTip(record(txt::HintMinDurTreat, ""));
    // The fields say their units.
    DayFiltMin->setSuffix(QLatin1Char(' ') + record(txt::Main_hour_326, "min"));
    // The suffix is only shown beside the number, as in "4 h"; value() gives the number without
    // it.
    DayFiltTreat->setSuffix(QLatin1Char(' ') + record(txt::Main_hour_325, "h"));
    DayStart->setToolTip(record(txt::HintDayStartTime, ""));
    logoChoice->setText(record(txt::selectLogo, "Select logo"));
    const QString choose = record(txt::Select, "Select") + QLatin1Char(' ') + backgroundColourWord;
    BckColor->setText(choose);
    BckColor->setToolTip(choose);
    const QString reset = record(txt::Reset, "Reset") + QLatin1Char(' ') + backgroundColourWord;
    DefaultColor->setText(reset);
    DefaultColor->setToolTip(reset);
    ApplySess->setText(shell::plainCaption(m_main->Save1()->text()));
    ApplySess->setToolTip(record(txt::ApplySettHint, ""));
    // Needs the prefix set above, and takes the rest from the patient page, so that page must
    // already exist and be in the same language.
    ProviderNameLabel->setText(providerLabelPrefix + m_main->Tabpat()->captionText(PatientPage::Field::Hospital));
    GroupBox1->setTitle(record(txt::report_logo, "Report logo"));
    keepHospitalNameChk->setText(record(txt::keepHospitalName, "Current 'Hospital'"));
    keepHospitalNameChk->setToolTip(record(txt::keepHospitalNameHint, ""));
    SplashScreen->setText(record(txt::SplashScreen, "Splash screen"));
    // An empty provider field says what it holds as a hint in the language on view, never as a value.
    ProviderAdress->setPlaceholderText(record(txt::address, "Address"));
    ProviderTown->setPlaceholderText(record(txt::city, "City"));
    ProviderTel->setPlaceholderText(record(txt::phone, "Phone"));
    // The window is closed here: every control shows its stored value.
    readStoredValues();
}

// Sets only the window itself. FormShow reads the colour back from the palette and passes it to
// the panels, so this has to be called first.
void TPeloraK2Set::setWindowColour(const QColor &colour)
{
    setBackground(this, colour);
}

// Called by CallFormReg before each opening, not by Qt. It brings the colours, the folder caption
// and the layout up to date and starts with Save off.
void TPeloraK2Set::FormShow(QObject *)
{
    const QColor window = palette().color(QPalette::Window);
    for (QWidget *panel : {Panel1, Panel3, Panel4})
        setBackground(panel, window);
    // FontColor judges light or dark by this button's face, so it is set before FontColor is
    // called. The reset button is left out here and keeps the default colour.
    BckColor->setFaceColour(window);

    // The button shade moves each channel 40 away from the window's brightness.
    m_buttonShade = fromValue(theme::shadeOf(toValue(window)));
    for (platform::ColorButton *b : {logoChoice, logodelete, ApplySess, SettClose, Path})
        b->setFaceColour(m_buttonShade);
    FontColor();
    ApplySess->setEnabled(false);
    // From here on the flag means a colour chosen during this opening, which FormCloseQuery then
    // applies.
    m_colourChanged = false;

    const QString folder = patientsFolder();
    // mkpath also succeeds when the folder is already there, so the message comes only when it
    // cannot be made.
    if (!QDir().mkpath(folder)) {
        const QString text = record(txt::CreateDefDir, "Not possible to create the save directory") + QLatin1Char(':') + folder;
        m_main->MyMessageBox(folderErrorMessage(text));
        return;
    }
    Path->setText(m_main->settingsStore().lastSave(platform::AppPaths::documentsFolder()));
    // Called by hand because a new font or language changes the size hints without any resize
    // event.
    FormResize(this);
}

QString TPeloraK2Set::patientsFolder() const
{
    return platform::AppPaths::patientsFolder();
}

// Black text on a light window colour, white on a dark one. The colour is read from the face of
// BckColor, so a caller must have set that first.
void TPeloraK2Set::FontColor()
{
    const QColor text = theme::isLight(toValue(BckColor->faceColour())) ? QColor(Qt::black) : QColor(Qt::white);
    for (QWidget *w : std::initializer_list<QWidget *>{ReportOptions, GroupBox1, GroupBox2, SessFilt, Other, DefaultFolder,
                                                       MinDuration, MinTreat, StartTimeL, ProviderNameLabel, SplashScreen,
                                                       BckColor, logoChoice, logodelete, ApplySess, SettClose, Path,
                                                       keepHospitalNameChk})
        setText(w, text);
}

void TPeloraK2Set::ApplySessClick(QObject *)
{
    // The store signals what changed, and the analysis follows; a Save that did not reach the
    // file says so and leaves Save on, the typed values in place.
    shell::SettingsStore &store = m_main->settingsStore();
    // Save stores the session and provider values only; the other choices are written by their own
    // click handlers.
    if (m_main->reportWrite(store.save(editedSettings()), store.path()))
        ApplySess->setEnabled(false);
}

// Shows a picture in the preview and stores nothing. An empty path or one that is no file clears
// the preview without a word; a file that cannot be read as a picture is reported as well.
void TPeloraK2Set::LoadProviderLogo(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        ImageLogo->clear();
        return;
    }
    const QImage image = platform::readPicture(path);
    if (image.isNull()) {
        const QString text = record(txt::not_open_bmp, "Cannot open the image") + QLatin1Char('\n');
        const QString caption = logoChoice->text();
        m_main->MyMessageBox(shell::notice(text, caption, shell::MessageIcon::Error, 30));
        QApplication::beep();
        ImageLogo->clear();
        return;
    }
    // A 24-bit copy of the same size, shown scaled into the preview.
    const QImage copy = image.convertToFormat(QImage::Format_RGB888);
    // The ratio is kept: a picture of 400 by 200 in a label of 100 by 100 is shown as 100 by 50.
    // The size is at least 1 by 1, since scaling to an empty size would give a null pixmap.
    ImageLogo->setPixmap(QPixmap::fromImage(copy).scaled(ImageLogo->size().expandedTo(QSize(1, 1)), Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation));
}

void TPeloraK2Set::logoChoiceClick(QObject *)
{
    // Qt's own dialog is used instead of the platform's, so the helper below has a Qt dialog to
    // work on.
    QFileDialog dialog(this, logoChoice->text(), QString(), QStringLiteral("Images (JPG) (*.JPG *.jpg *.jpeg)"));
    dialog.setObjectName(QStringLiteral("logoOpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    platform::showFileDetailsInInterfaceLanguage(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (platform::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Stored as an absolute path, so it does not depend on the folder the program is started from.
    const QString path = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
    LoadProviderLogo(path);
    m_logoPath = path;
    // Written at once: closing the window without Save does not undo the choice.
    m_main->reportWrite(m_main->settingsStore().setProviderLogo(path), m_main->settingsStore().path());
}

// Forgets the logo in the preview, in memory and in the store at once; the picture file itself
// stays where it is.
void TPeloraK2Set::logodeleteClick(QObject *)
{
    ImageLogo->clear();
    m_logoPath.clear();
    m_main->reportWrite(m_main->settingsStore().setProviderLogo(QString()), m_main->settingsStore().path());
}

// Previews a colour on the choice button alone. The window and the program take it only when
// FormCloseQuery runs.
void TPeloraK2Set::showColour(const QColor &colour)
{
    BckColor->setFaceColour(colour);
    BckColor->setTextColour(theme::isLight(toValue(colour)) ? QColor(Qt::black) : QColor(Qt::white));
}

// Writes the colour at once and sets the flag by which FormCloseQuery knows it has a colour to
// apply. There is no way back by closing without Save.
void TPeloraK2Set::storeColour(const QColor &colour)
{
    m_chosenColour = colour;
    m_colourChanged = true;
    m_main->reportWrite(m_main->settingsStore().setBckColor(toValue(colour)), m_main->settingsStore().path());
}

// The dialog opens on the button's face, that is the colour chosen last, even when the window does
// not show it yet. Cancel changes nothing.
void TPeloraK2Set::BckColorClick(QObject *)
{
    QColorDialog dialog(BckColor->faceColour(), this);
    dialog.setObjectName(QStringLiteral("colourDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (platform::execModal(dialog) != QDialog::Accepted)
        return;
    const QColor colour = dialog.currentColor();
    showColour(colour);
    storeColour(colour);
}

// Takes the same two steps as a chosen colour, so the default too is stored now and applied at
// closing.
void TPeloraK2Set::DefaultColorClick(QObject *)
{
    const QColor colour = fromValue(theme::kDefaultWindowColour);
    showColour(colour);
    storeColour(colour);
}

void TPeloraK2Set::SplashScreenClick(QObject *)
{
    m_main->reportWrite(m_main->settingsStore().setViewSplashScreen(SplashScreen->isChecked()), m_main->settingsStore().path());
}

// The patients' folder is made before the dialog opens, and without it there is no choice. The
// dialog itself starts at the last save folder.
void TPeloraK2Set::PathClick(QObject *)
{
    const QString folder = patientsFolder();
    if (!QDir().mkpath(folder)) {
        const QString text = QStringLiteral("Cannot create") + folder;
        m_main->MyMessageBox(folderErrorMessage(text));
        return;
    }
    shell::SettingsStore &store = m_main->settingsStore();
    const QString start = store.lastSave(platform::AppPaths::documentsFolder());
    QFileDialog dialog(this, DefaultFolder->title(), start);
    dialog.setObjectName(QStringLiteral("folderDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    platform::showFileDetailsInInterfaceLanguage(dialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (platform::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // cleanPath drops a trailing slash, and the store is given exactly one: "/data/p/" is shown as
    // "/data/p" and stored as "/data/p/". A root "/" already ends in a slash and gets no second
    // one.
    QString chosen = QDir::cleanPath(dialog.selectedFiles().first());
    const bool written = store.setLastSave(chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/'));
    // The caption changes only after a successful write, so it keeps naming the stored folder.
    if (m_main->reportWrite(written, store.path()))
        Path->setText(chosen);
}

// Only ends the modal run. Unsaved edits and a new colour are dealt with by FormCloseQuery, which
// CallFormReg calls next, so closing by the title bar has the same result.
void TPeloraK2Set::SettCloseClick(QObject *)
{
    reject();
}

// Called by CallFormReg after the modal run has ended, so it tidies up rather than asks: CanClose
// is always set to true.
void TPeloraK2Set::FormCloseQuery(QObject *, bool &CanClose)
{
    CanClose = true;
    // Unsaved edits are dropped: the controls and the program show the stored values again.
    readStoredValues();
    // After the values are shown, since showing them may have enabled Save.
    ApplySess->setEnabled(false);

    // The steps follow FormShow: background, panels, button shade, text colour. showColour has
    // already set the face FontColor reads.
    if (m_colourChanged) {
        setBackground(this, m_chosenColour);
        for (QWidget *panel : {Panel1, Panel3, Panel4})
            setBackground(panel, m_chosenColour);
        m_buttonShade = fromValue(theme::shadeOf(toValue(m_chosenColour)));
        for (platform::ColorButton *b : {logoChoice, logodelete, ApplySess, SettClose, Path})
            b->setFaceColour(m_buttonShade);
        FontColor();
        // The shared theme colour is set before UpdateFontBck, so that the main window has the new
        // one in place when it updates.
        m_main->themeColours().windowColour = m_chosenColour;
        m_main->UpdateFontBck();
        m_colourChanged = false;
    }
}

// Opens the settings window, which is kept between openings and not built anew. Colour and font
// come before FormShow, which reads the palette and lays out by the font; FormCloseQuery follows
// however the window was closed.
void TMainForm::CallFormReg(QObject *)
{
    if (!m_ui.settingsWindow)
        return;
    m_ui.settingsWindow->setWindowColour(themeColours().windowColour);
    ApplyLanguageFont(m_ui.settingsWindow, configState().uiLanguageId);
    m_ui.settingsWindow->FormShow(m_ui.settingsWindow);
    platform::execModal(*m_ui.settingsWindow);
    bool canClose = true;
    m_ui.settingsWindow->FormCloseQuery(m_ui.settingsWindow, canClose);
}

// Returns at once when no session setting changed, so a save of provider values alone starts no
// new analysis.
void TMainForm::followSettings(const shell::SettingsChange &change)
{
    // Only loaded data have an analysis; the next load takes the settings as they stand.
    if (!change.sessionsChanged() || (DocumentState().currentFile.isEmpty() && !DocumentState().unsavedDeviceDataFlag))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The main window takes no input while its pages are worked out again; it is enabled before
    // the cursor goes back.
    setEnabled(false);
    pageSet().followSessionSettings(change);
    setEnabled(true);
    QApplication::restoreOverrideCursor();
}

// Lays out a panel's children when the panel is resized. The event then goes on to the base class,
// so nothing is held back from the panel.
bool TPeloraK2Set::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == Panel1)
            Panel1Resize(Panel1);
        else if (watched == Panel3)
            Panel3Resize(Panel3);
    }
    return QDialog::eventFilter(watched, event);
}

void TPeloraK2Set::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize(this);
}

// Places the three panels and the bottom buttons, picks the font size, then lays out both panels.
// It runs at each resize and from FormShow.
void TPeloraK2Set::FormResize(QObject *)
{
    const int W = width(), H = height();
    // The lower panel gets 100 more than the upper. At a height of 500, half of 465 is 232, so the
    // panels are 182 and 282 high and the bar starts at 464; the odd pixel stays free below it.
    Panel1->setGeometry(0, 0, W, (H - kPanel4Height) / 2 - 50);
    Panel3->setGeometry(0, Panel1->height(), W, (H - kPanel4Height) / 2 + 50);
    Panel4->setGeometry(0, Panel3->y() + Panel3->height(), W, kPanel4Height);
    ApplySess->resize(ApplySess->sizeHint().expandedTo(QSize(75, 25)));
    SettClose->resize(SettClose->sizeHint().expandedTo(QSize(75, 25)));
    // The buttons are centred at one third and two thirds of the width, at 216 and 433 for a width
    // of 650. Their size follows the caption but is at least 75 by 25.
    ApplySess->move(Panel4->width() / 3 - ApplySess->width() / 2, 5);
    SettClose->move(Panel4->width() * 2 / 3 - SettClose->width() / 2, 5);

    // 10 points needs both a width of 650 and a height of 500: 650 by 500 gives 10, while 650 by
    // 499 or 640 by 600 gives 8.
    m_fontSize = W < 650 ? 8 : (H >= 500 ? 10 : 8);
    for (QWidget *w : std::initializer_list<QWidget *>{ReportOptions, SessFilt, GroupBox1, GroupBox2, Other, DefaultFolder,
                                                       MinDuration, MinTreat, StartTimeL, ProviderNameLabel, ProviderAdress,
                                                       SplashScreen, BckColor, DefaultColor, DayFiltTreat, DayFiltMin, DayStart,
                                                       logoChoice, logodelete, Path})
        platform::setPointSize(w, m_fontSize);
    // Called again after the fonts are set: the event filter acts only on a changed panel size,
    // and before the new font, while the layouts use size hints that depend on it.
    Panel1Resize(Panel1);
    Panel3Resize(Panel3);
}

void TPeloraK2Set::Panel1Resize(QObject *)
{
    const QSize p1 = Panel1->size();
    ReportOptions->setGeometry(5, 0, p1.width() / 2 - 5, p1.height());
    // The top 50 are for the box's caption and the name label, and the rest is cut into five rows.
    // A panel 182 high leaves 163 inside, so a row is 22.
    const int editHeight = (clientOf(ReportOptions).height() - 50) / 5;
    const int reportWidth = ReportOptions->width();
    ProviderName->setGeometry(10, 50, reportWidth - 15, editHeight);
    // The label's lower edge is at 50, just where the name field begins, whatever its font's
    // height.
    ProviderNameLabel->setGeometry(10, 50 - ProviderNameLabel->sizeHint().height(), reportWidth - 15, ProviderNameLabel->sizeHint().height());
    // Address and town share the second row, telephone and web the third, each taking half the
    // width; each row starts where the one above ends.
    ProviderAdress->setGeometry(10, ProviderName->y() + ProviderName->height(), reportWidth / 2 - 15, editHeight);
    ProviderTown->setGeometry(reportWidth / 2 + 5, ProviderAdress->y(), ProviderAdress->width(), editHeight);
    ProviderTel->setGeometry(10, ProviderTown->y() + ProviderTown->height(), ProviderAdress->width(), editHeight);
    ProviderWeb->setGeometry(ProviderTown->x(), ProviderTel->y(), ProviderAdress->width(), editHeight);
    keepHospitalNameChk->setGeometry(ProviderTel->x(), ProviderTel->y() + ProviderTel->height(), reportWidth - 15,
                                     keepHospitalNameChk->sizeHint().height());

    SessFilt->setGeometry(p1.width() / 2, 5, p1.width() / 2 - 5, p1.height());
    const QSize inner = clientOf(SessFilt);
    // Four parts for three rows, the first part being left free under the caption. With 163
    // inside, a part is 33 and the rows start at 33, 66 and 99.
    const int h = (inner.height() - 30) / 4;
    // Label and field are paired by their place in the two arrays, so their order must stay the
    // same.
    QLabel *labels[] = {MinDuration, MinTreat, StartTimeL};
    QWidget *fields[] = {DayFiltMin, DayFiltTreat, DayStart};
    for (int i = 0; i < 3; ++i) {
        labels[i]->setGeometry(10, (i + 1) * h, inner.width() - 20, h);
        const QSize own = fields[i]->sizeHint();
        // The field keeps its own size, ends 10 before the inner edge and is centred in its row.
        // One of 80 by 25 in an inner width of 316 starts at 226, and in the first row at 37.
        fields[i]->setGeometry(inner.width() - 10 - own.width(), labels[i]->y() + (h - own.height()) / 2, own.width(), own.height());
    }
    MinDuration->show();
    DayFiltMin->show();
}

// The folder box at the bottom is placed first, as the boxes above take their height from its top;
// the logo box, its preview and its buttons then follow from one another.
void TPeloraK2Set::Panel3Resize(QObject *)
{
    const QSize p3 = Panel3->size();
    // A third of the panel less 15, plus the caption: a panel 282 high gives 98, so the box starts
    // at 184 and the logo box ends 5 above it, at 179.
    const int folderHeight = p3.height() / 3 - 15 + kGroupCaption;
    DefaultFolder->setGeometry(0, p3.height() - folderHeight, p3.width(), folderHeight);
    GroupBox1->setGeometry(0, 5, p3.width() / 2 - 5, DefaultFolder->y() - 10);
    // The 50 kept free below the preview box holds the two logo buttons, which start 5 under it
    // and are 25 high.
    GroupBox2->setGeometry(10, kGroupCaption, GroupBox1->width() - 20, clientOf(GroupBox1).height() - 50);
    ImageLogo->setGeometry(kGroupBorder, kGroupCaption - 5, GroupBox2->width() - 2 * kGroupBorder, GroupBox2->height() - 30);
    const int buttonTop = GroupBox2->y() + GroupBox2->height() + 5;
    logoChoice->setGeometry(10, buttonTop, p3.width() / 4 - 20, 25);
    logodelete->setGeometry(p3.width() / 4 + 10, buttonTop, p3.width() / 4 - 20, 25);

    Other->setGeometry(p3.width() / 2, 5, p3.width() / 2 - 5, GroupBox1->height());
    const int otherWidth = clientOf(Other).width();
    // The left edge works out at 50 for any width, which centres a button that is 100 narrower
    // than the box.
    BckColor->setGeometry((otherWidth - (otherWidth - 100)) / 2, 35, otherWidth - 100, 25);
    // Height plus 45 puts it at 70, which is 10 below the first button's lower edge at 60.
    DefaultColor->setGeometry(BckColor->x(), BckColor->height() + 45, BckColor->width(), 25);
    const QSize splash = SplashScreen->sizeHint();
    SplashScreen->setGeometry((otherWidth - splash.width()) / 2, DefaultColor->y() + DefaultColor->height() + 20, splash.width(),
                              splash.height());
    Path->setGeometry(30, 20, clientOf(DefaultFolder).width() - 60, 30);
}
