// The confirmation whose Yes works only once the box naming what will be lost is ticked.
#include "device/RemoteC.h"
#include "device/RemoteDialogs.h"

#include <QCheckBox>
#include <QLabel>

#include "platform/ColorButton.h"
#include "platform/ExecModal.h"
#include "shell/LanguageFonts.h"
#include "shell/MainForm.h"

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

int TRemote::AskForConfirmation(const QString &text, const QString &tickCaption, const QString &caption, int icon,
                                int widthChars)
{
    TMainForm *main = TMainForm::instance();
    const int W = widthChars * 5 + 100;
    QDialog dialog(main);
    dialog.setObjectName(QStringLiteral("TickConfirmation"));
    dressRemoteDialog(dialog, caption, QSize(W, 160), icon);
    auto *label = new QLabel(text, &dialog);
    label->setObjectName(QStringLiteral("messageText"));
    label->setGeometry(50, 30, W - 50, 40);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setPointSize(label);
    auto *tick = new QCheckBox(tickCaption, &dialog);
    tick->setObjectName(QStringLiteral("ACheckBoxTit"));
    tick->setGeometry(50, 60, W - 100, 20);
    setPointSize(tick);
    QObject::connect(tick, &QCheckBox::clicked, &dialog, [tick] { ACheckBoxTitClicked(tick); });
    const QString yes = main ? main->recordText(214) : QStringLiteral("Yes");
    const QString no = main ? main->recordText(215) : QStringLiteral("No");
    platform::ColorButton *yesButton = addRemoteDialogButton(dialog, yes, kYes, QRect(W / 2 - 80, 90, 60, 25), "YesButton");
    yesButton->setEnabled(false);
    addRemoteDialogButton(dialog, no, kNo, QRect(W / 2 + 20, 90, 60, 25), "NoButton");
    if (main) {
        main->confirmYesButton = yesButton;
        ApplyLanguageFont(&dialog, main->configState.uiLanguageId);
    }
    const int answer = platform::execModal(dialog);
    if (main)
        main->confirmYesButton = nullptr;
    return answer == kYes && tick->isChecked() ? 1 : -1;
}

void TRemote::ACheckBoxTitClicked(QCheckBox *box)
{
    if (TMainForm *main = TMainForm::instance(); main && main->confirmYesButton)
        main->confirmYesButton->setEnabled(box->isChecked());
}
