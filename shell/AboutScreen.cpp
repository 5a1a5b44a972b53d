/*
 * Builds and runs the About window: a painted picture beside a read-only memo of version, system,
 * user and drive lines. The constructor creates the widgets and calls FormCreate, which colours
 * the memo, starts the closing timer and lets getSystemInfo append the text, version lines first.
 * The timer running out and a press on the picture both end the dialog as rejected. Apropos1Click
 * is the main window's command that opens it, after the device link is bound.
 */
#include "shell/AboutScreen.h"
#include "TextRecords.h"

#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTimer>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Version.h"
#include "data/PatientPage.h"
#include "device/core/DeviceLinkBinding.h"
#include "platform/ExecModal.h"
#include "platform/core/DriveWatch.h"
#include "shell/LanguageFonts.h"
#include "shell/MainForm.h"
#include "shell/core/ProgramCaption.h"

namespace {

constexpr QSize kClientSize(399, 301);
// Limit for the summed lengths of the mount paths, not of the lines shown.
constexpr int kMaxDriveListLength = 256;

// Paints the picture at the full client size. Its size later becomes the window's size, and the
// title text stays left of the memo, which starts at x 176.
QPixmap aboutPicture()
{
    QPixmap picture(kClientSize);
    QPainter p(&picture);
    QLinearGradient gradient(0, 0, kClientSize.width(), 0);
    gradient.setColorAt(0, QColor(0x30, 0x60, 0xA0));
    gradient.setColorAt(1, QColor(0xC8, 0xDC, 0xFF));
    p.fillRect(picture.rect(), gradient);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(28);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(10, 20, 160, 60), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Pelora"));
    return picture;
}

// The name comes from the account of the effective user id, with the USER variable as fallback; it
// can be empty. The entry from getpwuid lies in storage that a later call may overwrite, so the
// name is copied out at once.
QString userName()
{
    if (const passwd *pw = getpwuid(geteuid()))
        if (pw->pw_name && *pw->pw_name)
            return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace

TAboutForm::TAboutForm(TMainForm *mainForm) : QDialog(mainForm), m_main(mainForm)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    AboutImage = new QLabel(panel);
    AboutImage->setObjectName(QStringLiteral("AboutImage"));
    // A QLabel has no click signal, so its mouse presses arrive through eventFilter.
    AboutImage->installEventFilter(this);
    Memo1 = new QPlainTextEdit(panel);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(176, 16, 209, 241);
    Memo1->setReadOnly(true);
    // Read-only text without a caret.
    Memo1->setTextInteractionFlags(Qt::NoTextInteraction);
    Memo1->setFocusPolicy(Qt::NoFocus);
    // Long lines (versions, drives, paths) wrap inside the memo instead of running off its side.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QFont f = Memo1->font();
    f.setPixelSize(12);
    Memo1->setFont(f);
    AboutFormCloseTimer = new QTimer(this);
    AboutFormCloseTimer->setObjectName(QStringLiteral("AboutFormCloseTimer"));
    // The interval is read once here; a change to closeAfterMilliseconds affects only windows
    // built afterwards.
    AboutFormCloseTimer->setInterval(closeAfterMilliseconds);
    connect(AboutFormCloseTimer, &QTimer::timeout, this, [this] { AboutFormCloseTimerTimer(AboutFormCloseTimer); });
    // Has to follow the creation of the memo, the picture label and the timer, since it uses all
    // three.
    FormCreate(this);
    // FormCreate has just fixed the window size, so rect() is final here; taken earlier, the panel
    // would get the default size and cut off its children.
    panel->setGeometry(rect());
}

void TAboutForm::FormCreate(QObject *)
{
    Memo1->clear();
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, QColor(0xCE, 0xE1, 0xFF)); // 16769486 as red, green, blue
    Memo1->setPalette(pal);
    // The time runs from construction, not from the moment the window appears.
    AboutFormCloseTimer->start();
    AboutImage->setPixmap(aboutPicture());
    // The label takes the size of its picture and the window takes the size of the label, so a
    // different picture size changes the window too.
    AboutImage->setGeometry(QRect(QPoint(0, 0), AboutImage->pixmap().size()));
    setFixedSize(AboutImage->size());
    getSystemInfo();
}

// A pair with an empty value is dropped together with its label. No space follows the colon: "File
// name" and "PeloraK2" give "File name:PeloraK2".
QStringList TAboutForm::versionLines(const QList<QPair<QString, QString>> &labelledValues)
{
    QStringList lines;
    for (const auto &[label, value] : labelledValues)
        if (!value.isEmpty())
            lines << label + QLatin1Char(':') + value;
    return lines;
}

// The serial is written in hexadecimal: "/data", "Disk" and 2049 give "/data - Volume Disk - N°801
// ". Without a label the volume part is empty, which leaves two spaces before the N.
QString TAboutForm::driveLine(const QString &root, const QString &label, quint64 serial)
{
    const QString volume = label.isEmpty() ? QString() : QStringLiteral("Volume %1 -").arg(label);
    // One arg call with three texts fills all places in a single pass, so a "%3" inside a volume
    // name stays as it is.
    return QStringLiteral("%1 - %2 N\u00B0%3 ").arg(root, volume, QString::number(serial, 16));
}

namespace {

QString withoutClosingColon(QString text)
{
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

} // namespace

void TAboutForm::GetExeversion()
{
    // A language without text for the record falls back to the English label.
    auto text = [this](txt::Id record, const char *english) {
        const QString t = m_main->recordText(record);
        return t.isEmpty() ? QString::fromUtf8(english) : t;
    };
    const QList<QPair<QString, QString>> keys{
        {text(txt::company, "Company"), QStringLiteral("Aldmark")},
        {text(txt::ProductName, "Product name"), QStringLiteral("Pelora Soft")},
        // The caption ends with its own colon; the line adds one before the value.
        {withoutClosingColon(m_main->translatedTexts().firmwareCaptionText), QStringLiteral(PELORA_VERSION_STRING)},
        {text(txt::file_name, "File name"), QStringLiteral("PeloraK2")},
        {text(txt::FileDescription, "File Description"), QStringLiteral("Pelora PC Software")},
        {text(txt::FileVersion, "File version"), QStringLiteral(PELORA_VERSION_STRING)},
        {m_main->Tabpat()->captionText(PatientPage::Box::Notes), QString()},
    };
    for (const QString &line : versionLines(keys))
        Memo1->appendPlainText(line);
}

// Appends in display order, so the order of the calls is the order of the lines. An unknown user
// still gets an empty line.
void TAboutForm::getSystemInfo()
{
    GetExeversion();
    Memo1->appendPlainText(QStringLiteral("%1 %2 Version %3").arg(QSysInfo::kernelType(), QSysInfo::prettyProductName(), QSysInfo::kernelVersion()));

    const QString user = userName();
    QString userLine;
    if (!user.isEmpty()) {
        // The account's user, not the patient: the name label would read "Surname".
        userLine = m_main->recordText(txt::aboutUser) + QStringLiteral(": ") + user;
        const QString host = QSysInfo::machineHostName();
        if (!host.isEmpty())
            userLine += QStringLiteral(" // ") + host;
    }
    Memo1->appendPlainText(userLine);

    // Fixed drives: real, local file systems on devices that are not removable.
    const QStringList removable = platform::DriveWatch::removableRoots();
    QStringList lines;
    int listLength = 0;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // The "/dev/" test drops virtual file systems such as tmpfs and network shares, whose
        // device names do not start that way.
        if (!volume.isValid() || !volume.isReady() || !volume.device().startsWith("/dev/") || removable.contains(volume.rootPath()))
            continue;
        // One extra character is counted for each path: "/" and "/home" make 2 + 6 = 8.
        listLength += volume.rootPath().size() + 1;
        struct stat st {};
        // The device number of the mounted file system stands in as its serial; 0 when stat fails.
        const quint64 serial = ::stat(volume.rootPath().toLocal8Bit().constData(), &st) == 0 ? static_cast<quint64>(st.st_dev) : 0;
        lines << driveLine(volume.rootPath(), volume.name(), serial);
    }
    // All or nothing: from a total of 256 on, no drive line is shown at all.
    if (listLength < kMaxDriveListLength)
        for (const QString &line : lines)
            Memo1->appendPlainText(line);

    const QString linkVersion = m_main->deviceLinkVersionText();
    if (!linkVersion.isEmpty())
        Memo1->appendPlainText(QStringLiteral("%1: %2 ").arg(QString::fromLatin1(device::kDeviceLinkFileName), linkVersion));
    Memo1->appendPlainText(m_main->recordText(txt::aboutTables));
    // The memo opens on its first line, also when a longer language makes it scroll.
    Memo1->moveCursor(QTextCursor::Start);
}

void TAboutForm::AboutFormCloseTimerTimer(QObject *)
{
    // The timer repeats, so it is stopped before the dialog ends.
    AboutFormCloseTimer->stop();
    done(QDialog::Rejected);
}

void TAboutForm::AboutImageClick(QObject *)
{
    AboutFormCloseTimer->stop();
    done(QDialog::Rejected);
}

bool TAboutForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == AboutImage && event->type() == QEvent::MouseButtonPress)
        AboutImageClick(AboutImage);
    // The press is passed on to the base class and not swallowed here.
    return QDialog::eventFilter(watched, event);
}

// Without a bound device link the window does not open. The dialog lives on the stack and is gone
// when this returns.
void TMainForm::Apropos1Click(QObject *)
{
    if (!bindDeviceLinkIfNeeded())
        return;
    TAboutForm about(this);
    about.setWindowIcon(windowIcon());
    // Replaces the memo colour set by FormCreate with the theme's, so it has to come after
    // construction.
    QPalette pal = about.Memo1->palette();
    pal.setColor(QPalette::Base, themeColours().windowColour);
    pal.setColor(QPalette::Text, themeColours().textColour);
    about.Memo1->setPalette(pal);
    // The title shows the file name without its folder.
    about.setWindowTitle(kProgramCaption + QStringLiteral(": ") + QFileInfo(DocumentState().currentFile).fileName());
    ApplyLanguageFont(&about, configState().uiLanguageId);
    platform::execModal(about);
}
