#include "mreplycheck.h"

#include "mbodylimit.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <limits>

#include <zlib.h>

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

// What a request made with askForBodyAsSent accepts: the two encodings inflated here.
const char kAcceptedEncodings[] = "gzip, deflate";
// The dynamic property of a reply that holds its inflater.
const char kInflaterProperty[] = "tarvelBodyInflater";

// Inflates one reply's compressed body as it is read: at most one block of inflated bytes
// exists at a time besides what the sink keeps. A child of its reply, gone with it.
class BodyInflater : public QObject
{
public:
    // The reply's inflater, made on first need; null when the body is not to be inflated here
    // (not compressed, or already inflated by the network layer).
    static BodyInflater *forReply(QNetworkReply *reply);
    // The inflater the reply already has, else null.
    static BodyInflater *existing(const QNetworkReply *reply);

    explicit BodyInflater(QNetworkReply *reply)
        : QObject(reply)
        , m_in(int(kReplyReadBlockBytes), Qt::Uninitialized)
        , m_out(int(kOutBlockBytes), Qt::Uninitialized)
    {
    }
    ~BodyInflater() override
    {
        if (m_started)
            inflateEnd(&m_stream);
    }

    bool take(QNetworkReply *reply, const ReplyBlockSink &sink);
    // The compressed stream ended, without a fault.
    bool ended() const { return m_ended; }
    // Compressed bytes read from the reply.
    qint64 rawBytes() const { return m_raw; }

private:
    static constexpr qint64 kOutBlockBytes = 64 * 1024;
    bool inflateBlock(const char *data, qint64 size, const ReplyBlockSink &sink);
    bool start();

    QByteArray m_in;
    QByteArray m_out;
    QByteArray m_head;    // the first bytes, until they tell the stream's format
    z_stream m_stream = {};
    qint64 m_raw = 0;
    bool m_started = false;
    bool m_ended = false;
    bool m_broken = false;
};

// The request named the encodings it takes: the network layer inflates nothing.
bool askedForBodyAsSent(const QNetworkReply *reply)
{
    return reply->request().hasRawHeader("Accept-Encoding");
}

// The request was made with askForBodyAsSent: a compressed body is inflated here.
bool inflatedHere(const QNetworkReply *reply)
{
    return reply->request().rawHeader("Accept-Encoding") == kAcceptedEncodings;
}

BodyInflater *BodyInflater::existing(const QNetworkReply *reply)
{
    return static_cast<BodyInflater *>(reply->property(kInflaterProperty).value<void *>());
}

BodyInflater *BodyInflater::forReply(QNetworkReply *reply)
{
    if (BodyInflater *inflater = existing(reply))
        return inflater;
    if (!inflatedHere(reply))
        return nullptr;   // inflated by the network layer already, or asked for as sent
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (encoding != "gzip" && encoding != "x-gzip" && encoding != "deflate")
        return nullptr;   // plain, or an encoding nobody asked for: the bytes as they came
    auto *inflater = new BodyInflater(reply);
    reply->setProperty(kInflaterProperty, QVariant::fromValue<void *>(inflater));
    return inflater;
}

bool BodyInflater::take(QNetworkReply *reply, const ReplyBlockSink &sink)
{
    for (;;) {
        const qint64 got = reply->read(m_in.data(), m_in.size());
        if (got <= 0)
            return true;
        m_raw += got;
        // Bytes after the end of the stream, or after a fault, carry nothing.
        if (!m_ended && !m_broken && !inflateBlock(m_in.constData(), got, sink))
            return false;
    }
}

// The first two bytes tell the format: gzip, a zlib stream (what "deflate" should name) or a
// bare deflate stream (what some services send under that name).
bool BodyInflater::start()
{
    const auto b0 = quint8(m_head.at(0));
    const auto b1 = quint8(m_head.at(1));
    int windowBits = -MAX_WBITS;
    if (b0 == 0x1f && b1 == 0x8b)
        windowBits = MAX_WBITS + 16;
    else if ((b0 & 0x0f) == Z_DEFLATED && (b0 * 256 + b1) % 31 == 0)
        windowBits = MAX_WBITS;
    m_started = inflateInit2(&m_stream, windowBits) == Z_OK;
    m_broken = !m_started;
    return m_started;
}

bool BodyInflater::inflateBlock(const char *data, qint64 size, const ReplyBlockSink &sink)
{
    if (!m_started) {
        m_head.append(data, int(size));
        if (m_head.size() < 2 || !start())
            return true;
        const QByteArray head = m_head;
        m_head.clear();
        return inflateBlock(head.constData(), head.size(), sink);
    }
    m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    m_stream.avail_in = uInt(size);
    for (;;) {
        m_stream.next_out = reinterpret_cast<Bytef *>(m_out.data());
        m_stream.avail_out = uInt(m_out.size());
        const int rc = inflate(&m_stream, Z_NO_FLUSH);
        const qint64 produced = m_out.size() - qint64(m_stream.avail_out);
        if (produced > 0 && !sink(m_out.constData(), produced))
            return false;
        if (rc == Z_STREAM_END) {
            m_ended = true;
            return true;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            m_broken = true;   // the body is not what it claims: the reply is not complete
            return true;
        }
        // Done with this block once its input is used up and the output had room to spare.
        if (rc == Z_BUF_ERROR || (m_stream.avail_in == 0 && m_stream.avail_out > 0))
            return true;
    }
}

} // namespace

qint64 announcedLength(const QNetworkReply *reply)
{
    const QByteArray raw = reply->rawHeader("Content-Length");
    if (raw.isEmpty())
        return -1;
    bool ok = false;
    const qint64 length = raw.mid(raw.lastIndexOf(',') + 1).trimmed().toLongLong(&ok);
    return ok && length >= 0 ? length : -1;
}

void askForBodyAsSent(QNetworkRequest &request)
{
    request.setRawHeader("Accept-Encoding", kAcceptedEncodings);
}

void askForIdentityBody(QNetworkRequest &request)
{
    request.setRawHeader("Accept-Encoding", "identity");
}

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
    return bodyArrivedWhole(reply, bodySize);
}

bool bodyArrivedWhole(QNetworkReply *reply, qint64 bodySize)
{
    const qint64 length = announcedLength(reply);
    if (const BodyInflater *inflater = BodyInflater::existing(reply))
        return inflater->ended() && (length < 0 || length == inflater->rawBytes());
    // A body the network layer inflated itself is longer than its announced length.
    if (!askedForBodyAsSent(reply) && !reply->rawHeader("Content-Encoding").isEmpty())
        return true;
    return length < 0 || length == bodySize;
}

bool replySucceeded(QNetworkReply *reply, qint64 bodySize)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return replyIsComplete(reply, bodySize) && status >= 200 && status <= 299;
}

bool takeReplyBlocks(QNetworkReply *reply, const ReplyBlockSink &sink)
{
    if (BodyInflater *inflater = BodyInflater::forReply(reply))
        return inflater->take(reply, sink);
    QByteArray block;
    while (reply->bytesAvailable() > 0) {
        block = reply->read(kReplyReadBlockBytes);
        if (block.isEmpty())
            break;
        if (!sink(block.constData(), block.size()))
            return false;
    }
    return true;
}

bool takeBoundedBody(QNetworkReply *reply, QByteArray &body, BodyPageFaulter *faulter)
{
    if (BodyInflater *inflater = BodyInflater::forReply(reply)) {
        // The length is unknown until the stream ends: the body grows as it is inflated.
        return inflater->take(reply, [&body](const char *data, qint64 size) {
            if (MBodyLimit::exceeded(body.size() + size)) {
                body = QByteArray();
                return false;
            }
            body.append(data, int(size));
            return true;
        });
    }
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
        const qint64 announced = qMax<qint64>(announcedLength(reply), 0);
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
