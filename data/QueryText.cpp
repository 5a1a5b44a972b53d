/*
 * Runs a small modal dialog that asks for one line of text and places its controls by arithmetic
 * rather than by a layout. The positions build downwards, each control starting from the bottom of
 * the one above, and the dialog is fixed at the size that results. The caller's value fills the
 * edit at the start and is written back only on acceptance.
 */
#include "data/QueryText.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <cmath>

#include "platform/ExecModal.h"

namespace {

constexpr int kMargin = 16;
constexpr int kGap = 10;
constexpr int kBaseWidth = 220;
// Comes to (220 - 32) / 2 - 16 = 78 pixels. In a dialog 252 wide, OK spans 32 to 110 and Cancel
// 142 to 220.
constexpr int kButtonWidth = (kBaseWidth - 2 * kMargin) / 2 - kMargin;

QString textOf(const shell::UiServices &ui, txt::Id record, const char *english)
{
    const QString given = ui.text(record);
    return given.isEmpty() ? QString::fromUtf8(english) : given;
}

} // namespace

bool QueryText(QWidget *parent, const shell::UiServices &ui, const QString &caption, const QString &, QString &value,
               bool passwordMode)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("QueryText"));
    // The system's own caption for this query is not available here; the caller's stands.
    dialog.setWindowTitle(caption);
    // CustomizeWindowHint turns off the default title bar buttons, so only the title and the close
    // button asked for here remain.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    const QString promptText = textOf(ui, txt::EMAilPSSWD, "Enter password");
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 1024;
    const QFontMetrics metrics(dialog.font());
    // At least 220 + 32 = 252 wide, but capped at 60 percent of the screen: 615 on a screen of
    // 1024. A longer prompt wraps.
    const int width = std::min(std::max(metrics.horizontalAdvance(promptText), kBaseWidth) + 2 * kMargin,
                               int(std::ceil(0.6 * screenWidth)));

    auto *prompt = new QLabel(promptText, &dialog);
    prompt->setObjectName(QStringLiteral("promptLabel"));
    prompt->setWordWrap(true);
    // The wrapped prompt's height depends on its width; without a positive answer, one line of the
    // font is taken.
    const int promptHeight = prompt->heightForWidth(width - 2 * kMargin);
    prompt->setGeometry(kMargin, kGap, width - 2 * kMargin, promptHeight > 0 ? promptHeight : metrics.height());

    auto *edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("valueEdit"));
    edit->setEchoMode(passwordMode ? QLineEdit::Password : QLineEdit::Normal);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // '*' for every character
    edit->setText(value);
    edit->selectAll();
    // QRect::bottom() is the last row inside the rectangle, hence the 1 added before the gap.
    edit->setGeometry(kMargin, prompt->geometry().bottom() + 1 + kGap, width - 2 * kMargin, edit->sizeHint().height());

    const QString okText = textOf(ui, txt::ok, "OK");
    const int buttonHeight = QFontMetrics(dialog.font()).height() + 12;
    const int buttonTop = edit->geometry().bottom() + 1 + kGap;
    auto *ok = new QPushButton(okText, &dialog);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    ok->setGeometry(width / 2 - kMargin - kButtonWidth, buttonTop, kButtonWidth, buttonHeight);
    auto *cancel = new QPushButton(textOf(ui, txt::cancel, "Cancel"), &dialog);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setGeometry(width / 2 + kMargin, buttonTop, kButtonWidth, buttonHeight);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

    dialog.setFixedSize(width, buttonTop + buttonHeight + kGap);
    if (screen)
        dialog.move(screen->geometry().center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    edit->setFocus();
    // Cancel and the close button both end here, before value is touched.
    if (platform::execModal(dialog) != QDialog::Accepted)
        return false;
    value = edit->text();
    return true;
}
