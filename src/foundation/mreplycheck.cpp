#include "mreplycheck.h"

#include "mbodylimit.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <limits>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

// Bodies from this size on are kept in memory backed by large pages where the system offers
// them on request.
constexpr qint64 kLargePageBodyBytes = 8 * 1024 * 1024;

#ifdef Q_OS_LINUX
// Gives the kernel advice on the whole pages within [data, data + size).
void advise(char *data, qint64 size, int advice)
{
    const quintptr page = 4096;
    const quintptr begin = (quintptr(data) + page - 1) & ~(page - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, advice);
}
#endif

// Fresh memory is mapped page by page as the body is copied in, and on a busy machine each
// 4 KiB page costs a trap: a 50 MB body took over a second of the GUI thread in traps alone,
// tens of milliseconds per block. With large pages the same body takes a few dozen traps.
// Only advice: where it is not followed nothing changes.
void adviseLargePages(char *data, qint64 size)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    advise(data, size, MADV_HUGEPAGE);
#else
    Q_UNUSED(data)
    Q_UNUSED(size)
#endif
}

// Maps the pages of [data, data + size) for writing without changing their bytes, where the
// kernel offers it (elsewhere nothing happens and the copying maps them as before). Being only
// advice, it is harmless even on memory released meanwhile.
void mapPagesForWriting(char *data, qint64 size)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    advise(data, size, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(data)
    Q_UNUSED(size)
#endif
}

} // namespace

BodyPageFaulter::~BodyPageFaulter()
{
    stop();
}

void BodyPageFaulter::start(char *data, qint64 size)
{
    stop();
    m_stop.store(false, std::memory_order_relaxed);
    m_thread = std::thread([this, data, size] {
        for (qint64 at = 0; at < size && !m_stop.load(std::memory_order_relaxed); at += kChunkBytes)
            mapPagesForWriting(data + at, qMin(kChunkBytes, size - at));
    });
}

void BodyPageFaulter::stop()
{
    if (!m_thread.joinable())
        return;
    m_stop.store(true, std::memory_order_relaxed);
    m_thread.join();
}

bool replyIsComplete(QNetworkReply *reply, qint64 bodySize)
{
    const QNetworkReply::NetworkError error = reply->error();
    const bool httpStatusError = (error >= QNetworkReply::ContentAccessDenied
                                  && error <= QNetworkReply::UnknownContentError)
                                 || (error >= QNetworkReply::InternalServerError
                                     && error <= QNetworkReply::UnknownServerError);
    if (error != QNetworkReply::NoError && !httpStatusError)
        return false;
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // A compressed body is counted after decoding: its length cannot be compared.
    return !length.isValid() || !reply->rawHeader("Content-Encoding").isEmpty()
           || length.toLongLong() == bodySize;
}

bool replySucceeded(QNetworkReply *reply, qint64 bodySize)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return replyIsComplete(reply, bodySize) && status >= 200 && status <= 299;
}

bool takeBoundedBody(QNetworkReply *reply, QByteArray &body, BodyPageFaulter *faulter)
{
    const qint64 available = reply->bytesAvailable();
    if (available <= 0)
        return true;
    if (MBodyLimit::exceeded(body.size() + available)) {
        if (faulter)
            faulter->stop();
        body = QByteArray();
        return false;
    }
    if (body.capacity() == 0) {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const qint64 announced = length.isValid() ? length.toLongLong() : 0;
        // A hostile length is no reason to take memory: the limit bounds the room.
        const qint64 room = qMin(announced, MBodyLimit::bytes());
        if (room > available && room < std::numeric_limits<int>::max()) {
            body.reserve(int(room));
            if (room >= kLargePageBodyBytes)
                adviseLargePages(body.data(), body.capacity());
            // The first block is copied in below; the worker maps the rest meanwhile.
            if (faulter && room >= BodyPageFaulter::kMinimumBytes)
                faulter->start(body.data() + available, room - available);
        }
    }
    const int at = body.size();
    if (faulter && at + available > body.capacity())
        faulter->stop();   // the buffer moves: the worker's room is gone
    body.resize(at + int(available));
    const qint64 got = reply->read(body.data() + at, available);
    body.resize(at + int(qMax<qint64>(got, 0)));
    return true;
}
