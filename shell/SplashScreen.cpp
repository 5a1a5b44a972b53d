/*
 * Paints the start-up picture in code, lays two texts over it and runs the timed showing. The
 * constructor makes the labels and fills them before placeTexts measures them, and the picture's
 * size sets the window's size. showSplash then shows the window for two waits, changing the lower
 * text between them, and frees it whether or not it was shown.
 */
#include "shell/SplashScreen.h"
#include "TextRecords.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "Version.h"
#include "shell/MainForm.h"

namespace {

constexpr QSize kPictureSize(481, 380);

// The splash picture: a soft blue field with the product mark.
QPixmap splashPicture()
{
    QPixmap picture(kPictureSize);
    QPainter p(&picture);
    QLinearGradient gradient(0, 0, 0, kPictureSize.height());
    gradient.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    gradient.setColorAt(1, QColor(0xC8, 0xDC, 0xFF));
    // A new QPixmap has undefined contents, so the gradient must cover the whole area before
    // anything else is drawn.
    p.fillRect(picture.rect(), gradient);
    p.setPen(QPen(QColor(0x30, 0x60, 0xA0), 3));
    p.drawEllipse(QPoint(kPictureSize.width() / 2, 150), 90, 90);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(46);
    f.setBold(true);
    p.setFont(f);
    // The text box spans y 105 to 195, so its middle is 150, the circle's centre; move both
    // together.
    p.drawText(QRect(0, 105, kPictureSize.width(), 90), Qt::AlignCenter, QStringLiteral("Pelora"));
    return picture;
}

void textLook(QLabel *label, int pixels)
{
    QFont f(QStringLiteral("Arial"));
    // Pixels, not points, keep the text in proportion to the fixed-size picture.
    f.setPixelSize(pixels);
    f.setBold(true);
    label->setFont(f);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    label->setPalette(pal);
}

// Lets the windows paint for a while; user input is kept for later, and the main window runs
// no timer before its first showing has ended.
void waitPainting(int milliseconds)
{
    QEventLoop wait;
    // The timer ends the loop started below. Other queued events are handled meanwhile, so state
    // may change before this returns.
    QTimer::singleShot(milliseconds, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

TForm_Splash::TForm_Splash(QWidget *owner) : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form_Splash"));
    resize(kPictureSize);
    // Created first, so the picture lies beneath the two texts, which are later siblings.
    Image_Splash = new QLabel(this);
    Image_Splash->setObjectName(QStringLiteral("Image_Splash"));
    Image_Splash->setPixmap(splashPicture());
    Image_Splash->setAlignment(Qt::AlignCenter);
    Label_SplashText = new QLabel(QStringLiteral("Pelora PC Software"), this);
    Label_SplashText->setObjectName(QStringLiteral("Label_SplashText"));
    textLook(Label_SplashText, 19);
    LabelInfo = new QLabel(this);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    textLook(LabelInfo, 13);
    LabelInfo->setText(versionText(PELORA_VERSION_MAJOR, PELORA_VERSION_MINOR));
    placeTexts();
}

QString TForm_Splash::versionText(int major, int minor)
{
    return QStringLiteral("%1.%2\n").arg(major).arg(minor);
}

void TForm_Splash::placeTexts()
{
    const QSize picture = Image_Splash->pixmap().size();
    // Resize first: rect(), width() and height() below depend on it. A text 22 pixels high lands
    // at y 380 - 22 - 10 = 348.
    resize(picture);
    Image_Splash->setGeometry(rect());
    Label_SplashText->adjustSize();
    LabelInfo->adjustSize();
    Label_SplashText->move(20, height() - Label_SplashText->height() - 10);
    LabelInfo->move(width() - LabelInfo->width() - 30, 20);
    // Without a screen the position is left alone. On a 1920 x 1080 screen at the origin, (959,
    // 539) less (240, 189) gives (719, 350).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TMainForm::showSplash(bool view)
{
    if (m_ui.splashWindow && view) {
        TForm_Splash *splash = m_ui.splashWindow;
        // The main window stays busy while the splash shows: the splash paints, but clicks, keys
        // and drive notifications wait until the start-up has ended.
        holdDriveNotifications(true);
        splash->show();
        splash->repaint();
        waitPainting(TForm_Splash::stepMilliseconds);
        splash->Label_SplashText->setText(recordText(txt::Loading).isEmpty() ? QStringLiteral("Loading...") : recordText(txt::Loading));
        // The label grows to the right from its old left edge, as placeTexts is not run again.
        splash->Label_SplashText->adjustSize();
        waitPainting(TForm_Splash::stepMilliseconds);
        // Must match the hold above; an early return between them would leave notifications held.
        holdDriveNotifications(false);
    }
    // Also reached when view is false. Clearing the pointer makes a later call do nothing.
    delete m_ui.splashWindow;
    m_ui.splashWindow = nullptr;
}
