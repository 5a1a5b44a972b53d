#pragma once
// The send of the e-mail window: recipients cleaned and remembered, the attachments
// enciphered with one typed password, then SMTP or the desktop's mail client; the mail
// component's events and the watchdog finish it. The send reads the window's fields and
// shows its progress through the window's parts it is given, never through the window class.
#include "TextRecords.h"
#include <QObject>
#include <QStringList>

#include <functional>

#include "reports/core/MailAttachment.h"
#include "shell/core/Message.h"
#include "shell/core/UiServices.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
namespace platform::mail {
class EmailServer;
}
namespace data {
class Document;
}

class EmailSend : public QObject {
    Q_OBJECT
public:
    // The parts of the e-mail window the send reads and shows its progress in.
    struct Window {
        // The window itself (painted at once when the send changes it).
        QWidget *window = nullptr;
        QLineEdit *from = nullptr;
        QLineEdit *subject = nullptr;
        QPlainTextEdit *to = nullptr;
        QPlainTextEdit *body = nullptr;
        QPlainTextEdit *attachments = nullptr;
        // The captions of the From, Subject and To fields (named in the messages).
        QLabel *fromLabel = nullptr;
        QLabel *subjectLabel = nullptr;
        QLabel *toLabel = nullptr;
        // Send, and Abort which takes its place while a mail goes out.
        QPushButton *sendButton = nullptr;
        QPushButton *abortButton = nullptr;
        // The status bar's field for the transport's progress.
        QLabel *progress = nullptr;
        platform::mail::EmailServer *server = nullptr;
        // The file of the remembered recipients.
        std::function<QString()> recipientMemory;
        // The password of the attachments typed by the user; false when cancelled.
        std::function<bool(QString &password, const QString &prompt)> askPassword;
        // The settings dialog, when no mail server is set.
        std::function<void()> openSettings;
        // A row of the sent log for this send (the cells, the fifth "1" for the running send),
        // and the status picture of that row.
        std::function<void(const QStringList &row)> addLogRow;
        std::function<void(const QString &status)> markLogRow;
    };

    // The texts, the language, the ini, messages and failed writes come through ui; the files of
    // the document that travel under its patient's file name from the document.
    EmailSend(const shell::UiServices &ui, const data::Document &document, Window window, QObject *parent);

    // The Send button: checks the fields, enciphers the attachments and starts the mail.
    void send();
    // The one-second tick while the window is open: a send that outlived its time-out ends.
    void watch();
    // The network state as the send sees it.
    bool internetConnected() const;

private:
    void connected();
    void progressMessage(const QString &message);
    void sent();
    void processed(int mailIndex, int errorCode, int recipientIndex);
    void finished(bool aborted);

    QString text(txt::Id record) const;
    int codePage() const;
    // A failure of the mail transport as the window shows it, naming the server; at the start,
    // by its code when it has one, else its text.
    QString mailErrorText(int code, const QString &server) const;
    QString mailStartErrorText(int code, const QString &error) const;
    // A message of the send, captioned with the program and the Send button; windowMessage's take
    // the program caption alone.
    shell::Message sendBoxMessage(const QString &text, shell::MessageIcon icon, int extraHeight) const;
    void sendMessage(const QString &text, shell::MessageIcon icon, int extraHeight);
    void windowMessage(const QString &text, shell::MessageIcon icon, int extraHeight);
    void restoreSendButtons();
    void addSendRow();
    // Steps of the send: each one that stops it has told the user why.
    QStringList cleanAndRememberRecipients();
    bool headerFieldsValid(const QStringList &recipients);
    bool encipherAttachments(bool recipientsPresent, QStringList &sendFiles);
    // mayKeepTarget: an enciphered file already at target may be sent as it is, if the user says so.
    bool encipherAttachment(const QString &source, const QString &target, const QString &password, bool mayKeepTarget);
    QList<reports::MailAttachment> attachments() const;
    void sendViaClient(const QStringList &recipients, const QStringList &sendFiles);
    void sendViaSmtp(const QStringList &recipients, const QStringList &sendFiles, const QString &dns);

    shell::UiServices m_ui;
    const data::Document &m_document;
    Window m_window;
    bool m_watchdogFired = false;
};
