#pragma once
// Compressed reply bodies for tests of readers that take compressed replies: ordinary ones in
// the three forms services send, and a small body that inflates to far more than any reader
// may hold. Served by the loopback service with replyCompressed().

#include "loopbackservice.h"

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <functional>

#include <zlib.h>

namespace CompressedBody {

enum Format { Gzip, Zlib, RawDeflate };

// plain, repeated repeat times, compressed in one format: a huge body of one repeated block
// never exists at once.
inline QByteArray compress(const QByteArray &plain, Format format, qint64 repeat = 1)
{
    const int windowBits = format == Gzip ? MAX_WBITS + 16 : format == Zlib ? MAX_WBITS : -MAX_WBITS;
    z_stream stream = {};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out;
    QByteArray block(256 * 1024, Qt::Uninitialized);
    for (qint64 i = 0; i < repeat; ++i) {
        const bool last = i + 1 == repeat;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
        stream.avail_in = uInt(plain.size());
        int rc = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(block.data());
            stream.avail_out = uInt(block.size());
            rc = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(block.constData(), block.size() - int(stream.avail_out));
        } while (stream.avail_out == 0 || (last && rc != Z_STREAM_END));
    }
    deflateEnd(&stream);
    return out;
}

inline QByteArray gzip(const QByteArray &plain)
{
    return compress(plain, Gzip);
}

// A gzip body of this many zero bytes (a multiple of 1 MiB): 640 MiB take about 0.6 MB.
inline QByteArray gzipOfZeros(qint64 bytes)
{
    return compress(QByteArray(1 << 20, '\0'), Gzip, bytes >> 20);
}

// A reply that says its body is compressed in the given encoding, whatever the request asked.
// Its type is one the service library does not compress again on its own ("text/..." it does,
// for clients that accept gzip).
inline LoopbackService::Reply reply(const QByteArray &compressed, const QByteArray &encoding = "gzip",
                                    const QByteArray &contentType = "application/json; charset=utf-8")
{
    LoopbackService::Reply reply = LoopbackService::Reply::text(compressed);
    reply.contentType = contentType;
    reply.headers.append({"Content-Encoding", encoding});
    return reply;
}

// Kilobytes of a line of /proc/self/status ("VmRSS:", "VmHWM:"); -1 when not found.
inline qint64 statusKb(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts a fresh peak: VmHWM falls back to the memory held now.
inline void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// How far the process's peak memory grew, in MB, while read ran. The GUI thread is held busy
// for 300 ms as read starts, as when it paints: whatever the network layer does with a body
// meanwhile is counted too. -1 when the memory cannot be read.
inline qint64 peakGrowthMbDuring(const std::function<void()> &read)
{
    QTimer::singleShot(0, [] { QThread::msleep(300); });
    resetPeakMemory();
    const qint64 before = statusKb("VmRSS:");
    read();
    const qint64 peak = statusKb("VmHWM:");
    return before > 0 && peak > 0 ? (peak - before) / 1024 : -1;
}

// The size of the largest file anywhere under folder.
inline qint64 largestFileUnder(const QString &folder)
{
    qint64 largest = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        largest = qMax(largest, it.fileInfo().size());
    }
    return largest;
}

} // namespace CompressedBody
