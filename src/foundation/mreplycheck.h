#pragma once
// The one rule for "did the whole reply arrive" shared by the blocking helpers that read a
// QNetworkReply themselves.

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <thread>

class QNetworkReply;
class QNetworkRequest;

// True when the finished reply carried its whole body: a page of any HTTP status (an error
// page is a complete reply too) whose length matches the announced one. A reply cut off by
// the network, refused, aborted or without any HTTP status is not complete.
bool replyIsComplete(QNetworkReply *reply, qint64 bodySize);

// The one rule for "the service answered what was asked": a complete reply (above) with a
// 2xx HTTP status. An error page (4xx, 5xx) is complete but never the page, however much its
// body looks like one. Whether the body's own status says success is the reader's to check.
bool replySucceeded(QNetworkReply *reply, qint64 bodySize);

// The body length the reply announces, -1 when it announces none. After a redirect the
// network layer may still hold the redirect's own length joined before the final reply's
// ("0, 25"): the last one is the length of the body that arrives.
qint64 announcedLength(const QNetworkReply *reply);

// True when the body arrived whole: as long as announced and, for a body inflated by
// takeBoundedBody or takeReplyBlocks, a compressed stream that ended. The length rule of
// replyIsComplete, for readers that judge the HTTP outcome themselves.
bool bodyArrivedWhole(QNetworkReply *reply, qint64 bodySize);

// Asks for the body as the service sends it, compressed or not. The network layer then leaves
// a compressed body alone (it would otherwise inflate all it has received in one piece, a
// thousandfold for a hostile body, before anyone could count it), and takeBoundedBody and
// takeReplyBlocks inflate it block by block. Every request whose body is read into memory, or
// into a page file, is made with it.
void askForBodyAsSent(QNetworkRequest &request);

// Asks for the body uncompressed ("identity"): the network layer then hands on the bytes as
// they arrive, inflating nothing, and neither do takeBoundedBody and takeReplyBlocks. For
// downloads into files, which keep the bytes as sent: their announced length counts those
// bytes, and a service that compresses anyway leaves its compressed bytes, never a body the
// network layer inflated a thousandfold in one piece. Every request whose body goes to a
// file, other than a page file, is made with it.
void askForIdentityBody(QNetworkRequest &request);

class QByteArray;

// Bytes a reply read into memory may hold before its socket is left unread: large bodies
// then arrive in blocks of this size that the GUI thread takes in well under a frame.
constexpr qint64 kReplyReadBlockBytes = 256 * 1024;

// Maps the pages of a freshly reserved body buffer on a worker thread, front to back, ahead of
// the data the GUI thread copies in: the first touch of a page of fresh memory costs a trap,
// and tens of megabytes of them would otherwise stall the GUI thread. The pages are only
// mapped, their bytes never changed, so the copying may overtake the worker at any time.
// Callers stop it before the buffer is released or handed on (the destructor stops too).
class BodyPageFaulter
{
public:
    BodyPageFaulter() = default;
    ~BodyPageFaulter();
    BodyPageFaulter(const BodyPageFaulter &) = delete;
    BodyPageFaulter &operator=(const BodyPageFaulter &) = delete;

    // Stops an earlier run, then maps [data, data + size) in the background.
    void start(char *data, qint64 size);
    // Returns once the worker has stopped; it stops after the chunk it is mapping.
    void stop();
    bool isRunning() const { return m_thread.joinable(); }

    // Bytes the worker maps in one step: stop() waits for at most one of them.
    static constexpr qint64 kChunkBytes = 2 * 1024 * 1024;
    // Bodies from this size on are worth a worker.
    static constexpr qint64 kMinimumBytes = 4 * 1024 * 1024;

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

// Moves the bytes the reply has ready to the end of body, which is given room for the whole
// announced length on the first block (never more than MBodyLimit). A compressed body asked for
// with askForBodyAsSent is inflated here, block by block, and counted by the bytes it inflates
// to. False, with body emptied, once the body would pass MBodyLimit: the caller then gives the
// reply up. With a faulter, a large room is mapped by it ahead of the data; the caller stops it
// before body's buffer is released or handed on.
bool takeBoundedBody(QNetworkReply *reply, QByteArray &body, BodyPageFaulter *faulter = nullptr);

// Hands the bytes the reply has ready to sink in blocks of at most kReplyReadBlockBytes,
// inflated as takeBoundedBody does: for bodies written on to a file. False as soon as sink
// returns false (the rest is left in the reply).
using ReplyBlockSink = std::function<bool(const char *data, qint64 size)>;
bool takeReplyBlocks(QNetworkReply *reply, const ReplyBlockSink &sink);
