// Choosing the serial port, and the dress of the remote unit's own small windows.
#include "device/RemoteDialogs.h"
#include "TextRecords.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "device/RemoteControls.h"
#include "device/core/DownloadMessages.h"
#include "device/core/SerialPortList.h"
#include "shell/core/ProgramCaption.h"
#include "platform/ColorButton.h"
#include "platform/ExecModal.h"

using remote_panel::longer;

namespace {

QStyle::StandardPixmap iconPixmap(shell::MessageIcon icon)
{
    static const QStyle::StandardPixmap pixmaps[] = {QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
                                                     QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion};
    return pixmaps[int(icon)];
}

RemoteDialogParts &dialogParts()
{
    static RemoteDialogParts parts;
    return parts;
}

// A record's text in the interface language, or the English one without a main window.
QString textOr(txt::Id record, const char *english)
{
    const RemoteDialogParts &parts = dialogParts();
    return parts.ui ? parts.ui->text(record) : QString::fromLatin1(english);
}

} // namespace

void setRemoteDialogParts(RemoteDialogParts parts)
{
    dialogParts() = std::move(parts);
}

const RemoteDialogParts &remoteDialogParts()
{
    return dialogParts();
}

void dressRemoteDialog(QDialog &dialog, const QString &caption, QSize size, shell::MessageIcon icon)
{
    const RemoteDialogParts &parts = dialogParts();
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(caption);
    dialog.setFixedSize(size);
    if (parts.windowColour) {
        QPalette pal = dialog.palette();
        pal.setColor(QPalette::Window, *parts.windowColour);
        pal.setColor(QPalette::WindowText, *parts.textColour);
        dialog.setPalette(pal);
        dialog.setAutoFillBackground(true);
    }
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        dialog.move(screen->geometry().center() - QPoint(size.width() / 2, size.height() / 2));
    if (icon != shell::MessageIcon::None) {
        auto *image = new QLabel(&dialog);
        image->setObjectName(QStringLiteral("messageIcon"));
        image->setPixmap(dialog.style()->standardIcon(iconPixmap(icon), nullptr, &dialog).pixmap(20, 20));
        image->setGeometry(10, 25, 20, 20);
    }
}

platform::ColorButton *addRemoteDialogButton(QDialog &dialog, const QString &text, int result, const QRect &geometry,
                                             const char *name)
{
    auto *b = new platform::ColorButton(text, &dialog);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    QFont f = b->font();
    f.setPointSize(9);
    b->setFont(f);
    // Enter presses the focused button, or the first one while the port list has the focus.
    b->setAutoDefault(true);
    if (const RemoteDialogParts &parts = dialogParts(); parts.shadeColour) {
        b->setFaceColour(*parts.shadeColour);
        b->setTextColour(*parts.textColour);
    }
    QObject::connect(b, &QPushButton::clicked, &dialog, [&dialog, result] { dialog.done(result); });
    return b;
}

QStringList RemoteDialogs::GetComPorts(const QStringList &list)
{
    return device::GetComPorts(list, QString());
}

int RemoteDialogs::SerPortClick(QString &port, shell::MessageIcon icon, QWidget *owner)
{
    const RemoteDialogParts &parts = dialogParts();
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("SerPortDialog"));
    // The port command's caption in the menu.
    const QString portCommand = parts.ui ? parts.ui->text(txt::setComPort) : QString();
    auto *label = new QLabel(portCommand, &dialog);
    QFont big = label->font();
    big.setPointSize(10);
    label->setFont(big);
    // Wider than 180 when the menu's text needs it. Titled with the command: a port as the title
    // read as the port chosen, before any was.
    dressRemoteDialog(dialog, portCommand.isEmpty() ? port : portCommand, QSize(std::max(180, label->sizeHint().width() + 60), 160), icon);
    label->setObjectName(QStringLiteral("portLabel"));
    label->setGeometry(50, 30, dialog.width() - 60, 20);
    auto *ports = new QComboBox(&dialog);
    ports->setObjectName(QStringLiteral("portList"));
    ports->setGeometry(10, 60, dialog.width() - 20, 24);
    QPalette black = ports->palette();
    black.setColor(QPalette::Text, Qt::black);
    ports->setPalette(black);
    ports->addItems(device::GetComPorts({}, port));
    // A port not in the list, such as a device path, can be typed.
    ports->setEditable(true);
    ports->setInsertPolicy(QComboBox::NoInsert);
    int current = int(ports->findText(port, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // The port set before stays the choice until the user picks another, also while it is missing.
    if (current < 0 && device::isPortName(port)) {
        ports->insertItem(0, port);
        current = 0;
    }
    ports->setCurrentIndex(current >= 0 ? current : 0);
    auto *ok = addRemoteDialogButton(dialog, textOr(txt::ok, "OK"), QDialog::Accepted,
                                     QRect(20, 90, 60, 25), "OkButton");
    ok->setDefault(true);
    const QString configured = port;
    auto chosen = [ports, configured] {
        const QString text = ports->currentText().section(QLatin1Char(':'), 0, 0);
        // OK on the port set before keeps it, found or not: nothing the user did not choose is written.
        if (!configured.isEmpty() && text.trimmed() == configured && device::isPortName(configured))
            return configured;
        return device::typedPortName(text);
    };
    // A text that names no port is told and the chooser stays open.
    QObject::disconnect(ok, &QPushButton::clicked, &dialog, nullptr);
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog, ports, chosen, &parts, portCommand] {
        if (!chosen().isEmpty()) {
            dialog.accept();
            return;
        }
        const QString text = textOr(txt::failed_open_com, "Open Com Failed") + QStringLiteral(": ")
            + ports->currentText().trimmed();
        // Captioned with the command, not with the port the chooser was opened on.
        const QString caption = kProgramCaption + QStringLiteral(": ") + portCommand;
        if (parts.ui && parts.ui->message)
            parts.ui->message(shell::notice(text, caption, shell::MessageIcon::Error, 40));
    });
    addRemoteDialogButton(dialog, textOr(txt::cancel, "Cancel"), QDialog::Rejected,
                          QRect(90, 90, 60, 25), "CancelButton");
    platform::fitButtonTexts(dialog);
    if (platform::execModal(dialog) != QDialog::Accepted || chosen().isEmpty())
        return -1;
    port = chosen();
    return 1;
}
