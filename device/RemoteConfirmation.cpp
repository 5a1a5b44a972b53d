// The confirmation whose Yes works only once the box naming what will be lost is ticked.
#include "device/RemoteDialogs.h"
#include "TextRecords.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <QLabel>

#include "platform/ColorButton.h"
#include "platform/FocusShown.h"
#include "platform/ExecModal.h"
#include "platform/ConfirmationWidth.h"
#include "shell/LanguageFonts.h"

namespace {

constexpr int kYes = 6;
constexpr int kNo = 7;

void setPointSize(QWidget *w)
{
    QFont f = w->font();
    f.setPointSize(9);
    w->setFont(f);
}

} // namespace

shell::MessageAnswer RemoteDialogs::AskForConfirmation(const QString &text, const QString &tickCaption, const QString &caption,
                                                 shell::MessageIcon icon, int widthChars)
{
    const RemoteDialogParts &parts = remoteDialogParts();
    int W = widthChars * 5 + 100;
    QDialog dialog(parts.owner.data());
    dialog.setObjectName(QStringLiteral("TickConfirmation"));
    dressRemoteDialog(dialog, caption, QSize(W, 160), icon);
    auto *label = new QLabel(text, &dialog);
    label->setObjectName(QStringLiteral("messageText"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setPointSize(label);
    auto *tick = new QCheckBox(tickCaption, &dialog);
    tick->setObjectName(QStringLiteral("ACheckBoxTit"));
    setPointSize(tick);
    const QString yes = parts.ui ? parts.ui->text(txt::yes) : QStringLiteral("Yes");
    const QString no = parts.ui ? parts.ui->text(txt::no) : QStringLiteral("No");
    platform::ColorButton *yesButton = addRemoteDialogButton(dialog, yes, kYes, QRect(), "YesButton");
    yesButton->setEnabled(false);
    platform::ColorButton *noButton = addRemoteDialogButton(dialog, no, kNo, QRect(), "NoButton");
    // Yes answers only while the box is ticked; Enter answers No, which loses nothing.
    QObject::connect(tick, &QCheckBox::clicked, yesButton, [tick, yesButton] { yesButton->setEnabled(tick->isChecked()); });
    noButton->setDefault(true);
    // The box has the focus, and shows it: Space ticks it.
    tick->setFocus();
    platform::showFocusFromOpening(dialog);
    if (parts.ui)
        ApplyLanguageFont(&dialog, parts.ui->languageId());

    // A text still too long for the widest window wraps.
    W = confirmationWidth(widthChars, *label, {tick});
    const QScreen *screen = QGuiApplication::primaryScreen();
    label->setWordWrap(label->sizeHint().width() > W - 60);
    // Below one line of text the tick box and buttons move down as far as the text needs.
    const int textHeight = label->wordWrap() ? label->heightForWidth(W - 60) : label->sizeHint().height();
    const int extra = std::max(0, textHeight - 25);
    dialog.setFixedSize(W, 160 + extra);
    if (screen)
        dialog.move(screen->geometry().center() - QPoint(W / 2, (160 + extra) / 2));
    label->setGeometry(50, 30, W - 60, 40 + extra);
    tick->setGeometry(50, 60 + extra, W - 100, std::max(20, tick->sizeHint().height()));
    yesButton->setGeometry(W / 2 - 80, 90 + extra, 60, 25);
    noButton->setGeometry(W / 2 + 20, 90 + extra, 60, 25);
    platform::fitButtonTexts(dialog);
    const int answer = platform::execModal(dialog);
    return answer == kYes && tick->isChecked() ? shell::MessageAnswer::Yes : shell::MessageAnswer::No;
}
