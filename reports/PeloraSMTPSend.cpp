// The send of the e-mail window: recipients cleaned and remembered, the attachments
// enciphered with one typed password, then SMTP or the desktop's mail client; the mail
// component's events and the one-second watchdog finish it.
#include "reports/PeloraSMTPSend.h"
#include "TextRecords.h"
#include "platform/core/FileAccess.h"
#include "shell/core/FileFailureText.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/core/Clock.h"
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
#include "shell/core/ProgramCaption.h"
#include "shell/core/TranslatedTexts.h"

namespace {

constexpr shell::MessageIcon kIconWarning = shell::MessageIcon::Warning;
constexpr shell::MessageIcon kIconError = shell::MessageIcon::Error;
constexpr shell::MessageIcon kIconInformation = shell::MessageIcon::Information;
constexpr shell::MessageIcon kIconQuestion = shell::MessageIcon::Question;
const QString kXMailer = QStringLiteral("Pelora Soft Express Mailer");

// The transport's own failures by their codes, in the interface language, each naming the
// server; a server's reply is quoted in its own words.
const std::pair<int, txt::Id> kTransportErrorRecords[] = {
    {platform::mail::kErrorUnreachable, txt::mailUnreachable},   {platform::mail::kErrorNoExchanger, txt::mailNoExchanger},
    {platform::mail::kErrorTimedOut, txt::mailTimedOut},         {platform::mail::kErrorTls, txt::mailTlsUntrusted},
    {platform::mail::kErrorConnectionLost, txt::mailConnectionLost}, {platform::mail::kErrorBadServerName, txt::mailBadServerName},
    {platform::mail::kErrorTlsRefused, txt::mailTlsRefused},     {platform::mail::kErrorNoMailLibrary, txt::mailNoLibrary},
};

// An empty memo yields one empty line, not an empty list, because split keeps empty parts. Callers
// therefore get at least one entry and have to filter blanks themselves.
QStringList memoLines(const QPlainTextEdit *memo)
{
    return memo->toPlainText().split(QLatin1Char('\n'));
}

// The enciphered copies of the document's temporary files wait here for the mail or the
// desktop's mail client until the program ends.
QDir copiesFolder()
{
    // Created on the first call and shared by every later send. QTemporaryDir deletes the folder
    // with its contents when the static is destroyed at program end, so a path in it must not be
    // kept for a later run. If the folder cannot be created, the system's temporary directory
    // serves instead, and nothing is deleted from there.
    static const QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("PeloraMail-XXXXXX")));
    return QDir(folder.isValid() ? folder.path() : QDir::tempPath());
}

} // namespace

// The server pointer is read from m_window because the parameter has already been moved from. It
// must be set: the methods below use it without a null test. Passing this as the context object
// ends the connections when either side is destroyed.
EmailSend::EmailSend(const shell::UiServices &ui, const data::Document &document, Window window, QObject *parent)
    : QObject(parent), m_ui(ui), m_document(document), m_window(std::move(window))
{
    using platform::mail::EmailServer;
    EmailServer *server = m_window.server;
    connect(server, &EmailServer::emailConnected, this, [this] { connected(); });
    connect(server, &EmailServer::displayMsg, this, [this](int, const QString &message) { progressMessage(message); });
    connect(server, &EmailServer::emailSent, this, [this] { sent(); });
    connect(server, &EmailServer::emailProcessed, this,
            [this](int mailIndex, const QString &, int errorCode, int, int recipientIndex) {
                processed(mailIndex, errorCode, recipientIndex);
            });
    connect(server, &EmailServer::finished, this, [this](bool aborted) { finished(aborted); });
}

QString EmailSend::text(txt::Id record) const
{
    return m_ui.text(record);
}

// One code page, taken from the interface language, serves the recipient memory, the settings and
// the attachment password, so reading and writing the memory agree.
int EmailSend::codePage() const
{
    return platform::CodePage::forLanguage(m_ui.languageId());
}

// Codes listed in kTransportErrorRecords get a text of their own with only the server filled in.
// Any other code counts as a server's reply: an unlisted 550 becomes "550 " plus its
// TranslateError text, and goes in as the second placeholder after the server.
QString EmailSend::mailErrorText(int code, const QString &server) const
{
    for (const auto &[error, record] : kTransportErrorRecords)
        if (error == code)
            return substitutePlaceholders(text(record), {server});
    const QString reply = QString::number(code) + QLatin1Char(' ') + platform::mail::EmailServer::TranslateError(code);
    return substitutePlaceholders(text(txt::mailRefused), {server, reply});
}

// Names the configured host, since the last attempt of sendViaSmtp goes through that server. With
// code 0 the only clue is the error string, which is compared literally: if the mail component
// words it differently, the raw string is shown untranslated.
QString EmailSend::mailStartErrorText(int code, const QString &error) const
{
    // A send that cannot start names one of the transport's failures, or a missing server.
    if (code != 0)
        return mailErrorText(code, m_window.server->host());
    if (error == QLatin1String("No SMTP server is set."))
        return text(txt::enter_valid_smtp);
    return error;
}

// Builds the message without showing it, so that encipherAttachment can still add Yes/No buttons
// or a cause. The title carries the send button's caption, and the width follows the longer of
// message and title.
shell::Message EmailSend::sendBoxMessage(const QString &message, shell::MessageIcon icon, int extraHeight) const
{
    shell::Message m = shell::notice(message, kProgramCaption + QStringLiteral(". ") + m_window.sendButton->text(), icon, extraHeight);
    m.widthChars = shell::longerLength(message, kProgramCaption + m_window.sendButton->text());
    return m;
}

void EmailSend::sendMessage(const QString &message, shell::MessageIcon icon, int extraHeight)
{
    m_ui.message(sendBoxMessage(message, icon, extraHeight));
}

// Used by the handlers that run after the send has started; the title is the program's caption
// alone, without the button text that sendMessage adds.
void EmailSend::windowMessage(const QString &message, shell::MessageIcon icon, int extraHeight)
{
    m_ui.message(shell::notice(message, kProgramCaption, icon, extraHeight));
}

bool EmailSend::internetConnected() const
{
    return m_window.server->network().connected();
}

// Writes the cleaned list back into the memo, which addSendRow later reads for the log row, so the
// log shows the cleaned recipients. A failed write of the memory is reported but does not stop the
// send.
QStringList EmailSend::cleanAndRememberRecipients()
{
    const QStringList recipients = reports::cleanRecipients(memoLines(m_window.to));
    m_window.to->setPlainText(recipients.join(QLatin1Char('\n')));
    const QString memoryPath = m_window.recipientMemory();
    TMlb2Flaw damage;
    const QStringList memory = reports::readAddressMemory(memoryPath, codePage(), &damage);
    // A memory not read whole keeps every line it holds: the recipients are not added to it.
    if (!damage.whole())
        m_ui.reportDamagedTable(memoryPath, damage);
    else
        m_ui.reportWrite(reports::writePrivateTextLines(memoryPath, reports::rememberRecipients(memory, recipients)), memoryPath);
    return recipients;
}

// Checks sender, subject and every recipient before any file is enciphered, and stops at the first
// bad value with one message. It applies to both ways of sending.
bool EmailSend::headerFieldsValid(const QStringList &recipients)
{
    if (!m_window.from->text().contains(QLatin1Char('@'))) {
        sendMessage(text(txt::enter_valid_email) + QStringLiteral("\n\r\t") + m_window.from->text(), kIconWarning, 50);
        return false;
    }
    // A line break in a header field would start a field of its own.
    const struct {
        QLabel *label;
        QStringList values;
    } fields[] = {{m_window.fromLabel, {m_window.from->text()}}, {m_window.subjectLabel, {m_window.subject->text()}}, {m_window.toLabel, recipients}};
    for (const auto &field : fields)
        for (const QString &value : field.values)
            if (platform::mail::holdsLineBreak(value)) {
                sendMessage(field.label->text() + QStringLiteral(": ") + text(txt::invalid_data), kIconWarning, 50);
                return false;
            }
    return true;
}

// Worked out anew from the memo on each call, so the result follows whatever the memo holds at
// that moment. Both encipherAttachments and addSendRow rely on it.
QList<reports::MailAttachment> EmailSend::attachments() const
{
    return reports::mailAttachments(memoLines(m_window.attachments), m_document);
}

// Fills sendFiles with the enciphered files only, never with a plain source. False means the send
// must stop; the list may then hold part of the files, so the caller must not use it.
bool EmailSend::encipherAttachments(bool recipientsPresent, QStringList &sendFiles)
{
    const QList<reports::MailAttachment> attachments = this->attachments();
    QStringList lines;
    for (const reports::MailAttachment &a : attachments)
        lines << a.source;
    m_window.attachments->setPlainText(lines.join(QLatin1Char('\n')));
    // A mail without attachments goes on with an empty sendFiles, and no password is asked for.
    if (attachments.isEmpty())
        return true;
    // Checked before the password prompt, so nobody types a password for a mail that has no
    // recipient.
    if (!recipientsPresent) {
        sendMessage(m_window.toLabel->text() + QStringLiteral(": ") + text(txt::value) + QStringLiteral("\r\n"), kIconWarning, 40);
        return false;
    }
    QString prompt = text(txt::EMAilPSSWD);
    // The prompt lists what the password will cover; a temporary copy appears under its patient
    // file name, because its own path would mean nothing to the user.
    for (const reports::MailAttachment &a : attachments)
        prompt += QStringLiteral("\n\r\t") + (a.isCopy() ? a.patientFileName : a.source);
    QString password;
    // Declining the password ends the send without a message and before any file is written.
    if (!m_window.askPassword(password, prompt))
        return false;
    // Tested once here, before the first file is written, because the same password and code page
    // are used for every attachment.
    if (!data::tefPasswordBytes(password, codePage())) {
        sendMessage(text(txt::passwordNotInCodePage), kIconError, 40);
        return false;
    }
    // Every attachment goes enciphered or the mail does not go at all: all are checked first.
    for (const reports::MailAttachment &a : attachments)
        if (!QFileInfo::exists(a.source) || a.sentName().isEmpty()) {
            sendMessage(a.source + QLatin1Char('\n') + text(txt::file_name_invalid), kIconError, 40);
            return false;
        }
    for (const reports::MailAttachment &a : attachments) {
        // A copy's enciphered file takes the patient's file name in a folder of its own, beside
        // no file of the user's; a file of its own is enciphered beside it.
        const QString target = a.isCopy() ? copiesFolder().filePath(a.sentName()) : reports::encipheredName(a.source);
        // Only a file lying beside the user's own can be kept on request; a copy's target in the
        // temporary folder is replaced without a question. A failure here leaves the files
        // enciphered earlier in the loop on disk.
        if (!encipherAttachment(a.source, target, password, !a.isCopy()))
            return false;
        sendFiles << target;
    }
    return true;
}

// Returns true both when the target was written and when an existing one was kept, since the
// caller sends the target in either case. False means that no usable target was made and the user
// has been told.
bool EmailSend::encipherAttachment(const QString &source, const QString &target, const QString &password, bool mayKeepTarget)
{
    // An enciphered file already there is kept and sent when the user says so.
    if (mayKeepTarget && QFileInfo::exists(target)) {
        const QString question = target + QLatin1Char(' ') + text(txt::file_exists);
        shell::Message keep = sendBoxMessage(question, kIconQuestion, 30);
        keep.buttons = shell::MessageButtons::YesNo;
        // Only Yes enciphers the file again. Any other answer leaves the existing file untouched,
        // so the password just typed is not applied to it.
        if (m_ui.message(keep) != shell::MessageAnswer::Yes)
            return true;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const reports::CipherStatus status =
        reports::encipherAttachment(source, target, password, codePage());
    // The override cursor is a stack, so it is restored before any message box opens; otherwise
    // the box would show the wait cursor.
    QApplication::restoreOverrideCursor();
    if (status != reports::CipherStatus::Ok) {
        const bool unreadable = status == reports::CipherStatus::SourceUnreadable;
        // The failure's cause is looked up by path, so this must be the file that failed: the
        // source when it could not be read, otherwise the target.
        const QString file = unreadable ? source : target;
        m_ui.message(shell::withCause(
            sendBoxMessage(text(unreadable ? txt::couldNotOpenFile : txt::couldNotSaveFile) + QLatin1Char('\n') + file, kIconError, 40),
            shell::fileFailureText(platform::takeFileFailure(file), m_ui.records(), m_ui.languageId())));
        return false;
    }
    return true;
}

void EmailSend::sendViaClient(const QStringList &recipients, const QStringList &sendFiles)
{
    QString body;
    // Every line gets a break, the last one too: "a" and "b" become "a\nb\n", and an empty memo
    // gives a single "\n".
    for (const QString &line : memoLines(m_window.body))
        body += line + QLatin1Char('\n');
    const bool sent = platform::mail::sendViaMapi(recipients, {}, m_window.subject->text(), body, sendFiles);
    // Success is logged as handed to the client, a status apart from the kStatusSent that sent()
    // writes on the SMTP path. The row was added by send() just before.
    m_window.markLogRow(sent ? reports::kStatusHandedToClient : reports::kStatusFailed);
    const QString client = reports::defaultMailAccount().clientName;
    QString message = text(sent ? txt::operation_successful : txt::operation_not_successful);
    if (!client.isEmpty())
        message += QStringLiteral("\t(") + client + QLatin1Char(')');
    sendMessage(message, kIconInformation, 50);
}

// Only starts the mail. When doConnect succeeds, the log row, progress text and buttons are
// completed later by the server's signals or by watch().
void EmailSend::sendViaSmtp(const QStringList &recipients, const QStringList &sendFiles, const QString &dns)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_window.server->setXMailer(kXMailer);
    // With one connection the only mail index is 0, which is the index processed() accepts and
    // watch() measures.
    m_window.server->setConnections(1);
    m_window.server->setFrom(m_window.from->text());
    m_window.server->setHeaderFrom(m_window.from->text());
    m_window.server->setSubject(m_window.subject->text());
    m_window.server->setBody(memoLines(m_window.body));
    m_window.server->setAttachments(sendFiles);
    m_window.server->setRecipients(recipients);
    m_window.server->setDns(dns);
    // Must be cleared before the start: left true by an earlier timed-out send, it would make
    // watch() return at once and finished() take a cancel for a time-out.
    m_watchdogFired = false;
    m_window.abortButton->show();
    m_window.sendButton->hide();
    // Paints immediately instead of waiting for the event loop, so the swapped buttons are visible
    // while doConnect runs.
    m_window.window->repaint();

    m_window.server->setHostType(platform::mail::EmailServer::htInternal);
    QString error;
    int code = 0;
    if (m_window.server->doConnect(&error, &code)) {
        QApplication::restoreOverrideCursor();
        return;
    }
    // No exchanger could be found: the configured server relays the mail.
    m_window.server->setHostType(platform::mail::EmailServer::htExternal);
    m_window.server->setUsername(m_window.from->text());
    const bool started = m_window.server->doConnect(&error, &code);
    QApplication::restoreOverrideCursor();
    // Both attempts failed, so the row and buttons are settled here. The message describes the
    // second attempt, whose call was the last to receive error and code.
    if (!started) {
        m_window.markLogRow(reports::kStatusFailed);
        restoreSendButtons();
        sendMessage(mailStartErrorText(code, error), kIconError, 30);
    }
}

// The order matters: recipients are cleaned first, the cheap checks come before the password and
// the enciphering, and the log row is added only once nothing can stop the send, just before the
// mail is handed over.
void EmailSend::send()
{
    // A click that reaches the hidden button while a mail goes out sends nothing more.
    if (m_window.server->inProgress())
        return;
    QStringList sendFiles;
    const bool forceMapi = reports::readForceMapi(m_ui.settings(), codePage());

    // Every send remembers its recipients, also one that stops below.
    const QStringList recipients = cleanAndRememberRecipients();
    const bool recipientsPresent = !recipients.isEmpty();

    // With the desktop client forced, neither a network nor a configured server is required, so
    // both conditions count as met.
    const bool connected = forceMapi || internetConnected();
    const bool serverSet = forceMapi || !m_window.server->host().isEmpty();

    if (!headerFieldsValid(recipients))
        return;
    if (!serverSet) {
        sendMessage(text(txt::enter_valid_smtp), kIconWarning, 50);
        m_window.openSettings();
        return;
    }
    if (!encipherAttachments(recipientsPresent, sendFiles))
        return;

    // Missing recipients can reach this point only in a mail without attachments, since
    // encipherAttachments already refused the others.
    if (!connected || !recipientsPresent) {
        if (!connected)
            sendMessage(QStringLiteral("Internet: ") + text(txt::no_network_connection), kIconInformation, 50);
        return;
    }

    // The second DNS server is asked for only when there is no first. With neither, the mail goes
    // through the desktop's client, as the exchanger lookup needs one.
    QString dns = m_window.server->GetTheDNS(1);
    if (dns.isEmpty())
        dns = m_window.server->GetTheDNS(2);
    addSendRow();
    // The new row painted; clicks wait until the send has started.
    m_window.window->repaint();

    if (dns.isEmpty() || forceMapi)
        sendViaClient(recipients, sendFiles);
    else
        sendViaSmtp(recipients, sendFiles, dns);
}

// Has to run after encipherAttachments and before the send: markLogRow then has this send's row to
// mark. Two recipients A and B are logged as "A, B", two files as "x && y".
void EmailSend::addSendRow()
{
    // The files as they went: enciphered, under the names the recipient receives.
    const QStringList sent = reports::sentNames(attachments());
    m_window.addLogRow({QString(), reports::mailDateTimeText(platform::Clock::now(), m_ui.languageId()),
                        memoLines(m_window.to).join(QStringLiteral(", ")), sent.join(QStringLiteral(" && ")),
                        QStringLiteral("1")});
}

void EmailSend::restoreSendButtons()
{
    m_window.abortButton->hide();
    m_window.sendButton->show();
}

void EmailSend::connected()
{
    m_window.progress->setText(QStringLiteral("Connected"));
}

void EmailSend::progressMessage(const QString &message)
{
    m_window.progress->setText(message);
}

void EmailSend::sent()
{
    m_window.progress->setText(QStringLiteral("Mail Sent"));
    m_window.markLogRow(reports::kStatusSent);
}

// Acts only on the last mail index and on positive codes; with one connection, index 0 passes
// because 0 + 1 equals 1. Successes are left to sent().
void EmailSend::processed(int mailIndex, int errorCode, int recipientIndex)
{
    if (mailIndex + 1 != m_window.server->connections() || errorCode <= 0)
        return;
    // What happened and at which server, in words: a code means nothing to the reader.
    const QString reason = mailErrorText(errorCode, m_window.server->serverTried(recipientIndex));
    m_window.markLogRow(reports::kStatusFailed);
    m_window.progress->setText(reason);
    windowMessage(reason, kIconError, 50);
}

void EmailSend::finished(bool aborted)
{
    // After a time-out, watch() has already marked the row and shows the message itself, so only
    // the progress text is set here. The user's own cancel does all of that in the next branch.
    if (aborted && m_watchdogFired) {
        m_window.progress->setText(mailErrorText(platform::mail::kErrorTimedOut, m_window.server->currentServer()));
    } else if (aborted) {
        const QString cancelled = text(txt::operation_cancelled);
        m_window.progress->setText(cancelled);
        m_window.markLogRow(reports::kStatusFailed);
        // Restored before the message opens, so the buttons are right while it is on screen; the
        // repeated call at the end changes nothing.
        restoreSendButtons();
        windowMessage(cancelled, kIconError, 40);
    } else {
        m_window.progress->clear();
    }
    restoreSendButtons();
}

// Meant to be called repeatedly; it does nothing while no mail is in progress or once it has fired
// for this send.
void EmailSend::watch()
{
    if (!m_window.server->inProgress() || m_watchdogFired)
        return;
    // Fires one unit before the full time-out: with a timeOut() of 60, 58 passed returns and 59
    // goes on.
    if (m_window.server->GetTimePassed(m_window.server->connections() - 1) < m_window.server->timeOut() - 1)
        return;
    // The send has outlived its time-out: it ends here, with one message.
    m_watchdogFired = true;
    m_window.markLogRow(reports::kStatusFailed);
    // The flag must already be set at this point, because finished(true) resulting from the abort
    // reads it to tell a time-out from a cancel; without it the user would get a second message.
    m_window.server->Abort();
    restoreSendButtons();
    windowMessage(mailErrorText(platform::mail::kErrorTimedOut, m_window.server->currentServer()), kIconError, 40);
}
