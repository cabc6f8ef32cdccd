// Pictures and media inside the sample questions: PNG pictures, an animated GIF, a picture that
// arrives only after a few seconds, the usual failures (a 404 among them), an audio and a video
// file, and a web page for "Click to view" links. All under "/exam/media/".

#include "sampleregistry.h"
#include "samplepictures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {
using Reply = LoopbackService::Reply;
using Request = LoopbackService::Request;

const int kSlowPictureMs = 4000;

QString name(const Request &req)
{
    return req.path.section('/', -1).section('.', 0, 0);
}

// One GIF image block: 8-bit codes written 9 bits wide, with a clear code often enough that the
// decoder's table never needs a tenth bit (plain, uncompressed LZW).
QByteArray gifImageData(const QImage &frame)
{
    QByteArray bits;
    quint32 acc = 0;
    int accBits = 0;
    auto put = [&](int code) {
        acc |= quint32(code) << accBits;
        accBits += 9;
        while (accBits >= 8) {
            bits.append(char(acc & 0xff));
            acc >>= 8;
            accBits -= 8;
        }
    };
    int sinceClear = 0;
    put(256);
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (sinceClear == 254) {
                put(256);
                sinceClear = 0;
            }
            const QRgb c = frame.pixel(x, y);
            put(qRound(qRed(c) / 51.0) * 36 + qRound(qGreen(c) / 51.0) * 6 + qRound(qBlue(c) / 51.0));
            ++sinceClear;
        }
    }
    put(257);
    if (accBits > 0)
        bits.append(char(acc & 0xff));
    QByteArray out(1, char(8));
    for (int i = 0; i < bits.size(); i += 255) {
        const QByteArray chunk = bits.mid(i, 255);
        out.append(char(chunk.size()));
        out.append(chunk);
    }
    out.append(char(0));
    return out;
}

void putShort(QByteArray &out, int v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

// A twinkling star over a sky, six frames, looping.
QByteArray animatedGif()
{
    const int w = 160, h = 120, frames = 6;
    QByteArray out("GIF89a");
    putShort(out, w);
    putShort(out, h);
    out.append(char(0xf7)).append(char(0)).append(char(0)); // 256-entry global colour table
    for (int i = 0; i < 256; ++i) {
        const int r = i / 36, g = (i / 6) % 6, b = i % 6;
        out.append(char(i < 216 ? r * 51 : 0)).append(char(i < 216 ? g * 51 : 0)).append(char(i < 216 ? b * 51 : 0));
    }
    out.append(QByteArray::fromHex("21ff0b4e45545343415045322e300301000000"));
    for (int f = 0; f < frames; ++f) {
        QImage frame(w, h, QImage::Format_RGB32);
        frame.fill(QColor("#cceeff"));
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 4));
        p.setBrush(QColor("#ffcc33"));
        const double scale = 0.7 + 0.3 * qSin(f * M_PI / 3);
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            const double r = (i % 2 ? 18 : 44) * scale;
            const double a = -M_PI / 2 + i * M_PI / 5 + f * 0.1;
            const QPointF pt(w / 2 + r * qCos(a), h / 2 + r * qSin(a));
            i ? star.lineTo(pt) : star.moveTo(pt);
        }
        star.closeSubpath();
        p.drawPath(star);
        p.end();
        out.append(QByteArray::fromHex("21f904000f0000" "00")); // 15/100 s per frame
        out.append(char(0x2c));
        putShort(out, 0);
        putShort(out, 0);
        putShort(out, w);
        putShort(out, h);
        out.append(char(0));
        out.append(gifImageData(frame));
    }
    out.append(char(0x3b));
    return out;
}

Reply file(const QByteArray &body, const QByteArray &type, int delayMs = 0)
{
    Reply r = Reply::text(body);
    r.contentType = type;
    r.ranges = true;   // with its length and byte ranges, as a media store serves
    r.delayMs = delayMs;
    return r;
}
} // namespace

static SampleArea examMedia(QStringLiteral("exammedia"), [](LoopbackService &service) {
    service.route("GET", QStringLiteral("/exam/media/pic/[^/]+\\.png"),
                  [](const Request &req) { return file(SamplePictures::png(name(req)), "image/png"); });
    service.route("GET", QStringLiteral("/exam/media/slow/[^/]+\\.png"), [](const Request &req) {
        return file(SamplePictures::png(name(req)), "image/png", kSlowPictureMs);
    });
    service.route("GET", QStringLiteral("/exam/media/[^/]+\\.gif"),
                  [](const Request &) { return file(animatedGif(), "image/gif"); });
    // Over HTTP the type decides, whatever the name says: a tone and a clip the player can play.
    service.route("GET", QStringLiteral("/exam/media/[^/]+\\.mp3"),
                  [](const Request &) { return file(Sample::toneWav(), "audio/x-wav"); });
    service.route("GET", QStringLiteral("/exam/media/[^/]+\\.mp4"),
                  [](const Request &) { return file(Sample::clipAvi(), "video/x-msvideo"); });
    service.route("GET", QStringLiteral("/exam/media/[^/]+\\.htm"), [](const Request &) {
        return file(QStringLiteral("<html><body><h1>三角形</h1><p>三条边，三个角。</p></body></html>").toUtf8(),
                    "text/html; charset=utf-8");
    });
    service.routeFailures(QStringLiteral("/exam/media/fail"));
});
