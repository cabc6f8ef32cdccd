#pragma once
// A request with a large body sent to a service on 127.0.0.1 the way a hostile or careless
// client sends it: the body is made while it goes out (never held), with its length announced
// or in chunks, and the answer is read while it is still being sent, so a service that answers
// early (refusing the body) is seen answering, and the sending stops there.

#include <QByteArray>
#include <QElapsedTimer>

#include <algorithm>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

struct StreamedPost {
    QByteArray head;       // request line and headers, each ending in "\r\n", without the blank line
    QByteArray before;     // body bytes before the made ones (a multipart part's head)
    qint64 made = 0;       // bytes made while they go out
    QByteArray after;      // body bytes after them (the rest of the form)
    bool chunked = false;  // sent in chunks, without a length; else with Content-Length

    struct Answer {
        int status = 0;           // 0: no answer within the time
        QByteArray text;          // what came back (head, and body as far as it came)
        qint64 bodySent = 0;      // body bytes the service took before the sending stopped
        bool allSent = false;     // the whole body went out
    };

    qint64 bodySize() const { return before.size() + made + after.size(); }

    // Sends it to port and reads the answer, within timeoutMs.
    Answer send(int port, int timeoutMs = 60000) const
    {
        Answer answer;
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return answer;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(fd);
            return answer;
        }
        QByteArray pending = head
            + (chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                       : "Content-Length: " + QByteArray::number(bodySize()) + "\r\n")
            + "\r\n";
        const qint64 headSize = pending.size();
        qint64 queued = 0;    // body bytes made into pieces so far
        qint64 written = 0;   // bytes of head and body written
        bool ended = false;   // the last piece (for chunks: the empty one) is made
        const QByteArray block(64 * 1024, 'x');
        // The next piece of the body as it goes out; empty once all of it went.
        auto nextPiece = [&]() -> QByteArray {
            QByteArray piece;
            if (queued < before.size())
                piece = before;
            else if (queued < before.size() + made)
                piece = block.left(int(std::min<qint64>(block.size(), before.size() + made - queued)));
            else if (queued < bodySize())
                piece = after;
            queued += piece.size();
            if (!chunked)
                return piece;
            if (!piece.isEmpty())
                return QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
            if (ended)
                return QByteArray();
            ended = true;
            return "0\r\n\r\n";
        };
        bool sending = true;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs && !complete(answer.text)) {
            if (sending && pending.isEmpty()) {
                pending = nextPiece();
                if (pending.isEmpty()) {
                    sending = false;
                    answer.allSent = true;
                }
            }
            pollfd wait{fd, short(POLLIN | (sending ? POLLOUT : 0)), 0};
            if (::poll(&wait, 1, 100) < 0)
                break;
            if (wait.revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[4096];
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
                    break;   // closed
                if (n > 0) {
                    answer.text.append(buffer, int(n));
                    sending = false;   // answered: the rest of the body is not wanted
                }
            } else if (wait.revents & POLLOUT) {
                const ssize_t n = ::send(fd, pending.constData(), size_t(pending.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) {
                    written += n;
                    pending.remove(0, int(n));
                } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
                    sending = false;   // the service closed: read what it answered
                }
            }
        }
        ::close(fd);
        // Chunk framing counts as body here: what matters is how much the service took.
        answer.bodySent = std::max<qint64>(written - headSize, 0);
        if (answer.text.startsWith("HTTP/1.1 "))
            answer.status = answer.text.mid(9, 3).toInt();
        return answer;
    }

private:
    // Whether text holds a whole answer: its head and as much body as it announced.
    static bool complete(const QByteArray &text)
    {
        const int end = text.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        for (const QByteArray &line : text.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                return text.size() - (end + 4) >= line.mid(15).trimmed().toLongLong();
        return false;   // no length: the answer ends when the service closes
    }
};
