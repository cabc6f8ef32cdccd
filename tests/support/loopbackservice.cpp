#include "loopbackservice.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

// Pools of picture fetchers open a dozen connections at once: with the library's default
// backlog of 5 a loaded machine's late accept drops some of them, and each dropped one waits
// a whole second for the retry, which the client never caused.
#define CPPHTTPLIB_LISTEN_BACKLOG 64
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

#include <arpa/inet.h>
#include <dirent.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

const int kStreamAbove = 1 << 20;

// Calls visit(fd) for every TCP socket of this process whose local port is port: the
// listening one and the connections accepted on it (a client's side has another local port).
template <typename Visit>
void forEachSocketOn(int port, Visit visit)
{
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return;
    const int own = dirfd(dir);
    while (const dirent *entry = readdir(dir)) {
        bool isNumber = false;
        const int fd = QByteArray(entry->d_name).toInt(&isNumber);
        struct stat info;
        if (!isNumber || fd == own || fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode))
            continue;
        sockaddr_in local{};
        socklen_t length = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) == 0 && local.sin_family == AF_INET
            && ntohs(local.sin_port) == port)
            visit(fd);
    }
    closedir(dir);
}

// A client that keeps its connection open leaves a server thread waiting for the next request
// until the keep-alive time (seconds) runs out, and the server's stop waits for that thread.
// Shutting the accepted connections of this port down wakes those threads at once.
void shutDownAcceptedConnections(int port)
{
    forEachSocketOn(port, [](int fd) {
        int listening = 0;
        socklen_t optionLength = sizeof listening;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &optionLength) == 0 && !listening)
            shutdown(fd, SHUT_RDWR);
    });
}

// The accepted connection between the service's port and the client's; -1 when it is gone.
int connectionOf(int localPort, int remotePort)
{
    int found = -1;
    forEachSocketOn(localPort, [&](int fd) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) == 0 && peer.sin_family == AF_INET
            && ntohs(peer.sin_port) == remotePort)
            found = fd;
    });
    return found;
}

// Ends the sending side of a connection whose answer is out and reads what the client still
// sends, dropping it, until it stops (or for a few seconds at most): closed at once with bytes
// unread, the connection would be reset and the client could lose the answer.
void finishAndDrop(int fd)
{
    if (fd < 0)
        return;
    shutdown(fd, SHUT_WR);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    char dropped[64 * 1024];
    while (std::chrono::steady_clock::now() < end) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 1000) <= 0 || recv(fd, dropped, sizeof dropped, 0) <= 0)
            return;
    }
}

// Refuses a body above the bound: 413, and the connection ends after the answer, so the rest
// of the body is never taken for a next request.
void refuseBody(const httplib::Request &in, httplib::Response &out)
{
    static const std::string body = R"({"status":413,"statusText":"PAYLOAD_TOO_LARGE"})";
    out.status = 413;
    out.set_header("Connection", "close");
    const int localPort = in.local_port;
    const int remotePort = in.remote_port;
    out.set_content_provider(body.size(), "application/json; charset=utf-8",
                             [localPort, remotePort](size_t, size_t, httplib::DataSink &sink) {
                                 sink.write(body.data(), body.size());
                                 finishAndDrop(connectionOf(localPort, remotePort));
                                 // A provider that gives up makes the server close the connection.
                                 return false;
                             });
}

struct Route {
    QByteArray method;
    QRegularExpression pattern;
    LoopbackService::Handler handler;
};

} // namespace

struct LoopbackService::Private {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<bool> running{false};

    mutable QMutex mutex;
    QList<Route> routes;
    QList<Request> log;
    bool keepLog = true;
    int requestCount = 0;
    std::atomic<qint64> bodyLimit{kDefaultBodyLimit};

    std::mutex stopMutex;
    std::condition_variable stopCond;
    bool stopping = false;

    std::atomic<qint64> generatedSent{0};

    void handle(const httplib::Request &in, httplib::Response &out,
                const QList<Request::Part> &parts = QList<Request::Part>());
    void readBodyAndHandle(const httplib::Request &in, httplib::Response &out, const httplib::ContentReader &reader);
    void waitMs(int ms);
};

QString LoopbackService::Request::param(const QString &name) const
{
    if (query.hasQueryItem(name))
        return query.queryItemValue(name, QUrl::FullyDecoded);
    const QUrlQuery form(QString::fromUtf8(body));
    return form.queryItemValue(name, QUrl::FullyDecoded);
}

QByteArray LoopbackService::Request::header(const QByteArray &name) const
{
    return headers.value(name.toLower());
}

LoopbackService::Reply LoopbackService::Reply::json(const QByteArray &body, int status)
{
    Reply r;
    r.status = status;
    r.body = body;
    return r;
}

LoopbackService::Reply LoopbackService::Reply::text(const QByteArray &body, int status)
{
    Reply r;
    r.status = status;
    r.body = body;
    r.contentType = "text/plain; charset=utf-8";
    return r;
}

LoopbackService::Reply LoopbackService::Reply::redirect(const QByteArray &location, int status)
{
    Reply r;
    r.status = status;
    r.contentType = "text/plain";
    r.headers.append(qMakePair(QByteArray("Location"), location));
    return r;
}

void LoopbackService::Private::waitMs(int ms)
{
    std::unique_lock<std::mutex> lock(stopMutex);
    if (ms < 0)
        stopCond.wait(lock, [this] { return stopping; });
    else
        stopCond.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
}

void LoopbackService::Private::handle(const httplib::Request &in, httplib::Response &out,
                                      const QList<Request::Part> &parts)
{
    Request req;
    req.method = QByteArray::fromStdString(in.method);
    const QUrl url(QString::fromStdString(in.target));
    // The server library hands the path over decoded already: decoding it again would turn
    // a "%2541" that was sent into "A" instead of "%41".
    req.path = QString::fromStdString(in.path);
    req.rawPath = QString::fromStdString(in.target).section(QLatin1Char('?'), 0, 0);
    req.query = QUrlQuery(url.query(QUrl::FullyEncoded));
    for (const auto &h : in.headers)
        req.headers.insert(QByteArray::fromStdString(h.first).toLower(), QByteArray::fromStdString(h.second));
    req.body = QByteArray::fromStdString(in.body);
    req.parts = parts;
    if (!parts.isEmpty()) {
        const QByteArray boundary = "loopback-boundary";
        // Written in place, so a large upload is copied once, not once per piece.
        int size = 0;
        for (const Request::Part &p : parts)
            size += p.content.size() + 200 + p.name.size() + p.fileName.size() + p.contentType.size();
        req.body.reserve(size);
        for (const Request::Part &p : parts) {
            req.body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + p.name + '"';
            if (!p.fileName.isEmpty())
                req.body += "; filename=\"" + p.fileName + '"';
            if (!p.contentType.isEmpty())
                req.body += "\r\nContent-Type: " + p.contentType;
            req.body += "\r\n\r\n";
            req.body += p.content;
            req.body += "\r\n";
        }
        req.body += "--" + boundary + "--\r\n";
    }

    Handler handler;
    {
        QMutexLocker lock(&mutex);
        ++requestCount;
        if (keepLog)
            log.append(req);
        for (int i = routes.size() - 1; i >= 0; --i) {
            const Route &r = routes.at(i);
            const QByteArray m = req.method == "HEAD" ? QByteArray("GET") : req.method;
            if ((r.method == "*" || r.method == req.method || r.method == m)
                && r.pattern.match(req.path).hasMatch()) {
                handler = r.handler;
                break;
            }
        }
    }

    Reply reply;
    if (handler)
        reply = handler(req);
    else
        reply = Reply::text("no route", 404);

    if (reply.hang) {
        waitMs(-1);
        out.status = 503;
        return;
    }
    if (reply.delayMs > 0)
        waitMs(reply.delayMs);

    for (const auto &h : reply.headers)
        out.set_header(h.first.toStdString(), h.second.toStdString());

    QByteArray body = reply.body;
    int status = reply.status;
    if (reply.ranges) {
        out.set_header("Accept-Ranges", "bytes");
        const QByteArray range = req.header("range");
        const QRegularExpression re(QStringLiteral("^bytes=(\\d+)-(\\d*)$"));
        const auto m = re.match(QString::fromLatin1(range));
        if (m.hasMatch()) {
            const qint64 from = m.captured(1).toLongLong();
            qint64 to = m.captured(2).isEmpty() ? body.size() - 1 : m.captured(2).toLongLong();
            if (from >= body.size()) {
                status = 416;
                out.set_header("Content-Range", QStringLiteral("bytes */%1").arg(body.size()).toStdString());
                body.clear();
            } else {
                // The server library cuts the body to the requested range itself when the
                // status is 206 and sets Content-Range; hand it the whole body.
                Q_UNUSED(to)
                status = 206;
            }
        }
    } else if (!req.header("range").isEmpty()) {
        // A service without range support answers 200 with the whole body. Streamed without
        // a length, the server library leaves the body uncut.
        reply.omitLength = true;
    }
    out.status = status;

    const std::string type = reply.contentType.toStdString();
    if (reply.generatedLength >= 0) {
        const size_t total = size_t(reply.generatedLength);
        auto block = std::make_shared<QByteArray>(64 * 1024, 'g');
        std::atomic<qint64> *sent = &generatedSent;
        // Writes the next block from offset on; false once the client has gone.
        auto writeFrom = [block, sent, total](size_t offset, httplib::DataSink &sink) {
            const size_t n = qMin(size_t(block->size()), total - offset);
            if (!sink.write(block->constData(), n))
                return false;
            *sent += qint64(n);
            return true;
        };
        if (reply.omitLength) {
            out.set_chunked_content_provider(type, [writeFrom, total](size_t offset, httplib::DataSink &sink) {
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                return writeFrom(offset, sink);
            });
        } else {
            out.set_content_provider(total, type, [writeFrom](size_t offset, size_t, httplib::DataSink &sink) {
                return writeFrom(offset, sink);
            });
        }
        return;
    }
    if (reply.cutAfter >= 0 || reply.omitLength) {
        auto shared = std::make_shared<QByteArray>(body);
        const qint64 cut = reply.cutAfter;
        if (reply.omitLength) {
            out.set_chunked_content_provider(type, [shared](size_t offset, httplib::DataSink &sink) {
                if (offset < size_t(shared->size()))
                    sink.write(shared->constData() + offset, size_t(shared->size()) - offset);
                sink.done();
                return true;
            });
        } else {
            out.set_content_provider(size_t(body.size()), type,
                [shared, cut](size_t offset, size_t length, httplib::DataSink &sink) {
                    if (qint64(offset) >= cut)
                        return false;   // drop the connection
                    const size_t n = size_t(qMin<qint64>(qint64(length), cut - qint64(offset)));
                    sink.write(shared->constData() + offset, n);
                    return true;
                });
        }
    } else if (body.size() > kStreamAbove) {
        // Large bodies are sent straight from the shared buffer instead of being copied into
        // the reply first, so big downloads measure the client rather than the copy.
        auto shared = std::make_shared<QByteArray>(body);
        out.set_content_provider(size_t(body.size()), type,
            [shared](size_t offset, size_t length, httplib::DataSink &sink) {
                const size_t n = qMin(length, size_t(1) << 20);
                sink.write(shared->constData() + offset, n);
                return true;
            });
    } else {
        out.set_content(body.constData(), size_t(body.size()), type);
    }
}

LoopbackService::LoopbackService()
    : d(new Private)
{
    d->server.set_keep_alive_max_count(100);
    // The client keeps its connections open between requests (several network managers, six
    // connections each), and each kept connection holds one worker until it times out: with the
    // library's few workers a new request waited seconds for one. Enough workers for all of them.
    d->server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    // Replies go out at once: without this, a small reply written in two parts on a kept
    // connection waits for the client's delayed acknowledgement (about 40 ms each).
    d->server.set_tcp_nodelay(true);
    // A body whose announced length passes the bound is refused before any of it is read.
    d->server.set_pre_routing_handler([this](const httplib::Request &in, httplib::Response &out) {
        if (in.has_header("Content-Length")
            && in.get_header_value<uint64_t>("Content-Length") > uint64_t(d->bodyLimit.load())) {
            refuseBody(in, out);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto h = [this](const httplib::Request &in, httplib::Response &out) { d->handle(in, out); };
    auto withBody = [this](const httplib::Request &in, httplib::Response &out, const httplib::ContentReader &reader) {
        d->readBodyAndHandle(in, out, reader);
    };
    d->server.Get(".*", h);
    d->server.Post(".*", withBody);
    d->server.Put(".*", withBody);
    d->server.Delete(".*", withBody);
    d->server.Patch(".*", withBody);
    d->server.Options(".*", h);
}

// Bodies are read here rather than by the server library, so multipart bodies keep the order
// of their parts and no body is held beyond the bound, chunked ones included.
void LoopbackService::Private::readBodyAndHandle(const httplib::Request &in, httplib::Response &out,
                                                 const httplib::ContentReader &reader)
{
    const qint64 limit = bodyLimit.load();
    qint64 held = 0;
    // Counts bytes about to be held; false once they pass the bound.
    auto hold = [&held, limit](size_t length) {
        held += qint64(length);
        return held <= limit;
    };
    QList<Request::Part> parts;
    httplib::Request copy = in;
    bool whole = true;
    if (in.is_multipart_form_data()) {
        whole = reader(
            [&parts, &hold](const httplib::MultipartFormData &file) {
                if (!hold(file.name.size() + file.filename.size() + file.content_type.size()))
                    return false;
                parts.append({QByteArray::fromStdString(file.name), QByteArray::fromStdString(file.filename),
                              QByteArray::fromStdString(file.content_type), QByteArray()});
                return true;
            },
            [&parts, &hold](const char *data, size_t length) {
                if (!hold(length))
                    return false;
                parts.last().content.append(data, int(length));
                return true;
            });
    } else {
        whole = reader([&copy, &hold](const char *data, size_t length) {
            if (!hold(length))
                return false;
            copy.body.append(data, length);
            return true;
        });
    }
    if (held > limit) {
        parts.clear();
        copy.body.clear();
        refuseBody(in, out);
        return;
    }
    // A body cut off (the connection dropped, the service stopping) is no request.
    if (!whole) {
        out.status = 400;
        return;
    }
    handle(copy, out, parts);
}

LoopbackService::~LoopbackService()
{
    stop();
}

bool LoopbackService::start(int port)
{
    if (d->running)
        return true;
    {
        std::lock_guard<std::mutex> lock(d->stopMutex);
        d->stopping = false;
    }
    if (port > 0)
        d->port = d->server.bind_to_port("127.0.0.1", port) ? port : -1;
    else
        d->port = d->server.bind_to_any_port("127.0.0.1");
    if (d->port <= 0)
        return false;
    d->running = true;
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    while (!d->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void LoopbackService::stop()
{
    if (!d->running)
        return;
    {
        std::lock_guard<std::mutex> lock(d->stopMutex);
        d->stopping = true;
    }
    d->stopCond.notify_all();
    d->server.stop();
    shutDownAcceptedConnections(d->port);
    if (d->thread.joinable())
        d->thread.join();
    d->running = false;
}

bool LoopbackService::isRunning() const { return d->running; }
int LoopbackService::port() const { return d->port; }

QString LoopbackService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(d->port);
}

void LoopbackService::route(const QByteArray &method, const QString &pathPattern, const Reply &reply)
{
    route(method, pathPattern, [reply](const Request &) { return reply; });
}

void LoopbackService::route(const QByteArray &method, const QString &pathPattern, Handler handler)
{
    QMutexLocker lock(&d->mutex);
    Route r;
    r.method = method.toUpper();
    r.pattern = QRegularExpression(QRegularExpression::anchoredPattern(pathPattern));
    r.handler = std::move(handler);
    d->routes.append(r);
}

void LoopbackService::routeFailures(const QString &prefix)
{
    route("GET", prefix + QStringLiteral("/missing.png"), Reply::text("gone", 404));
    route("GET", prefix + QStringLiteral("/broken.png"), Reply::text("oops", 500));
    Reply cut = Reply::text(QByteArray(40000, 'c'));
    cut.cutAfter = 1000;
    route("GET", prefix + QStringLiteral("/cut.png"), cut);
    route("GET", prefix + QStringLiteral("/empty.png"), Reply::text(""));
    Reply hang;
    hang.hang = true;
    route("GET", prefix + QStringLiteral("/hang.png"), hang);
}

void LoopbackService::clearRoutes()
{
    QMutexLocker lock(&d->mutex);
    d->routes.clear();
}

void LoopbackService::setBodyLimit(qint64 bytes)
{
    d->bodyLimit = bytes;
}

void LoopbackService::setKeepRequests(bool keep)
{
    QMutexLocker lock(&d->mutex);
    d->keepLog = keep;
    if (!keep)
        d->log.clear();
}

int LoopbackService::requestCount() const
{
    QMutexLocker lock(&d->mutex);
    return d->requestCount;
}

qint64 LoopbackService::generatedBytesSent() const
{
    return d->generatedSent.load();
}

QList<LoopbackService::Request> LoopbackService::requests() const
{
    QMutexLocker lock(&d->mutex);
    return d->log;
}

QList<LoopbackService::Request> LoopbackService::requestsTo(const QString &pathPattern) const
{
    const QRegularExpression re(QRegularExpression::anchoredPattern(pathPattern));
    QList<Request> out;
    for (const Request &r : requests())
        if (re.match(r.path).hasMatch())
            out.append(r);
    return out;
}

void LoopbackService::clearRequests()
{
    QMutexLocker lock(&d->mutex);
    d->log.clear();
}

QStringList LoopbackService::serviceKeys()
{
    return {QStringLiteral("market"), QStringLiteral("account"), QStringLiteral("exam"),
            QStringLiteral("qa"), QStringLiteral("school"), QStringLiteral("web"),
            QStringLiteral("readingshop"), QStringLiteral("translation"),
            QStringLiteral("websearch"), QStringLiteral("encyclopedia")};
}

bool LoopbackService::writeServicesFile(const QString &filePath) const
{
    QFile f(filePath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QByteArray text = "[services]\n";
    for (const QString &key : serviceKeys())
        text += key.toUtf8() + '=' + baseUrl().toUtf8() + '/' + key.toUtf8() + '\n';
    f.write(text);
    f.close();
    qputenv("TARVEL_SERVICES", filePath.toUtf8());
    return true;
}
