/*
 * Runs one SMTP conversation through libcurl and turns its outcome into a ConversationResult.
 * runConversation sets up the handle and blocks in easy_perform, while callbacks feed the message,
 * report progress and server replies, watch the STARTTLS exchange and register sockets. The
 * callbacks share a CallbackState on the stack of runConversation. ConversationInterrupt is the
 * link to other threads: it shuts down registered sockets and refuses new ones until reset, which
 * has to come before the next conversation.
 */
#include "platform/mail/SmtpConversation.h"
#include "platform/mail/MailServerAddress.h"

#include <QRegularExpression>

#include "platform/mail/CurlLibrary.h"

#include <sys/socket.h>
#include <unistd.h>

namespace platform::mail {

namespace {

constexpr int kProgressStepPercent = 10;

struct Upload {
    // Borrowed from the caller, so the message must stay alive and unchanged until easy_perform
    // returns.
    const QByteArray *data = nullptr;
    qsizetype offset = 0;
};

struct CallbackState {
    const ConversationEvents *events = nullptr;
    bool greeted = false;
    // Starts one step below zero so that 0 % is reported as well.
    int lastPercent = -kProgressStepPercent;
    bool startTlsOffered = false;   // the server listed STARTTLS in its EHLO reply
    bool awaitingStartTlsReply = false;
    bool startTlsAccepted = false;  // the server answered our STARTTLS with 220
    bool startTlsRefused = false;   // so the conversation was ended before the envelope
};

// One line of an EHLO reply that lists the STARTTLS extension ("250-STARTTLS", "250 STARTTLS").
bool listsStartTls(const QByteArray &line)
{
    // "250-" and the keyword make 12 characters; the next one must be a blank or the end, so a
    // longer keyword with the same beginning does not match.
    return line.size() >= 12 && line.startsWith("250") && (line.at(3) == '-' || line.at(3) == ' ')
        && line.mid(4, 8).toUpper() == "STARTTLS" && (line.size() == 12 || line.at(12) == ' ');
}

size_t readMessage(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    const qsizetype left = upload->data->size() - upload->offset;
    // At the end of the message this is 0, which tells libcurl that the upload is complete.
    const qsizetype n = std::min<qsizetype>(left, qsizetype(size * count));
    memcpy(buffer, upload->data->constData() + upload->offset, size_t(n));
    upload->offset += n;
    return size_t(n);
}

int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t upTotal, curl_off_t upNow)
{
    auto *state = static_cast<CallbackState *>(user);
    // A nonzero return makes libcurl stop the transfer with CURLE_ABORTED_BY_CALLBACK.
    if (state->events->interrupt && state->events->interrupt->interrupted())
        return 1;
    if (upTotal > 0 && state->events->message) {
        const int percent = int(upNow * 100 / upTotal);
        if (percent >= state->lastPercent + kProgressStepPercent) {
            // Rounded down to a full step: a jump to 37 reports 30, and the next report comes at
            // 40.
            state->lastPercent = percent - percent % kProgressStepPercent;
            state->events->message(QStringLiteral("Sending: %1 %").arg(state->lastPercent));
        }
    }
    return 0;
}

// The server's replies arrive here; the first one is its greeting.
int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *state = static_cast<CallbackState *>(user);
    // Only the command libcurl sends is matched here; the next non-empty reply line is then taken
    // as its answer.
    if (type == CURLINFO_HEADER_OUT && QByteArray(data, qsizetype(size)).trimmed().toUpper() == "STARTTLS")
        state->awaitingStartTlsReply = true;
    if (type != CURLINFO_HEADER_IN)
        return 0;
    for (const QByteArray &line : QByteArray(data, qsizetype(size)).split('\n')) {
        const QByteArray reply = line.trimmed();
        if (reply.isEmpty())
            continue;
        if (state->awaitingStartTlsReply) {
            state->awaitingStartTlsReply = false;
            state->startTlsAccepted = reply.startsWith("220");
        }
        // Stays set once seen, because the EHLO reply after the upgrade usually no longer lists
        // STARTTLS.
        state->startTlsOffered = state->startTlsOffered || listsStartTls(reply);
    }
    // Runs before the replies are passed on, so `connected` comes ahead of the greeting's text.
    if (!state->greeted) {
        state->greeted = true;
        if (state->events->connected)
            state->events->connected();
    }
    if (state->events->message)
        for (const QByteArray &line : QByteArray(data, qsizetype(size)).split('\n'))
            if (!line.trimmed().isEmpty())
                state->events->message(QString::fromUtf8(line.trimmed()));
    return 0;
}

// Runs after the greeting, EHLO and STARTTLS and before MAIL FROM: an upgrade the server
// offered and then refused ends the conversation here, so nothing goes out in clear.
int beforeEnvelope(void *user, char *, char *, int, int)
{
    auto *state = static_cast<CallbackState *>(user);
    if (state->startTlsOffered && !state->startTlsAccepted) {
        state->startTlsRefused = true;
        if (state->events->message)
            state->events->message(QStringLiteral("STARTTLS refused: conversation ended"));
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

curl_socket_t openSocket(void *user, curlsocktype, curl_sockaddr *address)
{
    // SOCK_CLOEXEC keeps child processes from inheriting the connection.
    const curl_socket_t fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    auto *interrupt = static_cast<ConversationInterrupt *>(user);
    // After an interrupt the new socket is closed at once and libcurl gets no connection to work
    // with.
    if (fd >= 0 && interrupt && !interrupt->opened(fd)) {
        ::close(fd);
        return CURL_SOCKET_BAD;
    }
    return fd;
}

int closeSocket(void *user, curl_socket_t fd)
{
    if (auto *interrupt = static_cast<ConversationInterrupt *>(user))
        interrupt->closing(fd);
    return ::close(fd);
}

ConversationResult resultOf(CURLcode code, long replyCode)
{
    ConversationResult r;
    switch (code) {
    case CURLE_OK:
        return r;
    case CURLE_ABORTED_BY_CALLBACK:
        r.aborted = true;
        return r;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        r.unreachable = true;
        r.errorCode = kErrorUnreachable;
        return r;
    case CURLE_OPERATION_TIMEDOUT:
        r.errorCode = kErrorTimedOut;
        return r;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_USE_SSL_FAILED:
        r.errorCode = kErrorTls;
        return r;
    default:
        // The last reply counts only when it is an error: 550 is passed on as 550, but a
        // connection that breaks after a 250 becomes kErrorConnectionLost.
        r.errorCode = replyCode >= 400 && replyCode <= 599 ? int(replyCode) : kErrorConnectionLost;
        return r;
    }
}

} // namespace

void ConversationInterrupt::interrupt()
{
    std::lock_guard lock(m_mutex);
    m_interrupted = true;
    // The shut-down wakes a thread blocked on the socket but leaves the descriptor open; closing
    // it stays with closeSocket.
    for (int fd : m_sockets)
        ::shutdown(fd, SHUT_RDWR);
}

bool ConversationInterrupt::interrupted() const
{
    std::lock_guard lock(m_mutex);
    return m_interrupted;
}

void ConversationInterrupt::reset()
{
    std::lock_guard lock(m_mutex);
    m_interrupted = false;
}

bool ConversationInterrupt::opened(int socket)
{
    std::lock_guard lock(m_mutex);
    // Flag and set are guarded by the same mutex, so a socket is either registered in time to be
    // shut down or refused here; none slips between.
    if (m_interrupted)
        return false;
    m_sockets.insert(socket);
    return true;
}

void ConversationInterrupt::closing(int socket)
{
    // Removed before the close, so that a shut-down never meets a reused descriptor.
    std::lock_guard lock(m_mutex);
    m_sockets.erase(socket);
}

bool isPlainHostName(const QString &host)
{
    // Letters, digits, dots and hyphens only, 253 at most, so the host cannot bring a slash, "@"
    // or port into the URL built from it. Addresses such as "::1" need the second pattern.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]{0,252})$"));
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]{2,45}$"));
    return name.match(host).hasMatch() || (host.contains(QLatin1Char(':')) && ipv6.match(host).hasMatch());
}

ConversationResult runConversation(const ConversationSettings &settings, const QByteArray &from,
                                   const QList<QByteArray> &to, const QByteArray &message,
                                   const ConversationEvents &events)
{
    if (!isPlainHostName(settings.host))
        return {kErrorBadServerName, false, true};
    const CurlLibrary *lib = curlLibrary();
    if (!lib)
        return {kErrorNoMailLibrary, false, false};
    CURL *curl = lib->easy_init();
    if (!curl)
        return {kErrorConnectionLost, false, true};

    // An IPv6 address needs brackets, or its colons would run into the port.
    const QString host = settings.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + settings.host + QLatin1Char(']') : settings.host;
    const QString scheme = settings.port == kSmtpsPort ? QStringLiteral("smtps") : QStringLiteral("smtp");
    const QByteArray url = QStringLiteral("%1://%2:%3").arg(scheme, host).arg(settings.port).toUtf8();
    const QByteArray envelopeFrom = '<' + from + '>';
    curl_slist *recipients = nullptr;
    // slist_append copies the text, so the temporary may go; the list itself is not copied by
    // easy_setopt and must live until easy_perform is done.
    for (const QByteArray &r : to)
        recipients = lib->slist_append(recipients, ('<' + r + '>').constData());
    Upload upload{&message, 0};
    CallbackState state{&events};
    const QByteArray caFile = settings.caFile.toLocal8Bit();
    // At least 1, because libcurl reads 0 as its own default or as no limit. It is a long because
    // the variadic easy_setopt expects exactly that type.
    const long timeOut = std::max(1, settings.timeOutSeconds);

    lib->easy_setopt(curl, CURLOPT_URL, url.constData());
    lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Keeps libcurl from using signals for timeouts, which does not go with threads.
    lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easy_setopt(curl, CURLOPT_MAIL_FROM, envelopeFrom.constData());
    lib->easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    lib->easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    lib->easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    lib->easy_setopt(curl, CURLOPT_READFUNCTION, readMessage);
    lib->easy_setopt(curl, CURLOPT_READDATA, &upload);
    // STARTTLS whenever the server offers it (then required, see beforeEnvelope); the
    // certificate is checked like any other.
    lib->easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    lib->easy_setopt(curl, CURLOPT_PREREQFUNCTION, beforeEnvelope);
    lib->easy_setopt(curl, CURLOPT_PREREQDATA, &state);
    lib->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    lib->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        lib->easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeOut);
    lib->easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeOut);
    // Less than one byte per second for the whole timeout ends the transfer. This limits a stall,
    // not the total time of a large message.
    lib->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    lib->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeOut);
    // libcurl calls onProgress only when progress is switched on, and onDebug only with
    // CURLOPT_VERBOSE.
    lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    lib->easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    lib->easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    lib->easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onDebug);
    lib->easy_setopt(curl, CURLOPT_DEBUGDATA, &state);
    lib->easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, openSocket);
    lib->easy_setopt(curl, CURLOPT_OPENSOCKETDATA, events.interrupt);
    lib->easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
    lib->easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, events.interrupt);

    const CURLcode code = lib->easy_perform(curl);
    long replyCode = 0;
    lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &replyCode);
    lib->slist_free_all(recipients);
    lib->easy_cleanup(curl);
    // Comes before the result code, since a socket shut down by interrupt() can surface as an
    // ordinary connection error.
    if (events.interrupt && events.interrupt->interrupted())
        return {0, true, false};
    // The abort in beforeEnvelope also yields CURLE_ABORTED_BY_CALLBACK, which resultOf would
    // report as a user's abort.
    if (state.startTlsRefused)
        return {kErrorTlsRefused, false, false};
    return resultOf(code, replyCode);
}

} // namespace platform::mail
