// The e-mail window's dialogs: the [Email] settings, the address memory with its import and
// the attachments' password.
#include "reports/PeloraSMTP.h"
#include "TextRecords.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFontInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>

#include "platform/ColorButton.h"
#include "shell/ThemeColours.h"
#include "platform/ExecModal.h"
#include "platform/core/Clock.h"
#include "platform/mail/EmailServer.h"
#include "reports/core/EmailBody.h"
#include "reports/core/EmailRecipients.h"
#include "reports/core/EmailSettings.h"
#include "reports/core/MailAccount.h"
#include "reports/core/PrivateTextFile.h"
#include "shell/LanguageFonts.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/TranslatedTexts.h"

namespace {

constexpr int kResultOk = 1;
constexpr int kResultCancel = 3;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 25;
constexpr int kImportPanelWidth = 265;
constexpr int kListRowsShown = 10;
constexpr int kPasswordWidth = 700;
constexpr int kPasswordHeight = 220;

int workAreaWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() : 1024;
}

void centre(QWidget &w)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        w.move(screen->geometry().center() - QPoint(w.width() / 2, w.height() / 2));
}

void blackText(QWidget *w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, Qt::black);
    w->setPalette(pal);
}

// The width of a run-time dialog: "e" as wide as the text, or nine pixels per caption letter.
int dialogWidth(const QDialog &dialog, int characters, const QString &caption)
{
    const int byText = dialog.fontMetrics().horizontalAdvance(QLatin1Char('e')) * characters;
    return std::min(std::max(byText, int(caption.size()) * 9), workAreaWidth());
}

void placeButtonPair(QDialog &dialog, QWidget *first, QWidget *second, int top)
{
    const int W = dialog.width();
    first->setGeometry(W / 3 - kButtonWidth / 2, top, kButtonWidth, kButtonHeight);
    second->setGeometry(2 * W / 3 - kButtonWidth / 2, top, kButtonWidth, kButtonHeight);
}

QLabel *promptLabel(QDialog &dialog, const QString &prompt, int iconSize)
{
    auto *label = new QLabel(prompt, &dialog);
    label->setObjectName(QStringLiteral("promptLabel"));
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPointSize(9);
    label->setFont(f);
    label->setGeometry(50, 15, dialog.width() - 10 - iconSize - 20, iconSize);
    return label;
}

} // namespace

platform::ColorButton *TPeloraSMTPForm::addDialogButton(QDialog &dialog, const QString &caption, int result, const char *name)
{
    auto *b = new platform::ColorButton(caption, &dialog);
    b->setObjectName(QLatin1String(name));
    b->setFaceColour(m_colours.shadeColour);
    b->setTextColour(palette().color(QPalette::WindowText));
    // Enter presses the focused button, or the first one while a field has the focus.
    b->setAutoDefault(true);
    b->resize(kButtonWidth, kButtonHeight);
    connect(b, &QPushButton::clicked, &dialog, [&dialog, result] { dialog.done(result); });
    return b;
}

void TPeloraSMTPForm::addQuestionIcon(QDialog &dialog)
{
    auto *icon = new QLabel(&dialog);
    icon->setObjectName(QStringLiteral("questionIcon"));
    const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(extent, extent));
    icon->setGeometry(10, 10, extent, extent);
}

void TPeloraSMTPForm::SettingsBtnClick()
{
    const reports::MailAccount account = reports::defaultMailAccount();
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("EmailSettingsDialog"));
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const QString hint = SettingsBtn->toolTip();
    const QString caption = kProgramCaption + QStringLiteral(". ") + hint;
    dialog.setWindowTitle(caption);
    dialog.setPalette(palette());
    dialog.setAutoFillBackground(true);
    dialog.setFont(font());
    // The captions stand in the left third: the dialog is wide enough for the longer one whole.
    const QString fromCaption = text(txt::fromByDefault), serverCaption = text(txt::smtpServer);
    const int captionWidth = std::max(dialog.fontMetrics().horizontalAdvance(fromCaption), dialog.fontMetrics().horizontalAdvance(serverCaption));
    dialog.resize(std::min(std::max(dialogWidth(dialog, int(hint.size()), caption), 3 * (captionWidth + 10) + 3), workAreaWidth()), 300);
    const int cw = dialog.width();

    addQuestionIcon(dialog);
    const int iconSize = dialog.findChild<QLabel *>(QStringLiteral("questionIcon"))->width();
    promptLabel(dialog, hint, iconSize);

    const auto labelled = [&dialog, cw](const char *name, const QString &caption, int top) {
        auto *edit = new QLineEdit(&dialog);
        edit->setObjectName(QLatin1String(name));
        edit->setGeometry(cw / 3, top, cw * 2 / 3 - 5, 21);
        blackText(edit);
        auto *label = new QLabel(caption, &dialog);
        label->setObjectName(QLatin1String(name) + QStringLiteral("Label"));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(5, top, cw / 3 - 10, 21);
        label->setBuddy(edit);
        return edit;
    };
    // Each caption is a phrase of its language, not words of the window put side by side.
    QLineEdit *username = labelled("Username", fromCaption, 60);
    QLineEdit *mailServer = labelled("MailServer", serverCaption, 85);
    auto *bodyMemo = new QPlainTextEdit(&dialog);
    bodyMemo->setObjectName(QStringLiteral("BodyMemo"));
    bodyMemo->setTabChangesFocus(true);
    bodyMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bodyMemo->setGeometry(cw / 3, 110, cw * 2 / 3 - 5, 100);
    blackText(bodyMemo);
    auto *bodyLabel = new QLabel(text(txt::bodyByDefault), &dialog);
    bodyLabel->setObjectName(QStringLiteral("BodyMemoLabel"));
    bodyLabel->setTextFormat(Qt::PlainText);
    bodyLabel->setWordWrap(true);
    bodyLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    bodyLabel->setGeometry(5, bodyMemo->y(), cw / 3 - 10, bodyMemo->height());
    const QString client = account.clientName.isEmpty() ? QStringLiteral("xdg-email") : account.clientName;
    auto *forceMapi = new QCheckBox(substitutePlaceholders(text(txt::clientByDefault), {client}), &dialog);
    forceMapi->setObjectName(QStringLiteral("ForceMAPI"));
    forceMapi->setGeometry(5, bodyMemo->geometry().bottom() + 1, cw - 5, 21);
    connect(forceMapi, &QCheckBox::clicked, &dialog, [this, forceMapi] { DynamicSetOptionForm(forceMapi); });

    platform::ColorButton *ok = addDialogButton(dialog, text(txt::ok), kResultOk, "OkButton");
    // The dialog's Cancel closes it; Abort is the send's.
    platform::ColorButton *cancel = addDialogButton(dialog, text(txt::cancel), kResultCancel, "CancelButton");
    placeButtonPair(dialog, ok, cancel, forceMapi->geometry().bottom() + 1 + 10);
    dialog.setFixedSize(cw, ok->geometry().bottom() + 1 + 40);
    centre(dialog);

    // The desktop keeps no account: without one the proposal is empty, not " <>".
    reports::EmailSettings proposal;
    if (!account.displayName.isEmpty() || !account.address.isEmpty())
        proposal.username = account.displayName + QStringLiteral(" <") + account.address + QLatin1Char('>');
    proposal.mailServer = account.server;
    proposal.bodyLines = QStringList{text(txt::edtBodyMemo)};
    const shell::SettingsStore &settings = m_ui.settings();
    const reports::EmailSettings stored = reports::readEmailSettings(settings, proposal, codePage());
    username->setText(stored.username);
    mailServer->setText(stored.mailServer);
    forceMapi->setChecked(stored.forceMapi);
    DynamicSetOptionForm(forceMapi);
    const QStringList shownBody = isDefaultBody(stored.bodyLines) ? proposal.bodyLines : stored.bodyLines;
    bodyMemo->setPlainText(shownBody.join(QLatin1Char('\n')));

    platform::fitButtonTexts(dialog);
    if (platform::execModal(dialog) != kResultOk)
        return;
    reports::EmailSettings chosen;
    chosen.username = username->text();
    chosen.mailServer = mailServer->text();
    chosen.forceMapi = forceMapi->isChecked();
    const QStringList bodyLines = bodyMemo->toPlainText().isEmpty() ? QStringList() : bodyMemo->toPlainText().split(QLatin1Char('\n'));
    // The default body is not stored: it follows the interface language.
    if (!isDefaultBody(bodyLines))
        chosen.bodyLines = bodyLines;
    const QString previousSender = DSMTPServer->username();
    DSMTPServer->setUsername(chosen.username);
    DSMTPServer->setHost(chosen.mailServer);
    // A sender or body typed for this mail stays; the fields follow the settings where they
    // still show what the settings gave them.
    const QString from = edtMailFrom->text();
    if (!chosen.username.isEmpty() && (from.trimmed().isEmpty() || from == previousSender))
        edtMailFrom->setText(chosen.username);
    m_ui.reportWrite(reports::writeEmailSettings(settings, chosen, codePage()), settings.path());
    if (Memo_Message->toPlainText() == m_filledBody)
        fillBody(bodyLines.isEmpty() ? proposal.bodyLines : bodyLines);
}

void TPeloraSMTPForm::DynamicSetOptionForm(QCheckBox *forceMapiBox)
{
    if (auto *server = forceMapiBox->parentWidget()->findChild<QLineEdit *>(QStringLiteral("MailServer")))
        server->setEnabled(!forceMapiBox->isChecked());
}

void TPeloraSMTPForm::EmailDirBtnClick()
{
    SelectEmails(this, EmailDirBtn->toolTip(), Memo_MailTo);
    Memo_MailTo->moveCursor(QTextCursor::Start);
    Memo_MailTo->ensureCursorVisible();
}

void TPeloraSMTPForm::resizeAddressDialog(QDialog &dialog)
{
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("ACheckListBox"));
    auto *import = dialog.findChild<QPushButton *>(QStringLiteral("ImportButton"));
    const int rows = list->count() <= 9 ? list->count() : kListRowsShown;
    const int fontSize = std::max(1, QFontInfo(dialog.font()).pointSize());
    list->setGeometry(5, 60, dialog.width() - 10, rows * fontSize * 2 + 10);
    import->setGeometry(5, list->geometry().bottom() + 1 + 10, dialog.width() - 10, 25);
    placeButtonPair(dialog, addressOkButton, addressCancelButton, import->geometry().bottom() + 1 + 10);
}

void TPeloraSMTPForm::SelectEmails(QWidget *, const QString &prompt, QPlainTextEdit *destination)
{
    TMlb2Flaw damage;
    const QStringList memory = reports::readAddressMemory(emailDirPath, codePage(), &damage);
    m_ui.reportDamagedTable(emailDirPath, damage);
    int characters = 30;
    if (!memory.isEmpty()) {
        characters = 0;
        for (const QString &line : memory)
            characters = std::max(characters, int(line.size()));
        characters += 3;
    }

    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SelectEmails"));
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(windowTitle());
    dialog.setPalette(palette());
    dialog.setAutoFillBackground(true);
    dialog.setFont(font());
    dialog.resize(dialogWidth(dialog, characters, windowTitle()), 200);

    addQuestionIcon(dialog);
    promptLabel(dialog, prompt, dialog.findChild<QLabel *>(QStringLiteral("questionIcon"))->width());
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("ACheckListBox"));
    blackText(list);
    for (const QString &entry : memory) {
        auto *item = new QListWidgetItem(reports::addressListItem(entry), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    QStringList clients;
    const QString clientsText = reports::mailClientsText(clients);
    auto *import = new platform::ColorButton(importWord + QStringLiteral(" «« ") + clientsText, &dialog);
    import->setObjectName(QStringLiteral("ImportButton"));
    import->setFaceColour(m_colours.shadeColour);
    import->setTextColour(palette().color(QPalette::WindowText));
    import->setAutoDefault(false);
    addressOkButton = addDialogButton(dialog, text(txt::ok), kResultOk, "OkButton");
    addressOkButton->setEnabled(false);
    addressCancelButton = addDialogButton(dialog, text(txt::cancel), kResultCancel, "CancelButton");
    connect(list, &QListWidget::itemChanged, &dialog, [this, list] { ACheckListClicked(list); });
    connect(import, &QPushButton::clicked, &dialog, [this, &dialog] { UpdateEmailList(&dialog); });
    resizeAddressDialog(dialog);
    dialog.setFixedSize(dialog.width(), addressOkButton->geometry().bottom() + 1 + 50);
    centre(dialog);
    ApplyLanguageFont(&dialog, m_ui.languageId());

    platform::fitButtonTexts(dialog);
    const int result = platform::execModal(dialog);
    addressOkButton = nullptr;
    addressCancelButton = nullptr;
    if (result != kResultOk)
        return;
    QStringList lines = destination->toPlainText().isEmpty() ? QStringList() : destination->toPlainText().split(QLatin1Char('\n'));
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            lines << list->item(i)->text();
    destination->setPlainText(lines.join(QLatin1Char('\n')));
}

void TPeloraSMTPForm::ACheckListClicked(QListWidget *list)
{
    bool any = false;
    for (int i = 0; i < list->count() && !any; ++i)
        any = list->item(i)->checkState() == Qt::Checked;
    if (addressOkButton)
        addressOkButton->setEnabled(any);
}

void TPeloraSMTPForm::UpdateEmailList(QDialog *dialog)
{
    m_ui.reportWrite(listAddressBooks(dialog), emailDirPath);
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("ACheckListBox"));
    const QSignalBlocker quiet(list);
    list->clear();
    const QStringList memory = reports::readAddressMemory(emailDirPath, codePage());
    for (const QString &entry : memory) {
        auto *item = new QListWidgetItem(reports::addressListItem(entry), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    ACheckListClicked(list);
    resizeAddressDialog(*dialog);
    dialog->setFixedSize(dialog->width(), addressOkButton->geometry().bottom() + 1 + 40);
    dialog->update();
}

bool TPeloraSMTPForm::listAddressBooks(QWidget *host)
{
    TMlb2Flaw damage;
    const QStringList memory = reports::readAddressMemory(emailDirPath, codePage(), &damage);
    QStringList entries = reports::importWorkingList(memory);

    auto *panel = new QLabel(host);
    panel->setObjectName(QStringLiteral("ImportPanel"));
    panel->setAlignment(Qt::AlignCenter);
    panel->setAutoFillBackground(true);
    panel->setPalette(host->palette());
    panel->setGeometry((host->width() - kImportPanelWidth) / 2, (host->height() - 42) / 2, kImportPanelWidth, 42);
    panel->show();
    // Painted at once: no click reaches the dialog before the list is rebuilt.
    panel->repaint();
    // The desktop keeps no address book of its own: the import sorts the memory and drops repeats.
    delete panel;
    // A memory not read whole keeps every line it holds.
    if (!damage.whole()) {
        m_ui.reportDamagedTable(emailDirPath, damage);
        return true;
    }
    return reports::writePrivateTextLines(emailDirPath, entries);
}

shell::MessageAnswer TPeloraSMTPForm::InputQueryCol(QString &value, const QString &prompt)
{
    QDialog dialog(parentWidget());
    dialog.setObjectName(QStringLiteral("PasswordQuery"));
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 1024;
    const int W = screenWidth - 100 <= kPasswordWidth ? screenWidth - 100 : kPasswordWidth;
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(text(txt::encrypting));
    dialog.setFixedSize(W, kPasswordHeight);
    QPalette pal = dialog.palette();
    pal.setColor(QPalette::Window, m_colours.windowColour);
    pal.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
    dialog.setPalette(pal);
    dialog.setAutoFillBackground(true);
    if (screen)
        dialog.move(screen->geometry().center() - QPoint(W / 2, kPasswordHeight / 2));
    addQuestionIcon(dialog);
    dialog.findChild<QLabel *>(QStringLiteral("questionIcon"))->move(10, 25);

    auto *entry = new QLineEdit(&dialog);
    entry->setObjectName(QStringLiteral("PasswordEdit"));
    entry->setEchoMode(QLineEdit::Password);
    entry->setGeometry(60, 80, W - 100, 21);
    QPalette black = entry->palette();
    black.setColor(QPalette::Text, Qt::black);
    entry->setPalette(black);
    auto *label = new QLabel(QString(prompt).remove(QLatin1Char('\r')), &dialog);
    label->setObjectName(QStringLiteral("PasswordPrompt"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setBuddy(entry);
    QFont f = label->font();
    f.setPointSize(9);
    label->setFont(f);
    entry->setFont(f);
    label->setFixedWidth(W - 100);
    label->adjustSize();
    label->move(60, std::max(2, entry->y() - label->height() - 3));

    platform::ColorButton *ok = addDialogButton(dialog, text(txt::ok), 1, "OkButton");
    ok->setGeometry(240, 120, 60, 25);
    platform::ColorButton *cancel = addDialogButton(dialog, text(txt::cancel), 2, "CancelButton");
    cancel->setGeometry(400, 120, 60, 25);
    ok->setDefault(true);
    entry->setFocus();
    platform::fitButtonTexts(dialog);

    if (platform::execModal(dialog) != kResultOk)
        return shell::MessageAnswer::Cancel;
    value = entry->text();
    return shell::MessageAnswer::Ok;
}
