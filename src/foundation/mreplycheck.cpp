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

// Fresh memory is mapped page by page as the body is copied in, and on a busy machine each
// 4 KiB page costs a trap: a 50 MB body took over a second of the GUI thread in traps alone,
// tens of milliseconds per block. With large pages the same body takes a few dozen traps.
// Only advice: where it is not followed nothing changes.
void adviseLargePages(char *data, qint64 size)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    const quintptr page = 4096;
    const quintptr begin = (quintptr(data) + page - 1) & ~(page - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(data)
    Q_UNUSED(size)
#endif
}

} // namespace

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

bool takeBoundedBody(QNetworkReply *reply, QByteArray &body)
{
    const qint64 available = reply->bytesAvailable();
    if (available <= 0)
        return true;
    if (MBodyLimit::exceeded(body.size() + available)) {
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
        }
    }
    const int at = body.size();
    body.resize(at + int(available));
    const qint64 got = reply->read(body.data() + at, available);
    body.resize(at + int(qMax<qint64>(got, 0)));
    return true;
}
