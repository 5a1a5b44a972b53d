// The send of the e-mail window: recipients cleaned and remembered, the attachments
// enciphered with one typed password, then SMTP or the desktop's mail client; the mail
// component's events, the abort button and the one-second watchdog finish it.
#include "reports/PeloraSMTP.h"
#include "TextRecords.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>

#include "platform/ColorButton.h"
#include "platform/ExecModal.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/mail/DesktopMail.h"
#include "platform/mail/EmailServer.h"
#include "platform/mail/MailMessage.h"
#include "platform/core/CodePage.h"
#include "data/core/TefFile.h"
#include "reports/core/AttachmentCipher.h"
#include "reports/core/EmailBody.h"
#include "reports/core/EmailRecipients.h"
#include "reports/core/EmailSentLog.h"
#include "reports/core/EmailSettings.h"
#include "reports/core/MailAccount.h"
#include "reports/core/PrivateTextFile.h"
#include "shell/MainForm.h"
#include "shell/core/ProgramCaption.h"

namespace {

constexpr shell::MessageIcon kIconWarning = shell::MessageIcon::Warning;
constexpr shell::MessageIcon kIconError = shell::MessageIcon::Error;
constexpr shell::MessageIcon kIconInformation = shell::MessageIcon::Information;
constexpr int kResultOk = 1;
constexpr int kPasswordWidth = 700;
constexpr int kPasswordHeight = 220;
constexpr int kTransactionFailed = 554;
const QString kXMailer = QStringLiteral("Pelora Soft Express Mailer");

// The transport's own failures by their codes, in the interface language; a server's reply
// keeps the words of its code.
const std::pair<int, txt::Id> kTransportErrorRecords[] = {
    {platform::mail::kErrorUnreachable, txt::mailUnreachable},   {platform::mail::kErrorNoExchanger, txt::mailNoExchanger},
    {platform::mail::kErrorTimedOut, txt::mailTimedOut},         {platform::mail::kErrorTls, txt::mailTlsUntrusted},
    {platform::mail::kErrorConnectionLost, txt::mailConnectionLost}, {platform::mail::kErrorBadServerName, txt::mailBadServerName},
    {platform::mail::kErrorTlsRefused, txt::mailTlsRefused},
};

QStringList memoLines(const QPlainTextEdit *memo)
{
    return memo->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

QString TPeloraSMTPForm::mailErrorText(int code) const
{
    for (const auto &[error, record] : kTransportErrorRecords)
        if (error == code)
            return text(record);
    return platform::mail::EmailServer::TranslateError(code);
}

QString TPeloraSMTPForm::mailStartErrorText(const QString &error) const
{
    // A send that cannot start names one of the transport's failures, or a missing server.
    for (const auto &[code, record] : kTransportErrorRecords)
        if (error == platform::mail::EmailServer::TranslateError(code))
            return text(record);
    if (error == QLatin1String("No SMTP server is set."))
        return text(txt::enter_valid_smtp);
    return error;
}

shell::Message TPeloraSMTPForm::sendBoxMessage(const QString &message, shell::MessageIcon icon, int extraHeight) const
{
    shell::Message m = shell::notice(message, kProgramCaption + QStringLiteral(". ") + SendSMTPBtn->text(), icon, extraHeight);
    m.widthChars = shell::longerLength(message, kProgramCaption + SendSMTPBtn->text());
    return m;
}

void TPeloraSMTPForm::sendMessage(const QString &message, shell::MessageIcon icon, int extraHeight)
{
    m_main->MyMessageBox(sendBoxMessage(message, icon, extraHeight));
}

void TPeloraSMTPForm::windowMessage(const QString &message, shell::MessageIcon icon, int extraHeight)
{
    m_main->MyMessageBox(shell::notice(message, kProgramCaption, icon, extraHeight));
}

bool TPeloraSMTPForm::internetConnected() const
{
    return DSMTPServer->network().connected();
}

QStringList TPeloraSMTPForm::cleanAndRememberRecipients()
{
    const QStringList recipients = reports::cleanRecipients(memoLines(Memo_MailTo));
    Memo_MailTo->setPlainText(recipients.join(QLatin1Char('\n')));
    const int page = codePage();
    QStringList memory = QFileInfo::exists(emailDirPath) ? reports::readTextLines(emailDirPath, page) : QStringList();
    m_main->reportWrite(reports::writePrivateTextLines(emailDirPath, reports::rememberRecipients(memory, recipients)), emailDirPath);
    return recipients;
}

bool TPeloraSMTPForm::headerFieldsValid(const QStringList &recipients)
{
    if (!edtMailFrom->text().contains(QLatin1Char('@'))) {
        sendMessage(text(txt::enter_valid_email) + QStringLiteral("\n\r\t") + edtMailFrom->text(), kIconWarning, 50);
        return false;
    }
    // A line break in a header field would start a field of its own.
    const struct {
        QLabel *label;
        QStringList values;
    } fields[] = {{Label_Mail_From, {edtMailFrom->text()}}, {Label_Mail_Subject, {edtSubject->text()}}, {Label_Mail_To, recipients}};
    for (const auto &field : fields)
        for (const QString &value : field.values)
            if (platform::mail::holdsLineBreak(value)) {
                sendMessage(field.label->text() + QStringLiteral(": ") + text(txt::invalid_data), kIconWarning, 50);
                return false;
            }
    return true;
}

bool TPeloraSMTPForm::encipherAttachments(bool recipientsPresent, QStringList &sendFiles)
{
    QStringList attachments;
    for (const QString &line : memoLines(Memo_Attachment))
        if (!line.isEmpty())
            attachments << line;
    Memo_Attachment->setPlainText(attachments.join(QLatin1Char('\n')));
    if (attachments.isEmpty())
        return true;
    if (!recipientsPresent) {
        sendMessage(Label_Mail_To->text() + QStringLiteral(": ") + text(txt::value) + QStringLiteral("\r\n"), kIconWarning, 40);
        return false;
    }
    QString prompt = text(txt::EMAilPSSWD);
    for (const QString &path : attachments)
        prompt += QStringLiteral("\n\r\t") + path;
    QString password;
    if (InputQueryCol(password, prompt) != shell::MessageAnswer::Ok)
        return false;
    if (!data::tefPasswordBytes(password, platform::CodePage::forLanguage(m_main->configState.uiLanguageId))) {
        sendMessage(text(txt::passwordNotInCodePage), kIconError, 40);
        return false;
    }
    // Every attachment goes enciphered or the mail does not go at all: all are checked first.
    for (const QString &source : attachments)
        if (!QFileInfo::exists(source) || reports::encipheredName(source).isEmpty()) {
            sendMessage(source + QLatin1Char('\n') + text(txt::file_name_invalid), kIconError, 40);
            return false;
        }
    for (const QString &source : attachments) {
        const QString target = reports::encipheredName(source);
        if (!encipherAttachment(source, target, password))
            return false;
        sendFiles << target;
    }
    return true;
}

bool TPeloraSMTPForm::encipherAttachment(const QString &source, const QString &target, const QString &password)
{
    // An enciphered file already there is kept and sent when the user says so.
    if (QFileInfo::exists(target)) {
        const QString question = target + QLatin1Char(' ') + text(txt::file_exists);
        shell::Message keep = sendBoxMessage(question, kIconError, 30);
        keep.buttons = shell::MessageButtons::YesNo;
        if (m_main->MyMessageBox(keep) != shell::MessageAnswer::Yes)
            return true;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const reports::CipherStatus status =
        reports::encipherAttachment(source, target, password, platform::CodePage::forLanguage(m_main->configState.uiLanguageId));
    QApplication::restoreOverrideCursor();
    if (status != reports::CipherStatus::Ok) {
        const bool unreadable = status == reports::CipherStatus::SourceUnreadable;
        sendMessage(text(unreadable ? txt::couldNotOpenFile : txt::couldNotSaveFile) + QLatin1Char('\n') + (unreadable ? source : target),
                    kIconError, 40);
        return false;
    }
    return true;
}

void TPeloraSMTPForm::sendViaClient(const QStringList &recipients, const QStringList &sendFiles)
{
    QString body;
    for (const QString &line : memoLines(Memo_Message))
        body += line + QLatin1Char('\n');
    const bool sent = platform::mail::sendViaMapi(recipients, {}, edtSubject->text(), body, sendFiles);
    setSendStatus(sent ? reports::kStatusHandedToClient : reports::kStatusFailed);
    const QString client = reports::defaultMailAccount().clientName;
    QString message = text(sent ? txt::operation_successful : txt::operation_not_successful);
    if (!client.isEmpty())
        message += QStringLiteral("\t(") + client + QLatin1Char(')');
    sendMessage(message, kIconInformation, 50);
}

void TPeloraSMTPForm::sendViaSmtp(const QStringList &recipients, const QStringList &sendFiles, const QString &dns)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DSMTPServer->setXMailer(kXMailer);
    DSMTPServer->setConnections(1);
    DSMTPServer->setFrom(edtMailFrom->text());
    DSMTPServer->setHeaderFrom(edtMailFrom->text());
    DSMTPServer->setSubject(edtSubject->text());
    DSMTPServer->setBody(memoLines(Memo_Message));
    DSMTPServer->setAttachments(sendFiles);
    DSMTPServer->setRecipients(recipients);
    DSMTPServer->setDns(dns);
    m_watchdogFired = false;
    AbortBtn->show();
    SendSMTPBtn->hide();
    repaint();

    DSMTPServer->setHostType(platform::mail::EmailServer::htInternal);
    QString error;
    if (DSMTPServer->doConnect(&error)) {
        QApplication::restoreOverrideCursor();
        return;
    }
    // No exchanger could be found: the configured server relays the mail.
    DSMTPServer->setHostType(platform::mail::EmailServer::htExternal);
    DSMTPServer->setUsername(edtMailFrom->text());
    const bool started = DSMTPServer->doConnect(&error);
    QApplication::restoreOverrideCursor();
    if (!started) {
        setSendStatus(reports::kStatusFailed);
        restoreSendButtons();
        sendMessage(mailStartErrorText(error), kIconError, 30);
    }
}

void TPeloraSMTPForm::SendSMTPBtnClick()
{
    // A click that reaches the hidden button while a mail goes out sends nothing more.
    if (DSMTPServer->inProgress())
        return;
    QStringList sendFiles;
    const bool forceMapi = reports::readForceMapi(platform::IniFile(m_main->configState.iniPath, codePage()));

    // Every send remembers its recipients, also one that stops below.
    const QStringList recipients = cleanAndRememberRecipients();
    const bool recipientsPresent = !recipients.isEmpty();

    const bool connected = forceMapi || internetConnected();
    const bool serverSet = forceMapi || !DSMTPServer->host().isEmpty();

    if (!headerFieldsValid(recipients))
        return;
    if (!serverSet) {
        sendMessage(text(txt::enter_valid_smtp), kIconWarning, 50);
        SettingsBtnClick();
        return;
    }
    if (!encipherAttachments(recipientsPresent, sendFiles))
        return;

    if (!connected || !recipientsPresent) {
        if (!connected)
            sendMessage(QStringLiteral("Internet: ") + text(txt::no_network_connection), kIconInformation, 50);
        return;
    }

    QString dns = DSMTPServer->GetTheDNS(1);
    if (dns.isEmpty())
        dns = DSMTPServer->GetTheDNS(2);
    appendSendRow();
    // The new row painted; clicks wait until the send has started.
    repaint();

    if (dns.isEmpty() || forceMapi)
        sendViaClient(recipients, sendFiles);
    else
        sendViaSmtp(recipients, sendFiles, dns);
}

void TPeloraSMTPForm::appendSendRow()
{
    QList<QStringList> rows = gridRows();
    for (QStringList &row : rows)
        row[reports::kLogColumns].clear();
    const QStringList attachments = reports::attachmentNames(memoLines(Memo_Attachment));
    rows << QStringList{QString(), reports::mailDateTimeText(platform::Clock::now(), m_main->configState.uiLanguageId),
                        memoLines(Memo_MailTo).join(QStringLiteral(", ")), attachments.join(QStringLiteral(" && ")),
                        QStringLiteral("1")};
    setGridRows(rows);
    fitLogGridColumns();
    EmailLog_SG->scrollToBottom();
}

void TPeloraSMTPForm::setSendStatus(const QString &status)
{
    int row = EmailLog_SG->rowCount() - 1;
    for (int r = 0; r < EmailLog_SG->rowCount(); ++r)
        if (EmailLog_SG->item(r, 0) && EmailLog_SG->item(r, 0)->data(Qt::UserRole).toBool())
            row = r;
    if (row >= 0 && EmailLog_SG->item(row, 0))
        EmailLog_SG->item(row, 0)->setText(status);
}

void TPeloraSMTPForm::restoreSendButtons()
{
    AbortBtn->hide();
    SendSMTPBtn->show();
}

void TPeloraSMTPForm::AbortBtnClick()
{
    DSMTPServer->Abort();
}

shell::MessageAnswer TPeloraSMTPForm::InputQueryCol(QString &value, const QString &prompt)
{
    QDialog dialog(m_main);
    dialog.setObjectName(QStringLiteral("PasswordQuery"));
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 1024;
    const int W = screenWidth - 100 <= kPasswordWidth ? screenWidth - 100 : kPasswordWidth;
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(text(txt::encrypting));
    dialog.setFixedSize(W, kPasswordHeight);
    QPalette pal = dialog.palette();
    pal.setColor(QPalette::Window, m_main->themeColours.windowColour);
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

void TPeloraSMTPForm::DSMTPServerEmailConnected(int)
{
    statusPanel1->setText(QStringLiteral("Connected"));
}

void TPeloraSMTPForm::DSMTPServerDisplayMsg(int, const QString &message)
{
    statusPanel1->setText(message);
}

void TPeloraSMTPForm::DSMTPServerEmailSent(int)
{
    statusPanel1->setText(QStringLiteral("Mail Sent"));
    setSendStatus(reports::kStatusSent);
}

void TPeloraSMTPForm::DSMTPServerEMailProcessed(int mailIndex, const QString &, int errorCode, int, int)
{
    if (mailIndex + 1 != DSMTPServer->connections() || errorCode <= 0)
        return;
    const QString reason = mailErrorText(errorCode);
    setSendStatus(reports::kStatusFailed);
    statusPanel1->setText(reason);
    windowMessage(text(txt::error) + QStringLiteral(" %1  : %2").arg(errorCode).arg(reason), kIconError, 50);
}

void TPeloraSMTPForm::DSMTPServerFinished(bool aborted)
{
    if (aborted && m_watchdogFired) {
        statusPanel1->setText(platform::mail::EmailServer::TranslateError(kTransactionFailed));
    } else if (aborted) {
        const QString cancelled = text(txt::operation_cancelled);
        statusPanel1->setText(cancelled);
        setSendStatus(reports::kStatusFailed);
        restoreSendButtons();
        windowMessage(cancelled, kIconError, 40);
    } else {
        statusPanel1->clear();
    }
    restoreSendButtons();
}

void TPeloraSMTPForm::Timer1Timer()
{
    statusPanel0->setText(reports::mailDateTimeText(platform::Clock::now(), m_main->configState.uiLanguageId));
    if (!DSMTPServer->inProgress() || m_watchdogFired)
        return;
    if (DSMTPServer->GetTimePassed(DSMTPServer->connections() - 1) < DSMTPServer->timeOut() - 1)
        return;
    // The send has outlived its time-out: it ends here, with one message.
    m_watchdogFired = true;
    setSendStatus(reports::kStatusFailed);
    DSMTPServer->Abort();
    restoreSendButtons();
    windowMessage(platform::mail::EmailServer::TranslateError(kTransactionFailed), kIconError, 40);
}
