// The memory-card commands: the import after the save offer, the offer of a card just inserted,
// the progress box's Cancel and the offline settings window's launcher.
#include "shell/CardCommands.h"

#include <QAction>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include <optional>

#include "data/CardWindow.h"
#include "platform/ExecModal.h"
#include "platform/core/DriveWatch.h"
#include "shell/DeviceRoomHosts.h"
#include "shell/DocumentCommands.h"
#include "shell/ExclusiveWork.h"
#include "shell/OffLineFormHost.h"
#include "therapy/OffLineRemote.h"

namespace shell {

CardCommands::CardCommands(const CardCommandParts &parts, QObject *parent) : QObject(parent), m_parts(parts)
{
}

void CardCommands::connectCommands()
{
    const DeviceRoomParts &room = m_parts.room;
    if (room.cardCommand) {
        room.cardCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
        connect(room.cardCommand, &QAction::triggered, this, &CardCommands::importCard);
    }
    if (m_parts.cardSettingsCommand)
        connect(m_parts.cardSettingsCommand, &QAction::triggered, this, &CardCommands::editCardSettings);
    if (room.progress)
        connect(room.progress, &platform::ProgressView::cancelled, this, &CardCommands::cancelProgress);
}

void CardCommands::importCard()
{
    importCardFrom(QString());
}

void CardCommands::importCardFrom(const QString &folder)
{
    if (m_parts.work.running())
        return;
    const ExclusiveWork::Hold work(m_parts.work);
    if (!m_parts.documentCommands.mayClear())
        return;
    shell::importCard(m_parts.room, folder, {.patient = [this](const QString &name) { Q_EMIT patientShown(name); },
                                             .device = [this](const QString &serial) { Q_EMIT deviceShown(serial); }});
}

void CardCommands::offerInsertedCard(int event, const QString &path)
{
    if (event != platform::DriveWatch::MediaInserted && event != platform::DriveWatch::DriveAdded)
        return;
    const QString mount = path.left(260);
    // The second notification of one insertion (drive added, then medium inserted) asks nothing again.
    if (mount == m_offerJustAnswered)
        return;
    // Only a removable drive that holds a card is offered; the card folder stays the one the user
    // chose (any other mount, a folder of another program among them, is none of ours).
    if (event != platform::DriveWatch::MediaInserted && !platform::DriveWatch::removableRoots().contains(mount))
        return;
    const std::optional<QString> offer = CardWindow::offerText(mount, m_parts.room.ui);
    if (!offer)
        return;
    bool import = false;
    {
        // The offer is a prompt of its own: nothing else starts while it is open.
        const ExclusiveWork::Hold work(m_parts.work);
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Pelora PCSW"), *offer, QMessageBox::Yes | QMessageBox::No);
        box.setObjectName(QStringLiteral("CardInsertedBox"));
        box.setWindowModality(Qt::ApplicationModal);
        import = platform::execModal(box) == QMessageBox::Yes;
    }
    if (import)
        importCardFrom(mount);
    m_offerJustAnswered = mount;
    QTimer::singleShot(0, this, &CardCommands::forgetAnsweredOffer);
}

void CardCommands::forgetAnsweredOffer()
{
    m_offerJustAnswered.clear();
}

void CardCommands::cancelProgress()
{
    if (m_parts.documentCommands.loadRunning()) {
        m_parts.documentCommands.cancelLoad();
        return;
    }
    if (m_parts.cancelDownload)
        m_parts.cancelDownload();
}

void CardCommands::editCardSettings()
{
    // The offline settings window writes SETTINGS.CRD itself.
    TOffLineForm::run(m_parts.room.ui, offLineFormParts(m_parts.room), m_parts.room.owner());
}

} // namespace shell
