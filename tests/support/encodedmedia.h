#pragma once
// Real media files for tests, encoded on the spot with FFmpeg's own encoders: a tone as MP3 or
// Ogg Vorbis, a film of plain coloured frames of any size and pixel format (WebM with VP8, MP4
// with MPEG-4 part 2, AVI or Matroska with FFV1, MPEG-TS with MPEG-2). Only for
// test programs that link the media library (tarvel_media), which brings FFmpeg's headers.
// Header-only.

#include <QByteArray>
#include <QColor>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace encodedmedia {

// Encoder, container and stream, released together.
class Writer
{
public:
    ~Writer()
    {
        avcodec_free_context(&codec);
        if (output) {
            if (output->pb)
                avio_closep(&output->pb);
            avformat_free_context(output);
        }
    }

    bool begin(const QString &path, const char *container, const char *encoderName)
    {
        av_log_set_level(AV_LOG_ERROR);   // the encoders' greetings stay off the test's output
        const QByteArray file = path.toLocal8Bit();
        if (avformat_alloc_output_context2(&output, nullptr, container, file.constData()) < 0)
            return false;
        encoder = avcodec_find_encoder_by_name(encoderName);
        stream = encoder ? avformat_new_stream(output, nullptr) : nullptr;
        codec = stream ? avcodec_alloc_context3(encoder) : nullptr;
        m_path = file;
        return codec != nullptr;
    }

    bool open()
    {
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(codec, encoder, nullptr) < 0
            || avcodec_parameters_from_context(stream->codecpar, codec) < 0)
            return false;
        stream->time_base = codec->time_base;
        return avio_open(&output->pb, m_path.constData(), AVIO_FLAG_WRITE) >= 0
               && avformat_write_header(output, nullptr) >= 0;
    }

    // Sends a frame (null: the end) and writes every packet the encoder gives back.
    bool encode(AVFrame *frame)
    {
        if (avcodec_send_frame(codec, frame) < 0)
            return false;
        AVPacket *packet = av_packet_alloc();
        bool ok = true;
        while (ok) {
            const int got = avcodec_receive_packet(codec, packet);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                break;
            if (got < 0) {
                ok = false;
                break;
            }
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            ok = av_interleaved_write_frame(output, packet) >= 0;
        }
        av_packet_free(&packet);
        return ok;
    }

    bool finish() { return encode(nullptr) && av_write_trailer(output) >= 0; }

    AVFormatContext *output = nullptr;
    const AVCodec *encoder = nullptr;
    AVStream *stream = nullptr;
    AVCodecContext *codec = nullptr;

private:
    QByteArray m_path;
};

// A 440 Hz tone of ms milliseconds, mono at 44.1 kHz. container "mp3" with encoder
// "libmp3lame", or "ogg" with "libvorbis".
inline bool writeTone(const QString &path, const char *container, const char *encoderName, int ms)
{
    Writer w;
    if (!w.begin(path, container, encoderName))
        return false;
    AVCodecContext *c = w.codec;
    c->sample_rate = 44100;
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&c->ch_layout, 1);
    c->bit_rate = 64000;
    c->time_base = {1, c->sample_rate};
    if (!w.open())
        return false;
    AVFrame *frame = av_frame_alloc();
    frame->nb_samples = c->frame_size > 0 ? c->frame_size : 1024;
    frame->format = c->sample_fmt;
    frame->sample_rate = c->sample_rate;
    av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
    bool ok = av_frame_get_buffer(frame, 0) >= 0;
    const qint64 total = qint64(c->sample_rate) * ms / 1000;
    for (qint64 at = 0; ok && at < total; at += frame->nb_samples) {
        ok = av_frame_make_writable(frame) >= 0;
        auto *samples = reinterpret_cast<float *>(frame->data[0]);
        for (int i = 0; i < frame->nb_samples; ++i)
            samples[i] = at + i < total ? float(0.3 * std::sin(2 * M_PI * 440 * double(at + i) / c->sample_rate)) : 0.f;
        // The last frame carries only what is left, so the sound is as long as asked.
        if (at + frame->nb_samples > total && c->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME)
            frame->nb_samples = int(total - at);
        frame->pts = at;
        ok = ok && w.encode(frame);
    }
    av_frame_free(&frame);
    return ok && w.finish();
}

// The picture of a film: its size in pixels and the pixel format the encoder is given.
struct FilmPicture {
    int width = 160;
    int height = 120;
    AVPixelFormat format = AV_PIX_FMT_YUV420P;
};

// A film of frames pictures at fps a second, each filled with colour. container "webm" with
// encoder "libvpx", "mp4" with "mpeg4", "avi" or "matroska" with "ffv1" (any of its pixel
// formats), "mpegts" with "mpeg2video".
inline bool writeFilm(const QString &path, const char *container, const char *encoderName, int frames,
                      int fps, const QColor &colour, const FilmPicture &picture = FilmPicture())
{
    Writer w;
    if (!w.begin(path, container, encoderName))
        return false;
    AVCodecContext *c = w.codec;
    c->width = picture.width;
    c->height = picture.height;
    c->pix_fmt = picture.format;
    c->time_base = {1, fps};
    c->framerate = {fps, 1};
    c->gop_size = 10;
    c->bit_rate = 400000;
    if (!w.open())
        return false;
    // The colour is painted on a small RGB picture of even size and converted into the film's
    // pixel format; the first pixel of each plane of that is then spread over the film's planes
    // (the converter leaves colour columns of odd or tiny widths unwritten).
    const int sampleSide = 16;
    AVFrame *painted = av_frame_alloc();
    painted->format = AV_PIX_FMT_BGR0;
    painted->width = painted->height = sampleSide;
    AVFrame *sample = av_frame_alloc();
    sample->format = c->pix_fmt;
    sample->width = sample->height = sampleSide;
    AVFrame *frame = av_frame_alloc();
    frame->format = c->pix_fmt;
    frame->width = c->width;
    frame->height = c->height;
    SwsContext *convert = sws_getContext(sampleSide, sampleSide, AV_PIX_FMT_BGR0, sampleSide, sampleSide, c->pix_fmt,
                                         SWS_POINT, nullptr, nullptr, nullptr);
    bool ok = convert && av_frame_get_buffer(painted, 0) >= 0 && av_frame_get_buffer(sample, 0) >= 0
              && av_frame_get_buffer(frame, 0) >= 0;
    for (int row = 0; ok && row < sampleSide; ++row) {
        auto *pixel = reinterpret_cast<quint32 *>(painted->data[0] + row * painted->linesize[0]);
        std::fill(pixel, pixel + sampleSide, quint32(colour.rgb()));
    }
    ok = ok && sws_scale(convert, painted->data, painted->linesize, 0, sampleSide, sample->data, sample->linesize) > 0;
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(c->pix_fmt);
    for (int i = 0; ok && i < frames; ++i) {
        ok = av_frame_make_writable(frame) >= 0;
        for (int k = 0; ok && k < desc->nb_components; ++k) {
            const AVComponentDescriptor &comp = desc->comp[k];
            const bool chroma = (k == 1 || k == 2) && !(desc->flags & AV_PIX_FMT_FLAG_RGB);
            const int planeWidth = chroma ? AV_CEIL_RSHIFT(c->width, desc->log2_chroma_w) : c->width;
            const int planeHeight = chroma ? AV_CEIL_RSHIFT(c->height, desc->log2_chroma_h) : c->height;
            for (int row = 0; row < planeHeight; ++row)
                for (int x = 0; x < planeWidth; ++x)
                    memcpy(frame->data[comp.plane] + row * frame->linesize[comp.plane] + x * comp.step,
                           sample->data[comp.plane], size_t(comp.step));
        }
        frame->pts = i;
        ok = ok && w.encode(frame);
    }
    sws_freeContext(convert);
    av_frame_free(&painted);
    av_frame_free(&sample);
    av_frame_free(&frame);
    return ok && w.finish();
}

} // namespace encodedmedia
