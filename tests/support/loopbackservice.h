#pragma once
// A small HTTP service on 127.0.0.1 for tests and for the sample platform. Routes map a
// method and a path pattern (a regular expression matched against the whole path) to a
// canned reply or to a handler; every request received is logged for later checks.
// The server runs on its own thread, so clients that wait in nested event loops or in
// worker threads are served alike. A request body above a bound is refused (413) before it
// is held.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <memory>

class LoopbackService
{
public:
    struct Request {
        QByteArray method;
        QString path;                  // decoded path, without the query
        QString rawPath;               // the path as sent, still percent-encoded
        QUrlQuery query;
        QMap<QByteArray, QByteArray> headers;   // names in lower case
        QByteArray body;
        // A multipart/form-data body, part by part in the order sent; body then holds the
        // same parts written out again with one boundary.
        struct Part {
            QByteArray name;
            QByteArray fileName;
            QByteArray contentType;
            QByteArray content;
        };
        QList<Part> parts;
        QString param(const QString &name) const;       // query or form-body value
        QByteArray header(const QByteArray &name) const;
    };

    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json; charset=utf-8";
        QList<QPair<QByteArray, QByteArray>> headers;
        int delayMs = 0;           // wait before answering (keep it short in tests)
        bool hang = false;         // never answer until the service stops
        bool ranges = false;       // honour "Range: bytes=N-" with 206 and Content-Range
        bool omitLength = false;   // stream the body without a Content-Length
        qint64 cutAfter = -1;      // announce the full length but drop the connection after this many bytes
        // A body of this many bytes made while it goes out, in blocks, without a copy held
        // (body is then not used); with omitLength it is streamed without a Content-Length.
        qint64 generatedLength = -1;

        static Reply json(const QByteArray &body, int status = 200);
        static Reply text(const QByteArray &body, int status = 200);
        static Reply redirect(const QByteArray &location, int status = 302);
    };

    using Handler = std::function<Reply(const Request &)>;

    LoopbackService();
    ~LoopbackService();
    LoopbackService(const LoopbackService &) = delete;
    LoopbackService &operator=(const LoopbackService &) = delete;

    // Listens on a free port of 127.0.0.1 (or the given one); false when that fails.
    bool start(int port = 0);
    void stop();
    bool isRunning() const;
    int port() const;
    QString baseUrl() const;   // "http://127.0.0.1:<port>"

    // Later routes win over earlier ones with the same method and pattern; a request that
    // matches no route gets 404. Method "*" matches every method.
    void route(const QByteArray &method, const QString &pathPattern, const Reply &reply);
    void route(const QByteArray &method, const QString &pathPattern, Handler handler);
    void clearRoutes();
    // Routes that fail a download in the usual ways, under prefix: "/missing.png" (404),
    // "/broken.png" (500), "/cut.png" (40000 bytes announced, connection dropped after 1000),
    // "/empty.png" (200 without a body) and "/hang.png" (never answers).
    void routeFailures(const QString &prefix);

    // The most body bytes a request may bring (form bodies, uploads): a larger body is refused
    // with 413 and never held, at once when its announced length passes the bound, else (a
    // chunked body) as soon as what came passes it; its connection is then closed. The default
    // is above anything the client sends: its largest upload with the form around it.
    static constexpr qint64 kDefaultBodyLimit = qint64(101) << 20;
    void setBodyLimit(qint64 bytes);

    // Whether requests are kept for requests() (they are by default); a service that runs for
    // long keeps none and only counts them.
    void setKeepRequests(bool keep);
    int requestCount() const;

    // Body bytes of generated replies (Reply::generatedLength) written to the network so far:
    // a client that gives such a reply up stops them early.
    qint64 generatedBytesSent() const;

    QList<Request> requests() const;
    QList<Request> requestsTo(const QString &pathPattern) const;
    void clearRequests();

    // Writes a services file naming this service for every service kind, each under its own
    // path prefix ("<base>/market", "<base>/account", ...), and points TARVEL_SERVICES at it.
    bool writeServicesFile(const QString &filePath) const;
    static QStringList serviceKeys();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
