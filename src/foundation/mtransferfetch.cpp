#include "mtransferfetch.h"

#include "mbodylimit.h"
#include "mreplycheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <mutex>

QByteArray MTransferFetch::Result::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray();
}

namespace {
// Redirects are followed unless they go from https to http; head() leaves them to the
// caller unless its request says otherwise.
QNetworkRequest followingRedirects(QNetworkRequest request)
{
    if (!request.attribute(QNetworkRequest::RedirectPolicyAttribute).isValid())
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}
std::atomic<bool> g_stopAll{false};

// Runs while the application object still delivers events: the shared pool's workers are
// told to give up and waited for, before the application stops delivering anything to them.
void stopBeforeClosing()
{
    MTransferFetch::stopAll();
    QThreadPool::globalInstance()->waitForDone();
}

void watchClosing()
{
    static std::once_flag once;
    std::call_once(once, [] { qAddPostRoutine(stopBeforeClosing); });
}
} // namespace

void MTransferFetch::stopAll()
{
    g_stopAll.store(true);
}

bool MTransferFetch::stoppingAll()
{
    return g_stopAll.load();
}

MTransferFetch::MTransferFetch(QNetworkAccessManager *manager)
    : m_manager(manager)
{
}

MTransferFetch::Result MTransferFetch::stoppedResult()
{
    Result result;
    result.aborted = true;
    result.error = QNetworkReply::OperationCanceledError;
    return result;
}

QNetworkRequest MTransferFetch::prepared(const QNetworkRequest &request) const
{
    QNetworkRequest ready = followingRedirects(request);
    // A body kept in memory is inflated here, counted as it grows. A data handler writes a
    // file and takes the bytes as sent, asked for uncompressed unless the request names its
    // encodings itself: the network layer then never inflates a body in one piece.
    if (!m_dataHandler)
        askForBodyAsSent(ready);
    else if (!ready.hasRawHeader("Accept-Encoding"))
        askForIdentityBody(ready);
    return ready;
}

MTransferFetch::Result MTransferFetch::get(const QNetworkRequest &request)
{
    if (stoppingAll())
        return stoppedResult();
    return run(m_manager->get(prepared(request)), true);
}

MTransferFetch::Result MTransferFetch::head(const QNetworkRequest &request)
{
    if (stoppingAll())
        return stoppedResult();
    QNetworkRequest probe(request);
    if (!probe.attribute(QNetworkRequest::RedirectPolicyAttribute).isValid())
        probe.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return run(m_manager->head(probe), false);
}

MTransferFetch::Result MTransferFetch::post(const QNetworkRequest &request, const QByteArray &body)
{
    if (stoppingAll())
        return stoppedResult();
    return run(m_manager->post(prepared(request), body), true);
}

MTransferFetch::Result MTransferFetch::run(QNetworkReply *reply, bool expectBody)
{
    Result result;
    watchClosing();
    // A body kept in memory is taken block by block, the reply never holding more than one:
    // one past the limit is given up while it arrives, with or without an announced length.
    if (m_readBufferSize > 0)
        reply->setReadBufferSize(m_readBufferSize);
    else if (!m_dataHandler)
        reply->setReadBufferSize(kReplyReadBlockBytes);
    bool headersSeen = false;
    bool refused = false;
    QEventLoop loop;
    // A reply that is given up is aborted only once the wait is over, and deleted at once: an
    // error the network layer has already queued for it (an error page's status) then never
    // reaches it after the abort's own, which would be a second error on one reply.
    auto stop = [&loop] { loop.quit(); };

    // Headers are read again at each notice: after a redirect the final reply's count.
    auto readHeaders = [&] {
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.contentLength = announcedLength(reply);
        result.headers = reply->rawHeaderPairs();
    };
    // The handler sees the headers of the reply whose body arrives, before any of it.
    auto takeHeaders = [&] {
        readHeaders();
        if (headersSeen)
            return;
        headersSeen = true;
        if (!m_dataHandler && expectBody && MBodyLimit::exceeded(result.contentLength)) {
            result.tooLarge = true;
            stop();
            return;
        }
        if (m_headersHandler && !m_headersHandler(reply)) {
            refused = true;
            stop();
        }
    };
    auto takeData = [&] {
        takeHeaders();
        if (refused || result.tooLarge)
            return;
        if (m_dataHandler) {
            const qint64 before = reply->bytesAvailable();
            if (!m_dataHandler(reply)) {
                refused = true;
                stop();
                return;
            }
            result.received += before - reply->bytesAvailable();
        } else {
            const qint64 before = result.body.size();
            if (!takeBoundedBody(reply, result.body)) {
                result.tooLarge = true;
                result.body.clear();
                stop();
                return;
            }
            result.received += result.body.size() - before;
        }
    };

    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, readHeaders);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, takeData);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    QTimer poll;
    poll.setInterval(30);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (g_stopAll.load() || (m_abortCheck && m_abortCheck())) {
            result.aborted = true;
            stop();
        } else if (m_timeoutMs > 0 && clock.elapsed() >= m_timeoutMs) {
            result.timedOut = true;
            stop();
        }
    });
    poll.start();

    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    poll.stop();

    if (!refused && !result.tooLarge && !result.aborted && !result.timedOut
        && reply->bytesAvailable() > 0)
        takeData();   // whatever is left after the last notice
    if (!result.aborted && !result.timedOut && !result.tooLarge)
        takeHeaders();   // a reply without a body still shows its headers to the handler
    const bool givenUp = refused || result.tooLarge || result.aborted || result.timedOut;
    if (givenUp && !reply->isFinished() && reply->error() == QNetworkReply::NoError)
        reply->abort();
    result.error = reply->error();
    if (result.timedOut)
        result.error = QNetworkReply::TimeoutError;
    else if (result.aborted || refused)
        result.error = QNetworkReply::OperationCanceledError;
    else if (result.tooLarge)
        result.error = QNetworkReply::UnknownContentError;
    else if (result.error == QNetworkReply::NoError && expectBody && !m_dataHandler
             && !bodyArrivedWhole(reply, result.received))
        result.error = QNetworkReply::RemoteHostClosedError;   // cut short
    else if (result.error == QNetworkReply::NoError && expectBody && m_dataHandler
             && result.contentLength >= 0 && result.received != result.contentLength)
        result.error = QNetworkReply::RemoteHostClosedError;   // cut short (bytes as sent)
    else if (result.error == QNetworkReply::NoError && result.status >= 300)
        result.error = QNetworkReply::UnknownContentError;     // a redirect left unfollowed
    reply->disconnect(&loop);
    delete reply;
    return result;
}

// Start of "Content-Range: bytes A-B/C", -1 when it cannot be read.
qint64 contentRangeStart(const QByteArray &value)
{
    static const QRegularExpression re(QStringLiteral("^bytes\\s+(\\d+)-"));
    const auto m = re.match(QString::fromLatin1(value.trimmed()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}
