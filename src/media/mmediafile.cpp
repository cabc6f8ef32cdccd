#include "mmediafile.h"

#include "mplatformplugin.h"
#include "mtimeouts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSizeF>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kIoBufferBytes = 64 * 1024;
// Packets of the film read while looking for its first picture: far more than any decoder
// needs before its first frame, and a bound for a file that never gives one.
constexpr int kMaxStillPackets = 600;
// Every call ends within this time (tests shorten it)...
constexpr int kReadDeadlineMs = 3000;
// ...and after reading this much of the file: headers, the first pictures and the tail a
// length is taken from are far smaller, while a padded or sparse file of gigabytes would
// otherwise be read to its end.
constexpr qint64 kMaxReadBytes = 32 * 1024 * 1024;
// The largest picture a decoder may make: 4096 x 4096 pixels (a 4K film fits). A file that
// declares more is refused before anything is allocated for it.
constexpr int kMaxPixels = 4096 * 4096;
// Colour kept at full width on both sides: a film only a few pixels wide keeps its colours
// to its edge.
constexpr int kScalerFlags = SWS_BILINEAR | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP | SWS_ACCURATE_RND;

// The library reports odd files on the terminal; the callers only need the answer.
void quietLibrary()
{
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    Q_UNUSED(quiet)
}

// What one call may spend: its time and the bytes it reads. Once spent, it stays spent and
// the call gives nothing.
class ReadBudget
{
public:
    ReadBudget()
        : m_limitMs(MTimeouts::effective(kReadDeadlineMs))
    {
        m_clock.start();
    }

    bool spent()
    {
        if (!m_spent && (m_bytes > kMaxReadBytes || m_clock.hasExpired(m_limitMs)))
            m_spent = true;
        return m_spent;
    }
    void count(qint64 bytes) { m_bytes += bytes; }

private:
    QElapsedTimer m_clock;
    const int m_limitMs;
    qint64 m_bytes = 0;
    bool m_spent = false;
};

struct FileReader {
    QFile file;
    ReadBudget budget;
};

int readFile(void *opaque, uint8_t *buffer, int size)
{
    auto *reader = static_cast<FileReader *>(opaque);
    if (reader->budget.spent())
        return AVERROR_EXIT;
    const qint64 got = reader->file.read(reinterpret_cast<char *>(buffer), size);
    if (got < 0)
        return AVERROR(EIO);
    if (got == 0)
        return AVERROR_EOF;
    reader->budget.count(got);
    return int(got);
}

int64_t seekFile(void *opaque, int64_t offset, int whence)
{
    auto *reader = static_cast<FileReader *>(opaque);
    QFile *file = &reader->file;
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return file->size();
    if (reader->budget.spent())
        return AVERROR_EXIT;
    qint64 target = offset;
    if (whence == SEEK_CUR)
        target += file->pos();
    else if (whence == SEEK_END)
        target += file->size();
    else if (whence != SEEK_SET)
        return AVERROR(EINVAL);
    if (target < 0 || !file->seek(target))
        return AVERROR(EIO);
    return target;
}

// Asked by the library between its steps, also those that read nothing.
int budgetSpent(void *opaque)
{
    return static_cast<FileReader *>(opaque)->budget.spent() ? 1 : 0;
}

// Options that bound what a decoder may allocate for a picture.
struct Options {
    Options() { av_dict_set_int(&dict, "max_pixels", kMaxPixels, 0); }
    ~Options() { av_dict_free(&dict); }
    Options(const Options &) = delete;
    Options &operator=(const Options &) = delete;
    AVDictionary *dict = nullptr;
};

// A playlist, a list of files or a picture series names further files or addresses: none of
// them is opened, only the file the caller named is read.
int refuseFurtherFiles(AVFormatContext *, AVIOContext **, const char *, int, AVDictionary **)
{
    return AVERROR(EPERM);
}

// One file opened for reading through our own input, so the library opens nothing by name and
// guesses the format from the bytes alone, never from the file's name.
class MediaInput
{
public:
    MediaInput() = default;
    MediaInput(const MediaInput &) = delete;
    MediaInput &operator=(const MediaInput &) = delete;

    ~MediaInput()
    {
        if (m_format)
            avformat_close_input(&m_format);
        if (m_io) {
            av_freep(&m_io->buffer);
            avio_context_free(&m_io);
        }
    }

    // False for a missing file, one that cannot be read, one the library does not know, or one
    // that spends the call's budget before its streams are known.
    bool open(const QString &path)
    {
        quietLibrary();
        m_reader.file.setFileName(path);
        if (!QFileInfo(path).isFile() || !m_reader.file.open(QIODevice::ReadOnly))
            return false;
        auto *buffer = static_cast<unsigned char *>(av_malloc(kIoBufferBytes));
        if (!buffer)
            return false;
        m_io = avio_alloc_context(buffer, kIoBufferBytes, 0, &m_reader, readFile, nullptr, seekFile);
        if (!m_io) {
            av_free(buffer);
            return false;
        }
        m_format = avformat_alloc_context();
        if (!m_format)
            return false;
        m_format->pb = m_io;
        m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
        m_format->interrupt_callback.callback = budgetSpent;
        m_format->interrupt_callback.opaque = &m_reader;
        // Readers of file lists open the files they name in a context of their own, which
        // takes over this list of allowed ways to open things: none.
        m_format->io_open = refuseFurtherFiles;
        m_format->protocol_whitelist = av_strdup("none");
        if (!m_format->protocol_whitelist)
            return false;
        // On failure the context is freed and the pointer cleared.
        if (avformat_open_input(&m_format, "", nullptr, nullptr) < 0 || spent())
            return false;
        // The library decodes a little of each stream to learn its form: with the same
        // bound on pictures as the decoders of this file.
        std::vector<Options> options(m_format->nb_streams);
        std::vector<AVDictionary *> dicts;
        for (Options &o : options)
            dicts.push_back(o.dict);
        const bool found = avformat_find_stream_info(m_format, dicts.empty() ? nullptr : dicts.data()) >= 0;
        for (size_t i = 0; i < options.size(); ++i)
            options[i].dict = dicts[i];
        return found && !spent();
    }

    AVFormatContext *format() const { return m_format; }
    // True once the call has run past its deadline or read its share of the file: what it
    // found then is not given.
    bool spent() { return m_reader.budget.spent(); }

private:
    FileReader m_reader;
    AVIOContext *m_io = nullptr;
    AVFormatContext *m_format = nullptr;
};

// A sound or a film: not a subtitle or data track, not an album cover, and one the library
// knows the coding of.
bool isMediaStream(const AVStream *stream)
{
    const AVCodecParameters *p = stream->codecpar;
    return (p->codec_type == AVMEDIA_TYPE_AUDIO || p->codec_type == AVMEDIA_TYPE_VIDEO)
           && p->codec_id != AV_CODEC_ID_NONE && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

struct CodecDeleter {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct PacketDeleter {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct FrameDeleter {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};

// Decodes the stream's packets until its first picture; false when none comes in time.
bool firstPicture(MediaInput &input, int index, AVCodecContext *codec, AVFrame *frame)
{
    AVFormatContext *format = input.format();
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!packet)
        return false;
    for (int sent = 0; sent < kMaxStillPackets && !input.spent();) {
        if (av_read_frame(format, packet.get()) < 0) {
            // The end of the file: the decoder gives up what it still holds.
            avcodec_send_packet(codec, nullptr);
            return !input.spent() && avcodec_receive_frame(codec, frame) == 0;
        }
        if (packet->stream_index == index) {
            ++sent;
            // A damaged packet is passed over: a later one may decode.
            avcodec_send_packet(codec, packet.get());
            if (avcodec_receive_frame(codec, frame) == 0) {
                av_packet_unref(packet.get());
                return true;
            }
        }
        av_packet_unref(packet.get());
    }
    return false;
}

} // namespace

qint64 MMediaFile::duration(const QString &path)
{
    MediaInput input;
    if (!input.open(path))
        return 0;
    const AVFormatContext *format = input.format();
    bool media = false;
    qint64 longest = 0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream *stream = format->streams[i];
        if (!isMediaStream(stream))
            continue;
        media = true;
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            longest = std::max<qint64>(longest, av_rescale_q(stream->duration, stream->time_base, {1, 1000}));
    }
    if (!media)
        return 0;
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        return av_rescale(format->duration, 1000, AV_TIME_BASE);
    return longest;
}

QImage MMediaFile::still(const QString &path, int maxSide)
{
    MediaInput input;
    if (maxSide <= 0 || !input.open(path))
        return QImage();
    AVFormatContext *format = input.format();
    const AVCodec *decoder = nullptr;
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder || !isMediaStream(format->streams[index]))
        return QImage();
    AVStream *stream = format->streams[index];
    const AVCodecParameters *declared = stream->codecpar;
    if (qint64(declared->width) * declared->height > kMaxPixels)
        return QImage();
    std::unique_ptr<AVCodecContext, CodecDeleter> codec(avcodec_alloc_context3(decoder));
    Options options;
    if (!codec || avcodec_parameters_to_context(codec.get(), declared) < 0
        || avcodec_open2(codec.get(), decoder, &options.dict) < 0)
        return QImage();
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    if (!frame || !firstPicture(input, index, codec.get(), frame.get()))
        return QImage();
    const int width = frame->width;
    const int height = frame->height;
    if (width <= 0 || height <= 0)
        return QImage();

    // The picture as it is shown: pixels that are not square are drawn wider or narrower.
    const AVRational aspect = av_guess_sample_aspect_ratio(format, stream, frame.get());
    QSizeF shown(width, height);
    if (aspect.num > 0 && aspect.den > 0)
        shown.setWidth(width * av_q2d(aspect));
    if (shown.width() > maxSide || shown.height() > maxSide)
        shown.scale(maxSide, maxSide, Qt::KeepAspectRatio);
    const QSize size(std::max(1, qRound(shown.width())), std::max(1, qRound(shown.height())));

    // The scaler writes whole groups of pixels at the end of each line, past a line as narrow
    // as the picture: it writes into a frame of the library's own, whose lines are aligned
    // and padded for it, and the rows are copied out of it.
    std::unique_ptr<AVFrame, FrameDeleter> scaled(av_frame_alloc());
    if (!scaled)
        return QImage();
    scaled->format = AV_PIX_FMT_RGB32;
    scaled->width = size.width();
    scaled->height = size.height();
    if (av_frame_get_buffer(scaled.get(), 0) < 0)
        return QImage();
    SwsContext *scaler = sws_getContext(width, height, AVPixelFormat(frame->format), size.width(),
                                        size.height(), AV_PIX_FMT_RGB32, kScalerFlags, nullptr, nullptr,
                                        nullptr);
    if (!scaler)
        return QImage();
    const int rows = sws_scale(scaler, frame->data, frame->linesize, 0, height, scaled->data, scaled->linesize);
    sws_freeContext(scaler);
    if (rows <= 0)
        return QImage();
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    const size_t lineBytes = size_t(size.width()) * 4;
    for (int y = 0; y < size.height(); ++y)
        memcpy(image.scanLine(y), scaled->data[0] + qint64(y) * scaled->linesize[0], lineBytes);
    return image;
}

void MMediaFile::install()
{
    MPlatformPlugin::MediaReader reader;
    reader.duration = &MMediaFile::duration;
    reader.still = [](const QString &path) { return MMediaFile::still(path); };
    MPlatformPlugin::getInstance()->setMediaReader(reader);
}
