#pragma once
// Media files for tests and the sample platform, made on the spot: a WAV tone (silentaudio.h)
// and a small MJPEG AVI clip of moving coloured frames. useSilentMediaOutput() sends every
// player's sound to ALSA's null device, so real decoding runs without a sound card.
// Header-only.

#include "silentaudio.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>

inline void useSilentMediaOutput()
{
    useSilentAudioInput();
    qputenv("TARVEL_AUDIO_DEVICE", QByteArray("alsa: default"));
}

namespace samplemedia {

inline void putU32(QByteArray &out, quint32 v)
{
    uchar b[4];
    qToLittleEndian<quint32>(v, b);
    out.append(reinterpret_cast<const char *>(b), 4);
}

inline void putU16(QByteArray &out, quint16 v)
{
    uchar b[2];
    qToLittleEndian<quint16>(v, b);
    out.append(reinterpret_cast<const char *>(b), 2);
}

inline QByteArray chunk(const char *id, const QByteArray &body)
{
    QByteArray out(id, 4);
    putU32(out, quint32(body.size()));
    out += body;
    if (body.size() % 2)
        out.append('\0');
    return out;
}

inline QByteArray list(const char *type, const QByteArray &body)
{
    return chunk("LIST", QByteArray(type, 4) + body);
}

// One frame: a sky-blue field with an orange ball that moves across it.
inline QByteArray jpegFrame(int index, int frames, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(64, 156, 222));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(96, 190, 96));
    p.drawRect(0, height * 3 / 4, width, height / 4);
    p.setBrush(QColor(255, 168, 60));
    const int r = height / 6;
    const int x = r + (width - 2 * r) * index / qMax(1, frames - 1);
    p.drawEllipse(QPoint(x, height / 2), r, r);
    p.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return jpeg;
}

} // namespace samplemedia

// An AVI clip of frames MJPEG pictures at fps frames a second (no sound track).
inline QByteArray makeMjpegAvi(int frames, int fps = 10, int width = 160, int height = 120)
{
    using namespace samplemedia;
    QByteArray movi;
    QByteArray index;
    quint32 largest = 0;
    for (int i = 0; i < frames; ++i) {
        const QByteArray jpeg = jpegFrame(i, frames, width, height);
        largest = qMax(largest, quint32(jpeg.size()));
        putU32(index, 0x63643030);   // "00dc"
        putU32(index, 0x10);         // key frame
        putU32(index, quint32(4 + movi.size()));
        putU32(index, quint32(jpeg.size()));
        movi += chunk("00dc", jpeg);
    }
    QByteArray avih;
    putU32(avih, quint32(1000000 / fps));
    putU32(avih, largest * quint32(fps));
    putU32(avih, 0);
    putU32(avih, 0x10);              // has an index
    putU32(avih, quint32(frames));
    putU32(avih, 0);
    putU32(avih, 1);                 // streams
    putU32(avih, largest);
    putU32(avih, quint32(width));
    putU32(avih, quint32(height));
    for (int i = 0; i < 4; ++i)
        putU32(avih, 0);
    QByteArray strh("vids", 4);
    strh.append("MJPG", 4);
    putU32(strh, 0);
    putU16(strh, 0);
    putU16(strh, 0);
    putU32(strh, 0);
    putU32(strh, 1);                 // scale
    putU32(strh, quint32(fps));      // rate
    putU32(strh, 0);
    putU32(strh, quint32(frames));
    putU32(strh, largest);
    putU32(strh, 0xFFFFFFFF);
    putU32(strh, 0);
    putU16(strh, 0);
    putU16(strh, 0);
    putU16(strh, quint16(width));
    putU16(strh, quint16(height));
    QByteArray strf;
    putU32(strf, 40);
    putU32(strf, quint32(width));
    putU32(strf, quint32(height));
    putU16(strf, 1);
    putU16(strf, 24);
    strf.append("MJPG", 4);
    putU32(strf, quint32(width * height * 3));
    for (int i = 0; i < 4; ++i)
        putU32(strf, 0);
    const QByteArray hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    const QByteArray body = QByteArray("AVI ", 4) + hdrl + list("movi", movi) + chunk("idx1", index);
    return chunk("RIFF", body);
}

inline bool writeMjpegAvi(const QString &path, int frames, int fps = 10)
{
    QFile f(path);
    const QByteArray clip = makeMjpegAvi(frames, fps);
    return f.open(QIODevice::WriteOnly) && f.write(clip) == clip.size();
}
