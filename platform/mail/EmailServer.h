#pragma once
// The mail component of the e-mail window: it takes the message's parts, sends by SMTP on
// a worker thread, either straight to each recipient's mail exchanger (internal) or through
// a relay host (external), and reports through signals on the thread that owns it.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/mail/MailNetwork.h"
#include "platform/mail/SmtpConversation.h"

namespace platform::mail {

class EmailServer : public QObject {
    Q_OBJECT
public:
    enum HostType { htInternal, htExternal };

    static constexpr int kDefaultTimeOut = 60;
    static constexpr int kSmtpPort = 25;

    explicit EmailServer(QObject *parent = nullptr);
    ~EmailServer() override;

    void setHost(const QString &host) { m_host = host.trimmed(); }
    QString host() const { return m_host; }
    // The sender proposed by the settings; no login is made with it.
    void setUsername(const QString &name) { m_username = name; }
    QString username() const { return m_username; }
    void setPort(int port) { m_port = port; }
    int port() const { return m_port; }
    // The watchdog's limit for one conversation; the component itself gives up half as long again later.
    void setTimeOut(int seconds) { m_timeOut = seconds; }
    int timeOut() const { return m_timeOut; }
    void setConnections(int n) { m_connections = n; }
    int connections() const { return m_connections; }
    void setXMailer(const QString &text) { m_xMailer = text; }
    void setFrom(const QString &from) { m_from = from; }
    void setHeaderFrom(const QString &from) { m_headerFrom = from; }
    void setSubject(const QString &subject) { m_subject = subject; }
    void setBody(const QStringList &lines) { m_body = lines; }
    void setAttachments(const QStringList &paths) { m_attachments = paths; }
    void setRecipients(const QStringList &lines) { m_recipients = lines; }
    QStringList recipients() const { return m_recipients; }
    void setDns(const QString &server) { m_dns = server; }
    void setHostType(HostType type) { m_hostType = type; }
    // Certificates trusted besides the system store (a test server's own).
    void setCaFile(const QString &path) { m_caFile = path; }
    void setNetwork(std::shared_ptr<MailNetwork> network) { m_network = std::move(network); }
    MailNetwork &network() const { return *m_network; }

    // Name server 1 or 2 of the machine; empty when there is none.
    QString GetTheDNS(int index) const;
    // Starts the send and returns at once; false, with the reason (and its code when it has
    // one, 0 otherwise), when it cannot start.
    bool doConnect(QString *error, int *code = nullptr);
    // Ends the running send; finished(true) follows.
    void Abort();
    bool inProgress() const { return m_inProgress; }
    // Whole seconds since the running conversation began; 0 when none runs.
    int GetTimePassed(int conversation) const;
    // The mail server the running (or last) conversation talks to.
    QString currentServer() const { return m_currentServer; }
    // The server a recipient's mail went to, as emailProcessed reported it: its mail host, or
    // its domain when the domain names none.
    QString serverTried(int recipientIndex) const { return m_serverTried.value(recipientIndex); }
    // The text of an error code: a server reply code or one of the component's own.
    static QString TranslateError(int code);

Q_SIGNALS:
    void emailConnected(int mailIndex);
    void displayMsg(int mailIndex, const QString &message);
    void emailSent(int mailIndex);
    void emailProcessed(int mailIndex, const QString &recipient, int errorCode, int exchangerIndex, int recipientIndex);
    void finished(bool aborted);

private:
    struct Delivery;
    void joinWorker();
    void deliver(std::shared_ptr<const Delivery> delivery);
    template <typename F>
    void post(F &&f);

    QString m_host;
    QString m_username;
    int m_port = kSmtpPort;
    int m_timeOut = kDefaultTimeOut;
    int m_connections = 1;
    QString m_xMailer;
    QString m_from;
    QString m_headerFrom;
    QString m_subject;
    QStringList m_body;
    QStringList m_attachments;
    QStringList m_recipients;
    QString m_dns;
    HostType m_hostType = htInternal;
    QString m_caFile;
    std::shared_ptr<MailNetwork> m_network;

    std::thread m_worker;
    ConversationInterrupt m_interrupt;
    std::atomic<bool> m_workerDone{true};
    std::atomic<qint64> m_conversationStart{0}; // ms of a steady clock; 0 while none runs
    bool m_inProgress = false;
    QString m_currentServer;
    QHash<int, QString> m_serverTried;
};

} // namespace platform::mail
