#pragma once
// One SMTP conversation through libcurl (loaded on the first one): connect, STARTTLS when the server offers it,
// envelope, data, quit. Blocking; the mail component runs it on its worker thread.
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <mutex>
#include <set>

namespace platform::mail {

// Error codes beside the server's own reply codes (400 to 599).
constexpr int kErrorUnreachable = 1001;     // no connection to the host
constexpr int kErrorNoExchanger = 1002;     // the recipient's domain names no mail host
constexpr int kErrorTimedOut = 1003;        // the server stopped answering
constexpr int kErrorTls = 1004;             // STARTTLS failed or the certificate is not trusted
constexpr int kErrorConnectionLost = 1005;  // the conversation broke off
constexpr int kErrorBadServerName = 1006;   // the configured server is no host name
constexpr int kErrorTlsRefused = 1007;      // the server offered STARTTLS and then refused it
constexpr int kErrorNoMailLibrary = 1008;   // libcurl is not installed or could not be loaded

struct ConversationSettings {
    QString host;
    int port = 25;
    int timeOutSeconds = 60;
    QString caFile; // trusted certificates besides the system store; empty for the store alone
};

struct ConversationResult {
    int errorCode = 0;        // 0 when the server took the message
    bool aborted = false;
    bool unreachable = false; // no conversation came about: the next host may be tried
};

// Lets another thread end a conversation at once, also while it waits for the server:
// its sockets are shut down, and no new one is opened until reset().
class ConversationInterrupt {
public:
    void interrupt();
    bool interrupted() const;
    void reset();
    // The conversation's own bookkeeping of its sockets.
    bool opened(int socket);
    void closing(int socket);

private:
    mutable std::mutex m_mutex;
    std::set<int> m_sockets;
    bool m_interrupted = false;
};

struct ConversationEvents {
    std::function<void()> connected;                 // the server's greeting arrived
    std::function<void(const QString &)> message;    // server replies and progress, one line each
    ConversationInterrupt *interrupt = nullptr;
};

ConversationResult runConversation(const ConversationSettings &settings, const QByteArray &from,
                                   const QList<QByteArray> &to, const QByteArray &message,
                                   const ConversationEvents &events);

// A host name or an IP address, nothing that could change the shape of the server URL.
bool isPlainHostName(const QString &host);

} // namespace platform::mail
