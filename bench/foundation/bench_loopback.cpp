// Small replies on a kept connection: the Qt network client asks the loopback test service
// for a 200-byte JSON reply 200 times over one connection, beside the same client asking a
// bare socket server (one write per reply, no HTTP library) for the same bytes in the same
// run. The ratio shows how much of a test's time goes to the test server rather than to the
// client under test; it should stay near 1.

#include "loopbackservice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

const int kRequests = 200;
const int kRounds = 3;

QByteArray smallBody()
{
    QByteArray body("{\"code\":\"0\",\"items\":[");
    while (body.size() < 190)
        body += "{\"id\":\"7\"},";
    body.chop(1);
    body += "]}";
    return body;
}

// Answers every request on every connection with the same reply, written in one call.
class BareServer
{
public:
    explicit BareServer(const QByteArray &body)
    {
        m_reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: keep-alive\r\n\r\n" + body;
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(m_listen, 8);
        socklen_t length = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &length);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~BareServer()
    {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_thread.join();
        for (std::thread &t : m_clients)
            t.join();
    }
    int port() const { return m_port; }

private:
    void run()
    {
        while (!m_stop) {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                return;
            m_clients.emplace_back([this, fd] { serve(fd); });
        }
    }
    void serve(int fd)
    {
        std::string pending;
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            pending.append(buffer, size_t(got));
            size_t end;
            while ((end = pending.find("\r\n\r\n")) != std::string::npos) {
                pending.erase(0, end + 4);
                if (::write(fd, m_reply.constData(), size_t(m_reply.size())) != m_reply.size())
                    break;
            }
        }
        ::close(fd);
    }

    QByteArray m_reply;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<std::thread> m_clients;
};

// Milliseconds per request, over kRequests sequential requests on one kept connection.
double msPerRequest(const QString &url, const QByteArray &expected)
{
    QNetworkAccessManager manager;
    auto fetch = [&]() {
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url)));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const bool ok = reply->readAll() == expected;
        reply->deleteLater();
        return ok;
    };
    fetch();   // opens the connection
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kRequests; ++i)
        if (!fetch())
            std::printf("reply differs from what was served\n");
    return clock.nsecsElapsed() / 1e6 / kRequests;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray body = smallBody();

    LoopbackService service;
    if (!service.start()) {
        std::printf("loopback service did not start\n");
        return 1;
    }
    service.route("GET", "/small", LoopbackService::Reply::json(body));
    BareServer bare(body);
    const QString bareUrl = QStringLiteral("http://127.0.0.1:%1/small").arg(bare.port());

    double loopback = 1e9, raw = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        loopback = qMin(loopback, msPerRequest(service.baseUrl() + QStringLiteral("/small"), body));
        raw = qMin(raw, msPerRequest(bareUrl, body));
    }
    service.stop();
    std::printf("%d small replies (%d bytes) on one kept connection (best of %d)\n", kRequests,
                int(body.size()), kRounds);
    std::printf("  LoopbackService  %8.3f ms per request\n", loopback);
    std::printf("  bare socket      %8.3f ms per request\n", raw);
    std::printf("\nratio time per request LoopbackService / bare socket: %.2f\n", loopback / raw);
    return 0;
}
