#pragma once
// One HTTP exchange run to its end on the calling thread: the transfer workers use it on their
// own threads with their own access manager. It waits in a local event loop until the reply
// has finished, its time limit has passed, or the caller's abort check says to give up
// (checked every 30 ms), and it turns a body shorter than its announced length into an error.
// A body kept in memory (no data handler) is bound by MBodyLimit, a compressed one by the bytes
// it inflates to: a longer one fails. A data handler takes the body as sent (asked for
// uncompressed unless the request names its encodings), its length checked in those bytes.

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QPair>

#include <functional>

// Start of "Content-Range: bytes A-B/C", -1 when it cannot be read.
qint64 contentRangeStart(const QByteArray &value);

class QNetworkAccessManager;
class QNetworkRequest;

class MTransferFetch
{
public:
    struct Result {
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        int status = 0;                 // HTTP status, 0 when none arrived
        QByteArray body;                // empty when a data handler took the bytes
        QList<QPair<QByteArray, QByteArray>> headers;
        qint64 contentLength = -1;      // announced length, -1 when absent
        qint64 received = 0;            // body bytes that arrived
        bool timedOut = false;
        bool aborted = false;
        bool tooLarge = false;          // the in-memory body passed MBodyLimit (body emptied)
        QByteArray header(const QByteArray &name) const;
        bool ok() const { return error == QNetworkReply::NoError; }
    };

    // Called when the reply's headers have arrived; false aborts the exchange.
    using HeadersHandler = std::function<bool(QNetworkReply *)>;
    // Called for every block of body bytes; false aborts the exchange.
    using DataHandler = std::function<bool(QNetworkReply *)>;

    explicit MTransferFetch(QNetworkAccessManager *manager);

    void setTimeout(int ms) { m_timeoutMs = ms; }           // 0 or less: no limit
    void setAbortCheck(std::function<bool()> check) { m_abortCheck = std::move(check); }
    void setHeadersHandler(HeadersHandler handler) { m_headersHandler = std::move(handler); }
    void setDataHandler(DataHandler handler) { m_dataHandler = std::move(handler); }
    // Bytes the reply may hold before the socket is left unread (0: no limit). A bound keeps
    // large transfers flowing in big blocks instead of many small notices.
    void setReadBufferSize(qint64 bytes) { m_readBufferSize = bytes; }

    // Every exchange still running, on any thread, gives up at once, and later ones do not
    // start. Called when the program closes: from then on a worker's event loop receives
    // nothing, so an exchange left running would never see its reply or its time limit.
    static void stopAll();
    static bool stoppingAll();

    Result get(const QNetworkRequest &request);
    Result head(const QNetworkRequest &request);
    Result post(const QNetworkRequest &request, const QByteArray &body);

private:
    static Result stoppedResult();
    QNetworkRequest prepared(const QNetworkRequest &request) const;
    Result run(QNetworkReply *reply, bool expectBody);

    QNetworkAccessManager *m_manager;
    int m_timeoutMs = 0;
    qint64 m_readBufferSize = 0;
    std::function<bool()> m_abortCheck;
    HeadersHandler m_headersHandler;
    DataHandler m_dataHandler;
};
