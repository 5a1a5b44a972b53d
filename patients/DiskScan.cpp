#include "patients/DiskScan.h"
#include "TextRecords.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <numbers>

#include "patients/PeloraPatDBSrce.h"
#include "patients/core/DiskScanThread.h"
#include "patients/core/PatientDatabase.h"
#include "patients/core/ScanHitRegister.h"
#include "platform/ColorButton.h"
#include "platform/ExecModal.h"
#include "shell/LanguageFonts.h"
#include "shell/core/ThemeColours.h"

TDiskScanPanel *DiskScanPanel = nullptr;

namespace {

constexpr QSize kClientSize(342, 73);
constexpr QSize kAnimationSize(80, 50);
constexpr QSize kButtonSize(100, 25);
constexpr int kIconSide = 32;
constexpr int kFontPoints = 8;
constexpr int kFrameMilliseconds = 100;
// Hits are written together: one append to the database per batch, not per file; a scan cut
// short loses at most the hits of the last interval, which the next scan finds again.
constexpr int kBatchMilliseconds = 500;

QStyle::StandardPixmap driveGlyph(DriveKind kind)
{
    switch (kind) {
    case DriveKind::Removable: return QStyle::SP_DriveFDIcon;
    case DriveKind::Fixed: return QStyle::SP_DriveHDIcon;
    case DriveKind::Network: return QStyle::SP_DriveNetIcon;
    case DriveKind::CdRom: return QStyle::SP_DriveCDIcon;
    case DriveKind::RamDisk: return QStyle::SP_ComputerIcon;
    case DriveKind::Other: break;
    }
    return QStyle::SP_DirIcon;
}

} // namespace

// ---- the animation ----

FindFolderAnimation::FindFolderAnimation(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setFixedSize(kAnimationSize);
    m_timer->setInterval(kFrameMilliseconds);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % (kLastFrame + 1);
        update();
    });
}

void FindFolderAnimation::start()
{
    if (!m_timer->isActive()) {
        m_frame = 0;
        m_timer->start();
    }
}

void FindFolderAnimation::stop()
{
    m_timer->stop();
    m_frame = kLastFrame;
    update();
}

bool FindFolderAnimation::isRunning() const
{
    return m_timer->isActive();
}

void FindFolderAnimation::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A folder in the middle, a magnifying glass circling over it.
    const QRectF folder(20, 16, 40, 26);
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(240, 200, 80));
    p.drawRoundedRect(QRectF(folder.left(), folder.top() - 5, 16, 8), 2, 2);
    p.drawRoundedRect(folder, 3, 3);
    const double angle = 2 * std::numbers::pi * m_frame / (kLastFrame + 1);
    const QPointF lens(40 + 14 * std::cos(angle), 24 + 8 * std::sin(angle));
    p.setBrush(QColor(200, 230, 255, 170));
    p.setPen(QPen(QColor(40, 40, 40), 2.5));
    p.drawEllipse(lens, 8, 8);
    p.drawLine(lens + QPointF(6, 6), lens + QPointF(13, 13));
}

// ---- the progress window ----

TDiskScanPanel::TDiskScanPanel(QWidget *owner, shell::UiServices ui, ScanHitRegister &hits, bool skipNetwork)
    : QDialog(owner), skipNetworkDrives(skipNetwork), m_ui(std::move(ui)), m_hits(hits)
{
    DiskScanPanel = this;
    setObjectName(QStringLiteral("DiskScanPanel"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientSize);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f = font();
    f.setPointSize(kFontPoints);
    setFont(f);
    auto label = [this](QLabel *&member, const char *name) {
        member = new QLabel(this);
        member->setObjectName(QLatin1String(name));
    };
    label(Image1, "Image1");
    label(DriveLabel, "DriveLabel");
    label(FileCountLabel, "FileCountLabel");
    Animate1 = new FindFolderAnimation(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    StopScanThreadBtn = new platform::ColorButton(this);
    StopScanThreadBtn->setObjectName(QStringLiteral("StopScanThreadBtn"));
    StopScanThreadBtn->setFixedSize(kButtonSize);
    connect(StopScanThreadBtn, &QPushButton::clicked, this, [this] { StopScanThreadBtnClick(StopScanThreadBtn); });
    m_batchTimer = new QTimer(this);
    m_batchTimer->setSingleShot(true);
    m_batchTimer->setInterval(kBatchMilliseconds);
    connect(m_batchTimer, &QTimer::timeout, this, [this] { registerPendingHits(false); });
    FormCreate(this);
}

TDiskScanPanel::~TDiskScanPanel()
{
    stopWorker();
    if (DiskScanPanel == this)
        DiskScanPanel = nullptr;
}

void TDiskScanPanel::FormCreate(QObject *)
{
    StopScanThreadBtn->setEnabled(true);
    StopScanThreadBtn->setText(m_ui.text(txt::cancel));
    StopScanThreadBtn->setToolTip(m_ui.text(txt::cancel_search));
    showFilesFound(0);
    const int W = kClientSize.width();
    const int H = kClientSize.height();
    Animate1->move(W - 5 - Animate1->width(), (H - Animate1->height()) / 2);
    Image1->setGeometry(10, (H - kIconSide) / 2, kIconSide, kIconSide);
    // Room for a drive and a count as long as the program's drive and count texts.
    const int textLeft = Image1->geometry().right() + 8;
    const int textWidth = Animate1->x() - textLeft - 5;
    DriveLabel->setGeometry(textLeft, 6, textWidth, fontMetrics().height() + 2);
    FileCountLabel->setGeometry(textLeft, DriveLabel->geometry().bottom() + 2, textWidth, fontMetrics().height() + 2);
    StopScanThreadBtn->move(textLeft + (textWidth - kButtonSize.width()) / 2, H - kButtonSize.height() - 6);

    scanThread = new TDiskScanThread(skipNetworkDrives);
    scanThread->setEntryObserver(walkObserver);
    connect(scanThread, &TDiskScanThread::driveStarted, this, &TDiskScanPanel::driveStarted, Qt::QueuedConnection);
    connect(scanThread, &TDiskScanThread::fileFound, this, &TDiskScanPanel::fileFound, Qt::QueuedConnection);
    connect(scanThread, &QThread::finished, this, &TDiskScanPanel::onScanThreadTerminate, Qt::QueuedConnection);
    scanThread->start();
}

void TDiskScanPanel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow(this);
}

void TDiskScanPanel::FormShow(QObject *)
{
    const QColor window = palette().color(QPalette::Window);
    StopScanThreadBtn->setFaceColour(window);
    const bool light = theme::isLight(theme::colourValue(window.red(), window.green(), window.blue()));
    const QColor text = light ? Qt::black : Qt::white;
    StopScanThreadBtn->setTextColour(text);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, text);
    setPalette(pal);
}

void TDiskScanPanel::driveStarted(const QString &root, int kind)
{
    DriveLabel->setText(fontMetrics().elidedText(root, Qt::ElideMiddle, DriveLabel->width()));
    DriveLabel->setToolTip(root);
    const QPixmap picture = style()->standardIcon(driveGlyph(DriveKind(kind))).pixmap(kIconSide, kIconSide);
    Image1->setPixmap(picture.scaled(kIconSide, kIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Image1->setVisible(!picture.isNull());
    Animate1->start();
}

// The counter says what it counts: data files found on the drives, before the database sorts out those it has.
void TDiskScanPanel::showFilesFound(int count)
{
    m_found = count;
    FileCountLabel->setText(QString::number(count) + QLatin1Char(' ') + m_ui.text(txt::files_found));
}

void TDiskScanPanel::fileFound(const QString &path, int count)
{
    showFilesFound(count);
    // Registered on this thread, in the order found, a batch at a time; a file that cannot be read adds no row.
    m_pendingHits << path;
    if (!m_batchTimer->isActive())
        m_batchTimer->start();
}

void TDiskScanPanel::registerPendingHits(bool last)
{
    m_batchTimer->stop();
    if (m_pendingHits.isEmpty())
        return;
    const PatientDbResult added = TPeloraPatDBForm::AddTDFFilesToDatabaseOpen(m_ui, m_hits, m_pendingHits);
    // Another instance may hold the file a moment: the hits wait for the next batch, and only
    // the scan's last batch tells the user that they could not be stored.
    if (TPeloraPatDBForm::failed(added) && !last)
        return;
    m_pendingHits.clear();
    if (TPeloraPatDBForm::failed(added))
        m_ui.reportWrite(false, m_hits.databasePath());
}

void TDiskScanPanel::stopWorker()
{
    if (!scanThread)
        return;
    scanThread->requestStop();
    scanThread->wait();
    // The files handed over before the stop are registered before the window goes.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    delete scanThread;
    scanThread = nullptr;
    registerPendingHits(true);
}

void TDiskScanPanel::StopScanThreadBtnClick(QObject *)
{
    stopWorker();
    StopScanThreadBtn->setEnabled(false);
    Animate1->stop();
    if (!m_ended) {
        m_ended = true;
        done(QDialog::Rejected);
    }
}

void TDiskScanPanel::FormCloseQuery(QObject *, bool &CanClose)
{
    stopWorker();
    CanClose = true;
}

void TDiskScanPanel::reject()
{
    bool canClose = true;
    FormCloseQuery(this, canClose);
    QDialog::reject();
}

void TDiskScanPanel::onScanThreadTerminate()
{
    if (scanThread) {
        scanThread->wait();
        delete scanThread;
        scanThread = nullptr;
    }
    // Every hit came before the end: the last batch completes the database.
    registerPendingHits(true);
    StopScanThreadBtn->setToolTip(QString());
    StopScanThreadBtn->setEnabled(false);
    Animate1->stop();
    Animate1->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{Image1, DriveLabel, FileCountLabel})
        w->hide();
    if (!m_ended) {
        m_ended = true;
        done(QDialog::Accepted);
    }
}

// ---- the command of the database window ----

void TPeloraPatDBForm::Btn_ScanDrivesClick(QObject *)
{
    // Finds that could not be stored would be lost: no scan without a database to hold them.
    // The register brings the database to its columns and reads it whole once for the scan.
    if (refusedReadOnly())
        return;
    ScanHitRegister hits(m_dbPath, codePage());
    if (!reportChange(hits.open()))
        return;
    const int before = PatientDatabase::countRows(m_dbPath);
    int found = 0;
    {
        TDiskScanPanel panel(this, m_ui, hits, !FindNetChkBox->isChecked());
        QPalette pal = panel.palette();
        pal.setColor(QPalette::Window, palette().color(QPalette::Window));
        panel.setPalette(pal);
        panel.setWindowTitle(hint(Btn_ScanDrives));
        ApplyLanguageFont(&panel, m_ui.languageId());
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            panel.move(screen->availableGeometry().center() - panel.rect().center());
        platform::execModal(panel);
        found = panel.filesFound();
    }
    const int after = PatientDatabase::countRows(m_dbPath);
    // Files found, then how many of them the database did not have yet, under the name of the
    // main window's patient database command.
    m_ui.message(shell::notice(QString::number(found) + QLatin1Char(' ') + m_ui.text(txt::files_found)
                                           + QLatin1Char('\n') + m_ui.text(txt::windows_explorer) + QStringLiteral(": +")
                                           + QString::number(after - before),
                                       windowTitle(), shell::MessageIcon::Information, 40));
    if (after > 0) {
        if (!BtnFindPat->isEnabled())
            Btn_SearchStopClick(this);
        for (QWidget *w : std::initializer_list<QWidget *>{BtnFindPat, Btn_TabForm, btnFirst, btnLast, btnNext, btnPrev,
                                                           BtnDeletPat, EditFields, BtnDeletPatAll, OpenTdf})
            w->setEnabled(true);
    }
    if (QFileInfo::exists(m_dbPath))
        reloadLists();
}
