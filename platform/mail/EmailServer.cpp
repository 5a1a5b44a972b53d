/*
 * Sends one mail at a time on a worker thread, through a set relay or straight to the mail
 * exchangers of each recipient's domain. doConnect checks the input, builds the message and
 * resolves the hosts on the caller's thread, then gives the worker a snapshot of it all. The
 * worker holds one conversation after another and queues its reports back to this object's thread,
 * where the signals are emitted, so that thread needs a running event loop. Interrupt, start time
 * and done flag are shared by both threads; finished is the last signal of a send.
 */
#include "platform/mail/EmailServer.h"
#include "platform/mail/MailServerAddress.h"

#include <QDateTime>
#include <QHash>

#include <chrono>

#include "platform/mail/MailMessage.h"
#include "platform/mail/SmtpConversation.h"

namespace platform::mail {

namespace {

// A start time of 0 stands for no conversation, so 1 is added to keep a clock reading of 0 from
// looking like that. Differences between two readings are not affected.
qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() + 1;
}

QString domainOf(const QByteArray &address)
{
    return QString::fromUtf8(address.mid(address.lastIndexOf('@') + 1)).toLower();
}

struct Recipient {
    QByteArray address;
    QString text;
    // Position in the built message's envelope list; it is the key in m_serverTried and goes out
    // with emailProcessed, so it must survive the grouping by domain.
    int index = 0;
};

// One group of recipients and the hosts to try for them, in order.
struct Target {
    QStringList hosts;
    QList<Recipient> recipients;
    int port = 0; // 0: the component's port
    QString named; // the relay as the user typed it; empty for a domain's exchangers

    QString shownHost(int h) const { return named.isEmpty() ? hosts.value(h) : named; }
};

} // namespace

// All the worker needs for a send. It reads the mail from here and not from the object's fields,
// so later changes to those do not reach a send under way.
struct EmailServer::Delivery {
    QByteArray from;
    QByteArray message;
    QList<Target> targets;
    ConversationSettings settings;
};

EmailServer::EmailServer(QObject *parent) : QObject(parent), m_network(std::make_shared<SystemMailNetwork>()) {}

EmailServer::~EmailServer()
{
    // The worker uses this object's members, so it must have ended before they are destroyed.
    // Interrupting first keeps the join from waiting for the whole delivery. Calls still queued
    // are dropped by Qt with the object, so no finished signal follows.
    m_interrupt.interrupt();
    joinWorker();
}

void EmailServer::joinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

template <typename F>
void EmailServer::post(F &&f)
{
    // Queued even when called from the object's own thread; the calls run in the order they were
    // posted, which keeps finished behind the reports of the recipients.
    QMetaObject::invokeMethod(this, std::forward<F>(f), Qt::QueuedConnection);
}

QString EmailServer::GetTheDNS(int index) const
{
    // The index counts from 1; anything outside the list gives an empty string.
    const QStringList servers = m_network->nameServers();
    return index >= 1 && index <= servers.size() ? servers.at(index - 1) : QString();
}

// True means only that the worker was started; the outcome comes by signals. On false no signal
// follows and the reason is in error. The code stays 0 for failures that have no number, such as a
// missing recipient.
bool EmailServer::doConnect(QString *error, int *code)
{
    if (code)
        *code = 0;
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    auto failWith = [&fail, code](int errorCode) {
        if (code)
            *code = errorCode;
        return fail(TranslateError(errorCode));
    };
    if (m_inProgress || !m_workerDone)
        return fail(QStringLiteral("A send is still in progress."));
    // The previous thread has finished its work but is still joinable, and assigning to a joinable
    // std::thread would terminate the program.
    joinWorker();

    MailContent content;
    content.from = m_headerFrom.isEmpty() ? m_from : m_headerFrom;
    content.to = m_recipients;
    content.subject = m_subject;
    content.body = m_body.join(QLatin1Char('\n'));
    content.attachments = m_attachments;
    content.xMailer = m_xMailer;
    content.date = QDateTime::currentDateTime();
    const BuiltMessage built = buildMessage(content);
    switch (built.status) {
    case BuildStatus::Ok:
        break;
    case BuildStatus::LineBreakInField:
        return fail(QStringLiteral("A header field holds a line break."));
    case BuildStatus::NoSenderAddress:
        return fail(QStringLiteral("No sender address."));
    case BuildStatus::NoRecipient:
        return fail(QStringLiteral("No recipient."));
    case BuildStatus::AttachmentUnreadable:
        return fail(QStringLiteral("Cannot read the attachment %1.").arg(built.detail));
    }
    // The envelope sender may differ from the From header: m_headerFrom changes only the header,
    // while m_from, when set, decides the envelope.
    const QByteArray envelopeFrom = m_from.isEmpty() ? built.envelopeFrom : parseMailbox(m_from).address.toUtf8();

    auto delivery = std::make_shared<Delivery>();
    delivery->from = envelopeFrom;
    delivery->message = built.bytes;
    // The time limit below is in whole seconds: a TimeOut of 60 gives 60 * 3 / 2 + 1 = 91, and 45
    // gives 68.
    delivery->settings.port = m_port;
    // The window's watchdog ends a send at TimeOut; the component's own limit only backs it up.
    delivery->settings.timeOutSeconds = m_timeOut * 3 / 2 + 1;
    delivery->settings.caFile = m_caFile;
    QList<Recipient> recipients;
    for (int i = 0; i < built.envelopeTo.size(); ++i)
        recipients.append({built.envelopeTo.at(i), QString::fromUtf8(built.envelopeTo.at(i)), i});

    if (m_hostType == htExternal) {
        if (m_host.isEmpty())
            return fail(QStringLiteral("No SMTP server is set."));
        // The relay may be typed with its port ("smtp.clinic.example:587", "[::1]:2525").
        const MailServerAddress relay = parseMailServerAddress(m_host);
        if (!relay.valid || !isPlainHostName(relay.host))
            return failWith(kErrorBadServerName);
        // A relay takes all recipients in one conversation. The typed text is kept as well, since
        // that is what the user is shown.
        delivery->targets.append({QStringList{relay.host}, recipients, relay.port, m_host});
    } else {
        // One conversation per domain, with that domain's exchangers to try in turn.
        QHash<QString, int> byDomain;
        bool anyExchanger = false;
        for (const Recipient &r : recipients) {
            const QString domain = domainOf(r.address);
            auto it = byDomain.find(domain);
            if (it == byDomain.end()) {
                const QStringList hosts = domain.isEmpty() ? QStringList() : m_network->mailExchangers(domain);
                anyExchanger = anyExchanger || !hosts.isEmpty();
                it = byDomain.insert(domain, int(delivery->targets.size()));
                delivery->targets.append({hosts, {}, 0, QString()});
            }
            delivery->targets[*it].recipients.append(r);
        }
        // Fails at once only when no domain has an exchanger. If just some lack one, the send goes
        // ahead and the worker reports their recipients one by one.
        if (!anyExchanger)
            return failWith(kErrorNoExchanger);
    }

    m_serverTried.clear();
    m_currentServer = m_hostType == htExternal ? m_host : QString();
    m_interrupt.reset();
    m_inProgress = true;
    // Both flags are set before the thread starts; set afterwards, they could overwrite what a
    // quick worker has already reported.
    m_workerDone = false;
    m_worker = std::thread([this, delivery] { deliver(delivery); });
    return true;
}

void EmailServer::deliver(std::shared_ptr<const Delivery> delivery)
{
    // These callbacks are called during a conversation on the worker thread, so they post their
    // signals instead of emitting them directly.
    ConversationEvents events;
    events.connected = [this] { post([this] { Q_EMIT emailConnected(0); }); };
    events.message = [this](const QString &text) { post([this, text] { Q_EMIT displayMsg(0, text); }); };
    events.interrupt = &m_interrupt;

    bool allSent = true;
    bool aborted = false;
    for (const Target &target : delivery->targets) {
        // No host was tried, so the host position is -1 and the domain is recorded in place of a
        // server name. The other targets are still served.
        if (target.hosts.isEmpty()) {
            for (const Recipient &r : target.recipients)
                post([this, r] {
                    m_serverTried.insert(r.index, domainOf(r.address));
                    Q_EMIT emailProcessed(0, r.text, kErrorNoExchanger, -1, r.index);
                });
            allSent = false;
            continue;
        }
        // The starting value stands only if an interrupt keeps the loop from running at all; the
        // check after the loop then ends the delivery.
        ConversationResult result{kErrorUnreachable, false, true};
        int used = 0;
        for (int h = 0; h < target.hosts.size() && !m_interrupt.interrupted(); ++h) {
            ConversationSettings settings = delivery->settings;
            settings.host = target.hosts.at(h);
            // A port typed with the relay wins over the component's: "smtp.clinic.example:587"
            // uses 587.
            if (target.port)
                settings.port = target.port;
            post([this, host = settings.host, shown = target.shownHost(h)] {
                m_currentServer = shown;
                Q_EMIT displayMsg(0, QStringLiteral("Connecting to %1").arg(host));
            });
            QList<QByteArray> to;
            for (const Recipient &r : target.recipients)
                to << r.address;
            // Set anew for each host, so the time passed counts the current conversation and not
            // the whole send.
            m_conversationStart = steadyMs();
            result = runConversation(settings, delivery->from, to, delivery->message, events);
            m_conversationStart = 0;
            // Recorded before the break so that it names the host that gave the result. If the
            // first of two hosts is unreachable and the second answers 550, used is 1 and the
            // recipients are reported with 550 and the second host.
            used = h;
            // Only a host that could not be reached makes way for the next one.
            if (result.aborted || !result.unreachable)
                break;
        }
        // An abort ends the whole delivery: recipients of this target and of later ones get no
        // emailProcessed. Targets already served stay served.
        if (result.aborted || m_interrupt.interrupted()) {
            aborted = true;
            break;
        }
        // The conversation has one result for the group, so each of its recipients is reported
        // with the same code.
        for (const Recipient &r : target.recipients)
            post([this, r, code = result.errorCode, used, host = target.shownHost(used)] {
                m_serverTried.insert(r.index, host);
                Q_EMIT emailProcessed(0, r.text, code, used, r.index);
            });
        allSent = allSent && result.errorCode == 0;
    }
    if (!aborted && allSent)
        post([this] { Q_EMIT emailSent(0); });
    // Set before the last post: a slot of finished may call doConnect again, which refuses while
    // this flag is false.
    m_workerDone = true;
    post([this, aborted] {
        // Cleared before the signal for the same reason, so a slot can start the next mail
        // straight away.
        m_inProgress = false;
        Q_EMIT finished(aborted);
    });
}

// Only asks the worker to stop and returns at once. The send counts as in progress until finished
// arrives, so a new doConnect is refused until then.
void EmailServer::Abort()
{
    if (m_inProgress)
        m_interrupt.interrupt();
}

int EmailServer::GetTimePassed(int) const
{
    // Read once into a local: the worker may reset it to 0 between the test and the subtraction.
    // The result is in whole seconds, so 2500 ms gives 2.
    const qint64 start = m_conversationStart;
    return start == 0 ? 0 : int((steadyMs() - start) / 1000);
}

QString EmailServer::TranslateError(int code)
{
    // Holds SMTP reply codes next to the component's own error codes, as both reach callers
    // through the same number. A code that is not listed gives the general text.
    static const QHash<int, QString> texts{
        {421, QStringLiteral("Service not available, closing transmission channel")},
        {450, QStringLiteral("Requested mail action not taken: mailbox unavailable")},
        {451, QStringLiteral("Requested action aborted: local error in processing")},
        {452, QStringLiteral("Requested action not taken: insufficient system storage")},
        {500, QStringLiteral("Syntax error, command unrecognized")},
        {501, QStringLiteral("Syntax error in parameters or arguments")},
        {502, QStringLiteral("Command not implemented")},
        {503, QStringLiteral("Bad sequence of commands")},
        {504, QStringLiteral("Command parameter not implemented")},
        {530, QStringLiteral("Authentication required")},
        {550, QStringLiteral("Requested action not taken: mailbox unavailable")},
        {551, QStringLiteral("User not local")},
        {552, QStringLiteral("Requested mail action aborted: exceeded storage allocation")},
        {553, QStringLiteral("Requested action not taken: mailbox name not allowed")},
        {554, QStringLiteral("Transaction Failed")},
        {kErrorUnreachable, QStringLiteral("Could not connect to the mail server")},
        {kErrorNoExchanger, QStringLiteral("No mail server found for the recipient's domain")},
        {kErrorTimedOut, QStringLiteral("The mail server did not answer in time")},
        {kErrorTls, QStringLiteral("Secure connection failed: the mail server's certificate is not trusted")},
        {kErrorConnectionLost, QStringLiteral("The connection to the mail server was lost")},
        {kErrorBadServerName, QStringLiteral("The SMTP server name is not valid")},
        {kErrorTlsRefused, QStringLiteral("The mail server offered a secure connection and then refused it: nothing was sent")},
        {kErrorNoMailLibrary, QStringLiteral("The mail library libcurl (libcurl.so.4) could not be loaded: nothing was sent")},
    };
    return texts.value(code, QStringLiteral("Unknown error"));
}

} // namespace platform::mail
